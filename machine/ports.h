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
// With the SV-806 80-column card present (col80Card), 0x50-0x5F are its
// ports (video/col80.h) and port 0x58 opens and closes its memory window
// (machine/memory.h); without it they are undecoded like any other.
//
// Writing PSG register 15 (port B of the sound chip) switches the memory
// banks and drives the Caps Lock lamp.  Every IN except one from 0x9A
// leaves the row select at 8.  Undecoded ports ignore writes and read 0xFF.
//
// With the SV-801 disk card fitted (`fdcCard`), ports 0x30-0x33 are the
// FD1793's status/command, track, sector and data registers; 0x34-0x37
// read INTRQ (bit 7) and DRQ (bit 6) with bits 0-5 as 1s, and take the
// drive latch on writing (bit 0 selects drive 1, bit 1 drive 2, bits 2 and
// 3 run their motors; 1 = on); 0x38-0x3B take the density (bit 0: 1 single,
// 0 double) and the side (bit 1) and read 0xFF.  The chip's READY pin is
// tied high.  Without the card those ports are undecoded like any other.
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
extern int16_t col80Card;  // the -col80 option: non-zero, the 80-column card is plugged in
extern uint8_t IOreg;   // selected keyboard row: low 4 bits of the last OUT 0x96, or 8 after an IN
                        // (with ppiExact: only the last OUT 0x96, as the 8255's port C keeps it)
extern bool ppiExact;   // -chips 1: the parallel port as the 8255 is

extern bool fdcCard;     // the SV-801 disk card is fitted

// The card's reset line: both latches cleared (no drive selected, motors
// off, double density, side 0), then the chip's master reset with its
// Restore.  resetHardware calls it, and so does loading a machine image,
// which does not hold the card's state.
void resetDiskCard();
// Called at the end of every frame (after the core took the frame's
// cycles off its counter): the chip's time catches up with the machine's.
void diskCardFrame();

// doOut and doIn are the port dispatchers the CPU core declares (z80/bus.h).

// The cassette's sense line, folded into bit 6 of parallel port A; the
// cassette (media/tape.cpp) provides it.
int getTapeStatus();

// ---- The port latches in a full machine state (media/state.h) ----------------
// Its part: PSGreg, IOreg, and the disk card's clock (the frames since its
// reset and the chip cycles it has been given, 64 bits each), 18 bytes.
class StateWriter;
class StateReader;
struct PortsState {
    uint8_t psgReg, ioReg;
    int64_t cardFrames, cardSeen;
};
void savePortsState(StateWriter& w);
void readPortsState(StateReader& r, PortsState& s);
void loadPortsState(const PortsState& s);
