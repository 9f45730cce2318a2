// A small model of the published NMOS Z80's flags, written from the
// documented and undocumented flag rules (Zilog's manual, "The
// Undocumented Z80 Documented"), not from the core: it starts from the
// reference model of this core's rules (reference.h) where the two agree
// and works out each difference on its own.
#pragma once

#include <cstdint>

#include "z80/reference.h"

namespace nmosref {

using ref::Result;
using ref::Word;

constexpr uint8_t kS = 0x80, kZ = 0x40, kY = 0x20, kH = 0x10, kX = 0x08, kP = 0x04, kN = 0x02, kC = 0x01;

inline uint8_t xy(unsigned v) { return static_cast<uint8_t>(v & (kY | kX)); }

// The eight operations of 80-BF: bits 5 and 3 from the result, CP's from
// the operand.
inline Result aluOp(int op, uint8_t a, uint8_t b, uint8_t f) {
    Result r = ref::alu(op, a, b, f);
    uint8_t shown = op == ref::CP ? b : r.value;
    return {r.value, static_cast<uint8_t>(r.f | xy(shown))};
}
inline Result inc(uint8_t v, uint8_t f) {
    Result r = ref::inc(v, f);
    return {r.value, static_cast<uint8_t>(r.f | xy(r.value))};
}
inline Result dec(uint8_t v, uint8_t f) {
    Result r = ref::dec(v, f);
    return {r.value, static_cast<uint8_t>(r.f | xy(r.value))};
}
inline Result shift(int op, uint8_t v, uint8_t f) {
    Result r = ref::shift(op, v, f);
    return {r.value, static_cast<uint8_t>(r.f | xy(r.value))};
}
// RLCA RRCA RLA RRA: S Z P kept, H N 0, C shifted out, 5 3 from the new A.
inline Result rotateA(int op, uint8_t a, uint8_t f) {
    Result r = ref::shift(op, a, f);
    return {r.value, static_cast<uint8_t>((f & (kS | kZ | kP)) | (r.f & kC) | xy(r.value))};
}
// BIT n,r: Z and P/V when the bit is 0, S when bit 7 is tested and set, H 1,
// N 0, C kept, 5 3 from the register.
inline uint8_t bitFlags(int n, uint8_t v, uint8_t f) {
    bool zero = !((v >> n) & 1);
    return static_cast<uint8_t>((zero ? kZ | kP : 0) | (n == 7 && !zero ? kS : 0) | kH | (f & kC) | xy(v));
}

// DAA from the published tables: the amount from C, the high digit, H and
// the low digit; the new C from C and the digits; the new H from N, H and
// the low digit; the amount added (N 0) or subtracted (N 1).
inline int daaAmount(bool c, int hi, bool h, int lo) {
    if (!c) {
        if (hi <= 9 && !h && lo <= 9) return 0x00;
        if (hi <= 9 && h && lo <= 9) return 0x06;
        if (hi <= 8 && lo >= 0xA) return 0x06;
        if (hi >= 0xA && !h && lo <= 9) return 0x60;
        return 0x66;  // high 9-F with low A-F, or high A-F with H and low 0-9
    }
    if (!h && lo <= 9) return 0x60;
    return 0x66;
}
inline bool daaCarry(bool c, int hi, int lo) {
    if (c) return true;
    if (lo <= 9) return hi >= 0xA;
    return hi >= 9;
}
inline bool daaHalf(bool n, bool h, int lo) {
    if (!n) return lo >= 0xA;
    return h && lo <= 5;
}
inline Result daa(uint8_t a, uint8_t f) {
    bool n = f & kN, h = f & kH, c = f & kC;
    int hi = a >> 4, lo = a & 0x0F, amount = daaAmount(c, hi, h, lo);
    uint8_t r = static_cast<uint8_t>(n ? a - amount : a + amount);
    return {r, static_cast<uint8_t>((r & kS) | (r == 0 ? kZ : 0) | xy(r) | (daaHalf(n, h, lo) ? kH : 0) |
                                    (ref::evenParity(r) ? kP : 0) | (n ? kN : 0) | (daaCarry(c, hi, lo) ? kC : 0))};
}

// CPL: H and N set, 5 3 from the new A; NEG as 0 - A.
inline Result cpl(uint8_t a, uint8_t f) {
    uint8_t r = static_cast<uint8_t>(~a);
    return {r, static_cast<uint8_t>((f & (kS | kZ | kP | kC)) | kH | kN | xy(r))};
}
inline Result neg(uint8_t a, uint8_t f) { return aluOp(ref::SUB, 0, a, f); }
// SCF and CCF after an instruction that set no flags (Q = 0): 5 3 from
// F or A.
inline Result scfAfterNoFlags(uint8_t a, uint8_t f) {
    return {a, static_cast<uint8_t>((f & (kS | kZ | kP)) | kC | xy(f | a))};
}
inline Result ccfAfterNoFlags(uint8_t a, uint8_t f) {
    return {a, static_cast<uint8_t>((f & (kS | kZ | kP)) | ((f & kC) ? kH : kC) | xy(f | a))};
}

// 16-bit arithmetic: H from bit 11, 5 3 from the high byte of the result.
enum WordOp { kAddHL, kAdcHL, kSbcHL };
inline Word wordOp(int op, uint16_t hl, uint16_t bc, uint8_t f) {
    int c = f & kC;
    if (op == kAddHL) {
        unsigned r = unsigned{hl} + bc;
        bool h = (hl & 0xFFF) + (bc & 0xFFF) > 0xFFF;
        return {static_cast<uint16_t>(r),
                static_cast<uint8_t>((f & (kS | kZ | kP)) | (h ? kH : 0) | (r > 0xFFFF ? kC : 0) | xy(r >> 8))};
    }
    Word w = op == kAdcHL ? ref::adc16(hl, bc, f) : ref::sbc16(hl, bc, f);
    bool h = op == kAdcHL ? (hl & 0xFFF) + (bc & 0xFFF) + c > 0xFFF : (hl & 0xFFF) - (bc & 0xFFF) - c < 0;
    return {w.value, static_cast<uint8_t>((w.f & ~kH) | (h ? kH : 0) | xy(w.value >> 8))};
}

// LDI: S Z C kept, H N 0, P/V = BC - 1 != 0, bit 3 = bit 3 and bit 5 = bit 1
// of A + the byte.  CPI: S Z H of A - the byte, N 1, P/V as LDI, C kept,
// 3 and 5 from bits 3 and 1 of A - byte - H.  The value is BC - 1.
inline uint8_t blockXY(unsigned n) { return static_cast<uint8_t>((n & kX) | ((n & 0x02) ? kY : 0)); }
inline Word ldi(uint8_t a, uint16_t bc, uint8_t byte, uint8_t f) {
    uint16_t left = static_cast<uint16_t>(bc - 1);
    return {left, static_cast<uint8_t>((f & (kS | kZ | kC)) | (left ? kP : 0) | blockXY(a + byte))};
}
inline Word cpi(uint8_t a, uint16_t bc, uint8_t byte, uint8_t f) {
    uint16_t left = static_cast<uint16_t>(bc - 1);
    uint8_t r = static_cast<uint8_t>(a - byte);
    bool h = (a & 15) < (byte & 15);
    return {left, static_cast<uint8_t>((r & kS) | (r == 0 ? kZ : 0) | (h ? kH : 0) | kN | (left ? kP : 0) |
                                       (f & kC) | blockXY(r - (h ? 1 : 0)))};
}

}  // namespace nmosref
