// Running the emulator without anyone at the keyboard: typing a text on
// the SVI keyboard (-type).  (-frames and -snap are served by the frame
// handler and main.)
//
// The text is typed through the keyboard's door (keyDown / keyUp, by way
// of the record of the machine's inputs, shell/input_log.h, as the host's
// keys are) from frame kTypeStartFrame on, one character after the
// other, each held for a few frames and released for a few, with left
// Shift held where the keyboard needs it (upper-case letters and the
// shifted symbols of the number and punctuation keys).  "\n" (a backslash
// and n, or a real line end) types Enter; "\\" is not typeable because the
// SVI has no backslash key.
//
// A key is pressed only while the user holds no Ctrl, Shift or Alt of his
// own (the keys of the Ctrl+Shift+V that pasted, say), which would change
// what it types.
//
// Autorun (-tapa) types its commands through the same keys, as soon as
// BASIC waits at its prompt; a -type text then waits until autorun has
// typed its last command or given up.  While a replay feeds the machine
// the frame handler does not call autoTypeFrame: the replay holds what was
// typed, and what is left is typed once it has ended.
#pragma once

constexpr int kTypeStartFrame = 100;   // two emulated seconds: the machine has booted
constexpr int kTypeHoldFrames = 3;     // frames a key stays down
constexpr int kTypeGapFrames = 3;      // frames between two keys

void startTyping(const char* text);    // restarts typing of text at the current frame rules
// Types a pasted text as it is, from now on (after autorun's commands if
// they are still to come), in place of what was left to type: line ends
// ("\n", "\r\n" or "\r") type Enter, and a backslash is only a character
// the SVI lacks.  At most kPasteSize - 1 characters are kept.
constexpr int kPasteSize = 4096;
void typePaste(const char* text);
void autoTypeFrame();                  // once per frame, before the keyboard scan; serves autorun
bool typingDone();

// The run's progress apart from the machine: the frame count, what is left
// to type and the key held by the typing, and autorun's progress
// (media/autorun.h), for a shell that puts the machine back into an
// earlier point of the same run (the libretro core's save states, which
// its frontend takes for rewind and run-ahead, even while autorun types).
// Load is false, with the reader's damage set, for values out of range;
// nothing is changed then.
class StateWriter;
class StateReader;
void saveRunProgress(StateWriter& w);
bool loadRunProgress(StateReader& r);
