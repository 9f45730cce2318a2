// Runs roms/alu_checksum.asm on the core and compares its per-operation
// checksums with the same sums computed here from the reference model.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/harness.h"
#include "z80/reference.h"
#include "z80/z80.h"

namespace {

using ref::Result;

// The part of one run that enters the checksum: a and f together form one 16-bit word, and e is
// added as a second term. Operations whose whole result fits in A and F leave e at 0, so the sum
// still takes a term for it.
struct Outcome {
    uint8_t a, f, e;
};

// Masks for the bits of F. Bits 3 and 5 have no name here, so lambdas that keep them use literals
// such as 0x28.
constexpr uint8_t kC = 0x01, kN = 0x02, kP = 0x04, kH = 0x10, kZ = 0x40, kS = 0x80;

Outcome fromResult(Result r) { return {r.value, r.f, 0}; }
// Splits a 16-bit result so that both halves reach the sum: 0x1234 gives a=0x12 and e=0x34.
Outcome word(ref::Word w) { return {static_cast<uint8_t>(w.value >> 8), w.f, static_cast<uint8_t>(w.value)}; }
// Flags after RLD and RRD: sign, zero and parity come from the new A, while only the carry
// survives from f. A result of 0x14 has two set bits, so parity is even and P is set.
uint8_t nibbleFlags(uint8_t a, uint8_t f) {
    return ref::flagByte(a >= 0x80, a == 0, false, ref::evenParity(a), false, f & kC);
}

// One operation of the program: what it leaves in A, F and E.
struct Operation {
    const char* name;
    // With 1 here the operand loop runs once and passes the first list entry, 0x00, as b. The
    // lambdas of those operations ignore it.
    int operands;    // entries of the operand list used
    int flagBytes;   // entries of the flag list used
    std::function<Outcome(uint8_t a, uint8_t b, uint8_t f)> run;
};

Outcome aluOut(int op, uint8_t a, uint8_t b, uint8_t f) { return fromResult(ref::alu(op, a, b, f)); }
// For read-modify-write operations on memory: A keeps its input value and the changed byte is
// reported in e, so an accidental write to A alters the sum too.
Outcome inMemory(Result r, uint8_t a) { return {a, r.f, r.value}; }

// The order of this table is part of the contract with the ROM. Entry i is compared with the i-th
// sum in memory, so an operation inserted or moved here needs the same change in the program.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"ADD A,B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::ADD, a, b, f); }},
        {"ADC A,B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::ADC, a, b, f); }},
        {"SUB B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::SUB, a, b, f); }},
        {"SBC A,B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::SBC, a, b, f); }},
        {"AND B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::AND, a, b, f); }},
        {"XOR B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::XOR, a, b, f); }},
        {"OR B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::OR, a, b, f); }},
        {"CP B", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::CP, a, b, f); }},
        {"ADC A,(HL)", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::ADC, a, b, f); }},
        {"SBC A,(IX+d)", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::SBC, a, b, f); }},
        {"ADD A,IXH", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::ADD, a, b, f); }},
        {"SUB IYL", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::SUB, a, b, f); }},
        {"CP (IY+d)", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::CP, a, b, f); }},
        {"ADC A,n", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return aluOut(ref::ADC, a, b, f); }},
        {"RLD", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) {
             // The high nibble of b moves into the low nibble of A, and A's high nibble stays.
             // With a=0x12 and b=0x34 the new A is 0x13.
             uint8_t na = static_cast<uint8_t>((a & 0xF0) | b >> 4);
             // The memory byte gets b's low nibble on top and A's old low nibble below. In the
             // same example that is 0x42, which is why the old a is used here and not na.
             return Outcome{na, nibbleFlags(na, f), static_cast<uint8_t>(b << 4 | (a & 0x0F))};
         }},
        {"RRD", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) {
             // The mirror of RLD: the low nibble of b goes to A, A's old low nibble enters b from
             // the top. With a=0x12 and b=0x34 this leaves A=0x14 and memory 0x23.
             uint8_t na = static_cast<uint8_t>((a & 0xF0) | (b & 0x0F));
             return Outcome{na, nibbleFlags(na, f), static_cast<uint8_t>((a & 0x0F) << 4 | b >> 4)};
         }},
        {"ADD HL,BC", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return word(ref::add16(a << 8 | b, b << 8 | a, f)); }},
        {"ADC HL,BC", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return word(ref::adc16(a << 8 | b, b << 8 | a, f)); }},
        {"SBC HL,BC", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return word(ref::sbc16(a << 8 | b, b << 8 | a, f)); }},
        {"ADD IX,BC", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) { return word(ref::add16(a << 8 | b, b << 8 | a, f)); }},
        {"CPI", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) {
             // BC starts as b:a, so the two inputs also serve as the counter. With a=1 and b=0 it
             // reaches 0 and P/V is clear; with both 0 it wraps to 0xFFFF and P/V is set.
             uint16_t bc = static_cast<uint16_t>((b << 8 | a) - 1);
             uint8_t cmp = ref::alu(ref::CP, a, b, 0).f;
             // The carry of the compare is masked off and the incoming one is put back, because
             // CPI must not disturb it. P/V reports whether BC is still nonzero, not overflow.
             return Outcome{a, static_cast<uint8_t>((cmp & (kS | kZ | kH)) | kN | (bc ? kP : 0) | (f & kC)),
                            static_cast<uint8_t>(bc)};
         }},
        {"LDI", 16, 4, [](uint8_t a, uint8_t b, uint8_t f) {
             uint16_t bc = static_cast<uint16_t>((b << 8 | a) - 1);
             // S, Z, C and bits 3 and 5 pass through from f, H and N drop out, and P/V shows
             // whether BC is nonzero. Only the low byte of BC goes into the sum.
             return Outcome{a, static_cast<uint8_t>((f & (kS | kZ | kC | 0x28)) | (bc ? kP : 0)), static_cast<uint8_t>(bc)};
         }},
        {"INC A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::inc(a, f)); }},
        {"DEC A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::dec(a, f)); }},
        {"DAA", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::daa(a, f)); }},
        {"CPL", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return Outcome{static_cast<uint8_t>(~a), f, 0}; }},
        {"SCF", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return Outcome{a, static_cast<uint8_t>((f & 0xEC) | kC), 0}; }},
        {"CCF", 1, 8, [](uint8_t a, uint8_t, uint8_t f) {
             return Outcome{a, static_cast<uint8_t>((f & 0xEC) | ((f & kH) ? 0 : kH) | ((f & kC) ? 0 : kC)), 0};
         }},
        {"NEG", 1, 8, [](uint8_t a, uint8_t, uint8_t) { return aluOut(ref::SUB, 0, a, 0); }},
        {"RLCA", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::rotateA(ref::RLC, a, f)); }},
        {"RRCA", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::rotateA(ref::RRC, a, f)); }},
        {"RLA", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::rotateA(ref::RL, a, f)); }},
        {"RRA", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::rotateA(ref::RR, a, f)); }},
        {"RLC A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::RLC, a, f)); }},
        {"RRC A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::RRC, a, f)); }},
        {"RL A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::RL, a, f)); }},
        {"RR A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::RR, a, f)); }},
        {"SLA A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::SLA, a, f)); }},
        {"SRA A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::SRA, a, f)); }},
        {"SLL A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::SLL, a, f)); }},
        {"SRL A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::shift(ref::SRL, a, f)); }},
        {"BIT 7,A", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return Outcome{a, ref::bit(7, a, f), 0}; }},
        {"BIT 0,(HL)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return Outcome{a, ref::bit(0, a, f), 0}; }},
        {"BIT 5,(IX+d)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return Outcome{a, ref::bit(5, a, f), 0}; }},
        {"INC (HL)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return inMemory(ref::inc(a, f), a); }},
        {"DEC (IX+d)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return inMemory(ref::dec(a, f), a); }},
        {"RLC (IX+d)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return inMemory(ref::shift(ref::RLC, a, f), a); }},
        {"SRL (IY+d)", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return inMemory(ref::shift(ref::SRL, a, f), a); }},
        {"LD A,I", 1, 8, [](uint8_t a, uint8_t, uint8_t f) {
             // interrupts are off, so P/V is 0
             return Outcome{a, ref::flagByte(a >= 0x80, a == 0, false, false, false, f & kC), 0};
         }},
        {"INC IXH", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::inc(a, f)); }},
        {"DEC IYL", 1, 8, [](uint8_t a, uint8_t, uint8_t f) { return fromResult(ref::dec(a, f)); }},
    };
    return ops;
}

// The values sit around nibble, sign and byte limits, for example 0x0F with 0x01 for a half carry
// and 0x7F with 0x01 for overflow. Value and position both matter, as the sum depends on the order
// of runs.
const uint8_t kOperandList[16] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xFF,
                                  0x09, 0x99, 0x5A, 0xA5, 0x3C, 0x66, 0x90, 0xF1};
// Two-operand operations use the first four entries, which already contain carry clear (0x00,
// 0x2A) and carry set (0xFF, 0xC5).
const uint8_t kFlagList[8] = {0x00, 0xFF, 0xC5, 0x2A, 0x10, 0xD5, 0x32, 0xEF};

// Bit 0 moves to bit 15, so 0x0001 becomes 0x8000. The shifts happen in int, and the cast removes
// the bits above 16.
uint16_t rotateRight(uint16_t v) { return static_cast<uint16_t>(v >> 1 | v << 15); }

// Walks A in the outer loop, then operands, then flags in the inner one, which has to be the order
// of the program. A two-operand entry makes 256 * 16 * 4 = 16384 runs, a one-operand entry 256 * 8
// = 2048.
uint16_t expectedSum(const Operation& op) {
    uint16_t sum = 0;
    for (int a = 0; a < 256; ++a)
        for (int bi = 0; bi < op.operands; ++bi)
            for (int fi = 0; fi < op.flagBytes; ++fi) {
                Outcome o = op.run(static_cast<uint8_t>(a), kOperandList[bi], kFlagList[fi]);
                // Rotating before each addition makes the sum depend on order, so two swapped
                // results do not cancel out. From sum 0x0001 with a=0x12 and f=0x34: 0x8000 +
                // 0x1234 = 0x9234.
                sum = static_cast<uint16_t>(rotateRight(sum) + (o.a << 8 | o.f));
                // This step is done even when e is 0, since the extra rotation still changes the
                // sum.
                sum = static_cast<uint16_t>(rotateRight(sum) + o.e);
            }
    return sum;
}

TEST(AluChecksum, ProgramMatchesTheReferenceModel) {
    resetSettings();
    hooks::reset();
    setupBanks();
    std::memset(EmptyBank, 0xFF, kPageSize);
    // Stops the test at once if the ROM cannot be loaded, as every later check needs its code.
    ASSERT_TRUE(loadRom(std::string(SVI_ROM_DIR) + "/alu_checksum.rom", Bank01));
    setBank(0xDF);  // BASIC ROM bank below, bank 02 above, as after reset
    resetZ80();
    long steps = 0;
    // Looks at the opcode at PC before executing it, so the loop ends in front of the HALT (0x76).
    // The step limit keeps a core that has gone astray from looping forever.
    while (readMem(Z80_vars.rPC) != 0x76 && steps < 100'000'000) {
        EmInstr();
        ++steps;
    }
    // Tells the two ways out of the loop apart: after the step limit the sums in memory would be
    // incomplete and not worth comparing.
    ASSERT_EQ(readMem(Z80_vars.rPC), 0x76) << "the program did not reach its HALT";
    // A nonzero trace would mean that the core entered the monitor, as it does on an undefined
    // opcode.
    EXPECT_EQ(trace, 0);
    EXPECT_TRUE(hooks::ports.empty());
    const std::vector<Operation>& ops = operations();
    for (size_t i = 0; i < ops.size(); ++i) {
        // Sums are stored back to back from 0xC000, low byte first, so the operation with index 3
        // is read from 0xC006 and 0xC007.
        uint16_t address = static_cast<uint16_t>(0xC000 + 2 * i);
        uint16_t got = static_cast<uint16_t>(readMem(address) | readMem(address + 1) << 8);
        // A mismatch does not end the loop, so one run names every operation that differs.
        EXPECT_EQ(got, expectedSum(ops[i])) << ops[i].name;
    }
    // The program wrote exactly one sum per operation listed here
    // (sumptr, at 0xE006, points past the last one).
    EXPECT_EQ(readMem(0xE006) | readMem(0xE007) << 8, 0xC000 + 2 * static_cast<int>(ops.size()));
}

}  // namespace
