// What the Z80 core reaches outside itself: the page table it reads memory
// through, the machine's port dispatchers, the three tape traps and the
// interrupt request line.  The core declares them here and the modules
// above it provide them: machine/memory.cpp the page table (which
// machine/memory.h builds from the banks), machine/ports.cpp the ports,
// media/tape.cpp the traps, video/vdp.cpp the line.  A test of the core
// alone provides its own (tests/support/cpu_hooks.cpp).
//
// Each is called with the register block current, and whatever it changes
// in Z80_vars is what the core carries on from.
#pragma once

#include <cstdint>

// The page table: four 16 KB pages, each a pointer into a bank plus a
// read-only flag.  Memory access of the CPU: page = address >> 14,
// offset = address & 0x3FFF.
extern uint8_t* BankSelect[4];        // the block each 16 KB page shows
extern uint8_t BankROM[4];            // non-zero: writes to that page are dropped
inline uint8_t readMem(uint16_t address) {
    return BankSelect[address >> 14][address & 0x3FFF];
}
inline void writeMem(uint16_t address, uint8_t value) {
    if (!BankROM[address >> 14]) BankSelect[address >> 14][address & 0x3FFF] = value;
}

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
