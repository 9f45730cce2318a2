// The virtual screen: the frame that the screen modes (video/render.h) and
// the sprites (video/sprites.h) draw, and that the display (video/display.h)
// puts on its page.  It lies below all three, so that each reaches it
// without reaching the others.  What its bytes hold: video/render.h.
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 256;   // pixels per vscr row
constexpr int kScreenHeight = 192;  // vscr rows
constexpr uint8_t kBackdrop = 16;   // colour index of the backdrop entry

inline uint8_t vscr[kScreenWidth * kScreenHeight];   // the frame: rows top to bottom, indices 0-16
