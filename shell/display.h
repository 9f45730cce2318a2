// The two display modes: the emulation display (picture, keyboard handler,
// audio stream) and the text console (start-up report, menu, monitor).
#pragma once

#include <cstdint>

void setEmuMode(int16_t on);  // non-zero: emulation display; 0: text console
void initVMode();             // window shows the picture, palette and border set up
void exitVMode();             // window shows the text console
void presentFrame();          // the picture shown (below) to the window
// The frame's picture: drawn and presented when `wanted` (someone may look
// at it before the next frame) and shown (not behind the 80-column card's
// screen); otherwise only the sprite status bits the program can read are
// worked out, and the picture is drawn later only if a screenshot, the
// menu or a dropped file asks for it before the next frame.
void showFrame(bool wanted);
// Draws the last frame's picture now if showFrame left it out.
void catchUpPicture();
// Draws the picture of the machine as it is now (a state put back) and
// shows it; the status bits stay as they are.  Behind the 80-column card's
// screen only the card's is shown, and the chip's is drawn when captured.
void showMachinePicture();
// The window shows the 80-column card's screen instead of the video chip's
// picture: the card present and view80 set (-view 80, F8).
bool col80Shown();
void switchScreen();          // F8: the other picture, with the card present
// The window's title: the machine and the menu's key, the picture shown
// and the pause.
void showTitle();
// A screenshot of the picture shown, as an 8-bit BMP; false: not written.
bool snapShown(const char* name);
