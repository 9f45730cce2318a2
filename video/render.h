// The VDP's picture: one frame drawn in full from video RAM and the
// registers into the virtual screen `vscr`, then presented.
//
// Emulates the four screen modes of the TMS9918 (text, Graphics I,
// Graphics II, multicolour), the blanked display, and the chip's picture
// for the invalid mode-bit combinations (all backdrop).  Sprites are drawn
// by video/sprites.h.  Left out: the raster timing (the whole frame is
// drawn from the state at the frame's end), the external video input.
//
// `vscr` holds colour indices: 0-15 the VDP colours, 16 the backdrop entry
// of the display palette (video/display.h), whose colour follows register 7.
// Graphics I stores a transparent colour as the backdrop's own number,
// the other modes as 16; a screenshot shows the difference.
//
// Use: updateVideo() or updateSpriteStatus() once per frame, before
// vdpFrameEnd().
#pragma once

#include "video/vscr.h"   // vscr, kScreenWidth, kScreenHeight, kBackdrop

void updateVideo();   // draws the whole frame into vscr and presents it (flipScreen)
// In place of updateVideo for a frame nobody sees: only what the program
// can read of it, the sprite status bits, exactly as updateVideo sets them.
void updateSpriteStatus();

// The screen modes; each fills all of vscr.
void screen0();       // text: 40 x 24 cells of 6 x 8 pixels, 8-pixel side borders
void screen1();       // Graphics II: 32 x 24 cells, a pattern and colours per cell line
void screen2();       // multicolour: 64 x 48 blocks of 4 x 4 pixels
void screen3();       // Graphics I: 32 x 24 cells, colours per group of 8 names
void blankScreen();   // all backdrop (display off, or an invalid mode)
