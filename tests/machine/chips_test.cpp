// The port map in front of the real chips: the VDP's data, control and
// status ports and the PSG's register masks, as the Z80 sees them.
#include <gtest/gtest.h>

#include "machine/ports.h"
#include "machine_fixture.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/vdp.h"

namespace {

// The control port takes the low byte first; bit 6 of the second byte marks a write address. The
// pointer keeps that bit and steps with the data port, so eight writes from 0x4000 leave 0x4008.
TEST_F(MachineTest, VdpWriteAddressThenDataFillsVideoRam) {
    doOut(0x81, 0x00);
    doOut(0x81, 0x40);  // write address 0x0000
    for (uint8_t i = 0; i < 8; ++i) doOut(0x80, static_cast<uint8_t>(0xA0 + i));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(VRAM[i], 0xA0 + i);
    EXPECT_EQ(VRAMptr, 0x4008);
}

// With bits 6 and 7 of the second byte clear, the address is for reading: 0xF0 then 0x01 gives
// 0x01F0, and the second read comes from the next byte.
TEST_F(MachineTest, VdpReadAddressThenDataReadsVideoRam) {
    VRAM[0x1F0] = 0x12;
    VRAM[0x1F1] = 0x34;
    doOut(0x81, 0xF0);
    doOut(0x81, 0x01);  // read address 0x01F0
    EXPECT_EQ(doIn(0x84), 0x12);
    EXPECT_EQ(doIn(0x84), 0x34);
}

// Bit 7 in the second byte makes the pair a register write: 0xF0 goes to register 1. The same two
// bytes also land in VRAMptr as 0x81F0, whose low 14 bits are 0x01F0, so the read that follows
// finds 0x77.
TEST_F(MachineTest, VdpRegisterWriteThroughTheControlPort) {
    VRAM[0x1F0] = 0x77;
    traceVDP = 1;
    traceIO = 1;
    frames = 5;
    EXPECT_EQ(stdoutOf([] {
                  doOut(0x81, 0xF0);
                  doOut(0x81, 0x81);
              }),
              "      5  VDP[1] = f0\n");
    EXPECT_EQ(VDP[1], 0xF0);
    EXPECT_EQ(VRAMptr, 0x81F0);
    EXPECT_EQ(doIn(0x84), 0x77);  // the address is still in force, read mode
}

TEST_F(MachineTest, VdpStatusReadClearsTheFrameFlagAndTheRequest) {
    doOut(0x81, 0x20);
    doOut(0x81, 0x81);  // register 1: interrupts on
    // The frame end raises both the status flag and, because register 1 holds 0x20, the request.
    // One status read must drop both.
    vdpFrameEnd();
    EXPECT_EQ(intrq, 0x20);
    EXPECT_EQ(doIn(0x85), 0x80);
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(doIn(0x85), 0x00);
}

struct MaskCase {
    const char* what;
    uint8_t reg, written, readBack;
    const char* traceLine;
};

class PsgMasks : public MachineTest, public testing::WithParamInterface<MaskCase> {};

// The trace shows the value after masking, so 0xE5 sent to register 10 prints and reads back as
// 0x05.
TEST_P(PsgMasks, DataPortReadsBackWhatTheChipKeeps) {
    const MaskCase& c = GetParam();
    doOut(0x88, c.reg);
    tracePSG = 1;
    EXPECT_EQ(stdoutOf([&] { doOut(0x8C, c.written); }), c.traceLine);
    tracePSG = 0;
    EXPECT_EQ(doIn(0x90), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(, PsgMasks,
                         testing::Values(
                             MaskCase{"level A keeps five bits", 8, 0xFF, 0x1F, "      0  PSG[8]=1f\n"},
                             MaskCase{"level C keeps five bits", 10, 0xE5, 0x05, "      0  PSG[10]=05\n"},
                             MaskCase{"envelope shape keeps four bits", 13, 0xFE, 0x0E, "      0  PSG[13]=0e\n"},
                             MaskCase{"tone period high byte is stored whole", 1, 0xFF, 0xFF,
                                      "      0  PSG[1]=ff\n"},
                             MaskCase{"port B is stored whole", 15, 0xFD, 0xFD, "      0  PSG[15]=fd\n"}),
                         caseName<MaskCase>);

}  // namespace
