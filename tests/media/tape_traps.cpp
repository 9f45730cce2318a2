// The tape traps as the patched ROM runs them: ED FD, ED FE and ED FF at
// their patch addresses, executed by the real core; and the sync-mark rule
// behind them.
#include <cstring>

#include "machine/memory.h"
#include "machine/ports.h"
#include "media/tape.h"
#include "tape_fixture.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kFindAt = 0x210A;   // ED FD
constexpr uint16_t kReadAt = 0x21A9;   // ED FE
constexpr uint16_t kWriteAt = 0x20E6;  // ED FF
constexpr uint16_t kWriteReturn = 0x20ED;
constexpr uint16_t kStack = 0xE000;
constexpr uint16_t kCaller = 0x1234;  // return address on the stack

// ---- Sync marks -----------------------------------------------------------------

struct SyncCase {
    const char* what;
    std::vector<uint8_t> tape;
    int result;  // of tapeFindProg
    int pos;     // tapePos after it
};

class SyncMark : public TapeTest, public testing::WithParamInterface<SyncCase> {};

// The search costs 1000 cycles however far it gets: 500 becomes 1500 in each case, even for the
// empty tape.
TEST_P(SyncMark, SearchStopsJustPastTheMarkOrAtTheEnd) {
    const SyncCase& c = GetParam();
    mount(c.tape);
    Z80_vars.cycles = 500;
    EXPECT_EQ(tapeFindProg(), c.result);
    EXPECT_EQ(tapePos, c.pos);
    EXPECT_EQ(Z80_vars.cycles, 1500);
}

// A mark is 0x7F after at least ten 0x55 bytes, and the position ends one past it. Two runs of
// five count together across a 0x7F that came too early: that byte is at 5, the next 0x7F at 11,
// so the position is 12. A different byte sets the count back to zero: after four 0x55 and a 0x12,
// ten more lead to the mark at 15 and position 16.
INSTANTIATE_TEST_SUITE_P(
    Tape, SyncMark,
    testing::Values(
        SyncCase{"twelve leader bytes then the mark", bytes({repeat(0x55, 12), {0x7F, 0xD3, 0x00}}), 0, 13},
        SyncCase{"ten leader bytes are enough", bytes({repeat(0x55, 10), {0x7F}}), 0, 11},
        SyncCase{"nine leader bytes are too few", bytes({repeat(0x55, 9), {0x7F}}), 0x100, 10},
        SyncCase{"the count survives a 0x7F that did not qualify",
                 bytes({repeat(0x55, 5), {0x7F}, repeat(0x55, 5), {0x7F, 0x01}}), 0, 12},
        SyncCase{"another byte breaks the leader", bytes({repeat(0x55, 10), {0x00, 0x7F}}), 0x100, 12},
        SyncCase{"the leader starts again after a break",
                 bytes({repeat(0x55, 4), {0x12}, repeat(0x55, 10), {0x7F}}), 0, 16},
        SyncCase{"a leader with no mark", repeat(0x55, 30), 0x100, 30},
        SyncCase{"an empty tape", {}, 0x100, 0}),
    caseName<SyncCase>);

// ---- First program --------------------------------------------------------------

struct FirstCase {
    const char* what;
    std::vector<uint8_t> tape;
    int present;
    int kind;  // tapeFirstProg
    int pos;   // tapePos after it
};

class FirstProgram : public TapeTest, public testing::WithParamInterface<FirstCase> {};

TEST_P(FirstProgram, TypeOfTheByteAfterTheFirstMark) {
    const FirstCase& c = GetParam();
    mount(c.tape, c.present);
    // Starting at 3 shows that the function rewinds first: from there only nine of kMark's twelve
    // leader bytes remain, one too few for a mark.
    tapePos = 3;
    EXPECT_EQ(tapeFirstProg(), c.kind);
    EXPECT_EQ(tapePos, c.pos);
}

const std::vector<uint8_t> kMark = bytes({repeat(0x55, 12), {0x7F}});

// 0xD3 after the mark gives 1, 0xD0 gives 2 and the rest 0, including a mark with nothing after
// it. The fifth case has 0x41 behind its first mark, so the later 0xD3 block does not count. The
// position is back at 0 in each case, found or not.
INSTANTIATE_TEST_SUITE_P(
    Tape, FirstProgram,
    testing::Values(FirstCase{"basic", bytes({kMark, {0xD3, 0xD3, 0xD3}}), 1, 1, 0},
                    FirstCase{"binary", bytes({kMark, {0xD0, 0xD0}}), 1, 2, 0},
                    FirstCase{"other data", bytes({kMark, {0xEA}}), 1, 0, 0},
                    FirstCase{"the mark ends the tape", kMark, 1, 0, 0},
                    FirstCase{"only the first program counts",
                              bytes({repeat(0x55, 10), {0x7F, 0x41}, kMark, {0xD3}}), 1, 0, 0},
                    FirstCase{"no mark leaves the tape at its start", bytes({repeat(0x55, 9), {0x7F, 0xD3}}),
                              1, 0, 0},
                    FirstCase{"no tape", bytes({kMark, {0xD3}}), 0, 0, 0}),
    caseName<FirstCase>);

// ---- The traps through the core ---------------------------------------------------

struct TrapCase {
    const char* what;
    uint16_t at;                // where the trap's ED sits
    std::vector<uint8_t> tape;  // tape contents, position 0 unless pos says otherwise
    int pos;
    int present;
    uint16_t cyclesBefore;
    uint8_t aAfter;
    uint8_t fAfter;
    uint16_t pcAfter;
    uint16_t spAfter;
    uint16_t cyclesAfter;  // machine cycles: the ED prefix and the trap slot cost nothing
    int posAfter;
};

// The 33-byte stored register block of a register state.
std::vector<uint8_t> storedForm(const Z80Regs& regs) {
    // getZ80regs takes the registers from the global Z80_vars, so the wanted state is swapped in
    // for the call and the live one put back. Without that, the comparison in the Trap test would
    // depend on which of its two arguments is evaluated first.
    Z80Regs live = Z80_vars;
    Z80_vars = regs;
    std::vector<uint8_t> block(kZ80VarsSize);
    getZ80regs(block.data());
    Z80_vars = live;
    return block;
}

class Trap : public TapeTest, public testing::WithParamInterface<TrapCase> {};

TEST_P(Trap, RegistersAndTapeAfterTheTrap) {
    const TrapCase& c = GetParam();
    mount(c.tape, c.present);
    tapePos = c.pos;
    // The Z80 keeps a word low byte first: 0x34 goes to 0xE000 and 0x12 to 0xE001. The find and
    // read traps end like a RET and take their new PC from here.
    writeMem(kStack, kCaller & 0xFF);
    writeMem(kStack + 1, kCaller >> 8);
    Z80Regs& r = Z80_vars;
    r.rPC = c.at;
    r.rSP = kStack;
    r.rA = 0x99;
    // All bits start set, so an expected 0x00 or 0x01 shows that the trap replaces the whole
    // register.
    r.rF = 0xFF;
    r.rBC = 0x0102, r.rDE = 0x0304, r.rHL = 0x0506, r.rIX = 0x0708, r.rIY = 0x090A;
    r.rsFA = 0x0B0C, r.rsBC = 0x0D0E, r.rsDE = 0x0F10, r.rsHL = 0x1112;
    r.rI = 0x13, r.rR = 0x20, r.rIFF = 1;
    r.cycles = c.cyclesBefore;

    // A copy taken before the trap runs, as r is a reference and changes with the machine.
    Z80Regs expected = r;
    expected.rA = c.aAfter;
    expected.rF = c.fAfter;
    expected.rPC = c.pcAfter;
    expected.rSP = c.spAfter;
    expected.cycles = c.cyclesAfter;
    expected.rR = 0x22;  // two opcode fetches

    EmInstr();

    EXPECT_EQ(storedForm(r), storedForm(expected));  // every other register unchanged
    EXPECT_EQ(tapePos, c.posAfter);
}

const std::vector<uint8_t> kShortMark = bytes({repeat(0x55, 10), {0x7F}});

// A read takes 120 cycles and a search 1000, with or without a tape; a write takes 120, but
// nothing when no tape is present. The counter has 16 bits: 65500 + 120 = 65620, less 65536,
// leaves 84, and 65000 + 1000 leaves 464. F is 0x01 on failure. A search looks at the buffer even
// when no tape is present, so it can succeed there.
INSTANTIATE_TEST_SUITE_P(
    Tape, Trap,
    testing::Values(
        TrapCase{"read a byte", kReadAt, {0x42, 0x43}, 0, 1, 0, 0x42, 0x00, kCaller, kStack + 2, 120, 1},
        TrapCase{"read a zero byte", kReadAt, {0x00}, 0, 1, 0, 0x00, 0x00, kCaller, kStack + 2, 120, 1},
        TrapCase{"read at the end", kReadAt, {0x42}, 1, 1, 0, 0x00, 0x01, kCaller, kStack + 2, 120, 1},
        TrapCase{"read without a tape", kReadAt, {0x42}, 0, 0, 0, 0x00, 0x01, kCaller, kStack + 2, 120, 0},
        TrapCase{"read cycles wrap", kReadAt, {0x42}, 0, 1, 65500, 0x42, 0x00, kCaller, kStack + 2, 84, 1},
        TrapCase{"find a mark", kFindAt, bytes({kShortMark, {0xD3}}), 0, 1, 100, 0x99, 0x00, kCaller,
                 kStack + 2, 1100, 11},
        TrapCase{"find no mark", kFindAt, repeat(0x55, 9), 0, 1, 100, 0x99, 0x01, kCaller, kStack + 2, 1100, 9},
        TrapCase{"find without a tape", kFindAt, kShortMark, 0, 0, 0, 0x99, 0x00, kCaller, kStack + 2, 1000, 11},
        TrapCase{"find cycles wrap", kFindAt, {}, 0, 1, 65000, 0x99, 0x01, kCaller, kStack + 2, 464, 0},
        TrapCase{"write a byte", kWriteAt, {}, 0, 1, 7, 0x99, 0x00, kWriteReturn, kStack, 127, 1},
        TrapCase{"write without a tape", kWriteAt, {}, 0, 0, 7, 0x99, 0x01, kWriteReturn, kStack, 7, 0}),
    caseName<TrapCase>);

TEST_F(TapeTest, WriteTrapStoresTheAccumulatorAndStartsTheSaveCount) {
    mount({1, 2, 3});
    tapePos = 1;
    Z80_vars.rPC = kWriteAt;
    Z80_vars.rA = 0xC4;
    EmInstr();
    EXPECT_EQ(tapedata[1], 0xC4);
    EXPECT_EQ(tapeLen, 3);  // inside the recording: overwritten, length kept
    EXPECT_EQ(cts, 50);
    // The first write left the position at 2; 3 equals tapeLen, so this write appends. A still
    // holds 0xC4, as the trap does not change it.
    tapePos = 3;
    Z80_vars.rPC = kWriteAt;
    EmInstr();
    EXPECT_EQ(tapeLen, 4);  // at the end: the tape grows
    EXPECT_EQ(tapedata[3], 0xC4);
}

TEST_F(TapeTest, WriteTrapWithoutATapeStoresNothing) {
    mount({1, 2, 3}, 0);
    Z80_vars.rPC = kWriteAt;
    Z80_vars.rA = 0xC4;
    EmInstr();
    EXPECT_EQ(tapedata[0], 1);
    EXPECT_EQ(tapeLen, 3);
    EXPECT_EQ(cts, 0);
}

// After closeTape the buffer still holds the old tape: a search finds its
// mark, but reading needs a tape.
TEST_F(TapeTest, AfterCloseTheSearchWorksOnTheOldBufferAndReadsFail) {
    put("OLD.CAS", text(bytes({kShortMark, {0xD3}})));
    setTapeName("old");
    ASSERT_EQ(openTape(), 1);
    closeTape();
    EXPECT_EQ(tapeStatus, 0);
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_EQ(getTapeStatus(), 1);  // the sense line reads the same with or without a tape

    rewindTape();
    writeMem(kStack, kCaller & 0xFF);
    writeMem(kStack + 1, kCaller >> 8);
    Z80_vars.rSP = kStack;
    Z80_vars.rPC = kFindAt;
    EmInstr();
    EXPECT_EQ(Z80_vars.rF, 0x00);
    EXPECT_EQ(tapePos, 11);

    // The find trap popped the return address and moved SP up by 2. The bytes are still in memory,
    // so setting SP back is enough for the read trap to return to the same caller.
    Z80_vars.rSP = kStack;
    Z80_vars.rPC = kReadAt;
    Z80_vars.rA = 0x55;
    EmInstr();
    EXPECT_EQ(Z80_vars.rA, 0x00);
    EXPECT_EQ(Z80_vars.rF, 0x01);
    EXPECT_EQ(Z80_vars.rPC, kCaller);
}

}  // namespace
