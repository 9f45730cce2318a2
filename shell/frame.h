// The frame handler and the two timer callbacks.
//
// `interrupt` runs once per emulated frame (every ifreq machine cycles, called
// by the Z80 run loop): pacing, picture, tape countdown, speed display, PSG
// capture, sound, hot keys, keyboard scan and the VDP frame end.
#pragma once

void interrupt();    // one emulated frame; may set trace and quit
void syncHandler();  // frame-rate tick: syncFlag = 1
void fpsHandler();   // once a second: curFPS = fps, fps = 0

// The machine to imgName (F11 and the menu's save item): true when saved;
// a failure is told as a notice (host/notice.h) and the old file stays.
bool quickSave();
