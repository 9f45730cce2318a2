// The VDP's picture: one frame drawn in full from video RAM and the
// registers into the virtual screen `vscr`, then presented.
//
// Emulates the four screen modes of the TMS9918 (text, Graphics I,
// Graphics II, multicolour), the blanked display, and the chip's picture
// for the invalid mode-bit combinations (all backdrop).  Sprites are drawn
// by video/sprites.h.  Left out: the raster timing (the whole frame is
// drawn from the state at the frame's end, unless -chips 1), the changes
// within a line (a line is drawn from the chip as it was at its start),
// the external video input.
//
// `vscr` holds colour indices: 0-15 the VDP colours, 16 the backdrop entry
// of the display palette (video/display.h), whose colour follows register 7.
// Graphics I stores a transparent colour as the backdrop's own number,
// the other modes as 16; a screenshot shows the difference.
//
// With the exact chips (-chips 1, vdpExact) the picture is drawn line by
// line instead: each of the 192 lines from the registers and video RAM as
// they are when the beam reaches the line's start.  The lines are drawn
// lazily, before every register write, video RAM write and status read
// (video/vdp.cpp) all those begun by then, in runs drawn as one; the
// status bits of the sprites are set by the run that holds the line where
// they happen (video/sprites.h) and start afresh at the frame's first
// sprite line.  Each of the frame's 313 lines also notes its backdrop for
// the border (video/display.h).  A frame nobody sees gets its status
// exactly all the same; its lines are drawn only where the chip changed
// under them, the rest when the picture is wanted (it is the chip's as
// the frame left it).
//
// Use: updateVideo() or updateSpriteStatus() once per frame, before
// vdpFrameEnd(); with the exact chips endFrameLines() first, and then
// updateVideo() for a frame that is shown.
#pragma once

#include "video/vscr.h"   // vscr, kScreenWidth, kScreenHeight, kBackdrop

void updateVideo();   // draws the whole frame into vscr and presents it (flipScreen)
// In place of updateVideo for a frame nobody sees: only what the program
// can read of it, the sprite status bits, exactly as updateVideo sets them.
void updateSpriteStatus();

// ---- The beam (-chips 1) ------------------------------------------------------
// The beam's place in the frame comes from vdpClock() (video/vdp.h): frame
// T-states, 228 a line, the frame starting with the 121 lines below and
// above the picture and ending with its 192 lines.
void beamBeforeWrite();    // draws the lines begun so far: a register or video RAM write follows
void beamBeforeStatus();   // sets the status of the lines begun so far: a status read follows
// The beam's clock from which each of the two has work again (the next
// line's start); before it a call would do nothing.
extern uint32_t beamWriteDue, beamStatusDue;
// The frame's end: the rest of its lines noted and their status set,
// drawn too when `drawn` (the frame is shown); the next frame begins.
void endFrameLines(bool drawn);
void resetBeam();          // no frame begun, none finished (a reset, a state loaded)

// The screen modes; each fills lines first to last - 1 of vscr (all of it
// by default).
void screen0(int first = 0, int last = kScreenHeight);       // text: 40 x 24 cells of 6 x 8 pixels, 8-pixel side borders
void screen1(int first = 0, int last = kScreenHeight);       // Graphics II: 32 x 24 cells, a pattern and colours per cell line
void screen2(int first = 0, int last = kScreenHeight);       // multicolour: 64 x 48 blocks of 4 x 4 pixels
void screen3(int first = 0, int last = kScreenHeight);       // Graphics I: 32 x 24 cells, colours per group of 8 names
void blankScreen(int first = 0, int last = kScreenHeight);   // all backdrop (display off, or an invalid mode)
