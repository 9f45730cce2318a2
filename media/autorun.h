// Autorun of the first program on a tape (-tapa).
//
// The machine boots the BASIC ROM as usual.  As soon as BASIC waits at its
// prompt, the load command is typed on the SVI keyboard, as a person would
// type it: "cload" Enter and, when the prompt is back, "run" Enter for a
// BASIC program (header marker 0xD3); bload"cas:",r Enter for machine code
// (0xD0).  The load itself is the ROM's own, through the tape traps.
//
// BASIC waits at its prompt when, for kStableFrames frames in a row:
//   - the VDP shows its 40-column text mode (M1 on, M2 and M3 off, display
//     on), the name table wherever register 2 puts it;
//   - a row holds "Ok" at column 0 or 1 and nothing else (screen codes:
//     ASCII minus 0x20, so 'O' is 0x2F, 'k' 0x4B and a blank 0x00);
//   - the row below holds the cursor block (0xBF) at column 0 or 1 and
//     nothing else: nothing typed yet;
//   - the rows, and which row it is, stay the same;
//   - the program reads the keyboard rows (port 0x99) in every one of them.
// Nothing is typed into a screen that does not pass this rule.  If BASIC
// does not come to its prompt within kGiveUpFrames frames (30 emulated
// seconds) of the start or of the last command typed, autorun gives up
// with one line on standard error, and the machine runs on untouched.
//
// Leaves out: the stored snapshots of BASIC's state, which would have to
// come from the user's own ROM; booting to the prompt takes the ROM's own
// time instead, run unthrottled.
//
// A tape whose first file is no program (a data file, an empty tape, no
// sync mark) arms nothing, and autoRunNothingToStart() says so.
//
// Smallest use: autoRunProg() at start-up after the tape and the image;
// then once per frame autoRunFrame(typing), typing whatever it returns;
// frames run unthrottled while autoRunPending().
#pragma once

constexpr int kStableFrames = 5;      // frames the prompt must stand still
constexpr int kGiveUpFrames = 1500;   // 30 seconds at 50 frames a second

void autoRunProg();                   // looks at the tape; arms autorun or leaves all alone
// After autoRunProg armed nothing: one line naming the tape and what is on
// it instead ("GAME.CAS holds no program to start: the tape is empty; ..."),
// without a newline; "" when it armed autorun.
const char* autoRunNothingToStart();
const char* autoRunFrame(bool typing);  // once per frame: a command to type now, or nullptr
bool autoRunPending();                // commands left to type (or being typed)
int promptRow();

// Autorun's progress (which commands, the next one, the waits), for a
// shell that puts the machine back into an earlier point of the same run
// and the run's session with it (the libretro core's save states): saved
// and loaded with the shell's own progress.  Load is false, with the
// reader's damage set, for values out of range; nothing is changed then.
class StateWriter;
class StateReader;
void saveAutoRunProgress(StateWriter& w);
bool loadAutoRunProgress(StateReader& r);                      // row of the prompt's "Ok" on the screen now, -1: none
