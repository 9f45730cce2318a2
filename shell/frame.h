// The frame handler, the monitor's entry and the two timer callbacks.
//
// `interrupt` runs once per emulated frame (every ifreq machine cycles, called
// by the run loop, shell/run_loop.h): pacing, picture, tape countdown, speed
// display, PSG capture, sound, hot keys, keyboard scan and the VDP frame end,
// and last the full machine states the hot keys and the menu asked for
// (shell/states.h).  Every input it gives the machine goes into the frame's
// record at its point (shell/input_log.h); a replay's frame takes its record
// instead.
// `enterMonitor` runs the monitor when the core stops for it: the text
// console comes up (unless single-stepping, when it is still shown), and
// the picture comes back unless the monitor asked for one more step.
#pragma once

void interrupt();      // one emulated frame; may set trace and quit
void enterMonitor();   // the monitor between two instructions, with its display switches
void syncHandler();  // frame-rate tick: syncFlag = 1
void fpsHandler();   // once a second: curFPS = fps, fps = 0
int speedMeterReadings();   // how many times fpsHandler has run
