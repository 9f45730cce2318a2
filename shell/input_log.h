// Everything that reaches the machine from outside, frame by frame.
//
// The machine takes input in two ways: through its door (machine/keyboard.h:
// keys, key releases, the joysticks' controller bits) and through a few
// actions of the shell between frames (F6 rewinding and F7 winding the tape,
// menu items and dropped files that change the machine, a state put in by a
// rewind).  Every such input goes through this module: it is applied to the
// machine and written into the frame's record, in the order it came, each
// with the point of the frame handler where it came.  A frame's record is
// the bytes the replay file holds for that frame (shell/replay.h), and what
// rewind keeps to run a frame again.
//
// Instead of live input a frame can take a given record (feedFrameInputs,
// a replay): live input then does not reach the machine in that frame, and
// the record's inputs are applied at the points where they came, so the
// machine gets the same inputs at the same points of the same frame.
//
// The points of the frame handler, in the order it reaches them:
//   FrameStart  before the handler's own work: inputs that came while the
//               machine ran (the monitor releases the keys), the machine's
//               state after the monitor changed it
//   Keys        the key events and the gamepads' bits the frame takes, and
//               every key release of the host (the window losing the focus)
//   HotKeys     the machine side of F6 and F7; the state after the menu
//   Drops       the state after the files dropped on the window
//   Typing      -type, autorun and pasted text, typed on the keyboard
//   End         after the keyboard scan and the frame's end: a state loaded
//               (Ctrl+Shift+F11, the menu's L), a rewind's
// Nothing the handler does between two points reads or changes the door.
//
// A record is a sequence of inputs, each one tag byte (the point in bits 4-6,
// the kind in bits 0-3, bit 7 zero; points never go back within a record)
// and the kind's bytes, multi-byte numbers little-endian:
//   1 key down      u16 key: set-1 scan code 0-127, + 0x100 for an E0 key
//   2 key up        u16 key
//   3 all keys up
//   4 joystick      u8 joystick 1 or 2, u8 controller bits 0-0x1F
//   5 tape rewound  (F6)
//   6 tape wound    (F7: past the next program)
//   7 state         u32 n, n bytes of a full machine state (media/state.h)
//                   the machine is put into
//   8 media         u8 bits: 1 a tape in the recorder, 2 the tape swapped
//                   since the last media input (or the recording's start),
//                   4 the disk card fitted, 8 a cartridge plugged in, 16
//                   the cartridge swapped, 32 and 64 the disk of drive A
//                   and of drive B swapped; u32 drive A's disk size and u32
//                   drive B's (0, 172032 or 346112); with 8 and 16 both
//                   set, the cartridge's 65536 bytes (banks 11 and 12).
//                   It comes just before the state of a menu item or a
//                   drop: a replay takes the media swapped out (saved, as
//                   they were) and puts those that went in in without a
//                   file, so their bytes (in the state) never reach
//                   another medium's file.
// An empty record (no input in that frame) is no bytes.
//
// Smallest use (the frame handler): reachInputPoint(p) at each point, the
// live inputs through the input* calls, endFrameInputs() at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class InputPoint : uint8_t { FrameStart = 0, Keys = 1, HotKeys = 2, Drops = 3, Typing = 4, End = 5 };

// Live inputs: applied and recorded, unless the frame takes a fed record or
// live input is shut out (then they do not reach the machine).
void inputKeyDown(int key);
void inputKeyUp(int key);
void inputReleaseAllKeys();
void inputJoystick(int n, uint8_t bits);
void inputRewindTape();
void inputWindTape();
// The shell has just changed the machine (a menu item, a dropped file, a
// rewind, a loaded state): the media it holds and its whole state go into
// the frame's record here.
void recordMachineState();
// The machine was changed while it ran (the monitor's edits and steps): its
// state goes into the next frame's record, at its start.
void machineChangedWhileRunning();

// The frame handler has come to point p: the inputs of a fed record up to p
// are applied.  FrameStart begins a frame's record.
void reachInputPoint(InputPoint p);
// The frame handler's end: what is left of a fed record is applied, and the
// record is complete (lastFrameInputs; the recording's sink gets it unless
// the frame ran again from a record fed by feedFrameInputs).
void endFrameInputs();

// After a frame has run: its record.  Valid until the next frame ends.
const std::vector<uint8_t>& lastFrameInputs();
// The next frame takes this record (as lastFrameInputs gave it) instead of
// live input, for running a frame again (rewind): the sink does not get
// it, the frame handler serves no hot key, drop or paste in it, and a live
// frame whose handler runs it keeps its own record.  False, and nothing
// fed, when the bytes are no record.
bool feedFrameInputs(const uint8_t* record, size_t size);
// The same for a frame of a replay: it is handed to the sink, as any frame
// the machine runs for the first time in this session.
bool feedReplayedFrame(const uint8_t* record, size_t size);
bool frameInputsFed();    // the frame running (or about to run) takes a fed record
// The frame runs again from a record feedFrameInputs gave: the frame
// handler serves none of the session's hot keys, drops or pastes in it.
bool frameRunAgain();
// While shut, live inputs do not reach the machine between frames either
// (a replay runs); the machine gets only the fed records.
void shutLiveInput(bool shut);
// Live input reaches the machine now: no record fed, live input not shut.
// The shell asks before it acts on the machine for the user (the hot keys
// that change it, drops, pastes, typing).
bool liveInputReachesMachine();

// Forgets the inputs of the frame not yet ended: those that came before a
// recording or a replay starts with the first frame.
void forgetFrameInputs();

// Where complete records go (the replay being recorded), nullptr: nowhere.
void setFrameInputsSink(void (*sink)(const std::vector<uint8_t>& record));

// Why the bytes are no record, or nullptr for a record.  The states in it
// are not looked into (restoreState says whether they fit).  Returns a
// static buffer.
const char* checkFrameInputs(const uint8_t* record, size_t size);
// The full states a record holds, in order, up to its first media input
// that swaps a medium or differs from the media the machine holds now
// (mediaSwapped is then set, and the states after it are left out: the
// machine could not take them before those media are in): their offsets
// and sizes.
std::vector<std::pair<size_t, size_t>> statesInFrameInputs(const uint8_t* record, size_t size, bool& mediaSwapped);
// Whether the record swaps a tape, a cartridge or a disk for another: the
// frames before it cannot be run again with the media the machine holds.
bool frameInputsSwapMedia(const uint8_t* record, size_t size);
// Whether a fed record's state did not fit the machine since the last
// call (a notice said why, and the rest of that record was passed over).
bool takeFedFailure();

// Back to the start: no record, nothing fed, live input open, no sink.
void resetInputLog();
