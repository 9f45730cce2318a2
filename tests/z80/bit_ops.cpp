// The CB group and DD CB d / FD CB d: rotates, shifts, BIT, RES and SET on
// every operand, the read-only pages, and the undefined DD CB slots.
#include "machine/memory.h"
#include "shell/settings.h"
#include "z80/harness.h"
#include "z80/reference.h"
#include "z80/z80.h"

namespace {

// Each row gives the code bytes, the state to set up and the changes expected after it. In F a
// letter is a set flag and a dot a clear one. The read-only rows expect flags to change as usual
// while the byte stays: RL on 0x80 still yields Z, P and C. The result 28 row has bits 3 and 5 set
// in the result, yet expects them clear in F.
const CpuCase kBitOps[] = {
    // what                   bytes                      before                         after                       cyc  R
    {"RLC B",                {0xCB, 0x00},              "B=80",                        "B=01 F=.......C",           2, 2},
    {"RLC B result 28",      {0xCB, 0x00},              "B=14 F=SZ5H3PNC",             "B=28 F=.....P..",           2, 2},
    {"RRC C",                {0xCB, 0x09},              "C=01",                        "C=80 F=S......C",           2, 2},
    {"RL D",                 {0xCB, 0x12},              "D=80",                        "D=00 F=.Z...P.C",           2, 2},
    {"RL D carry in",        {0xCB, 0x12},              "D=00 F=.......C",             "D=01 F=........",           2, 2},
    {"RR E",                 {0xCB, 0x1B},              "E=01",                        "E=00 F=.Z...P.C",           2, 2},
    {"RR E carry in",        {0xCB, 0x1B},              "E=00 F=.......C",             "E=80 F=S.......",           2, 2},
    {"SLA H",                {0xCB, 0x24},              "HL=C134",                     "HL=8234 F=S....P.C",        2, 2},
    {"SRA L",                {0xCB, 0x2D},              "HL=1281",                     "HL=12C0 F=S....P.C",        2, 2},
    {"SLL A",                {0xCB, 0x37},              "A=80",                        "A=01 F=.......C",           2, 2},
    {"SRL A",                {0xCB, 0x3F},              "A=01",                        "A=00 F=.Z...P.C",           2, 2},
    {"RLC (HL)",             {0xCB, 0x06},              "HL=C000 [C000]=81",           "[C000]=03 F=.....P.C",      4, 2},
    {"RL (HL) read-only",    {0xCB, 0x16},              "HL=8000 [8000]=80 RO=2",      "F=.Z...P.C",                4, 2},
    {"SRL (HL)",             {0xCB, 0x3E},              "HL=C000 [C000]=02",           "[C000]=01 F=........",      4, 2},
    {"BIT 7,A set",          {0xCB, 0x7F},              "A=80 F=SZ5H3PNC",             "F=..5H3PNC",                2, 2},
    {"BIT 0,A clear",        {0xCB, 0x47},              "A=00",                        "F=.Z......",                2, 2},
    {"BIT 6,B keeps the rest", {0xCB, 0x70},            "B=00 F=S.5H3PNC",             "F=.Z5H3PNC",                2, 2},
    {"BIT 3,(HL)",           {0xCB, 0x5E},              "HL=C000 [C000]=08 F=.Z.....C", "F=.......C",               3, 2},
    {"RES 0,B",              {0xCB, 0x80},              "B=FF F=SZ5H3PNC",             "B=FE",                      2, 2},
    {"RES 5,(HL)",           {0xCB, 0xAE},              "HL=C000 [C000]=FF",           "[C000]=DF",                 4, 2},
    {"SET 7,(HL)",           {0xCB, 0xFE},              "HL=C000",                     "[C000]=80",                 4, 2},
    {"SET 7,(HL) read-only", {0xCB, 0xFE},              "HL=8000 RO=2",                "",                          4, 2},
    {"SET 0,A",              {0xCB, 0xC7},              "A=00",                        "A=01",                      2, 2},

    {"RLC (IX+d)",           {0xDD, 0xCB, 0x05, 0x06},  "IX=C000 [C005]=81 HL=1234",   "[C005]=03 F=.....P.C",      6, 2},
    {"RLC (IX+d) wraps",     {0xDD, 0xCB, 0x01, 0x06},  "IX=FFFF [0000]=40",           "[0000]=80 F=S.......",      6, 2},
    {"SRA (IY+d)",           {0xFD, 0xCB, 0xFF, 0x2E},  "IY=C001 [C000]=81",           "[C000]=C0 F=S....P.C",      6, 2},
    {"BIT 0,(IX+d)",         {0xDD, 0xCB, 0x00, 0x46},  "IX=C000 [C000]=FE F=S.5H3PNC", "F=.Z5H3PNC",               5, 2},
    {"SLL (IX+d)",           {0xDD, 0xCB, 0x00, 0x36},  "IX=C000 [C000]=80",           "[C000]=01 F=.......C",      0, 2},
    {"RES 7,(IY+d)",         {0xFD, 0xCB, 0x80, 0xBE},  "IY=C080 [C000]=FF",           "[C000]=7F",                 6, 2},
    {"SET 1,(IX+d) read-only", {0xDD, 0xCB, 0x00, 0xCE}, "IX=8000 RO=2",               "",                          6, 2},
    {"DD CB d 00 undefined", {0xDD, 0xCB, 0x00, 0x00},  "IX=C000 [C000]=80 B=80",      "TRACE=1",                   0, 2},
    {"FD CB d C7 undefined", {0xFD, 0xCB, 0x00, 0xC7},  "IY=C000 A=00",                "TRACE=1",                   0, 2},
};

// Turns each row into a separate test named by caseName, so a failing row is reported by itself.
INSTANTIATE_TEST_SUITE_P(BitOps, CpuCases, testing::ValuesIn(kBitOps), caseName);

// ---- All 256 CB opcodes on all their operands, against the reference model ------

// The operand of CB opcode field f (B C D E H L (HL) A): read and write.
uint8_t cbOperand(int field) {
    // Reads the live machine, not a saved copy. For field 6 the address comes from the current HL,
    // so the result is found only if the instruction left HL alone.
    switch (field) {
        case 0: return Z80_vars.rBC >> 8;
        case 1: return Z80_vars.rBC & 0xFF;
        case 2: return Z80_vars.rDE >> 8;
        case 3: return Z80_vars.rDE & 0xFF;
        case 4: return Z80_vars.rHL >> 8;
        case 5: return Z80_vars.rHL & 0xFF;
        case 6: return readMem(Z80_vars.rHL);
        default: return Z80_vars.rA;
    }
}

// What CB op does to value v with flags fin, by the group rules.
ref::Result cbReference(int op, uint8_t v, uint8_t fin) {
    // Bits 7-6 select the group and bits 5-3 the shift kind or bit number. For 0x7E that is group
    // 1 and y=7, and the low bits 110 select (HL): BIT 7,(HL).
    int group = op >> 6, y = (op >> 3) & 7;
    switch (group) {
        // y goes straight in as the shift kind, so the constants in ref must be numbered in opcode
        // order: RLC, RRC, RL, RR, SLA, SRA, SLL, SRL.
        case 0: return ref::shift(y, v, fin);
        // BIT only tests: the operand comes back unchanged, and the sweep thereby also checks that
        // nothing was written to it.
        case 1: return {v, ref::bit(y, v, fin)};
        // RES and SET hand fin back untouched, as neither affects flags. RES 5 on 0xFF clears mask
        // 0x20 and gives 0xDF.
        case 2: return {static_cast<uint8_t>(v & ~(1 << y)), fin};
        default: return {static_cast<uint8_t>(v | 1 << y), fin};
    }
}

// 0x80 and 0x01 push their single bit out into carry and leave zero in a plain shift. 0x14 and
// 0x28 turn into each other when shifted, which brings up results with bits 3 and 5 set.
const uint8_t kBytes[] = {0x00, 0x01, 0x80, 0x81, 0xFF, 0x7E, 0x5A, 0xA5, 0x28, 0x14};

TEST(CbSweep, EveryOpcode) {
    for (int op = 0; op < 256; ++op) {
        int field = op & 7;
        for (uint8_t v : kBytes) {
            // All clear, all set, and carry alone. The last one shows the carry moving into RL and
            // RR without other flags that could hide a mistake.
            for (uint8_t fin : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x01}}) {
                // Cycles and R are compared as absolute values below, so each of the 256 * 10 * 3
                // = 7680 runs needs a fresh machine.
                resetMachine();
                // Distinct values everywhere, then the operand.
                Z80_vars.rBC = 0x1122;
                Z80_vars.rDE = 0x3344;
                // Register forms get an HL that points away from 0xC000, where the marker byte is
                // kept; the (HL) forms get it pointing there.
                Z80_vars.rHL = field == 6 ? 0xC000 : 0x5566;
                Z80_vars.rA = 0x77;
                // 0x99 is not in kBytes, so a stray write of an operand shows up. For field 6 the
                // switch replaces it with v.
                writeMem(0xC000, 0x99);
                switch (field) {
                    // Only the tested half is replaced; the other half keeps its distinct value.
                    case 0: Z80_vars.rBC = static_cast<uint16_t>(v << 8 | 0x22); break;
                    case 1: Z80_vars.rBC = static_cast<uint16_t>(0x1100 | v); break;
                    case 2: Z80_vars.rDE = static_cast<uint16_t>(v << 8 | 0x44); break;
                    case 3: Z80_vars.rDE = static_cast<uint16_t>(0x3300 | v); break;
                    case 4: Z80_vars.rHL = static_cast<uint16_t>(v << 8 | 0x66); break;
                    case 5: Z80_vars.rHL = static_cast<uint16_t>(0x5500 | v); break;
                    case 6: writeMem(0xC000, v); break;
                    default: Z80_vars.rA = v; break;
                }
                // Taken once the operand is in place, so the comparisons at the end see only what
                // the instruction did.
                Z80Regs before = Z80_vars;
                before.rF = fin;
                Z80_vars.rF = fin;
                writeMem(0x4000, 0xCB);
                writeMem(0x4001, static_cast<uint8_t>(op));
                Z80_vars.rPC = 0x4000;
                EmInstr();
                ref::Result want = cbReference(op, v, fin);
                SCOPED_TRACE(testing::Message() << "CB " << std::hex << op << " v=" << int{v} << " f=" << int{fin});
                // The first mismatch ends the test, and the scoped trace gives its opcode, operand
                // and flags.
                ASSERT_EQ(cbOperand(field), want.value);
                ASSERT_EQ(Z80_vars.rF, want.f);
                // Registers cost 2. On (HL), BIT costs 3 because it only reads, and the forms that
                // write the byte back cost 4.
                int cost = field != 6 ? 2 : (op >> 6) == 1 ? 3 : 4;
                ASSERT_EQ(Z80_vars.cycles, cost);
                // The prefix and the opcode count as one fetch each.
                ASSERT_EQ(Z80_vars.rR, 2);
                ASSERT_EQ(Z80_vars.rPC, 0x4002);
                // Nothing else moved.
                if (field != 0 && field != 1) {
                    ASSERT_EQ(Z80_vars.rBC, before.rBC);
                }
                if (field != 2 && field != 3) {
                    ASSERT_EQ(Z80_vars.rDE, before.rDE);
                }
                if (field != 4 && field != 5) {
                    ASSERT_EQ(Z80_vars.rHL, before.rHL);
                }
                if (field != 7) {
                    ASSERT_EQ(Z80_vars.rA, before.rA);
                }
                // The marker may change only when (HL) itself is the operand.
                if (field != 6) {
                    ASSERT_EQ(readMem(0xC000), 0x99);
                }
            }
        }
    }
}

// DD CB d op and FD CB d op: the 32 slots ending in 110 work on (X+d) alone;
// the other 224 enter the monitor and change nothing.
void indexedBitSweep(uint8_t prefix) {
    // The operation is the fourth byte, after the displacement, so the loop varies code[3].
    for (int op = 0; op < 256; ++op) {
        for (uint8_t v : kBytes) {
            resetMachine();
            Z80_vars.rBC = 0x1122;
            Z80_vars.rDE = 0x3344;
            Z80_vars.rHL = 0x5566;
            Z80_vars.rA = 0x77;
            Z80_vars.rF = 0xA5;
            // The register that the prefix does not name points elsewhere. A core that mixes up IX
            // and IY would miss the operand at 0xC000.
            Z80_vars.rIX = prefix == 0xDD ? 0xC080 : 0x1234;
            Z80_vars.rIY = prefix == 0xFD ? 0xC080 : 0x1234;
            writeMem(0xC000, v);  // (X - 0x80)
            // The displacement is signed: 0x80 means -128, and 0xC080 - 0x80 = 0xC000. Reading it
            // as +128 would reach 0xC100 instead.
            const uint8_t code[] = {prefix, 0xCB, 0x80, static_cast<uint8_t>(op)};
            for (int i = 0; i < 4; ++i) writeMem(static_cast<uint16_t>(0x4000 + i), code[i]);
            Z80_vars.rPC = 0x4000;
            Z80Regs before = Z80_vars;
            EmInstr();
            SCOPED_TRACE(testing::Message() << std::hex << int{prefix} << " CB d " << op << " v=" << int{v});
            bool defined = (op & 7) == 6;
            // For an undefined slot the expectation is the starting state: the same byte and the
            // same flags.
            ref::Result want = defined ? cbReference(op, v, before.rF) : ref::Result{v, before.rF};
            ASSERT_EQ(readMem(0xC000), want.value);
            ASSERT_EQ(Z80_vars.rF, want.f);
            ASSERT_EQ(trace, defined ? 0 : 1);
            // Undefined slots add no cycles. SLL (0x36) is carried out but also counts 0 here; BIT
            // costs 5 since it does not write, the rest 6.
            int cost = !defined ? 0 : op == 0x36 ? 0 : (op >> 6) == 1 ? 5 : 6;
            ASSERT_EQ(Z80_vars.cycles, cost);
            // Four bytes are consumed, yet R advances by only 2: displacement and final byte do
            // not count.
            ASSERT_EQ(Z80_vars.rR, 2);
            // PC passes all four bytes for undefined slots as well, so execution could go on
            // behind them.
            ASSERT_EQ(Z80_vars.rPC, 0x4004);
            ASSERT_EQ(Z80_vars.rBC, before.rBC);
            ASSERT_EQ(Z80_vars.rDE, before.rDE);
            ASSERT_EQ(Z80_vars.rHL, before.rHL);
            ASSERT_EQ(Z80_vars.rA, before.rA);
            ASSERT_EQ(Z80_vars.rIX, before.rIX);
            ASSERT_EQ(Z80_vars.rIY, before.rIY);
        }
    }
}

TEST(IndexedBitSweep, DDCB) { indexedBitSweep(0xDD); }
TEST(IndexedBitSweep, FDCB) { indexedBitSweep(0xFD); }

}  // namespace
