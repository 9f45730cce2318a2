// Runs roms/flag_sums.asm on both processor modes: mode 0's sums are those
// this core has always given; mode 1's are worked out here from the
// published NMOS flag rules (nmos_reference.h).  The program also prints
// the sums, and the screen it leaves must show them.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/harness.h"
#include "z80/nmos_reference.h"
#include "z80/reference.h"

namespace {

// One little-endian word per group, in the order of kGroups, so group g's sum sits at 0xC000 + 2 *
// g: BLOCK, group 6, is at 0xC00C.
constexpr uint16_t kSums = 0xC000;
constexpr uint16_t kScreenCopy = 0xC400;  // text.inc's copy of the screen, 40 bytes a row
const char* const kGroups[] = {"ALU", "INC", "ROT", "BIT", "BCD", "WORD", "BLOCK"};
constexpr int kGroupCount = 7;

// The sums of mode 0, as the core gave them before the second mode existed.
const uint16_t kOwnSums[kGroupCount] = {0x7721, 0x518A, 0x3D91, 0xE8D7, 0xA012, 0xD838, 0x4AF3};

// Runs the program to its HALT in the given mode; false if it never got there.
bool runProgram(int mode) {
    resetSettings();
    hooks::reset();
    setupBanks();
    std::memset(EmptyBank, 0xFF, kPageSize);
    // A missing file, or one shorter than a bank, also ends in false, before any instruction has
    // run.
    if (!loadRom(std::string(SVI_ROM_DIR) + "/flag_sums.rom", Bank01)) return false;
    setBank(0xDF);
    selectCpu(mode);
    resetZ80();
    // The step limit turns a program that never halts into a failed test instead of an endless
    // one.
    for (long steps = 0; steps < 100'000'000; ++steps) {
        // The end is recognised before the HALT executes: opcode 0x76 at PC with interrupts off. A
        // HALT met with interrupts on is only a wait, so it is stepped like any other instruction.
        if (readMem(Z80_vars.rPC) == 0x76 && Z80_vars.rIFF == 0) return true;
        EmInstr();
    }
    return false;
}

uint16_t sumAt(int group) {
    uint16_t a = static_cast<uint16_t>(kSums + 2 * group);
    return static_cast<uint16_t>(readMem(a) | readMem(static_cast<uint16_t>(a + 1)) << 8);
}

// Trailing spaces and zero bytes are cut, so a row compares equal to its bare text whatever fills
// the rest of the 40 columns.
std::string screenRow(int row) {
    std::string s;
    for (int c = 0; c < 40; ++c) s += static_cast<char>(readMem(static_cast<uint16_t>(kScreenCopy + 40 * row + c)));
    while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
    return s;
}

void expectPrinted(const uint16_t* sums) {
    EXPECT_EQ(screenRow(0), "Flag sums");
    for (int g = 0; g < kGroupCount; ++g) {
        char want[41];
        // Names are padded to five columns, then a space and four hex digits: group ALU with sum
        // 0x7721 must read "ALU", three spaces, "7721".
        std::snprintf(want, sizeof want, "%-5s %04X", kGroups[g], sums[g]);
        EXPECT_EQ(screenRow(2 + g), want);
    }
}

// ---- Mode 1's expected sums ---------------------------------------------------------

struct Out {
    // The bytes a run feeds into the sum. The field e carries the low byte of a 16-bit result and
    // is 0 for the routines that have none.
    uint8_t a, f, e;
};
using Routine = std::function<Out(uint8_t a, uint8_t b, uint8_t f)>;
struct Group {
    // How many entries are taken from the front of kOperands and kFlagBytes, so neither may exceed
    // 8. Groups whose routines ignore b use one operand.
    int operands, flagBytes;
    std::vector<Routine> routines;
};

const uint8_t kOperands[8] = {0x00, 0x01, 0x0F, 0x7F, 0x80, 0x99, 0xA5, 0xFF};
const uint8_t kFlagBytes[8] = {0x00, 0xFF, 0xC5, 0x2A, 0x10, 0xD5, 0x32, 0xEF};

// Group order must match kGroups. The order of routines inside a group matters as well, because
// groupSum's result depends on the sequence of its inputs.
std::vector<Group> nmosGroups() {
    using namespace nmosref;
    auto alu = [](int op) -> Routine {
        return [op](uint8_t a, uint8_t b, uint8_t f) { auto r = aluOp(op, a, b, f); return Out{r.value, r.f, 0}; };
    };
    auto one = [](Result (*fn)(uint8_t, uint8_t)) -> Routine {
        return [fn](uint8_t a, uint8_t, uint8_t f) { auto r = fn(a, f); return Out{r.value, r.f, 0}; };
    };
    auto shiftOp = [](int op) -> Routine {
        return [op](uint8_t a, uint8_t, uint8_t f) { auto r = shift(op, a, f); return Out{r.value, r.f, 0}; };
    };
    auto rotA = [](int op) -> Routine {
        return [op](uint8_t a, uint8_t, uint8_t f) { auto r = rotateA(op, a, f); return Out{r.value, r.f, 0}; };
    };
    auto bitOp = [](int n) -> Routine {
        return [n](uint8_t a, uint8_t, uint8_t f) { return Out{a, bitFlags(n, a, f), 0}; };
    };
    auto word = [](int op) -> Routine {
        return [op](uint8_t a, uint8_t b, uint8_t f) {
            // Both 16-bit operands are built from the same two bytes, swapped: a = 0x12 and b =
            // 0x01 give 0x1201 and 0x0112.
            auto r = wordOp(op, static_cast<uint16_t>(a << 8 | b), static_cast<uint16_t>(b << 8 | a), f);
            return Out{static_cast<uint8_t>(r.value >> 8), r.f, static_cast<uint8_t>(r.value)};
        };
    };
    return {
        {8, 4, {alu(ref::ADD), alu(ref::ADC), alu(ref::SUB), alu(ref::SBC), alu(ref::AND), alu(ref::XOR), alu(ref::OR), alu(ref::CP)}},
        {1, 8, {one(inc), one(dec)}},
        {1, 8, {rotA(ref::RLC), rotA(ref::RRC), rotA(ref::RL), rotA(ref::RR), shiftOp(ref::RLC), shiftOp(ref::RRC),
                shiftOp(ref::RL), shiftOp(ref::RR), shiftOp(ref::SLA), shiftOp(ref::SRA), shiftOp(ref::SLL), shiftOp(ref::SRL)}},
        {1, 8, {bitOp(0), bitOp(3), bitOp(5), bitOp(7)}},
        {1, 8, {one(daa), one(cpl), one(neg), one(scfAfterNoFlags), one(ccfAfterNoFlags)}},
        {8, 4, {word(kAddHL), word(kAdcHL), word(kSbcHL)}},
        {8, 4, {[](uint8_t a, uint8_t b, uint8_t f) { auto r = ldi(a, static_cast<uint16_t>(b << 8 | a), b, f); return Out{a, r.f, static_cast<uint8_t>(r.value)}; },
                [](uint8_t a, uint8_t b, uint8_t f) { auto r = cpi(a, static_cast<uint16_t>(b << 8 | a), b, f); return Out{a, r.f, static_cast<uint8_t>(r.value)}; }}},
    };
}

uint16_t rotateRight(uint16_t v) { return static_cast<uint16_t>(v >> 1 | v << 15); }

// The flag byte varies fastest, then the operand, then a, then the routine. Rotating before each
// addition makes the sum sensitive to order, so reordering these loops changes it.
uint16_t groupSum(const Group& g) {
    uint16_t sum = 0;
    for (const Routine& run : g.routines)
        for (int a = 0; a < 256; ++a)
            for (int bi = 0; bi < g.operands; ++bi)
                for (int fi = 0; fi < g.flagBytes; ++fi) {
                    Out o = run(static_cast<uint8_t>(a), kOperands[bi], kFlagBytes[fi]);
                    // Carries out of bit 15 are dropped. From sum 0x0001 with a = 0x12 and f =
                    // 0x34: rotated 0x8000, plus 0x1234, gives 0x9234.
                    sum = static_cast<uint16_t>(rotateRight(sum) + (o.a << 8 | o.f));
                    // The second rotation happens even when e is 0: 0x9234 becomes 0x491A.
                    sum = static_cast<uint16_t>(rotateRight(sum) + o.e);
                }
    return sum;
}

TEST(FlagSums, ThisCoresOwnRulesGiveTheirSumsOfOld) {
    ASSERT_TRUE(runProgram(kCpuOwn)) << "the program did not reach its HALT";
    uint16_t got[kGroupCount];
    for (int g = 0; g < kGroupCount; ++g) {
        got[g] = sumAt(g);
        EXPECT_EQ(got[g], kOwnSums[g]) << kGroups[g];
    }
    // The screen is checked against the sums read from memory, not the expected ones, so a wrong
    // sum does not also fail as a wrong printout.
    expectPrinted(got);
}

TEST(FlagSums, TheNmosChipsSumsFollowItsPublishedFlags) {
    ASSERT_TRUE(runProgram(kCpuNmos)) << "the program did not reach its HALT";
    std::vector<Group> groups = nmosGroups();
    uint16_t got[kGroupCount];
    for (int g = 0; g < kGroupCount; ++g) {
        got[g] = sumAt(g);
        EXPECT_EQ(got[g], groupSum(groups[g])) << kGroups[g];
    }
    expectPrinted(got);
    // Puts the core back in mode 0 for tests that follow in the same process.
    selectCpu(kCpuOwn);
}

}  // namespace
