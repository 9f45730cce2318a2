// The shell's input: the host's key events wait in a queue that the frame
// takes in order, at most one change per key a frame, so that keys typed
// faster than the frames come keep their order; from there they go to the
// SVI keyboard's door (machine/keyboard.h), through the record of the
// machine's inputs (shell/input_log.h), and to the hot keys, which act once
// per frame.  The gamepads go to the SVI joysticks the same way and the
// files dropped on the window to shell/drop.h; the SVI's Caps Lock lamp
// goes to the host's lamp.
//
// The hot keys read the host's keys as the session sees them, not the
// machine's key table: the keys a replay gives the machine never act as
// hot keys.  While a replay feeds the machine, the hot keys that act on it
// (F6, F7, F9, F10, Shift+F11, Ctrl+Shift+F11, Shift+F12) are passed over;
// the others act.
//
// The hot keys are one table in input.cpp, by PC key position, with what
// each does: the help (Shift+F10) lists it, and the README's table mirrors
// it.  Among them: F10 the menu, Shift+F10 the help, F11 the quick save
// and Shift+F11 the quick load of the machine image, Ctrl+F11 and
// Ctrl+Shift+F11 the full machine state (at the frame's end), Shift+F12
// the reset, F12 quit, Pause the pause (the frame handler waits in hotKeys,
// serving the hot keys, until Pause goes on), \ held no pacing (read by
// the frame's waits), End held the rewind (shell/rewind.h).
#pragma once

#include <vector>

void connectInput();   // from now on: the host's key events to the keyboard and the hot keys,
                       // its pads to the joysticks, its drops to the drop queue, the SVI's
                       // Caps Lock lamp to the host's
// Once per frame, first: the key events that came, in order and at most one
// change per key (host/key_queue.h), to the keyboard and the hot keys.
void takeKeyEvents();
// Once per frame: the actions of the hot keys held or pressed; while the
// machine is paused it returns only when Pause goes on (or the run ends,
// or the monitor is asked for).
void hotKeys();
bool machinePaused();
// The hot keys as the help lists them, in the table's order.
struct HotKeyLine {
    const char* keys;   // "F10", "Shift+F12", "\\"
    const char* does;   // at most 60 characters
};
std::vector<HotKeyLine> hotKeyLines();
// The machine gets the live keys and gamepads as they are now, when a replay
// has ended: every key up, then the keys held and each pad's bits.
void handLiveInputOver();
bool fastKeyHeld();    // the no-pacing key, with either held bit
bool rewindKeyHeld();  // End, the grey key (E0 4F)
bool quitKeyHeld();    // F12, or a press of it waiting in the queue
