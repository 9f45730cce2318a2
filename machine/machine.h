// The SVI as a whole: one reset for every chip and latch.
//
// resetHardware() puts the machine into its power-on state: every RAM bank
// (02, 21, 22, 31, 32) and the empty page 0xFF, the CPU's register block
// in the mode that `cpu` (-cpu) names, the VDP (and its interrupt line),
// the PSG with port B at 0xDF and the memory map that value selects, the
// port latches, the keyboard and joystick state with the Caps Lock lamp,
// the disk card with its FD1793 (machine/ports.h), and the 80-column card
// (its CRTC, its RAM, its window closed).  The ROM and
// cartridge banks keep what was loaded into them.
//
// Smallest use: setupBanks() once, then resetHardware().
#pragma once

#include <cstdint>

void resetHardware();

// The -chips option: 0 the frame-timed chips, 1 the video chip drawn line
// by line, the sound chip timed to the cycle and the parallel port as the
// 8255 is.  The reset takes it to the chips (vdpExact, psgExact, ppiExact)
// and the processor's frame (chipFrame).
extern int16_t chips;

// The 80-column card as at power-on, its window closed: part of the reset,
// and of loading a machine image, which does not hold the card.
void clearCol80Card();
