// Inside the Z80 core: register accessors, memory and fetch helpers, the
// flag lookup tables and the dispatch tables.  Only the files of z80/
// include this header; the rest of the emulator sees z80/z80.h.
//
// Every register lives in Z80_vars at all times, so the block is current
// whenever a handler calls out (doIn / doOut, the tape traps) and whatever
// the callee changed is what the next access sees.
#pragma once

#include <array>
#include <cstdint>

#include "machine/memory.h"
#include "z80/z80.h"

namespace z80 {

// ---- Register accessors -------------------------------------------------
// Each accessor is a type with static get() and set(); the handler families
// are templates over them, so one definition serves every register.

struct A {
    static uint8_t get() { return Z80_vars.rA; }
    static void set(uint8_t v) { Z80_vars.rA = v; }
};

// The high and low byte of a 16-bit register of the block.
template <uint16_t Z80Regs::*P>
struct High {
    static uint8_t get() { return static_cast<uint8_t>(Z80_vars.*P >> 8); }
    static void set(uint8_t v) { Z80_vars.*P = static_cast<uint16_t>((Z80_vars.*P & 0x00FF) | v << 8); }
};
template <uint16_t Z80Regs::*P>
struct Low {
    static uint8_t get() { return static_cast<uint8_t>(Z80_vars.*P); }
    static void set(uint8_t v) { Z80_vars.*P = static_cast<uint16_t>((Z80_vars.*P & 0xFF00) | v); }
};
template <uint16_t Z80Regs::*P>
struct Pair {
    static uint16_t get() { return Z80_vars.*P; }
    static void set(uint16_t v) { Z80_vars.*P = v; }
};

using B = High<&Z80Regs::rBC>;
using C = Low<&Z80Regs::rBC>;
using D = High<&Z80Regs::rDE>;
using E = Low<&Z80Regs::rDE>;
using H = High<&Z80Regs::rHL>;
using L = Low<&Z80Regs::rHL>;
using IXH = High<&Z80Regs::rIX>;
using IXL = Low<&Z80Regs::rIX>;
using IYH = High<&Z80Regs::rIY>;
using IYL = Low<&Z80Regs::rIY>;

using BC = Pair<&Z80Regs::rBC>;
using DE = Pair<&Z80Regs::rDE>;
using HL = Pair<&Z80Regs::rHL>;
using IX = Pair<&Z80Regs::rIX>;
using IY = Pair<&Z80Regs::rIY>;
using SP = Pair<&Z80Regs::rSP>;

// AF in the Z80's own order (A high, F low), as PUSH AF / POP AF see it.
struct AF {
    static uint16_t get() { return static_cast<uint16_t>(Z80_vars.rA << 8 | Z80_vars.rF); }
    static void set(uint16_t v) {
        Z80_vars.rA = static_cast<uint8_t>(v >> 8);
        Z80_vars.rF = static_cast<uint8_t>(v);
    }
};

// ---- Memory, fetches, stack ---------------------------------------------

inline uint16_t read16(uint16_t a) {
    return static_cast<uint16_t>(readMem(a) | readMem(static_cast<uint16_t>(a + 1)) << 8);
}
inline void write16(uint16_t a, uint16_t v) {
    writeMem(a, static_cast<uint8_t>(v));
    writeMem(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
}

// An operand byte at PC.
inline uint8_t fetch8() { return readMem(Z80_vars.rPC++); }
inline uint16_t fetch16() {
    uint8_t lo = fetch8();
    return static_cast<uint16_t>(lo | fetch8() << 8);
}
// An opcode byte at PC: also counts in R.
inline uint8_t fetchOpcode() {
    ++Z80_vars.rR;
    return fetch8();
}
// (X+d) of an indexed instruction: reads d at PC.
template <class X>
inline uint16_t indexAddress() {
    return static_cast<uint16_t>(X::get() + static_cast<int8_t>(fetch8()));
}

inline void addCycles(unsigned n) { Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles + n); }

// High byte first to SP-1, low byte to SP-2; SP moves even when the page
// is read-only.
inline void push16(uint16_t v) {
    writeMem(--Z80_vars.rSP, static_cast<uint8_t>(v >> 8));
    writeMem(--Z80_vars.rSP, static_cast<uint8_t>(v));
}
inline uint16_t pop16() {
    uint16_t v = read16(Z80_vars.rSP);
    Z80_vars.rSP = static_cast<uint16_t>(Z80_vars.rSP + 2);
    return v;
}

// ---- Flags --------------------------------------------------------------

constexpr uint8_t fgXY = 0x28;              // bits 5 and 3: never set from a result
constexpr uint8_t fgKeepSZP = fgS | fgZ | fgP | fgXY;  // what the "kept" rules keep

// S and Z of a result byte.
inline constexpr std::array<uint8_t, 256> SZ = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>((i & fgS) | (i == 0 ? fgZ : 0));
    return t;
}();
// S, Z and P (set for an even number of 1 bits) of a result byte.
inline constexpr std::array<uint8_t, 256> SZP = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int ones = 0;
        for (int b = 0; b < 8; ++b) ones += (i >> b) & 1;
        t[i] = static_cast<uint8_t>(SZ[i] | (ones % 2 == 0 ? fgP : 0));
    }
    return t;
}();

// ---- Dispatch -------------------------------------------------------------

using Handler = void (*)();
// DD CB d op / FD CB d op: the handler gets the address IX+d or IY+d.
using IndexedHandler = void (*)(uint16_t address);

extern const Handler optable[256];
extern const Handler CBoptable[256];
extern const Handler EDoptable[256];
extern const Handler DDoptable[256];
extern const Handler FDoptable[256];
extern const IndexedHandler DDCBoptable[256];
extern const IndexedHandler FDCBoptable[256];

extern const uint16_t clocks[256];
extern const uint16_t clocksCB[256];
extern const uint16_t clocksED[256];
extern const uint16_t clocksXX[256];
extern const uint16_t clocksXXCB[256];

// The prefix handlers and the undefined-opcode handler (tables.cpp).
void iCB();
void iED();
void iIX();
void iIY();
void iIXCB();
void iIYCB();
void II();
void II(uint16_t address);

}  // namespace z80
