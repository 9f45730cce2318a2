// The Z80's arithmetic and its flags, in both modes.  Every function works
// on Z80_vars.rF; the instruction handlers only move the operands.
//
// Mode 0 (Own): bits 5 and 3 of F are 0 after every rule that sets flags
// from a result and kept by the rules that keep S, Z and P.
// Mode 1 (Nmos), as the chip does (Zilog's manual for the documented flags;
// the write-ups of the undocumented ones, "The Undocumented Z80
// Documented" above all): bits 5 and 3 are copies of bits 5 and 3 of the
// result, except where a rule below says otherwise.
#pragma once

#include "z80/cpu.h"

namespace z80 {

inline uint8_t carry() { return Z80_vars.rF & fgC; }

// ---- 8-bit arithmetic and logic on A -------------------------------------
//   ADD, ADC   S Z from the result, H carry from bit 3, V signed overflow,
//              N 0, C carry out of bit 7
//   SUB, SBC,  the same with borrows and N 1; CP leaves A alone, and on
//   CP         the chip takes bits 5 and 3 from the operand, not the result
//   AND        S Z P(even parity), H 1, N 0, C 0
//   OR, XOR    S Z P, H 0, N 0, C 0

template <class M>
inline void add8(uint8_t s, unsigned carryIn) {
    unsigned a = Z80_vars.rA, r = a + s + carryIn;
    setFlags<M>(szOf<M>(r) | ((a ^ s ^ r) & fgH) | (((a ^ r) & (s ^ r) & 0x80) >> 5) | (r >> 8));
    Z80_vars.rA = static_cast<uint8_t>(r);
}
template <class M>
inline uint8_t sub8(uint8_t a, uint8_t s, unsigned borrowIn) {
    unsigned r = a - s - borrowIn;
    setFlags<M>(szOf<M>(r) | ((a ^ s ^ r) & fgH) | (((a ^ s) & (a ^ r) & 0x80) >> 5) | fgN |
                ((r >> 8) & fgC));
    return static_cast<uint8_t>(r);
}

template <class M> inline void opADD(uint8_t s) { add8<M>(s, 0); }
template <class M> inline void opADC(uint8_t s) { add8<M>(s, carry()); }
template <class M> inline void opSUB(uint8_t s) { Z80_vars.rA = sub8<M>(Z80_vars.rA, s, 0); }
template <class M> inline void opSBC(uint8_t s) { Z80_vars.rA = sub8<M>(Z80_vars.rA, s, carry()); }
template <class M>
inline void opCP(uint8_t s) {
    sub8<M>(Z80_vars.rA, s, 0);
    if constexpr (M::nmos) setFlags<M>((flags() & ~fgXY) | (s & fgXY));
}
template <class M>
inline void opAND(uint8_t s) {
    Z80_vars.rA &= s;
    setFlags<M>(szpOf<M>(Z80_vars.rA) | fgH);
}
template <class M>
inline void opXOR(uint8_t s) {
    Z80_vars.rA ^= s;
    setFlags<M>(szpOf<M>(Z80_vars.rA));
}
template <class M>
inline void opOR(uint8_t s) {
    Z80_vars.rA |= s;
    setFlags<M>(szpOf<M>(Z80_vars.rA));
}

// ---- INC and DEC of a byte ---------------------------------------------------
//   INC  S Z, H when the low nibble became 0, V when the result is 0x80, N 0
//   DEC  S Z, H when the low nibble became F, V when the result is 0x7F, N 1
//   C kept by both.

// Every flag but C follows from the result alone, so each comes from a
// table by the result, for each rule of bits 5 and 3.
template <bool Dec, bool XY>
constexpr std::array<uint8_t, 256> incDecFlags() {
    std::array<uint8_t, 256> t{};
    for (int r = 0; r < 256; ++r) {
        uint8_t f = XY ? SZXY[r] : SZ[r];
        if (Dec)
            f |= ((r & 0x0F) == 0x0F ? fgH : 0) | (r == 0x7F ? fgV : 0) | fgN;
        else
            f |= ((r & 0x0F) == 0 ? fgH : 0) | (r == 0x80 ? fgV : 0);
        t[r] = f;
    }
    return t;
}
template <class M, bool Dec>
inline constexpr std::array<uint8_t, 256> kIncDecFlags = incDecFlags<Dec, M::nmos>();

template <class M>
inline uint8_t inc8(uint8_t v) {
    uint8_t r = static_cast<uint8_t>(v + 1);
    setFlags<M>(carry() | kIncDecFlags<M, false>[r]);
    return r;
}
template <class M>
inline uint8_t dec8(uint8_t v) {
    uint8_t r = static_cast<uint8_t>(v - 1);
    setFlags<M>(carry() | kIncDecFlags<M, true>[r]);
    return r;
}

// ---- Rotates and shifts of the CB group --------------------------------------
//   S Z P from the new value, H 0, N 0, C the bit shifted out.

template <class M>
inline uint8_t shifted(unsigned r, unsigned out) {
    setFlags<M>(szpOf<M>(r) | out);
    return static_cast<uint8_t>(r);
}
template <class M> inline uint8_t opRLC(uint8_t v) { return shifted<M>(v << 1 | v >> 7, v >> 7); }
template <class M> inline uint8_t opRRC(uint8_t v) { return shifted<M>(v >> 1 | v << 7, v & 1); }
template <class M> inline uint8_t opRL(uint8_t v) { return shifted<M>(v << 1 | carry(), v >> 7); }
template <class M> inline uint8_t opRR(uint8_t v) { return shifted<M>(v >> 1 | carry() << 7, v & 1); }
template <class M> inline uint8_t opSLA(uint8_t v) { return shifted<M>(v << 1, v >> 7); }
template <class M> inline uint8_t opSRA(uint8_t v) { return shifted<M>(v >> 1 | (v & 0x80), v & 1); }
template <class M> inline uint8_t opSLL(uint8_t v) { return shifted<M>(v << 1 | 1, v >> 7); }
template <class M> inline uint8_t opSRL(uint8_t v) { return shifted<M>(v >> 1, v & 1); }

template <int Bit>
uint8_t opRES(uint8_t v) {
    return static_cast<uint8_t>(v & ~(1 << Bit));
}
template <int Bit>
uint8_t opSET(uint8_t v) {
    return static_cast<uint8_t>(v | 1 << Bit);
}
// BIT, this core: Z when the bit is 0, S always 0; H, P/V, N, C and bits 5,
// 3 kept.  The chip: Z and P/V when the bit is 0, S when bit 7 is tested and
// set, H 1, N 0, C kept, bits 5 and 3 from `xy`: the tested byte for a
// register, the high byte of WZ for (HL), the high byte of IX+d for (IX+d).
template <class M, int Bit>
void bitFlags(uint8_t v, uint8_t xy) {
    bool zero = ((v >> Bit) & 1) == 0;
    if constexpr (M::nmos)
        setFlags<M>(carry() | fgH | (zero ? fgZ | fgP : 0) | (Bit == 7 && !zero ? fgS : 0) | (xy & fgXY));
    else
        flags() = static_cast<uint8_t>((flags() & ~(fgS | fgZ)) | (zero ? fgZ : 0));
}
template <class M, int Bit>
void opBIT(uint8_t v) {
    bitFlags<M, Bit>(v, v);
}
template <class M, int Bit>
void opBITmHL(uint8_t v) {
    bitFlags<M, Bit>(v, static_cast<uint8_t>(Z80_vars.rWZ >> 8));
}

// ---- Accumulator rotates, SCF, CCF, CPL ------------------------------------------
//   RLCA RRCA RLA RRA  S Z P kept, H 0, N 0, C the bit shifted out; bits 5, 3
//                      kept (this core) or from the new A (the chip)
//   SCF                S Z P kept, H 0, N 0, C 1
//   CCF                S Z P kept, N 0, C inverted; this core inverts H too,
//                      the chip loads H from the old C
//   CPL                this core changes no flag; the chip sets H and N
// The chip's SCF and CCF take bits 5 and 3 from (Q xor F) or A, Q being F
// if the instruction before set flags and 0 if it did not (the Q findings
// on Zilog NMOS parts); CPL takes them from the new A.  POP AF, EX AF,AF'
// and the tape traps load F without a flag result (Q is 0 after them), and
// so does a DD / FD prefix before SCF or CCF.

template <class M>
inline void rotatedA(unsigned r, unsigned out) {
    Z80_vars.rA = static_cast<uint8_t>(r);
    if constexpr (M::nmos)
        setFlags<M>((flags() & fgSZP) | out | (Z80_vars.rA & fgXY));
    else
        flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | out);
}
template <class M> inline void opRLCA() { rotatedA<M>(Z80_vars.rA << 1 | Z80_vars.rA >> 7, Z80_vars.rA >> 7); }
template <class M> inline void opRRCA() { rotatedA<M>(Z80_vars.rA >> 1 | Z80_vars.rA << 7, Z80_vars.rA & 1); }
template <class M> inline void opRLA() { rotatedA<M>(Z80_vars.rA << 1 | carry(), Z80_vars.rA >> 7); }
template <class M> inline void opRRA() { rotatedA<M>(Z80_vars.rA >> 1 | carry() << 7, Z80_vars.rA & 1); }

// SCF and CCF cost 4 T-states, already counted: the instruction before ended
// `Back` T-states ago, 4, or 8 behind a DD or FD prefix (which sets no
// flags and leaves Q as it was; a run of prefixes moves the mark on, so
// that it stands one prefix back: tables.cpp).
template <unsigned Back>
inline uint8_t xyOfQ() {
    bool qIsF = Z80_vars.qStamp == Z80_vars.cycles - Back;
    return static_cast<uint8_t>((qIsF ? Z80_vars.rA : Z80_vars.rF | Z80_vars.rA) & fgXY);
}
template <class M, unsigned Back = 4>
inline void opSCF() {
    if constexpr (M::nmos)
        setFlags<M>((flags() & fgSZP) | fgC | xyOfQ<Back>());
    else
        flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | fgC);
}
template <class M, unsigned Back = 4>
inline void opCCF() {
    if constexpr (M::nmos)
        setFlags<M>((flags() & fgSZP) | (carry() ? fgH : fgC) | xyOfQ<Back>());
    else
        flags() = static_cast<uint8_t>((flags() & ~fgN) ^ (fgH | fgC));
}
template <class M>
inline void opCPL() {
    Z80_vars.rA = static_cast<uint8_t>(~Z80_vars.rA);
    if constexpr (M::nmos) setFlags<M>((flags() & (fgSZP | fgC)) | fgH | fgN | (Z80_vars.rA & fgXY));
}

// ---- 16-bit arithmetic ------------------------------------------------------------
//   ADD rr,rr   S Z P kept, N 0, C from bit 15; H 0 and bits 5, 3 kept (this
//               core), H from bit 11 and bits 5, 3 from the result's high
//               byte (the chip)
//   ADC HL,rr   S Z V of the 16-bit result, C out of bit 15, N 0 / 1; H the
//   SBC HL,rr   carry out of bit 3 (the low nibble, not bit 11) and bits 5,
//               3 0 (this core), H from bit 11 and bits 5, 3 from the high
//               byte (the chip)
// The chip leaves WZ = the first operand + 1 (set by the handler).

template <class M>
inline uint16_t add16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} + b;
    if constexpr (M::nmos)
        setFlags<M>((flags() & fgSZP) | (((a ^ b ^ r) >> 8) & fgH) | (r >> 16) | ((r >> 8) & fgXY));
    else
        flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | (r >> 16));
    return static_cast<uint16_t>(r);
}
template <class M>
inline uint8_t wordFlags(unsigned a, unsigned b, unsigned r) {
    uint8_t f = static_cast<uint8_t>(((r >> 8) & fgS) | ((r & 0xFFFF) == 0 ? fgZ : 0));
    if constexpr (M::nmos) return static_cast<uint8_t>(f | (((a ^ b ^ r) >> 8) & fgH) | ((r >> 8) & fgXY));
    return static_cast<uint8_t>(f | ((a ^ b ^ r) & fgH));
}
template <class M>
inline uint16_t adc16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} + b + carry();
    setFlags<M>(wordFlags<M>(a, b, r) | (((a ^ r) & (b ^ r) & 0x8000) >> 13) | (r >> 16));
    return static_cast<uint16_t>(r);
}
template <class M>
inline uint16_t sbc16(uint16_t a, uint16_t b) {
    unsigned r = unsigned{a} - b - carry();
    setFlags<M>(wordFlags<M>(a, b, r) | (((a ^ b) & (a ^ r) & 0x8000) >> 13) | fgN | ((r >> 16) & fgC));
    return static_cast<uint16_t>(r);
}

// ---- DAA ---------------------------------------------------------------------------
// This core: low digit adjusted (by 6) when it is above 9 or H is set, and H
// is then 1 (not the digit carry of the published chip); high digit
// adjusted (by 0x60) when A was above 0x99 or C was set, and C is then 1.
// N chooses adding (after ADD/ADC) or subtracting (after SUB/SBC/NEG) and
// is kept.
// The chip: the same correction, added or subtracted as a whole; C as
// above; H the carry (N 0) or borrow (N 1) out of bit 3 of that operation;
// S Z P and bits 5, 3 from the new A; N kept.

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
inline void daaNmos() {
    unsigned a = Z80_vars.rA, f = flags();
    unsigned fix = ((a & 0x0F) > 9 || (f & fgH)) ? 0x06 : 0;
    unsigned c = (a > 0x99 || (f & fgC)) ? fgC : 0;
    if (c) fix |= 0x60;
    unsigned r = (f & fgN) ? a - fix : a + fix;
    setFlags<Nmos>(SZPXY[r & 0xFF] | ((a ^ r) & fgH) | (f & fgN) | c);
    Z80_vars.rA = static_cast<uint8_t>(r);
}
template <class M>
inline void opDAA() {
    if constexpr (M::nmos) return daaNmos();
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
