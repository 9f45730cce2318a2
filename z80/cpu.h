// Inside the Z80 core: register accessors, memory and fetch helpers, the
// flag lookup tables and the dispatch tables.  Only the files of z80/
// include this header; the rest of the emulator sees z80/z80.h.
//
// Every register but PC lives in Z80_vars at all times.  PC travels with
// the instruction (Code): each handler gets it and returns it, and the run
// loop keeps it in Z80_vars between instructions.  So the block is current
// whenever a handler calls out (doIn / doOut, the tape traps: the handler
// stores PC first and takes it back after), and whatever the callee
// changed is what the next access sees.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "z80/bus.h"
#include "z80/z80.h"

namespace z80 {

// ---- Processor modes ------------------------------------------------------
// The handler families are templates over the mode as well as over their
// operands, so each family is written once and instantiated twice: Own is
// this core's own flag, timing and interrupt rules (-cpu 0), Nmos the
// published NMOS Z80 (-cpu 1), counted in T-states.  Each mode has its own
// handler and cycle tables; selectCpu picks one set.

struct Own {
    static constexpr bool nmos = false;
    static constexpr unsigned jrTaken = 1;      // JR cc and DJNZ, taken
    static constexpr unsigned callTaken = 1;    // CALL cc, taken
    static constexpr unsigned retTaken = 2;     // RET cc, taken
    static constexpr unsigned blockRepeat = 1;  // LDIR / LDDR, when they go round again
};
struct Nmos {
    static constexpr bool nmos = true;
    static constexpr unsigned jrTaken = 5;
    static constexpr unsigned callTaken = 7;
    static constexpr unsigned retTaken = 6;
    static constexpr unsigned blockRepeat = 5;  // every repeating block instruction
};

// ---- Register accessors -------------------------------------------------
// Each accessor is a type with static get() and set(); the handler families
// are templates over them, so one definition serves every register.

struct A {
    static uint8_t get() { return Z80_vars.rA; }
    static void set(uint8_t v) { Z80_vars.rA = v; }
};

// The high and low byte of a 16-bit register of the block, reached in
// place: a byte of the word's storage, wherever the host keeps it.
template <uint16_t Z80Regs::*P, int Byte>
struct HalfOf {
    static uint8_t& half() { return reinterpret_cast<uint8_t*>(&(Z80_vars.*P))[Byte]; }
    static uint8_t get() { return half(); }
    static void set(uint8_t v) { half() = v; }
};
constexpr int kLowByte = std::endian::native == std::endian::little ? 0 : 1;
template <uint16_t Z80Regs::*P>
using High = HalfOf<P, 1 - kLowByte>;
template <uint16_t Z80Regs::*P>
using Low = HalfOf<P, kLowByte>;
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

// A register of the block read on its own: the compiler may not merge it
// with the read of its neighbour into one wider read, which would keep the
// host waiting for the write of either just before to finish.
template <class T>
inline T alone(const T& r) {
    return static_cast<const volatile T&>(r);
}

// AF in the Z80's own order (A high, F low), as PUSH AF / POP AF see it.
struct AF {
    static uint16_t get() {
        return static_cast<uint16_t>(alone(Z80_vars.rA) << 8 | alone(Z80_vars.rF));
    }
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

// The instruction being executed, as its handler sees it: PC, from which
// it reads its bytes.  Every handler gets it after the opcode byte and
// returns it as the next instruction's PC, so that PC stays in a host
// register from one instruction to the next: a value stored and loaded
// straight back costs the host several cycles of store-to-load forwarding,
// and PC is the register every instruction reads and writes.
struct Code {
    uint16_t pc;
    uint8_t byte() { return readMem(pc++); }
    uint16_t word() {
        uint8_t lo = byte();
        return static_cast<uint16_t>(lo | byte() << 8);
    }
};
// An opcode byte: also counts in R.  This core counts through all 8 bits;
// the chip's refresh counter counts the low 7 and keeps bit 7.
template <class M>
inline uint8_t opcode(Code& in) {
    if constexpr (M::nmos)
        Z80_vars.rR = static_cast<uint8_t>((Z80_vars.rR & 0x80) | ((Z80_vars.rR + 1) & 0x7F));
    else
        ++Z80_vars.rR;
    return in.byte();
}
// The chip's internal WZ register (MEMPTR): only its traces in bits 5 and 3
// of BIT n,(HL) show it, so this core's own rules never keep it.
template <class M>
inline void setWZ(unsigned v) {
    if constexpr (M::nmos) Z80_vars.rWZ = static_cast<uint16_t>(v);
}

// (X+d) of an indexed instruction: reads d; the chip keeps it in WZ.
template <class M, class X>
inline uint16_t indexAddress(Code& in) {
    uint16_t a = static_cast<uint16_t>(X::get() + static_cast<int8_t>(in.byte()));
    setWZ<M>(a);
    return a;
}

// Operands: a register, a memory byte by a register, or one that reads
// the instruction's bytes (an immediate, (nn), (IX+d)): the generic
// handlers read and write each the same way.
template <class Op>
inline auto get(Code& in) {
    if constexpr (requires { Op::get(in); })
        return Op::get(in);
    else
        return Op::get();
}
template <class Op, class V>
inline void set(Code& in, V v) {
    if constexpr (requires { Op::set(in, v); })
        Op::set(in, v);
    else
        Op::set(v);
}

// This core counts machine cycles modulo 65536; the T-state count of the
// published chip needs more than 16 bits for a frame.
template <class M>
inline void addCycles(unsigned n) {
    if constexpr (M::nmos)
        Z80_vars.cycles += n;
    else
        Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles + n);
}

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

constexpr uint8_t fgXY = 0x28;              // bits 5 and 3: set from results by the chip only
constexpr uint8_t fgKeepSZP = fgS | fgZ | fgP | fgXY;  // what the "kept" rules keep
constexpr uint8_t fgSZP = fgS | fgZ | fgP;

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

// The same with bits 5 and 3 copied from the result, as the chip does.
inline constexpr std::array<uint8_t, 256> SZXY = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(SZ[i] | (i & fgXY));
    return t;
}();
inline constexpr std::array<uint8_t, 256> SZPXY = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(SZP[i] | (i & fgXY));
    return t;
}();
template <class M>
inline uint8_t szOf(unsigned r) {
    if constexpr (M::nmos) return SZXY[r & 0xFF];
    return SZ[r & 0xFF];
}
template <class M>
inline uint8_t szpOf(unsigned r) {
    if constexpr (M::nmos) return SZPXY[r & 0xFF];
    return SZP[r & 0xFF];
}

// Every flag result goes through here.  The chip latches it in Q, which
// SCF and CCF of the next instruction read: Q is F when that instruction
// set flags and 0 when it did not.  The core keeps, instead of Q, the cycle
// count at which flags were last set (qStamp): Q = F exactly when that is
// where the previous instruction ended.
inline uint8_t& flags() { return Z80_vars.rF; }
template <class M>
inline void setFlags(unsigned f) {
    Z80_vars.rF = static_cast<uint8_t>(f);
    if constexpr (M::nmos) Z80_vars.qStamp = Z80_vars.cycles;
}

// ---- The run loop's checks ---------------------------------------------------
// Between two instructions the run loop (z80.cpp) checks the frame budget,
// interrupt acceptance, the monitor, the HALT skip and quit.  Few
// instructions can change what any check but the frame budget decides:
// those that call out of the core (whoever they call may change anything),
// EI and RETN (IFF), LD A,I and LD A,R (`after`), HALT (the skip; the
// chip's halt flag), and an undefined opcode (trace).  Each of them sets
// `recheck`; while the instructions leave it clear, the loop checks the
// budget alone, and after one that sets it the loop looks at the other
// checks once more.
extern bool recheck;
// True while runZ80 runs (z80.cpp): the chip's repeating block instructions
// then go round again in their own handler while nothing but their next
// round could happen between two steps (roundAgain, ops_ed.h).
extern bool running;

// ---- Dispatch -------------------------------------------------------------

// A handler gets the instruction after its opcode byte and returns it with
// PC at the next instruction (Code).
using Handler = Code (*)(Code in);
// DD CB d op / FD CB d op: the handler gets the address IX+d or IY+d.
using IndexedHandler = void (*)(uint16_t address);

// One set of handler tables per mode (tables.cpp).
template <class M>
struct Tables {
    static const Handler optable[256];
    static const Handler CBoptable[256];
    static const Handler EDoptable[256];
    static const Handler DDoptable[256];
    static const Handler FDoptable[256];
};
extern template struct Tables<Own>;   // both are defined in tables.cpp
extern template struct Tables<Nmos>;

// How an opcode reaches its handler: by the tables, or (a build with
// SVI_Z80_SWITCH_DISPATCH, the one for WebAssembly) through a switch over
// the opcode whose cases call the same handlers of the same tables, which
// the compiler then inlines there.  In WebAssembly every indirect call
// costs the callee a frame of its own and a check of its type, more than
// most handlers' own work.  Both run the same instructions.
#ifdef SVI_Z80_SWITCH_DISPATCH
constexpr bool kSwitchDispatch = true;
#else
constexpr bool kSwitchDispatch = false;
#endif
// The main table's handler of op, through the switch (tables.cpp).
template <class M>
Code runBySwitch(uint8_t op, Code in);
// The main table's handler of op, called.
template <class M>
inline Code runOpcode(uint8_t op, Code in) {
    if constexpr (kSwitchDispatch) return runBySwitch<M>(op, in);
    else return Tables<M>::optable[op](in);
}
// This core's DD CB / FD CB tables; the chip's is laid out by chipIndexedCB.
extern const IndexedHandler DDCBoptable[256];
extern const IndexedHandler FDCBoptable[256];

// This core's machine cycles.
extern const uint16_t clocks[256];
extern const uint16_t clocksCB[256];
extern const uint16_t clocksED[256];
extern const uint16_t clocksXX[256];
extern const uint16_t clocksXXCB[256];
// The chip's T-states, laid out the same way: a prefix byte costs its 4
// T-states in the table of the byte before it, so each entry is what the
// instruction costs beyond its prefixes.
extern const uint16_t tstates[256];
extern const uint16_t tstatesCB[256];
extern const uint16_t tstatesED[256];
extern const uint16_t tstatesXX[256];
extern const uint16_t tstatesXXCB[256];

template <class M>
struct Cycles {
    static constexpr const uint16_t* main = M::nmos ? tstates : clocks;
    static constexpr const uint16_t* cb = M::nmos ? tstatesCB : clocksCB;
    static constexpr const uint16_t* ed = M::nmos ? tstatesED : clocksED;
    static constexpr const uint16_t* xx = M::nmos ? tstatesXX : clocksXX;
    static constexpr const uint16_t* xxcb = M::nmos ? tstatesXXCB : clocksXXCB;
};

// The prefix handlers and the undefined-opcode handler (tables.cpp).
template <class M> Code iCB(Code in);
template <class M> Code iED(Code in);
template <class M> Code iIX(Code in);
template <class M> Code iIY(Code in);
template <class M> Code iIXCB(Code in);
template <class M> Code iIYCB(Code in);
Code II(Code in);
void II(uint16_t address);

}  // namespace z80
