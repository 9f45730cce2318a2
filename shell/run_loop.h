// The run loop: the shell drives the emulation.  The Z80 core runs until
// a stop (z80/z80.h: the frame budget, the monitor, quit); the loop runs
// the frame handler or the monitor for it and lets the core go on.  So the
// menu (from the frame handler) and the monitor run here, never on the
// core's stack.  A shell whose frontend drives the frames itself (the
// libretro core) runs one frame at a time.
#pragma once

// The run around the frames, once init() has set the machine up: typing,
// the emulation display, and the replay, the recording and the rewind from
// the machine as the first frame finds it.
void startRun();
// One frame: the machine runs to the frame's end and the frame handler
// serves it (the monitor in between when it stops there).  False once the
// run has ended (quit), with no frame run.
bool runFrame();
int emZ80();   // runs until quit; returns the low byte of quit, signed
// After the last frame: -savestate's state, the display closed (the
// terminal is the console again) and -snap's and -snap80's screenshots;
// false when one of them could not be written (each said why).
bool endRun();
