// The SVI's I/O port map.
//
// Every Z80 IN and OUT ends here, with the port already reduced to 8 bits:
//
//   out 0x80  VDP data write          in 0x84  VDP data read
//   out 0x81  VDP control write       in 0x85  VDP status (clears the flags)
//   out 0x88  PSG register latch      in 0x90  PSG data (reg 14: joysticks)
//   out 0x8C  PSG data write          in 0x98  joystick fire, tape (parallel port A)
//   out 0x96  keyboard row select     in 0x99  selected keyboard row (port B)
//             (parallel port C)       in 0x9A  the row select read back (port C)
//
// Writing PSG register 15 (port B of the sound chip) switches the memory
// banks and drives the Caps Lock lamp.  Every IN except one from 0x9A
// leaves the row select at 8.  Undecoded ports ignore writes and read 0xFF.
//
// Leaves out: the parallel port's mode register and the tape motor and
// data bits; the cassette is served by the tape traps instead.
//
// Traces: with traceIO every undecoded access, with tracePSG every PSG
// access print one line on standard output, led by the frame number.
//
// Smallest use: the CPU core calls doOut / doIn for every OUT and IN.
#pragma once

#include <cstdint>

#include "z80/bus.h"

extern uint8_t PSGreg;  // PSG register number latched by port 0x88 (whole byte, 0-255)
extern int16_t traceIO;   // non-zero: trace undecoded port accesses
extern int16_t tracePSG;  // non-zero: trace PSG register accesses
extern uint8_t IOreg;   // selected keyboard row: low 4 bits of the last OUT 0x96, or 8 after an IN

// doOut and doIn are the port dispatchers the CPU core declares (z80/bus.h).

// The cassette's sense line, folded into bit 6 of parallel port A; the
// cassette (media/tape.cpp) provides it.
int getTapeStatus();
