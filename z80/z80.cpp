// Minimal core: the register block, its stored form and a run loop that
// treats every opcode as a 1-cycle NOP.  The instruction set, its dispatch
// tables and its cycle tables are completed in this folder.
#include "z80/z80.h"

#include <cstring>

#include "debugger/monitor.h"
#include "machine/memory.h"
#include "shell/frame.h"
#include "shell/settings.h"

Z80Regs Z80_vars;

void resetZ80() { Z80_vars = Z80Regs{}; }

namespace {
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

void getZ80regs(uint8_t* b) {
    const Z80Regs& r = Z80_vars;
    put16(b + 0, r.cycles);
    put16(b + 2, static_cast<uint16_t>(r.imode));
    put16(b + 4, static_cast<uint16_t>(r.imode >> 16));
    b[6] = r.rA;
    b[7] = r.rF;
    put16(b + 8, r.rBC);
    put16(b + 10, r.rDE);
    put16(b + 12, r.rHL);
    put16(b + 14, r.rIX);
    put16(b + 16, r.rIY);
    put16(b + 18, r.rPC);
    put16(b + 20, r.rSP);
    put16(b + 22, r.rsFA);
    put16(b + 24, r.rsBC);
    put16(b + 26, r.rsDE);
    put16(b + 28, r.rsHL);
    b[30] = r.rI;
    b[31] = r.rR;
    b[32] = r.rIFF;
}

void setZ80regs(const uint8_t* b) {
    Z80Regs& r = Z80_vars;
    r.cycles = get16(b + 0);
    r.imode = get16(b + 2) | static_cast<uint32_t>(get16(b + 4)) << 16;
    r.rA = b[6];
    r.rF = b[7];
    r.rBC = get16(b + 8);
    r.rDE = get16(b + 10);
    r.rHL = get16(b + 12);
    r.rIX = get16(b + 14);
    r.rIY = get16(b + 16);
    r.rPC = get16(b + 18);
    r.rSP = get16(b + 20);
    r.rsFA = get16(b + 22);
    r.rsBC = get16(b + 24);
    r.rsDE = get16(b + 26);
    r.rsHL = get16(b + 28);
    r.rI = b[30];
    r.rR = b[31];
    r.rIFF = b[32];
}

void EmInstr() {
    readMem(Z80_vars.rPC++);
    Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles + 1);
    ++Z80_vars.rR;
}

int emZ80() {
    for (;;) {
        if (Z80_vars.cycles >= ifreq) {
            Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles - ifreq);
            interrupt();
        }
        if (trace || (brkAddr != -1 && Z80_vars.rPC == (brkAddr & 0xFFFF))) debug();
        EmInstr();
        if (quit) return static_cast<int8_t>(quit);
    }
}
