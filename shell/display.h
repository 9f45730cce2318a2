// The two display modes: the emulation display (picture, keyboard handler,
// audio stream) and the text console (start-up report, menu, monitor).
#pragma once

#include <cstdint>

void setEmuMode(int16_t on);  // non-zero: emulation display; 0: text console
void initVMode();             // window shows the picture, palette and border set up
void exitVMode();             // window shows the text console
void presentFrame();          // the frame just rendered to the window
