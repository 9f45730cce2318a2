// The VDP as the Z80 sees it: the address/control word, register writes,
// the status byte and the frame interrupt.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_check.h"
#include "shell/settings.h"
#include "video/vdp.h"

namespace {

// Video RAM before each protocol case: a byte that differs from its
// neighbours, so every read names the address it came from.
uint8_t initial(int addr) { return static_cast<uint8_t>(addr * 37 + 11); }

// Whether a Ctrl byte is the low or the high half of the address word depends on its place in the
// sequence, so the order of the ops matters.
enum Kind { Ctrl, Write, Read, Status };
struct Op {
    Kind kind;
    uint8_t value;   // byte written, or the byte a read must return
};
struct Stored {
    // Doubles as a video RAM address in the vram list and as a register number in the regs list.
    int addr;
    uint8_t value;
};
struct PortCase {
    const char* name;
    std::vector<Op> ops;
    // All 16 bits are compared, so bits 14 and 15 count as well as the 14-bit address.
    uint16_t ptr;                 // VRAMptr afterwards
    uint8_t flag;                 // VRAMflag afterwards
    // An entry holding initial(n) shows that a neighbour was left alone. Cells that are not listed
    // are not checked.
    std::vector<Stored> vram;     // bytes expected in video RAM
    std::vector<Stored> regs;     // registers expected
};

// Bit 14 of the word selects write mode. An access that matches the mode uses the address and then
// increments it; one that does not match increments first. After reading 0 the word is 1, so a
// write moves it to 2, stores there and leaves it at 2 for the next read, which ends at 3. The
// increment runs through all 16 bits: a write at 0x7FFF gives 0x8000, which is read mode, so the
// next write lands at 1.
const PortCase kPortCases[] = {
    {"write address 0 then eight writes fill 0-7",
     {{Ctrl, 0x00}, {Ctrl, 0x40}, {Write, 1}, {Write, 2}, {Write, 3}, {Write, 4},
      {Write, 5}, {Write, 6}, {Write, 7}, {Write, 8}},
     0x4008, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, initial(8)}}, {}},
    {"read address 0 reads 0 then 1",
     {{Ctrl, 0x00}, {Ctrl, 0x00}, {Read, initial(0)}, {Read, initial(1)}},
     0x0002, 0, {}, {}},
    {"a write between reads stores at 2 and the next read returns it",
     {{Ctrl, 0x00}, {Ctrl, 0x00}, {Read, initial(0)}, {Write, 0x55}, {Read, 0x55}},
     0x0003, 0, {{1, initial(1)}, {2, 0x55}}, {}},
    {"a read after a write in write mode skips to the byte after",
     {{Ctrl, 0x00}, {Ctrl, 0x40}, {Write, 0x11}, {Read, initial(2)}},
     0x4002, 0, {{0, 0x11}, {1, initial(1)}}, {}},
    {"a write at 0x3FFF carries into bit 15 and the next write is in read mode",
     {{Ctrl, 0xFF}, {Ctrl, 0x7F}, {Write, 0x77}, {Write, 0x66}},
     0x8001, 0, {{0x3FFF, 0x77}, {0, initial(0)}, {1, 0x66}}, {}},
    {"a read at 0x3FFF carries into write mode",
     {{Ctrl, 0xFF}, {Ctrl, 0x3F}, {Read, initial(0x3FFF)}, {Read, initial(1)}},
     0x4001, 0, {}, {}},
    {"the word wraps from 0xFFFF to 0",
     {{Ctrl, 0xFF}, {Ctrl, 0xFF}, {Write, 0x12}, {Write, 0x13}},
     0x0001, 0, {{0x3FFF, 0x12}, {0, initial(0)}, {1, 0x13}}, {{63, 0xFF}}},
    {"a register write keeps both bytes as the address",
     {{Ctrl, 0xF0}, {Ctrl, 0x81}, {Read, initial(0x01F0)}},
     0x81F1, 0, {}, {{1, 0xF0}}},
    {"the register number is the low six bits and bit 6 gives write mode",
     {{Ctrl, 0x07}, {Ctrl, 0xC5}, {Write, 0x99}},
     0xC508, 0, {{0x0507, 0x99}}, {{5, 0x07}}},
    {"registers 8-63 are stored",
     {{Ctrl, 0x5A}, {Ctrl, 0xA8}},
     0xA85A, 0, {}, {{40, 0x5A}}},
    {"the first control byte is in force at once",
     {{Ctrl, 0x34}, {Read, initial(0x34)}},
     0x0035, 0, {}, {}},
    {"a data access after one control byte resets the latch",
     {{Ctrl, 0x34}, {Write, 0x21}, {Ctrl, 0x00}, {Ctrl, 0x40}, {Write, 0xEE}},
     0x4001, 0, {{0x35, 0x21}, {0, 0xEE}}, {}},
    {"one control byte leaves the latch waiting for the second",
     {{Ctrl, 0x34}},
     0x0034, 1, {}, {}},
    {"a status read does not reset the latch",
     {{Ctrl, 0x12}, {Status, 0x00}, {Ctrl, 0x40}, {Write, 0x42}},
     0x4013, 0, {{0x12, 0x42}}, {}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

// Adds no state of its own; each test body performs its own reset.
class PortProtocol : public testing::TestWithParam<PortCase> {};

TEST_P(PortProtocol, LeavesAddressLatchAndMemoryAsTheChipDoes) {
    const PortCase& c = GetParam();
    resetWith({});
    // Fills the array directly, after the reset, so the pattern is in place and neither the
    // address word nor the latch has moved when the first op runs.
    for (int a = 0; a < 0x4000; ++a) VRAM[a] = initial(a);
    int step = 0;
    for (const Op& op : c.ops) {
        // The trace lasts for one pass of the loop, so a failed read names its step, counted from
        // 0.
        SCOPED_TRACE("step " + std::to_string(step++));
        switch (op.kind) {
            case Ctrl: vdpWriteCtrl(op.value); break;
            case Write: vdpWriteData(op.value); break;
            // EXPECT rather than ASSERT: after a wrong byte the remaining ops still run and the
            // final state is still compared.
            case Read: EXPECT_EQ(vdpReadData(), op.value); break;
            case Status: EXPECT_EQ(vdpReadStatus(), op.value); break;
        }
    }
    EXPECT_EQ(VRAMptr, c.ptr);
    EXPECT_EQ(VRAMflag, c.flag);
    for (const Stored& s : c.vram) EXPECT_EQ(VRAM[s.addr], s.value) << "VRAM " << s.addr;
    for (const Stored& s : c.regs) EXPECT_EQ(VDP[s.addr], s.value) << "register " << s.addr;
}

INSTANTIATE_TEST_SUITE_P(Cases, PortProtocol, testing::ValuesIn(kPortCases),
                         [](const testing::TestParamInfo<PortCase>& info) {
                             // Test names may not contain spaces or punctuation, so these are
                             // dropped: "registers 8-63 are stored" becomes registers863arestored.
                             // Case names must still differ after this.
                             std::string name;
                             // The cast below keeps a negative char away from isalnum, for which
                             // that would be undefined behaviour.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST(PortProtocol, OnlyRegisterWritesChangeTheRegisters) {
    resetWith({});
    // All four second bytes have bit 7 clear, and 0x40 and 0x7F also set bit 6, so neither read
    // nor write addresses may reach a register. Two control writes per pass leave the latch ready
    // for the next pair.
    for (uint8_t second : {0x00, 0x3F, 0x40, 0x7F}) {
        vdpWriteCtrl(0x55);
        vdpWriteCtrl(second);
    }
    for (int r = 0; r < 64; ++r) EXPECT_EQ(VDP[r], 0) << "register " << r;
}

// ---- Register trace ------------------------------------------------------

std::string traced(uint8_t first, uint8_t second) {
    // Both control writes fall inside the capture, so an expected empty string also shows that the
    // first byte prints nothing.
    testing::internal::CaptureStdout();
    vdpWriteCtrl(first);
    vdpWriteCtrl(second);
    // Pushes out text still held in the stdio buffer while stdout is being captured.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(RegisterTrace, PrintsFrameRegisterAndValue) {
    resetWith({});
    traceVDP = 1;
    frames = 1234;
    // The frame is padded to seven columns, the register is decimal and the value is hex padded
    // with a blank to two. Below, 0xA8 & 0x3F gives register 40.
    EXPECT_EQ(traced(0x0A, 0x87), "   1234  VDP[7] =  a\n");
    frames = 9;
    EXPECT_EQ(traced(0xF0, 0xA8), "      9  VDP[40] = f0\n");
    EXPECT_EQ(traced(0x00, 0x40), "");   // an address, not a register
    // traceVDP and frames are globals, so the test puts both back to 0; the call in between proves
    // that the switch silences the output.
    traceVDP = 0;
    EXPECT_EQ(traced(0x0A, 0x87), "");
    frames = 0;
}

// ---- Status and the frame interrupt --------------------------------------

void writeRegister(int r, uint8_t v) {
    // The value goes first, as the low byte. The latch must be clear on entry, or this byte would
    // be taken as the second half. The pair also replaces VRAMptr.
    vdpWriteCtrl(v);
    vdpWriteCtrl(static_cast<uint8_t>(0x80 | r));
}

TEST(FrameInterrupt, WithIERaisesTheLineUntilTheStatusIsRead) {
    resetWith({});
    // Bit 5 of register 1 is IE. The request in intrq reads 0x20 too, while the frame flag appears
    // as bit 7 of the status; one status read clears both.
    writeRegister(1, 0x20);
    EXPECT_EQ(intrq, 0);
    vdpFrameEnd();
    EXPECT_EQ(intrq, 0x20);
    EXPECT_EQ(intflag, 1);
    EXPECT_EQ(vdpReadStatus(), 0x80);
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(vdpReadStatus(), 0x00);
}

TEST(FrameInterrupt, WithoutIESetsOnlyTheFrameFlag) {
    resetWith({});
    // 0x40 leaves IE clear. Two frame ends without a read in between still amount to one flag, so
    // the second status read returns 0.
    writeRegister(1, 0x40);
    vdpFrameEnd();
    vdpFrameEnd();
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(vdpReadStatus(), 0x80);
    EXPECT_EQ(vdpReadStatus(), 0x00);
}

TEST(FrameInterrupt, ARegisterWriteWithIEClearDropsTheRequestButNotTheFlag) {
    resetWith({});
    writeRegister(1, 0x20);
    vdpFrameEnd();
    writeRegister(7, 0x14);   // IE still on: the request stays
    EXPECT_EQ(intrq, 0x20);
    // Clearing IE withdraws the request at once, but intflag stays until the status is read.
    writeRegister(1, 0x00);
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(intflag, 1);
    EXPECT_EQ(vdpReadStatus(), 0x80);

    intrq = 0x20;             // a request restored with IE off (a machine image)
    // Register 7 does not hold IE, so this shows that a write to another register also checks the
    // request against IE.
    writeRegister(7, 0x01);
    EXPECT_EQ(intrq, 0);
}

TEST(StatusRead, KeepsTheFifthSpriteBitsAndClearsTheCollision) {
    resetWith({});
    vdpFrameEnd();
    spr5th = 1;
    spr5thno = 0x24;   // only bits 4-0 are shown
    sprcoll = 1;
    // Frame flag 0x80, fifth sprite 0x40, collision 0x20 and 0x24 & 0x1F = 0x04. The next read has
    // lost 0x80 and 0x20, and the third shows that the rest persists.
    EXPECT_EQ(vdpReadStatus(), 0x80 | 0x40 | 0x20 | 0x04);
    EXPECT_EQ(vdpReadStatus(), 0x40 | 0x04);
    EXPECT_EQ(vdpReadStatus(), 0x40 | 0x04);
    EXPECT_EQ(spr5thno, 0x24);
}

TEST(ResetVDP, ClearsEverything) {
    resetWith({});
    // r + 1 is nonzero for every register, so one that the reset skips is noticed.
    for (int r = 0; r < 64; ++r) VDP[r] = static_cast<uint8_t>(r + 1);
    for (int a = 0; a < 0x4000; ++a) VRAM[a] = 0xFF;
    VRAMptr = 0xC123;
    VRAMflag = 1;
    intflag = spr5th = sprcoll = 1;
    spr5thno = 17;
    intrq = 0x20;
    resetVDP();
    for (int r = 0; r < 64; ++r) EXPECT_EQ(VDP[r], 0) << "register " << r;
    // ASSERT stops at the first bad cell instead of printing up to 16384 failures.
    for (int a = 0; a < 0x4000; ++a) ASSERT_EQ(VRAM[a], 0) << "VRAM " << a;
    EXPECT_EQ(VRAMptr, 0);
    EXPECT_EQ(VRAMflag, 0);
    // The fields held 1, 1, 1, 17 and 0x20 before the reset, so any of them left as it was makes
    // the sum nonzero.
    EXPECT_EQ(intflag + spr5th + sprcoll + spr5thno + intrq, 0);
}

}  // namespace
