// The picture line by line (-chips 1): the chip's ports at chosen points
// of the frame (the beam's clock set by the test), then the frame's end,
// and the picture, its border and the status bits as the beam saw them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame_check.h"
#include "shell/settings.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/render.h"
#include "video/sprites.h"
#include "video/vdp.h"

namespace {

uint32_t now;   // the beam's clock: T-states since the frame began

constexpr uint32_t kLine = 228;
// T-states into frame line f (0-312) and into picture line y (0-191).
uint32_t frameLine(int f, uint32_t into = 0) { return f * kLine + into; }
uint32_t pictureLine(int y, uint32_t into = 0) { return frameLine(121 + y, into); }

void writeReg(int r, uint8_t v) {
    vdpWriteCtrl(v);
    vdpWriteCtrl(static_cast<uint8_t>(0x80 | r));
}

void writeVram(uint16_t address, uint8_t v) {
    vdpWriteCtrl(static_cast<uint8_t>(address));
    vdpWriteCtrl(static_cast<uint8_t>(0x40 | address >> 8));
    vdpWriteData(v);
}

class Beam : public testing::Test {
protected:
    void SetUp() override {
        vdpClock = [] { return now; };
        vdpExact = true;
        video = 0;
        initDisplay();
        now = 0;
    }
    void TearDown() override {
        vdpExact = false;
        resetVDP();
    }
};

// Register 7 changed in the bottom border (frame line 2), in the top
// border (line 118) and in the picture (line 50): each row of the border
// and each picture line in the colour of its line as it began.  The
// register's last value is the backdrop entry (16), whose colour follows
// it; the lines of other colours show their own numbers.
TEST_F(Beam, BorderAndBackdropOfEachLineAreThoseItBeganWith) {
    resetWith({0x00, 0x00, 0, 0, 0, 0, 0, 0x04});   // display off: all backdrop
    now = frameLine(2, 10);
    writeReg(7, 0x06);
    now = frameLine(118, 5);
    writeReg(7, 0x08);
    now = pictureLine(50, 100);
    writeReg(7, 0x0C);
    now = frameLine(313);
    endFrameLines(true);
    updateVideo();

    EXPECT_TRUE(sameFrame(Frame(8).rect(0, 51, 256, 141, kBackdrop)));
    // Mode 0: the picture at (32, 4), a border 16 wide and 4 high.
    Frame page(0, 320, 200);
    page.rect(16, 0, 288, 2, 6).rect(16, 2, 288, 2, 8);                    // lines 117-118, 119-120
    page.rect(16, 4, 288, 51, 8).rect(16, 55, 288, 141, kBackdrop);       // picture lines 0-50, 51-191
    page.rect(16, 196, 288, 3, 4).rect(16, 199, 288, 1, 6);               // lines 0-2, 3
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) page.dot(32 + x, 4 + y, vscr[256 * y + x]);
    EXPECT_TRUE(samePicture(page, shownPage()));
    EXPECT_EQ(0, std::memcmp(displayPalette[kBackdrop], paletteColor(0x0C), 3));
}

// Graphics I with sprites: five on lines 10-17 (sprites 0-4, the fifth is
// 4), five more on lines 60-67 (sprites 5-9, the fifth 9), and sprites 10
// and 11 overlapping on lines 20-27.  With the chip's limit.
void statusScreen() {
    resetWith({0x00, 0x40, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01});
    chkfifth = 0;
    for (int i = 0; i < 8; ++i) VRAM[0x3800 + i] = 0xFF;
    uint16_t a = 0x1B00;
    auto sprite = [&a](uint8_t y, uint8_t x, uint8_t colour) { poke(a, {y, x, 0, colour}), a += 4; };
    for (int i = 0; i < 5; ++i) sprite(9, static_cast<uint8_t>(40 * i), 15);
    for (int i = 0; i < 5; ++i) sprite(59, static_cast<uint8_t>(40 * i), 14);
    sprite(19, 100, 9);
    sprite(19, 104, 11);
    poke(a, {0xD0});
}

// Each flag is seen only once the beam has begun its line; a collision
// the status read cleared stays cleared when the lines it was on are drawn
// later (a video RAM write); the fifth sprite is that of the first line
// where one was dropped.
TEST_F(Beam, StatusBitsAreSetOnTheLineWhereTheyHappen) {
    statusScreen();
    now = pictureLine(9, 200);
    EXPECT_EQ(vdpReadStatus() & 0x60, 0);
    now = pictureLine(10, 1);
    EXPECT_EQ(vdpReadStatus(), 0x44);            // the fifth sprite, 4
    now = pictureLine(19, 227);
    EXPECT_EQ(vdpReadStatus(), 0x44);            // no collision yet
    now = pictureLine(20, 0);
    EXPECT_EQ(vdpReadStatus(), 0x64);            // the collision, cleared by the read
    now = pictureLine(28, 0);
    EXPECT_EQ(vdpReadStatus(), 0x64);            // set again by lines 21-27, cleared
    now = pictureLine(100);
    writeVram(0x3000, 0x55);                     // lines 0-100 drawn
    now = frameLine(313);
    endFrameLines(true);
    now = 0;                                     // the next frame's start
    EXPECT_EQ(vdpReadStatus(), 0x44);            // no new collision; the number stays 4, not 9
}

// A frame nobody sees is drawn only where the chip changed under it: its
// status is exact all the same, and the picture drawn afterwards is the
// one a shown frame gets.  Before line 18 the backdrop becomes 5 and
// sprite 10 moves down to lines 31-38, away from sprite 11.
TEST_F(Beam, FrameNotShownGivesTheSamePictureAndStatusWhenDrawnLater) {
    std::vector<uint8_t> picture[2];
    uint8_t status[2];
    for (bool shown : {true, false}) {
        statusScreen();
        resetBeam();
        now = pictureLine(15, 20);
        (void)vdpReadStatus();
        now = pictureLine(17, 3);
        writeReg(7, 0x05);
        writeVram(0x1B00 + 4 * 10, 30);
        now = pictureLine(120, 3);
        writeReg(7, 0x07);
        now = frameLine(313);
        endFrameLines(shown);
        status[shown] = static_cast<uint8_t>(spr5th << 6 | sprcoll << 5 | spr5thno);
        updateVideo();
        picture[shown].assign(vscr, vscr + sizeof vscr);
    }
    EXPECT_EQ(status[0], status[1]);
    EXPECT_EQ(status[1], 0x44);                  // the fifth sprite, no collision
    EXPECT_EQ(picture[0], picture[1]);
    EXPECT_EQ(picture[1][256 * 17 + 200], 1);    // the backdrop of each line as it began
    EXPECT_EQ(picture[1][256 * 18 + 200], 5);
    EXPECT_EQ(picture[1][256 * 35 + 102], 9);    // sprite 10 where it was moved to
    EXPECT_EQ(picture[1][256 * 25 + 102], 5);
    EXPECT_EQ(picture[1][256 * 25 + 106], 11);
}

}  // namespace
