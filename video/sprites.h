// The VDP's 32 sprites, drawn over a Graphics I, Graphics II or
// multicolour frame in `vscr` (video/vscr.h, drawn by video/render.h).
//
// Emulates the sprite attribute table (Y, X, name, early clock and colour),
// the sizes (SIZE: 16 x 16 from four patterns) and magnification (MAG:
// every pixel doubled), the Y = 0xD0 end mark, the per-line sprite limit,
// the lower-numbered sprite's priority, and the collision and fifth-sprite
// status bits.  The limit counts 8- or 16-pixel pieces per line: with
// `chkfifth` = 0 it is the chip's four sprites a line; the default 0x20
// raises it so far that practically nothing is dropped.
// With the exact chips (-chips 1) the lines are drawn in runs, each from
// the chip as it was when the beam reached them (video/render.h): the bits
// are then set by the run that holds the line where they happen, and the
// fifth sprite named is the first one dropped on the first such line.
//
// Use: putSprites() after the screen mode has drawn vscr, or spriteStatus()
// in its place when the frame is not drawn; putSpriteRows() and
// spriteStatusRows() for a run of lines.
#pragma once

#include <cstdint>

#include "video/vscr.h"

extern int16_t chkfifth;   // the -sprite option: 0x20 no real 4-sprites-per-line limit, 0 limit on

extern uint8_t sprscr[kScreenWidth * kScreenHeight];   // owner of each pixel: 0 none, else sprite colour + 1
extern uint8_t linecnt[kScreenHeight];                 // sprite pieces counted on each line this frame
extern uint8_t curspr;                                 // sprite being drawn, 0-31
extern uint8_t maxline;                                // pieces allowed per line for this piece: 4 or 8, OR chkfifth
extern const uint8_t duptable[16];                     // each bit of a nibble doubled

void putSprites();   // all 32 sprites, with the status bits spr5th, spr5thno, sprcoll
// The same status bits and line counts as putSprites, with vscr and sprscr
// left as they are: for a frame whose picture nobody sees.
void spriteStatus();
// The same for screen lines first to last - 1 only, with the status bits
// added to what they hold (cleared by the status read and at the frame's
// first sprite line, video/render.h).
void putSpriteRows(int first, int last);
void spriteStatusRows(int first, int last);

// One piece 8 pixels wide, `lines` (8 or 16) lines from pattern address `pattern`.
void putSprite(int x, int y, uint16_t pattern, uint8_t color, int lines);
// One magnified piece 16 pixels wide, `lines` (16 or 32) screen lines, each
// pattern line shown twice.
void putMagSprite(int x, int y, uint16_t pattern, uint8_t color, int lines);
