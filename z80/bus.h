// What the Z80 core reaches outside itself, besides the page table
// (machine/memory.h): the machine's port dispatchers, the three tape traps
// and the interrupt request line.  The core declares them here and the
// modules above it provide them: machine/ports.cpp the ports,
// media/tape.cpp the traps, video/vdp.cpp the line.  A test of the core
// alone provides its own (tests/support/cpu_hooks.cpp).
//
// Each is called with the register block current, and whatever it changes
// in Z80_vars is what the core carries on from.
#pragma once

#include <cstdint>

// Every OUT and IN, the port already reduced to 8 bits.
void doOut(uint8_t port, uint8_t value);
int doIn(uint8_t port);      // low byte is the value read

// The tape traps ED FD / ED FE / ED FF; each adds its cost to
// Z80_vars.cycles.
int tapeFindProg();          // 0 sync mark found, 0x100 not
int tapeRead();              // next byte, or 0x100 on failure
int tapeWrite(int byte);     // 0 written, 0x100 no tape or a write-protected one

// The interrupt request line, driven by the VDP and read between
// instructions: non-zero asks for an interrupt.
extern uint8_t intrq;
