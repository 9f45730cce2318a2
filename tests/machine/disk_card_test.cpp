// The SV-801 disk card in the port map: its registers and latches with
// their mirrors, what it reads where nothing drives the bus, its reset, and
// the port map without it.
#include <gtest/gtest.h>

#include <string>

#include "machine/fd1793.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine_fixture.h"
#include "media/image.h"

namespace {

class DiskCard : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fdcCard = true;
        resetHardware();
        doOut(0x30, 0xD0);  // ends the reset's Restore
    }
    void TearDown() override {
        fdcCard = false;
        resetHardware();
    }
};

TEST_F(DiskCard, RegistersLatchesAndMirrors) {
    doOut(0x31, 0x27);
    doOut(0x32, 0x07);
    doOut(0x33, 0x55);
    EXPECT_EQ(doIn(0x31) & 0xFF, 0x27);
    EXPECT_EQ(doIn(0x32) & 0xFF, 0x07);
    EXPECT_EQ(doIn(0x33) & 0xFF, 0x55);
    struct Latch {
        uint8_t port, value;
        uint8_t selected, motors;
    };
    for (Latch l : {Latch{0x34, 0x05, 1, 1}, Latch{0x35, 0x0E, 2, 3}, Latch{0x36, 0x0A, 2, 2},
                    Latch{0x37, 0xF0, 0, 0}}) {
        doOut(l.port, l.value);
        EXPECT_EQ(fdc.selected, l.selected) << std::hex << int(l.port);
        EXPECT_EQ(fdc.motors, l.motors) << std::hex << int(l.port);
    }
    struct Density {
        uint8_t port, value;
        bool single;
        int side;
    };
    for (Density d : {Density{0x38, 0x01, true, 0}, Density{0x39, 0x02, false, 1}, Density{0x3A, 0xFF, true, 1},
                      Density{0x3B, 0x00, false, 0}}) {
        doOut(d.port, d.value);
        EXPECT_EQ(fdc.single, d.single) << std::hex << int(d.port);
        EXPECT_EQ(fdc.side, d.side) << std::hex << int(d.port);
    }
    // 0x3C-0x3F are not the card's.
    doOut(0x3C, 0x01);
    doOut(0x3F, 0x05);
    EXPECT_FALSE(fdc.single);
    EXPECT_EQ(fdc.selected, 0);
    for (uint8_t port : {0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3F}) EXPECT_EQ(doIn(port) & 0xFF, 0xFF) << int(port);
}

// INTRQ on bit 7 and DRQ on bit 6 of 0x34-0x37, the other bits as 1s.
TEST_F(DiskCard, InterruptLineOnEveryMirrorOf0x34) {
    for (uint8_t port : {0x34, 0x35, 0x36, 0x37}) EXPECT_EQ(doIn(port) & 0xFF, 0x3F);
    doOut(0x30, 0xD8);  // Force Interrupt at once
    for (uint8_t port : {0x34, 0x35, 0x36, 0x37}) EXPECT_EQ(doIn(port) & 0xFF, 0xBF);
    doOut(0x30, 0xD0);
    doIn(0x30);  // the status read after D0 drops it
    EXPECT_EQ(doIn(0x34) & 0xFF, 0x3F);
}

// The reset clears both latches (no drive, motors off, double density) and
// gives the chip its master reset; loading a machine image does the same.
TEST_F(DiskCard, ResetAndImageLoadClearTheCard) {
    const std::string image = testing::TempDir() + "/card.img";
    ASSERT_EQ(saveImage(image.c_str()), 1);
    for (bool viaImage : {false, true}) {
        doOut(0x34, 0x0F);
        doOut(0x38, 0x03);
        doOut(0x32, 0x09);
        if (viaImage) ASSERT_EQ(loadImage(image.c_str()), 1);
        else resetHardware();
        EXPECT_EQ(fdc.selected, 0) << viaImage;
        EXPECT_EQ(fdc.motors, 0) << viaImage;
        EXPECT_FALSE(fdc.single) << viaImage;
        EXPECT_EQ(fdc.side, 0) << viaImage;
        EXPECT_EQ(doIn(0x32) & 0xFF, 1) << "the master reset's sector register";
        EXPECT_EQ(doIn(0x30) & kFdcBusy, kFdcBusy) << "the master reset's Restore runs";
    }
    std::remove(image.c_str());
}

// Without the card its ports are undecoded like any other.
TEST_F(MachineTest, WithoutTheDiskCardItsPortsAreUndecoded) {
    fdcCard = false;
    doOut(0x34, 0x05);
    doOut(0x38, 0x01);
    EXPECT_EQ(fdc.selected, 0);
    EXPECT_FALSE(fdc.single);
    for (int port = 0x30; port <= 0x3F; ++port) EXPECT_EQ(doIn(static_cast<uint8_t>(port)) & 0xFF, 0xFF) << port;
}

}  // namespace
