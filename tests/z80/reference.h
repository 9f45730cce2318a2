// A small reference model of the core's arithmetic, written from the flag
// rules of the instruction set (not from the core's code): each flag is
// worked out on its own, with plain integer arithmetic, and the flag byte
// is assembled from the booleans.  Used by the operand sweeps and by the
// ALU checksum program's expected result.
#pragma once

#include <cstdint>

namespace ref {

struct Result {
    uint8_t value;
    uint8_t f;
};

// Flag byte from its parts; bits 5 and 3 come in as `keep` (0 unless the
// rule keeps them).
inline uint8_t flagByte(bool s, bool z, bool h, bool pv, bool n, bool c, uint8_t keep = 0) {
    return static_cast<uint8_t>((s ? 0x80 : 0) | (z ? 0x40 : 0) | (h ? 0x10 : 0) | (pv ? 0x04 : 0) |
                                (n ? 0x02 : 0) | (c ? 0x01 : 0) | (keep & 0x28));
}

inline bool evenParity(unsigned v) {
    int ones = 0;
    for (; v; v >>= 1) ones += v & 1;
    return ones % 2 == 0;
}

inline int sign8(unsigned v) { return (v & 0x80) ? static_cast<int>(v & 0xFF) - 256 : static_cast<int>(v & 0xFF); }

enum AluOp { ADD, ADC, SUB, SBC, AND, XOR, OR, CP };

// The eight operations of 80-BF on A and an operand; for CP the value is A.
inline Result alu(int op, uint8_t a, uint8_t b, uint8_t fin) {
    int cin = (op == ADC || op == SBC) ? (fin & 1) : 0;
    if (op == ADD || op == ADC) {
        int sum = a + b + cin;
        int ssum = sign8(a) + sign8(b) + cin;
        uint8_t r = static_cast<uint8_t>(sum);
        return {r, flagByte(r >= 0x80, r == 0, (a & 15) + (b & 15) + cin > 15, ssum < -128 || ssum > 127,
                            false, sum > 255)};
    }
    if (op == SUB || op == SBC || op == CP) {
        int diff = a - b - cin;
        int sdiff = sign8(a) - sign8(b) - cin;
        uint8_t r = static_cast<uint8_t>(diff);
        uint8_t f = flagByte(r >= 0x80, r == 0, (a & 15) - (b & 15) - cin < 0,
                             sdiff < -128 || sdiff > 127, true, diff < 0);
        return {op == CP ? a : r, f};
    }
    uint8_t r = op == AND ? (a & b) : op == XOR ? (a ^ b) : (a | b);
    return {r, flagByte(r >= 0x80, r == 0, op == AND, evenParity(r), false, false)};
}

inline Result inc(uint8_t v, uint8_t fin) {
    uint8_t r = static_cast<uint8_t>(v + 1);
    return {r, flagByte(r >= 0x80, r == 0, (v & 15) == 15, v == 0x7F, false, fin & 1)};
}
inline Result dec(uint8_t v, uint8_t fin) {
    uint8_t r = static_cast<uint8_t>(v - 1);
    return {r, flagByte(r >= 0x80, r == 0, (v & 15) == 0, v == 0x80, true, fin & 1)};
}

enum ShiftOp { RLC, RRC, RL, RR, SLA, SRA, SLL, SRL };

// The CB rotates and shifts.
inline Result shift(int op, uint8_t v, uint8_t fin) {
    bool top = v & 0x80, bottom = v & 1, cin = fin & 1;
    unsigned r = 0;
    bool out = false;
    switch (op) {
        case RLC: r = (v << 1) | top; out = top; break;
        case RRC: r = (v >> 1) | (bottom ? 0x80 : 0); out = bottom; break;
        case RL: r = (v << 1) | cin; out = top; break;
        case RR: r = (v >> 1) | (cin ? 0x80 : 0); out = bottom; break;
        case SLA: r = v << 1; out = top; break;
        case SRA: r = (v >> 1) | (v & 0x80); out = bottom; break;
        case SLL: r = (v << 1) | 1; out = top; break;
        case SRL: r = v >> 1; out = bottom; break;
    }
    r &= 0xFF;
    return {static_cast<uint8_t>(r), flagByte(r >= 0x80, r == 0, false, evenParity(r), false, out)};
}

// BIT b: only S (0) and Z change.
inline uint8_t bit(int b, uint8_t v, uint8_t fin) {
    bool zero = !((v >> b) & 1);
    return static_cast<uint8_t>((fin & ~0xC0) | (zero ? 0x40 : 0));
}

// RLCA RRCA RLA RRA: S Z P and bits 5, 3 kept, H N 0.
inline Result rotateA(int op, uint8_t a, uint8_t fin) {
    Result s = shift(op, a, fin);
    return {s.value, static_cast<uint8_t>((fin & 0xEC) | (s.f & 1))};
}

struct Word {
    uint16_t value;
    uint8_t f;
};
inline int sign16(unsigned v) { return (v & 0x8000) ? static_cast<int>(v & 0xFFFF) - 65536 : static_cast<int>(v & 0xFFFF); }

// ADD rr,rr: only H (0), N (0) and C change.
inline Word add16(uint16_t a, uint16_t b, uint8_t fin) {
    unsigned sum = unsigned{a} + b;
    return {static_cast<uint16_t>(sum), static_cast<uint8_t>((fin & 0xEC) | (sum > 0xFFFF ? 1 : 0))};
}
// ADC HL,rr / SBC HL,rr: H is the carry or borrow out of the low nibble.
inline Word adc16(uint16_t a, uint16_t b, uint8_t fin) {
    int cin = fin & 1;
    long sum = long{a} + b + cin;
    int ssum = sign16(a) + sign16(b) + cin;
    uint16_t r = static_cast<uint16_t>(sum);
    return {r, flagByte(r >= 0x8000, r == 0, (a & 15) + (b & 15) + cin > 15, ssum < -32768 || ssum > 32767,
                        false, sum > 0xFFFF)};
}
inline Word sbc16(uint16_t a, uint16_t b, uint8_t fin) {
    int cin = fin & 1;
    long diff = long{a} - b - cin;
    int sdiff = sign16(a) - sign16(b) - cin;
    uint16_t r = static_cast<uint16_t>(diff);
    return {r, flagByte(r >= 0x8000, r == 0, (a & 15) - (b & 15) - cin < 0,
                        sdiff < -32768 || sdiff > 32767, true, diff < 0)};
}

// DAA: the low digit is adjusted when above 9 or H, the high digit when A
// was above 0x99 or C; H tells whether the low digit was adjusted; C is set
// by a high-digit adjustment, and after a subtraction also by the borrow of
// the low-digit adjustment alone.
inline Result daa(uint8_t a, uint8_t fin) {
    bool n = fin & 0x02, lowAdjust = (a & 15) > 9 || (fin & 0x10), highAdjust = a > 0x99 || (fin & 1);
    int v = a;
    if (lowAdjust) v += n ? -6 : 6;
    if (highAdjust) v += n ? -0x60 : 0x60;
    v &= 0xFF;
    bool c = highAdjust || (n && lowAdjust && a < 6);
    return {static_cast<uint8_t>(v), flagByte(v >= 0x80, v == 0, lowAdjust, evenParity(v), n, c)};
}

}  // namespace ref
