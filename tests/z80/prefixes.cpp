// Prefix chains and the DD / FD tables as a whole: which prefix counts, R
// and cycle accounting, DD ED, DD HALT, and the slots without an index form.
#include <cstring>
#include <set>
#include <vector>

#include "machine/memory.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/harness.h"
#include "z80/z80.h"

namespace {

const CpuCase kPrefixes[] = {
    // what                         bytes                                  before                          after                          cyc R  steps
    {"DD NOP",                     {0xDD, 0x00},                          "F=FF",                          "",                             0, 2},
    {"DD DD DD DD NOP",            {0xDD, 0xDD, 0xDD, 0xDD, 0x00},        "",                              "",                             0, 5},
    {"DD FD LD IY,nn",             {0xDD, 0xFD, 0x21, 0x34, 0x12},        "IX=1111 HL=2222",               "IY=1234",                      4, 3},
    {"FD DD LD IX,nn",             {0xFD, 0xDD, 0x21, 0x34, 0x12},        "IY=1111 HL=2222",               "IX=1234",                      4, 3},
    {"DD DD LD IX,nn",             {0xDD, 0xDD, 0x21, 0x34, 0x12},        "",                              "IX=1234",                      4, 3},
    {"FD FD LD A,IYH",             {0xFD, 0xFD, 0x7C},                    "IY=5678",                       "A=56",                         0, 3},
    {"DD ED NEG",                  {0xDD, 0xED, 0x44},                    "A=01",                          "A=FF F=S..H..NC",              2, 3},
    {"FD ED LD HL,(nn) uses HL",   {0xFD, 0xED, 0x6B, 0x00, 0xC0},        "[C000]=34,12 IY=9999",          "HL=1234",                      6, 3},
    {"DD ED LDIR back onto ED",    {0xDD, 0xED, 0xB0},                    "HL=8000 DE=9000 BC=0002 [8000]=11",
                                                                          "[9000]=11 HL=8001 DE=9001 BC=0001 PC=4001 F=.....P..",        5, 3},
    {"DD ED ED undefined",         {0xDD, 0xED, 0xED},                    "",                              "TRACE=1",                      0, 3},
    {"DD HALT back onto 76",       {0xDD, 0x76},                          "",                              "PC=4001",                      0, 2},
    {"DD HALT then plain HALT",    {0xDD, 0x76},                          "",                              "PC=4001",                      1, 3, 2},
    {"DD FD CB d op uses IY",      {0xDD, 0xFD, 0xCB, 0x00, 0x06},        "IX=C100 IY=C000 [C000]=81 [C100]=01",
                                                                          "[C000]=03 F=.....P.C",                                        6, 3},
    {"FD DD CB d BIT uses IX",     {0xFD, 0xDD, 0xCB, 0x01, 0x46},        "IX=C000 IY=C100 [C001]=00",     "F=.Z......",                   5, 3},
    {"DD CB with d = DD",          {0xDD, 0xCB, 0xDD, 0x06},              "IX=C023 [C000]=40",             "[C000]=80 F=S.......",         6, 2},
    {"FD CB d op: R counts 2",     {0xFD, 0xCB, 0x00, 0xC6},              "IY=C000 R=7F",                  "[C000]=01 R=81",               6, 0},
    {"R wraps through bit 7",      {0x00},                                "R=FF",                          "R=00",                         1, 0},
};

INSTANTIATE_TEST_SUITE_P(Prefixes, CpuCases, testing::ValuesIn(kPrefixes), caseName);

// Opcodes that have a DD / FD form of their own (they use HL, H, L or (HL)).
const std::set<int> kIndexForms = {
    0x09, 0x19, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E,
    0x34, 0x35, 0x36, 0x39, 0x44, 0x45, 0x46, 0x4C, 0x4D, 0x4E, 0x54, 0x55, 0x56, 0x5C,
    0x5D, 0x5E, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,
    0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x7C, 0x7D, 0x7E,
    0x84, 0x85, 0x86, 0x8C, 0x8D, 0x8E, 0x94, 0x95, 0x96, 0x9C, 0x9D, 0x9E, 0xA4, 0xA5,
    0xA6, 0xAC, 0xAD, 0xAE, 0xB4, 0xB5, 0xB6, 0xBC, 0xBD, 0xBE, 0xE1, 0xE3, 0xE5, 0xE9,
    0xF9,
};
const std::set<int> kPrefixBytes = {0xCB, 0xDD, 0xED, 0xFD};

// Every register, memory around all the pointers and the operand bytes
// after the opcode hold distinct values; F is given.
void busyMachine(uint8_t f) {
    resetMachine();
    for (int i = 0; i < 0x200; ++i) writeMem(static_cast<uint16_t>(0xC000 + i), static_cast<uint8_t>(i * 7 + 3));
    applyState("A=3C BC=C011 DE=C022 HL=C033 IX=C044 IY=C055 SP=C080 I=12 R=40 IFF=1 "
               "AF'=1122 BC'=3344 DE'=5566 HL'=7788 [4002]=10,C0,55");
    Z80_vars.rF = f;
}

struct Outcome {
    Z80Regs regs;
    std::vector<uint8_t> memory;
    std::vector<hooks::PortEvent> ports;
    int trace;
};

Outcome runFrom(uint16_t pc) {
    Z80_vars.rPC = pc;
    EmInstr();
    Outcome o{Z80_vars, std::vector<uint8_t>(0x10000), hooks::ports, trace};
    for (int a = 0; a < 0x10000; ++a) o.memory[a] = readMem(static_cast<uint16_t>(a));
    return o;
}

// The extra cycles a conditional instruction adds when it branches.
int takenExtra(int op, const Z80Regs& after, uint16_t fallThrough) {
    bool taken = after.rPC != fallThrough;
    if (op == 0x10 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38) return taken ? 1 : 0;
    if ((op & 0xC7) == 0xC0) return taken ? 2 : 0;  // RET cc
    if ((op & 0xC7) == 0xC4) return taken ? 1 : 0;  // CALL cc
    return 0;
}
int length(int op) {
    if (op == 0x10 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38) return 2;
    if ((op & 0xC7) == 0xC4) return 3;
    return 1;
}

// An opcode without an index form runs its unprefixed handler: from the same
// machine, "DD op" at 0x4000 ends exactly where "op" at 0x4001 does, with one
// more R and the table cost replaced by 0 (branch extras stay).
TEST(IndexTables, SlotsWithoutAnIndexFormRunThePlainInstruction) {
    for (uint8_t prefix : {0xDD, 0xFD}) {
        for (int op = 0; op < 256; ++op) {
            if (kIndexForms.count(op) || kPrefixBytes.count(op) || op == 0x76) continue;
            for (uint8_t f : {0x00, 0xFF}) {
                SCOPED_TRACE(testing::Message() << std::hex << int{prefix} << " " << op << " F=" << int{f});
                busyMachine(f);
                writeMem(0x4000, prefix);
                writeMem(0x4001, static_cast<uint8_t>(op));
                Outcome plain = runFrom(0x4001);
                busyMachine(f);
                writeMem(0x4000, prefix);
                writeMem(0x4001, static_cast<uint8_t>(op));
                Outcome prefixed = runFrom(0x4000);

                Z80Regs want = plain.regs;
                want.rR = static_cast<uint8_t>(want.rR + 1);
                expectSameBlock(prefixed.regs, want, 2);
                EXPECT_EQ(prefixed.regs.cycles,
                          takenExtra(op, plain.regs, static_cast<uint16_t>(0x4001 + length(op))));
                EXPECT_TRUE(prefixed.memory == plain.memory);
                EXPECT_TRUE(prefixed.ports == plain.ports);
                EXPECT_EQ(prefixed.trace, 0);
            }
        }
    }
}

// FD op does with IY exactly what DD op does with IX.
TEST(IndexTables, FdMirrorsDd) {
    for (int op = 0; op < 256; ++op) {
        if (kPrefixBytes.count(op)) continue;
        SCOPED_TRACE(testing::Message() << std::hex << op);
        busyMachine(0x5A);
        const uint16_t ix = Z80_vars.rIX, iy = Z80_vars.rIY;
        writeMem(0x4000, 0xDD);
        writeMem(0x4001, static_cast<uint8_t>(op));
        Outcome dd = runFrom(0x4000);
        busyMachine(0x5A);
        Z80_vars.rIX = iy;
        Z80_vars.rIY = ix;
        writeMem(0x4000, 0xFD);
        writeMem(0x4001, static_cast<uint8_t>(op));
        Outcome fd = runFrom(0x4000);
        EXPECT_EQ(fd.memory[0x4000], 0xFD);
        fd.memory[0x4000] = 0xDD;  // the prefix bytes themselves differ

        Z80Regs want = dd.regs;
        want.rIX = dd.regs.rIY;
        want.rIY = dd.regs.rIX;
        expectSameBlock(fd.regs, want, 2);
        EXPECT_EQ(fd.regs.cycles, dd.regs.cycles);
        EXPECT_TRUE(fd.memory == dd.memory);
        EXPECT_TRUE(fd.ports == dd.ports);
        EXPECT_EQ(fd.trace, 0);
    }
}

// Index forms really use the index register: with HL pointing elsewhere,
// the DD form must not give the plain opcode's result.
TEST(IndexTables, IndexFormsDoNotTouchHL) {
    for (int op : kIndexForms) {
        if (op == 0x66 || op == 0x6E || op == 0x74 || op == 0x75) continue;  // real H, L
        SCOPED_TRACE(testing::Message() << "DD " << std::hex << op);
        busyMachine(0x00);
        writeMem(0x4000, 0xDD);
        writeMem(0x4001, static_cast<uint8_t>(op));
        Outcome o = runFrom(0x4000);
        EXPECT_EQ(o.regs.rHL, 0xC033);
    }
}

TEST(IndexTables, MemoryFullOfPrefixesEndsTheStep) {
    resetMachine();
    for (int a = 0; a < 0x10000; ++a) writeMem(static_cast<uint16_t>(a), (a & 1) ? 0xDD : 0xFD);
    Z80_vars.rPC = 0x4000;
    EmInstr();  // returns: one trip round memory at the most
    EXPECT_EQ(Z80_vars.cycles, 0);
    EmInstr();
    EXPECT_EQ(trace, 0);
}

}  // namespace
