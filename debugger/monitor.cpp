// Minimal monitor: reports where it was entered and lets the machine run on.
// The command dialogue and the disassembler are completed in this folder.
#include "debugger/monitor.h"

#include <cstdio>

#include "machine/memory.h"
#include "shell/settings.h"
#include "z80/z80.h"

uint8_t rdmem(int address) { return readMem(static_cast<uint16_t>(address & 0xFFFF)); }

void debug() {
    std::fprintf(stderr, "monitor: PC=%04X\n", Z80_vars.rPC);
    trace = 0;
    brkAddr = -1;
}
