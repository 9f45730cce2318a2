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
// (F6, F7, F9, F10) are passed over; F8, F11, F12 and the fast key act.
//
// The hot keys, by PC key position (the README's table mirrors this one):
//   F6   rewind the tape                  every frame while held
//   F7   wind to the next program         once per press
//   F9   enter the monitor                every frame while held
//   F10  main menu                        every frame while held (the menu releases every key)
//   F11  quick save to the machine image  once per press (with neither Ctrl nor Shift)
//   Ctrl+F11        the full machine state to QUICK.STA, at the frame's end   once per press
//   Ctrl+Shift+F11  the state back from QUICK.STA, at the frame's end         once per press
//   F12  quit (as closing the window)     every frame while held
//   \    no pacing (the backslash key of a US keyboard), read by the frame's waits
//   End  rewind the machine               while held (shell/rewind.h; not with -rewind 0)
#pragma once

void connectInput();   // from now on: the host's key events to the keyboard and the hot keys,
                       // its pads to the joysticks, its drops to the drop queue, the SVI's
                       // Caps Lock lamp to the host's
// Once per frame, first: the key events that came, in order and at most one
// change per key (host/key_queue.h), to the keyboard and the hot keys.
void takeKeyEvents();
void hotKeys();        // once per frame: the actions of the hot keys held or pressed
// The machine gets the live keys and gamepads as they are now, when a replay
// has ended: every key up, then the keys held and each pad's bits.
void handLiveInputOver();
bool fastKeyHeld();    // the no-pacing key, with either held bit
bool rewindKeyHeld();  // End, the grey key (E0 4F)
bool quitKeyHeld();    // F12, or a press of it waiting in the queue
