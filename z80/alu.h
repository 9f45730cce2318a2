// The Z80's arithmetic and its flags, as this core computes them.  Every
// function works on Z80_vars.rF; the instruction handlers only move the
// operands.  Bits 5 and 3 of F are 0 after every rule that sets flags from
// a result and kept by the rules that keep S, Z and P.
#pragma once

#include "z80/cpu.h"

namespace z80 {

inline uint8_t& flags() { return Z80_vars.rF; }
inline uint8_t carry() { return Z80_vars.rF & fgC; }

// ---- 8-bit arithmetic and logic on A -------------------------------------
//   ADD, ADC   S Z from the result, H carry from bit 3, V signed overflow,
//              N 0, C carry out of bit 7
//   SUB, SBC,  the same with borrows and N 1; CP leaves A alone
//   CP
//   AND        S Z P(even parity), H 1, N 0, C 0
//   OR, XOR    S Z P, H 0, N 0, C 0

inline void add8(uint8_t s, unsigned carryIn) {
    unsigned a = Z80_vars.rA, r = a + s + carryIn;
    flags() = static_cast<uint8_t>(SZ[r & 0xFF] | ((a ^ s ^ r) & fgH) |
                                   (((a ^ r) & (s ^ r) & 0x80) >> 5) | (r >> 8));
    Z80_vars.rA = static_cast<uint8_t>(r);
}
inline uint8_t sub8(uint8_t a, uint8_t s, unsigned borrowIn) {
    unsigned r = a - s - borrowIn;
    flags() = static_cast<uint8_t>(SZ[r & 0xFF] | ((a ^ s ^ r) & fgH) |
                                   (((a ^ s) & (a ^ r) & 0x80) >> 5) | fgN | ((r >> 8) & fgC));
    return static_cast<uint8_t>(r);
}

inline void opADD(uint8_t s) { add8(s, 0); }
inline void opADC(uint8_t s) { add8(s, carry()); }
inline void opSUB(uint8_t s) { Z80_vars.rA = sub8(Z80_vars.rA, s, 0); }
inline void opSBC(uint8_t s) { Z80_vars.rA = sub8(Z80_vars.rA, s, carry()); }
inline void opCP(uint8_t s) { sub8(Z80_vars.rA, s, 0); }
inline void opAND(uint8_t s) {
    Z80_vars.rA &= s;
    flags() = SZP[Z80_vars.rA] | fgH;
}
inline void opXOR(uint8_t s) {
    Z80_vars.rA ^= s;
    flags() = SZP[Z80_vars.rA];
}
inline void opOR(uint8_t s) {
    Z80_vars.rA |= s;
    flags() = SZP[Z80_vars.rA];
}

// ---- INC and DEC of a byte ---------------------------------------------------
//   INC  S Z, H when the low nibble became 0, V when the result is 0x80, N 0
//   DEC  S Z, H when the low nibble became F, V when the result is 0x7F, N 1
//   C kept by both.

inline uint8_t inc8(uint8_t v) {
    uint8_t r = static_cast<uint8_t>(v + 1);
    flags() = static_cast<uint8_t>(carry() | SZ[r] | ((r & 0x0F) == 0 ? fgH : 0) |
                                   (r == 0x80 ? fgV : 0));
    return r;
}
inline uint8_t dec8(uint8_t v) {
    uint8_t r = static_cast<uint8_t>(v - 1);
    flags() = static_cast<uint8_t>(carry() | SZ[r] | ((r & 0x0F) == 0x0F ? fgH : 0) |
                                   (r == 0x7F ? fgV : 0) | fgN);
    return r;
}

// ---- Rotates and shifts of the CB group --------------------------------------
//   S Z P from the new value, H 0, N 0, C the bit shifted out.

inline uint8_t shifted(unsigned r, unsigned out) {
    flags() = static_cast<uint8_t>(SZP[r & 0xFF] | out);
    return static_cast<uint8_t>(r);
}
inline uint8_t opRLC(uint8_t v) { return shifted(v << 1 | v >> 7, v >> 7); }
inline uint8_t opRRC(uint8_t v) { return shifted(v >> 1 | v << 7, v & 1); }
inline uint8_t opRL(uint8_t v) { return shifted(v << 1 | carry(), v >> 7); }
inline uint8_t opRR(uint8_t v) { return shifted(v >> 1 | carry() << 7, v & 1); }
inline uint8_t opSLA(uint8_t v) { return shifted(v << 1, v >> 7); }
inline uint8_t opSRA(uint8_t v) { return shifted(v >> 1 | (v & 0x80), v & 1); }
inline uint8_t opSLL(uint8_t v) { return shifted(v << 1 | 1, v >> 7); }
inline uint8_t opSRL(uint8_t v) { return shifted(v >> 1, v & 1); }

template <int Bit>
uint8_t opRES(uint8_t v) {
    return static_cast<uint8_t>(v & ~(1 << Bit));
}
template <int Bit>
uint8_t opSET(uint8_t v) {
    return static_cast<uint8_t>(v | 1 << Bit);
}
// BIT: Z when the bit is 0, S always 0; H, P/V, N, C and bits 5, 3 kept.
template <int Bit>
void opBIT(uint8_t v) {
    flags() = static_cast<uint8_t>((flags() & ~(fgS | fgZ)) | ((v >> Bit) & 1 ? 0 : fgZ));
}

// ---- Accumulator rotates, SCF, CCF ----------------------------------------------
//   S Z P and bits 5, 3 kept, H 0, N 0; CCF inverts H along with C instead
//   of loading H from the old carry.

inline void rotatedA(unsigned r, unsigned out) {
    Z80_vars.rA = static_cast<uint8_t>(r);
    flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | out);
}
inline void opRLCA() { rotatedA(Z80_vars.rA << 1 | Z80_vars.rA >> 7, Z80_vars.rA >> 7); }
inline void opRRCA() { rotatedA(Z80_vars.rA >> 1 | Z80_vars.rA << 7, Z80_vars.rA & 1); }
inline void opRLA() { rotatedA(Z80_vars.rA << 1 | carry(), Z80_vars.rA >> 7); }
inline void opRRA() { rotatedA(Z80_vars.rA >> 1 | carry() << 7, Z80_vars.rA & 1); }

// ---- 16-bit arithmetic ------------------------------------------------------------
//   ADD rr,rr   S Z P and bits 5, 3 kept, H 0 (not computed), N 0, C from bit 15
//   ADC HL,rr   S Z V of the 16-bit result, H the carry out of bit 3 (the low
//   SBC HL,rr   nibble, not bit 11), C out of bit 15, N 0 / 1, bits 5, 3 0

inline uint16_t add16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} + b;
    flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | (r >> 16));
    return static_cast<uint16_t>(r);
}
inline uint8_t wordFlags(unsigned r) {
    return static_cast<uint8_t>(((r >> 8) & fgS) | ((r & 0xFFFF) == 0 ? fgZ : 0));
}
inline uint16_t adc16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} + b + carry();
    flags() = static_cast<uint8_t>(wordFlags(r) | ((a ^ b ^ r) & fgH) |
                                   (((a ^ r) & (b ^ r) & 0x8000) >> 13) | (r >> 16));
    return static_cast<uint16_t>(r);
}
inline uint16_t sbc16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} - b - carry();
    flags() = static_cast<uint8_t>(wordFlags(r) | ((a ^ b ^ r) & fgH) |
                                   (((a ^ b) & (a ^ r) & 0x8000) >> 13) | fgN | ((r >> 16) & fgC));
    return static_cast<uint16_t>(r);
}

// ---- DAA ---------------------------------------------------------------------------
//   Low digit adjusted (by 6) when it is above 9 or H is set, and H is then
//   1 (not the digit carry of the published chip); high digit adjusted (by
//   0x60) when A was above 0x99 or C was set, and C is then 1.  N chooses
//   adding (after ADD/ADC) or subtracting (after SUB/SBC/NEG) and is kept.

inline void daa_sub(uint8_t old, unsigned oldC) {
    unsigned a = old, c = 0, h = 0;
    if ((a & 0x0F) > 9 || (flags() & fgH)) {
        unsigned r = a - 6;
        c = oldC | ((r >> 8) & 1);
        a = r & 0xFF;
        h = fgH;
    }
    if (old > 0x99 || oldC) {
        a = (a - 0x60) & 0xFF;
        c = 1;
    }
    Z80_vars.rA = static_cast<uint8_t>(a);
    flags() = static_cast<uint8_t>(SZP[a] | h | fgN | c);
}
inline void opDAA() {
    uint8_t old = Z80_vars.rA;
    unsigned oldC = carry();
    if (flags() & fgN) return daa_sub(old, oldC);
    unsigned a = old, c = 0, h = 0;
    if ((a & 0x0F) > 9 || (flags() & fgH)) {
        unsigned r = a + 6;
        c = oldC | (r >> 8);
        a = r & 0xFF;
        h = fgH;
    }
    if (old > 0x99 || oldC) {
        a = (a + 0x60) & 0xFF;
        c = 1;
    } else {
        c = 0;  // the carry of the +6 step is not kept when the high digit stays
    }
    Z80_vars.rA = static_cast<uint8_t>(a);
    flags() = static_cast<uint8_t>(SZP[a] | h | c);
}

}  // namespace z80
