// The I/O port map: what each port does, the ports nothing decodes, the
// life of the keyboard row select, PSG port B's banks and lamp, and the
// trace lines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/lamps.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine_fixture.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/vdp.h"

namespace {

// One port access: an OUT of a value, or an IN that must read a value.
struct Access {
    bool isOut;
    uint8_t port;
    uint8_t value;
};
constexpr Access out(uint8_t port, uint8_t value) { return {true, port, value}; }
constexpr Access in(uint8_t port, uint8_t reads) { return {false, port, reads}; }

// Performs the accesses in order on the live machine, so each one sees what its predecessors left
// behind. A wrong IN value is reported with its index, but the run goes on, so one early mismatch
// can cause later ones.
void run(const std::vector<Access>& accesses) {
    for (size_t i = 0; i < accesses.size(); ++i) {
        const Access& a = accesses[i];
        if (a.isOut) {
            doOut(a.port, a.value);
        } else {
            SCOPED_TRACE(testing::Message() << "access " << i << ": in (" << std::hex << int(a.port) << ")");
            // Just the low eight bits are compared here; UndecodedIn checks the whole returned
            // value.
            EXPECT_EQ(doIn(a.port) & 0xFF, a.value);
        }
    }
}

// ---- Row select -----------------------------------------------------------

struct RowSelectCase {
    const char* what;
    std::vector<Access> accesses;
    // IOreg after the last access, checked directly so that the check does not itself go through a
    // port.
    uint8_t rowSelectAfter;
};

class RowSelect : public MachineTest, public testing::WithParamInterface<RowSelectCase> {};

// Every row of the matrix holds its own marker, 0xA0 + row.
TEST_P(RowSelect, FollowsOutAndIn) {
    // Written straight into the matrix, with no keyboard scan afterwards to overwrite it. The
    // value read at 0x99 then names the row that was used: 0xA3 is row 3, 0xA8 is row 8.
    for (int r = 0; r < 16; ++r) keyMatrix[r] = static_cast<uint8_t>(0xA0 + r);
    run(GetParam().accesses);
    EXPECT_EQ(IOreg, GetParam().rowSelectAfter);
}

// OUT 0x96 keeps the low four bits, and an IN other than 0x9A leaves row 8 selected once it is
// done. With 0x1F the select becomes 0x0F, two reads of 0x9A return it unchanged, the read of 0x99
// returns 0xA0 + 15 = 0xAF, and the next 0x9A gives 8. The empty prefix makes test names start
// with the suite name.
INSTANTIATE_TEST_SUITE_P(
    , RowSelect,
    testing::Values(
        RowSelectCase{"zero from power up", {in(0x9A, 0x00)}, 0},
        RowSelectCase{"only the low four bits are taken", {out(0x96, 0xF5), in(0x9A, 0x05)}, 5},
        RowSelectCase{"select 0x1F reads back 0x0F twice then row 15 and 8",
                      {out(0x96, 0x1F), in(0x9A, 0x0F), in(0x9A, 0x0F), in(0x99, 0xAF), in(0x9A, 0x08)}, 8},
        RowSelectCase{"the second read of a row gives row 8", {out(0x96, 3), in(0x99, 0xA3), in(0x99, 0xA8)}, 8},
        RowSelectCase{"row 11 is read as selected", {out(0x96, 11), in(0x99, 0xAB)}, 8},
        RowSelectCase{"row 0 after a reset select", {out(0x96, 0), in(0x99, 0xA0)}, 8},
        RowSelectCase{"an undecoded IN in the range leaves 8", {out(0x96, 5), in(0x86, 0xFF), in(0x9A, 0x08)}, 8},
        RowSelectCase{"an IN below the range leaves 8", {out(0x96, 5), in(0x00, 0xFF), in(0x9A, 0x08)}, 8},
        RowSelectCase{"an IN above the range leaves 8", {out(0x96, 5), in(0xFF, 0xFF), in(0x9A, 0x08)}, 8},
        RowSelectCase{"the fire port leaves 8", {out(0x96, 2), in(0x98, 0x3F), in(0x9A, 0x08)}, 8},
        RowSelectCase{"the PSG port leaves 8", {out(0x96, 2), in(0x90, 0x00), in(0x9A, 0x08)}, 8},
        RowSelectCase{"the VDP ports leave 8",
                      {out(0x96, 2), in(0x84, 0x00), in(0x9A, 0x08), out(0x96, 2), in(0x85, 0x00), in(0x9A, 0x08)}, 8},
        RowSelectCase{"other OUTs leave it alone",
                      {out(0x96, 6), out(0x97, 1), out(0x9A, 2), out(0x86, 3), out(0x16, 4), in(0x9A, 0x06)}, 6}),
    caseName<RowSelectCase>);

TEST_F(MachineTest, RowsElevenToFifteenReadZeroFromPowerUp) {
    for (uint8_t row = 11; row < 16; ++row) {
        // Needed on each pass, because the IN below moves the select to row 8.
        doOut(0x96, row);
        EXPECT_EQ(doIn(0x99), 0x00) << "row " << int(row);
    }
}

TEST_F(MachineTest, ARowSelectAboveFifteenFromAnImageReadsItsLowFourBits) {
    for (int r = 0; r < 16; ++r) keyMatrix[r] = static_cast<uint8_t>(0xA0 + r);
    // Set directly, since OUT 0x96 would cut the value to 0x0B. Reading back shows the whole byte,
    // while the row read uses 0x3B & 0x0F = 11 and finds 0xAB. The readback has to come first, as
    // reading a row changes the select to 8.
    IOreg = 0x3B;
    EXPECT_EQ(doIn(0x9A), 0x3B);
    EXPECT_EQ(doIn(0x99), 0xAB);
}

// ---- Ports nothing decodes ------------------------------------------------

// Everything an OUT could change.
struct MachineState {
    uint8_t psgLatch, rowSelect, caps;
    bool lamp;
    // All 256 numbers are kept because the latch takes a whole byte and registers above 15 hold
    // values of their own.
    std::array<int, 256> psg;
    // The pointers are compared, not the memory behind them, so this detects a switched page
    // rather than a write into one.
    std::array<uint8_t*, 4> pages;
    std::array<uint8_t, 4> readOnly;
    std::array<uint8_t, 64> vdpRegs;
    uint16_t vramPtr;
    uint8_t vramLatch;
    // A sample of the first 16 bytes of video memory, not all of it.
    std::array<uint8_t, 16> vramStart;

    // Reads the variables and AYReadReg instead of using doIn, because an IN would move the row
    // select and so disturb the state being recorded. AYReadReg also gives the stored value of
    // register 14, where port 0x90 would give the joysticks.
    static MachineState now() {
        // The values follow the order in which the fields are declared, so a field added or moved
        // above must be matched here. The empty braces zero the arrays that are filled below.
        MachineState s{PSGreg, IOreg, capsLock, capsLampLit(), {}, {}, {}, {}, VRAMptr, VRAMflag, {}};
        for (int r = 0; r < 256; ++r) s.psg[r] = AYReadReg(r);
        for (int p = 0; p < 4; ++p) s.pages[p] = BankSelect[p], s.readOnly[p] = BankROM[p];
        std::memcpy(s.vdpRegs.data(), VDP, 64);
        std::memcpy(s.vramStart.data(), VRAM, 16);
        return s;
    }
    // Compares member by member, arrays included, so a new field takes part without further code.
    bool operator==(const MachineState&) const = default;
};

struct UndecodedCase {
    const char* what;
    uint8_t port;
    // The frame number is right-aligned in seven places, followed by two spaces, the direction,
    // the port and, for an OUT, the byte in upper-case hex.
    const char* traceLine;  // at frame 42
};

class UndecodedOut : public MachineTest, public testing::WithParamInterface<UndecodedCase> {};

TEST_P(UndecodedOut, ChangesNothingAndIsTraced) {
    doOut(0x88, 7);  // a latched PSG register and a selected row, to see them kept
    doOut(0x96, 3);
    frames = 42;
    const MachineState before = MachineState::now();
    // The same OUT is done twice, first with tracing off and then with it on. The state is
    // compared after both, so neither may change anything.
    EXPECT_EQ(stdoutOf([&] { doOut(GetParam().port, 0x5A); }), "");
    traceIO = 1;
    EXPECT_EQ(stdoutOf([&] { doOut(GetParam().port, 0x5A); }), GetParam().traceLine);
    EXPECT_TRUE(MachineState::now() == before);
}

// Direction matters: 0x84, 0x85, 0x90, 0x98, 0x99 and 0x9A answer an IN, yet an OUT to them is
// treated as undecoded.
INSTANTIATE_TEST_SUITE_P(
    , UndecodedOut,
    testing::Values(UndecodedCase{"port 00", 0x00, "     42  out (00),5A\n"},
                    UndecodedCase{"port 7F just below the range", 0x7F, "     42  out (7F),5A\n"},
                    UndecodedCase{"port 82 in the range", 0x82, "     42  out (82),5A\n"},
                    UndecodedCase{"port 84 the VDP data read port", 0x84, "     42  out (84),5A\n"},
                    UndecodedCase{"port 85 the VDP status port", 0x85, "     42  out (85),5A\n"},
                    UndecodedCase{"port 89 beside the PSG latch", 0x89, "     42  out (89),5A\n"},
                    UndecodedCase{"port 8D beside the PSG data port", 0x8D, "     42  out (8D),5A\n"},
                    UndecodedCase{"port 90 the PSG read port", 0x90, "     42  out (90),5A\n"},
                    UndecodedCase{"port 95 just below the row select", 0x95, "     42  out (95),5A\n"},
                    UndecodedCase{"port 97 just above the range", 0x97, "     42  out (97),5A\n"},
                    UndecodedCase{"port 98 the fire port", 0x98, "     42  out (98),5A\n"},
                    UndecodedCase{"port 99 the row read port", 0x99, "     42  out (99),5A\n"},
                    UndecodedCase{"port 9A the row select read back", 0x9A, "     42  out (9A),5A\n"},
                    UndecodedCase{"port FF", 0xFF, "     42  out (FF),5A\n"}),
    caseName<UndecodedCase>);

class UndecodedIn : public MachineTest, public testing::WithParamInterface<UndecodedCase> {};

TEST_P(UndecodedIn, ReadsFFAndIsTraced) {
    doOut(0x88, 7);
    frames = 42;
    const MachineState before = MachineState::now();
    traceIO = 1;
    int value = 0;
    EXPECT_EQ(stdoutOf([&] { value = doIn(GetParam().port); }), GetParam().traceLine);
    EXPECT_EQ(value, 0xFF);
    MachineState expected = before;
    // Even an undecoded IN moves the row select, here from its power-up 0 to 8. Changing that one
    // field in the copy makes the comparison demand that the rest stayed as it was.
    expected.rowSelect = 8;
    EXPECT_TRUE(MachineState::now() == expected);
}

// The mirror of the OUT cases: 0x80, 0x81, 0x88, 0x8C and 0x96 accept an OUT but read as 0xFF. The
// trace line is printed without a value.
INSTANTIATE_TEST_SUITE_P(
    , UndecodedIn,
    testing::Values(UndecodedCase{"port 00", 0x00, "     42  in (00)\n"},
                    UndecodedCase{"port 80 the VDP data write port", 0x80, "     42  in (80)\n"},
                    UndecodedCase{"port 81 the VDP control port", 0x81, "     42  in (81)\n"},
                    UndecodedCase{"port 83 just below the range", 0x83, "     42  in (83)\n"},
                    UndecodedCase{"port 86 in the range", 0x86, "     42  in (86)\n"},
                    UndecodedCase{"port 88 the PSG latch", 0x88, "     42  in (88)\n"},
                    UndecodedCase{"port 8C the PSG data write port", 0x8C, "     42  in (8C)\n"},
                    UndecodedCase{"port 91 beside the PSG read port", 0x91, "     42  in (91)\n"},
                    UndecodedCase{"port 96 the row select", 0x96, "     42  in (96)\n"},
                    UndecodedCase{"port 97", 0x97, "     42  in (97)\n"},
                    UndecodedCase{"port 9B just above the range", 0x9B, "     42  in (9B)\n"},
                    UndecodedCase{"port FF", 0xFF, "     42  in (FF)\n"}),
    caseName<UndecodedCase>);

// ---- PSG ports ------------------------------------------------------------

TEST_F(MachineTest, TheLatchTakesTheWholeByte) {
    doOut(0x88, 0xC7);
    EXPECT_EQ(PSGreg, 0xC7);
    doOut(0x8C, 0x42);
    EXPECT_EQ(AYReadReg(0xC7), 0x42);
    // 0xC7 & 15 is 7, so a latch cut to four bits would have put 0x42 into register 7.
    EXPECT_EQ(AYReadReg(0xC7 & 15), 0x00);
    EXPECT_EQ(doIn(0x90), 0x42);
}

TEST_F(MachineTest, DataPortWritesAndReadsTheLatchedRegister) {
    // The repeated read shows that reading neither moves the latch nor alters the register.
    // Register 2 then reads 0, so the data went to register 7 alone.
    run({out(0x88, 7), out(0x8C, 0x3E), in(0x90, 0x3E), in(0x90, 0x3E), out(0x88, 2), in(0x90, 0x00)});
    EXPECT_EQ(AYReadReg(7), 0x3E);
}

TEST_F(MachineTest, Register14ReadsTheJoysticksNotWhatWasWritten) {
    // With no key held the joysticks read 0xFF, while the written 0x12 is still stored in the
    // register.
    run({out(0x88, 14), out(0x8C, 0x12), in(0x90, 0xFF)});
    EXPECT_EQ(AYReadReg(14), 0x12);
}

TEST_F(MachineTest, Register15ReadsBackTheBankAndLampBits) {
    // 0xDF is the value after a reset. It has bit 5, the lamp, clear and bit 1, bank 21, set; 0xFD
    // has them the other way round, as a clear bit 1 selects the bank.
    run({out(0x88, 15), in(0x90, 0xDF), out(0x8C, 0xFD), in(0x90, 0xFD)});
}

TEST_F(MachineTest, ALatchAboveFifteenDoesNotSwitchBanks) {
    // 0x1F & 15 is 15, and 0xDD has bit 1 clear, so a masked latch would bring in bank 21.
    // Register 15 keeps its reset value and the ROM stays selected.
    doOut(0x88, 0x1F);
    doOut(0x8C, 0xDD);
    EXPECT_EQ(AYReadReg(15), 0xDF);
    EXPECT_EQ(BankSelect[0], Bank01);
}

// ---- Bank switching and the lamp through PSG port B -----------------------

TEST_F(MachineTest, Bank21EntersTheLowerHalfAtOnce) {
    // Put into the bank array itself, because writeMem drops writes to ROM. This marker tells the
    // ROM from the RAM at the same address.
    Bank01[0x1000] = 0xC3;
    doOut(0x88, 15);
    frames = 7;
    tracePSG = 1;
    // The latch was set before tracing was turned on, so just the data write is captured. PSG
    // lines give the register in decimal and the value in lower-case hex.
    EXPECT_EQ(stdoutOf([] { doOut(0x8C, 0xFD); }), "      7  PSG[15]=fd\n");
    EXPECT_EQ(readMem(0x1000), 0xFF);  // RAM after reset
    writeMem(0x1000, 0x5A);
    EXPECT_EQ(Bank21[0x1000], 0x5A);
    EXPECT_EQ(BankSelect[2], Bank02);
    doOut(0x8C, 0xDF);
    EXPECT_EQ(readMem(0x1000), 0xC3);
    writeMem(0x1000, 0x00);  // ROM again: dropped
    EXPECT_EQ(readMem(0x1000), 0xC3);
    doOut(0x8C, 0xFD);
    EXPECT_EQ(readMem(0x1000), 0x5A);  // the RAM kept its contents
}

TEST_F(MachineTest, Bank21IsAbsentOnAnSvi318) {
    // Runs a second power-up over the SVI-328 one that SetUp has done.
    powerUp(318);
    run({out(0x88, 15), out(0x8C, 0xFD)});
    EXPECT_EQ(readMem(0x1000), 0xFF);
    // Reading 0xFF alone would prove little, as bank 21 also reads 0xFF after a reset. That the
    // write does not stick is what shows there is no RAM here.
    writeMem(0x1000, 0x5A);
    EXPECT_EQ(readMem(0x1000), 0xFF);
    EXPECT_EQ(readMem(0x8000), 0xFF);  // and only 0xC000-0xFFFF in the upper half
    writeMem(0xC000, 0x5A);
    EXPECT_EQ(readMem(0xC000), 0x5A);
}

// Each step forces the lamp to a state first, so a step that leaves the
// lamp alone shows that state afterwards.
struct LampStep {
    uint8_t reg, value;
    bool lampBefore, lampAfter;
    uint8_t capsAfter;
};

TEST_F(MachineTest, TheCapsLampFollowsBit5OfRegister15OnlyWhenItChanges) {
    // The steps depend on their order, since capsLock carries over from one to the next. In the
    // second, 0xFD & 0x20 equals the 0x20 already held, so the lamp forced off stays off although
    // caps lock is on.
    const LampStep steps[] = {
        {15, 0xFF, false, true, 0x20},   // bit 5 set: lit
        {15, 0xFD, false, false, 0x20},  // bit 5 still set: lamp not touched
        {15, 0xDF, true, false, 0x00},   // bit 5 clear: unlit
        {15, 0xDD, true, true, 0x00},    // still clear: not touched
        {7, 0x20, false, false, 0x00},   // another register: not touched
        {15, 0x20, false, true, 0x20},   // whatever the bank bits
    };
    for (const LampStep& s : steps) {
        SCOPED_TRACE(testing::Message() << "register " << int(s.reg) << " = " << std::hex << int(s.value));
        setKeyboardLamps(s.lampBefore);
        doOut(0x88, s.reg);
        doOut(0x8C, s.value);
        EXPECT_EQ(capsLampLit(), s.lampAfter);
        EXPECT_EQ(capsLock, s.capsAfter);
    }
}

// ---- Fire buttons and tape ------------------------------------------------

TEST_F(MachineTest, FirePortWithNoKeyHeldReads3F) { EXPECT_EQ(doIn(0x98), 0x3F); }

// ---- Trace lines ----------------------------------------------------------

struct TraceCase {
    const char* what;
    bool io, psg;
    int frame;
    std::vector<Access> accesses;
    const char* printed;
};

class Trace : public MachineTest, public testing::WithParamInterface<TraceCase> {};

TEST_P(Trace, PrintsExactly) {
    const TraceCase& c = GetParam();
    // Set past the ports, so nothing is traced and the cases can read 0xAB from register 2 without
    // an OUT of their own.
    AYWriteReg(2, 0xAB);
    traceIO = c.io;
    tracePSG = c.psg;
    frames = c.frame;
    // A failed check inside run prints to standard output too, so it would land in the captured
    // text and make this comparison fail as well.
    EXPECT_EQ(stdoutOf([&] { run(c.accesses); }), c.printed);
}

// Seven digits fill the frame field exactly and eight push the line wider instead of being cut. In
// the decoded-ports case the select is set to 5, but the first IN moves it to 8, so 0x99 reads the
// empty row 8 and 0x9A returns 8. With both switches on, lines appear in the order of the
// accesses.
INSTANTIATE_TEST_SUITE_P(
    , Trace,
    testing::Values(
        TraceCase{"undecoded OUT", true, false, 42, {out(0x82, 0x0A)}, "     42  out (82),0A\n"},
        TraceCase{"undecoded IN", true, false, 42, {in(0x86, 0xFF)}, "     42  in (86)\n"},
        TraceCase{"frame 0", true, false, 0, {out(0x00, 0x00)}, "      0  out (00),00\n"},
        TraceCase{"a seven digit frame fills the field", true, false, 1234567, {in(0x00, 0xFF)}, "1234567  in (00)\n"},
        TraceCase{"a longer frame widens it", true, false, 12345678, {in(0x00, 0xFF)}, "12345678  in (00)\n"},
        TraceCase{"decoded ports are not traced as undecoded", true, false, 42,
                  {out(0x81, 0), out(0x81, 0), out(0x80, 0), out(0x88, 3), out(0x8C, 4), out(0x96, 5),
                   in(0x84, 0), in(0x85, 0),
                   in(0x90, 4), in(0x98, 0x3F), in(0x99, 0), in(0x9A, 8)},
                  ""},
        TraceCase{"no switch no line", false, false, 42,
                  {out(0x82, 1), in(0x86, 0xFF), out(0x88, 2), out(0x8C, 0xAB), in(0x90, 0xAB)}, ""},
        TraceCase{"latch", false, true, 42, {out(0x88, 14)}, "     42  PSGreg=14\n"},
        TraceCase{"latch above 15 in decimal", false, true, 42, {out(0x88, 200)}, "     42  PSGreg=200\n"},
        TraceCase{"data write", false, true, 42, {out(0x88, 7), out(0x8C, 0x3F)},
                  "     42  PSGreg=7\n     42  PSG[7]=3f\n"},
        TraceCase{"data read has no frame number", false, true, 42, {out(0x88, 2), in(0x90, 0xAB)},
                  "     42  PSGreg=2\nin PSG[2] (ab)\n"},
        TraceCase{"register 14 read shows the joysticks", false, true, 42, {out(0x88, 14), in(0x90, 0xFF)},
                  "     42  PSGreg=14\nin PSG[14] (ff)\n"},
        TraceCase{"the PSG switch does not trace other ports", false, true, 42, {out(0x89, 1), in(0x91, 0xFF)}, ""},
        TraceCase{"both switches in order", true, true, 9,
                  {out(0x88, 2), out(0x8C, 0xCD), in(0x90, 0xCD), out(0x8A, 1), in(0x8D, 0xFF)},
                  "      9  PSGreg=2\n      9  PSG[2]=cd\nin PSG[2] (cd)\n      9  out (8A),01\n      9  in (8D)\n"}),
    caseName<TraceCase>);

}  // namespace
