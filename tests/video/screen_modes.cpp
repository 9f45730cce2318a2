// The four screen modes, the blanked display and the invalid modes, checked
// pixel by pixel on small video RAM fixtures.
#include <gtest/gtest.h>

#include <ostream>

#include "frame_check.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/render.h"
#include "video/vdp.h"

namespace {

constexpr uint8_t B = kBackdrop;

// ---- Text mode -------------------------------------------------------------

// Registers 2 and 4 carry bits the text mode ignores: name table 0x3800,
// patterns 0x0800.
void textFixture(uint8_t colours) {
    resetWith({0x00, 0x50, 0xFE, 0x00, 0xF9, 0x00, 0x00, colours});
    poke(0x3800 + 40 * 1 + 2, {0x41});                  // row 1, column 2
    poke(0x0800 + 8 * 0x41, {0xFF, 0x03, 0x84});        // three lines of character 0x41
    poke(0x3800 + 40 * 23 + 39, {0x42});                // the last cell
    poke(0x0800 + 8 * 0x42 + 7, {0xFF});
}

// Background everywhere between the borders, then the character's pixels.
Frame textPicture(uint8_t fg, uint8_t bg) {
    Frame want(B);
    want.rect(8, 0, 240, 192, bg);
    want.rect(20, 8, 6, 1, fg);                 // 0xFF: six pixels from x = 8 + 6 * 2
    want.dot(20, 10, fg).dot(25, 10, fg);       // 0x84: bits 7 and 2
    want.rect(242, 191, 6, 1, fg);              // last cell, last line
    return want;
}

TEST(TextMode, DrawsSixPixelCellsBetweenBackdropBorders) {
    textFixture(0xF4);
    updateVideo();
    EXPECT_TRUE(sameFrame(textPicture(15, 4)));
}

TEST(TextMode, TransparentTextTakesTheBackground) {
    textFixture(0x04);
    updateVideo();
    EXPECT_TRUE(sameFrame(textPicture(4, 4)));
    EXPECT_EQ(displayPalette[16][2], 224);   // the borders show colour 4: 32, 32, 224
}

TEST(TextMode, ATransparentBackgroundIsStoredAsColourZero) {
    textFixture(0xF0);
    updateVideo();
    EXPECT_TRUE(sameFrame(textPicture(15, 0)));
}

TEST(TextMode, DrawsNoSpritesAndKeepsTheSpriteFlags) {
    textFixture(0xF4);
    poke(0x0000, {0x10, 0x10, 0x00, 0x0F});   // sprite 0 on screen (attributes at 0)
    poke(0x0004, {0xD0});
    spr5th = 1;
    sprcoll = 1;
    spr5thno = 3;
    updateVideo();
    EXPECT_TRUE(sameFrame(textPicture(15, 4)));
    EXPECT_EQ(spr5th, 1);
    EXPECT_EQ(sprcoll, 1);
    EXPECT_EQ(spr5thno, 3);
}

// ---- Graphics II -------------------------------------------------------------

TEST(GraphicsII, TablesComeFromBit7OfR3AndBit2OfR4InThirds) {
    // Name table 0x1800, colours 0x2000, patterns 0x0000.
    resetWith({0x02, 0x40, 0xF6, 0xFF, 0xFB, 0x36, 0x00, 0x05});
    poke(0x1B00, {0xD0});                            // no sprites
    poke(0x1800 + 32 * 8 + 3, {5});                  // row 8 (second third), column 3
    poke(0x0000 + 2048 + 40, {0xA5, 0xF0, 0x0F});
    poke(0x2000 + 2048 + 40, {0x6B, 0x00, 0x30});
    poke(0x0000 + 40, {0xFF});                       // name 5 of the first third: unused
    poke(0x2000 + 40, {0xFF});
    updateVideo();
    Frame want(B);
    const uint8_t line0[8] = {6, 11, 6, 11, 11, 6, 11, 6};
    for (int i = 0; i < 8; ++i) want.dot(24 + i, 64, line0[i]);
    want.rect(28, 66, 4, 1, 3);                      // 0x0F in colour 3 on transparent
    EXPECT_TRUE(sameFrame(want));
}

TEST(GraphicsII, ColourAndPatternTablesCanBothSitAtZero) {
    resetWith({0x02, 0x40, 0x0E, 0x7F, 0x03, 0x36, 0x00, 0x05});
    poke(0x1B00, {0xD0});
    poke(0x3800, {1});                              // cell 0 has name 1
    poke(0x0008, {0xF1});                           // its pattern and its colour byte
    updateVideo();
    Frame want(B);
    want.rect(0, 0, 4, 1, 15).rect(4, 0, 3, 1, 1).dot(7, 0, 15);
    EXPECT_TRUE(sameFrame(want));
}

// ---- Multicolour ---------------------------------------------------------------

TEST(Multicolour, ReadsColoursFromTheStartOfVideoRAMIgnoringR2AndR4) {
    resetWith({0x00, 0x48, 0x0F, 0x00, 0x07, 0x00, 0x00, 0x05});
    poke(256 * 1 + 8 * 2 + 3, {0x7E});       // band 1, column 2, step 3
    poke(0x05FF, {0x0A});                    // band 5, column 31, step 7
    poke(0x0600, {0xFF});                    // beyond the colours
    for (int a = 0x3C00; a < 0x3F00; ++a) VRAM[a] = 0x33;   // a name table that is not read
    poke(0x3F80, {0xD0});                    // no sprites
    VDP[5] = 0x7F;
    updateVideo();
    Frame want(B);
    want.rect(16, 44, 4, 4, 7).rect(20, 44, 4, 4, 14);
    want.rect(252, 188, 4, 4, 10);
    EXPECT_TRUE(sameFrame(want));
}

// ---- Graphics I -----------------------------------------------------------------

TEST(GraphicsI, UsesAllOfR3AndStoresTransparentAsTheBackdropNumber) {
    // Names 0x1400, colours 0x3FC0, patterns 0x1000, backdrop 5.
    resetWith({0x00, 0x40, 0xF5, 0xFF, 0xFA, 0x36, 0x00, 0xA5});
    poke(0x1B00, {0xD0});
    poke(0x1400 + 0, {0x10});                      // cell (0,0): name 0x10, colour byte 2
    poke(0x1400 + 32 * 2 + 4, {0x4A});             // cell (2,4): name 0x4A, colour byte 9
    poke(0x3FC0 + 2, {0x9C});
    poke(0x3FC0 + 9, {0x0C});
    poke(0x1000 + 8 * 0x10 + 3, {0x81});
    poke(0x1000 + 8 * 0x4A, {0xF0});
    poke(0x1000, {0xFF});                          // name 0, colour 0x00: backdrop both ways
    updateVideo();
    Frame want(5);
    want.rect(0, 0, 8, 8, 12).dot(0, 3, 9).dot(7, 3, 9);
    want.rect(32, 16, 8, 8, 12).rect(32, 16, 4, 1, 5);
    EXPECT_TRUE(sameFrame(want));
}

TEST(GraphicsI, ATransparentColourInGraphicsIIIsStoredAs16Instead) {
    // The same colour byte 0x00 in both modes, backdrop 5.
    resetWith({0x00, 0x40, 0x06, 0x80, 0x00, 0x36, 0x07, 0x05});
    poke(0x1B00, {0xD0});
    updateVideo();
    EXPECT_EQ(vscr[0], 5);
    VDP[0] = 0x02;
    updateVideo();
    EXPECT_EQ(vscr[0], 16);
}

// ---- Blank and invalid modes ------------------------------------------------------

struct BlankCase {
    const char* name;
    uint8_t r0, r1;
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

class BlankScreen : public testing::TestWithParam<BlankCase> {};

TEST_P(BlankScreen, ShowsOnlyTheBackdropAndDrawsNoSprites) {
    const BlankCase& c = GetParam();
    resetWith({c.r0, c.r1, 0x06, 0x80, 0x00, 0x36, 0x07, 0x03});
    poke(0x2000, {0xF1});                        // a coloured Graphics I/II background
    poke(0x1B00, {0x20, 0x20, 0x00, 0x0F});      // a visible sprite
    poke(0x3800, {0xFF, 0xFF});
    spr5th = 1;
    sprcoll = 0;
    spr5thno = 9;
    updateVideo();
    EXPECT_TRUE(sameFrame(Frame(B)));
    EXPECT_EQ(spr5th, 1);
    EXPECT_EQ(spr5thno, 9);
    EXPECT_EQ(displayPalette[16][0], 96);   // colour 3 of set 0: 96, 224, 96
    EXPECT_EQ(displayPalette[16][1], 224);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlankScreen,
                         testing::Values(BlankCase{"DisplayOffGraphicsI", 0x00, 0x00},
                                         BlankCase{"DisplayOffTextWithIE", 0x00, 0x30},
                                         BlankCase{"DisplayOffGraphicsII", 0x02, 0x03},
                                         BlankCase{"TextAndMulticolour", 0x00, 0x58},
                                         BlankCase{"TextAndGraphicsII", 0x02, 0x50},
                                         BlankCase{"MulticolourAndGraphicsII", 0x02, 0x48},
                                         BlankCase{"AllThreeModeBits", 0x02, 0x58}),
                         [](const testing::TestParamInfo<BlankCase>& info) { return info.param.name; });

TEST(Backdrop, Entry16FollowsRegister7EveryFrame) {
    setPalette(1);
    resetWith({0x00, 0x00, 0, 0, 0, 0, 0, 0x1B});
    updateVideo();
    EXPECT_EQ(displayPalette[16][0], 255);   // light yellow of set 1: 255, 233, 72
    EXPECT_EQ(displayPalette[16][1], 233);
    EXPECT_EQ(displayPalette[16][2], 72);
    VDP[7] = 0x0C;
    updateVideo();
    EXPECT_EQ(displayPalette[16][0], 1);     // dark green of set 1: 1, 160, 17
    EXPECT_EQ(displayPalette[16][1], 160);
    EXPECT_EQ(displayPalette[16][2], 17);
    setPalette(0);
}

}  // namespace
