// The run loop: the shell drives the emulation.  The Z80 core runs until
// a stop (z80/z80.h: the frame budget, the monitor, quit); the loop runs
// the frame handler or the monitor for it and lets the core go on.  So the
// menu (from the frame handler) and the monitor run here, never on the
// core's stack.
#pragma once

int emZ80();   // runs until quit; returns the low byte of quit, signed
