// The display pages: placement of the picture, the colour-16 border, the
// page swap of the two-page mode, and the palette the host shows them in.
#include <gtest/gtest.h>

#include "frame_check.h"
#include "shell/settings.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/render.h"

namespace {

// A picture whose every pixel tells where it came from.
void fillPicture(uint8_t salt) {
    // Values step by 1 across and by 3 down, modulo 17, so a picture shifted by one row or column
    // fails the comparison. With salt 1 the pixel at (5, 2) is (5 + 6 + 1) % 17 = 12.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) vscr[256 * y + x] = static_cast<uint8_t>((x + 3 * y + salt) % 17);
}

// What a page must hold: colour 0, the border of colour 16 around the
// picture, and the picture at (32, top) unless the page is still empty.
Frame expectedPage(int height, int top, int border, bool withPicture, uint8_t salt) {
    Frame want(0, 320, height);
    // The border is one solid block that the picture then overwrites, so it must be painted first.
    // It spans columns 16 to 303; with top 24 and border 12 it covers rows 12 to 227, with top 4
    // and border 4 all 200 rows.
    want.rect(16, top - border, 288, 192 + 2 * border, 16);
    if (withPicture)
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 256; ++x) want.dot(32 + x, top + y, static_cast<uint8_t>((x + 3 * y + salt) % 17));
    return want;
}

TEST(DisplayMode0, OnePageWithThePictureAtRow4AndAFourRowBorder) {
    video = 0;
    initDisplay();
    EXPECT_EQ(displayWidth(), 320);
    EXPECT_EQ(displayHeight(), 200);
    EXPECT_TRUE(samePicture(expectedPage(200, 4, 4, false, 0), shownPage()));
    // The address must survive flipScreen, since this mode redraws its one page in place. The
    // second salt shows that a new picture replaces the old one.
    const uint8_t* page = shownPage();
    for (uint8_t salt : {0, 5}) {
        fillPicture(salt);
        flipScreen();
        EXPECT_EQ(shownPage(), page);
        EXPECT_TRUE(samePicture(expectedPage(200, 4, 4, true, salt), shownPage()));
    }
}

TEST(DisplayMode1, TwoPagesSwapEveryFrameWithThePictureAtRow24) {
    video = 1;
    initDisplay();
    EXPECT_EQ(displayWidth(), 320);
    EXPECT_EQ(displayHeight(), 240);
    const uint8_t* first = shownPage();
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, false, 0), first));

    // flipScreen puts vscr into the hidden page and shows that page, so the pointer goes second,
    // first, second, while the page left behind keeps its older frame.
    fillPicture(1);
    flipScreen();
    const uint8_t* second = shownPage();
    EXPECT_NE(second, first);
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, true, 1), second));
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, false, 0), first));   // not drawn yet

    fillPicture(2);
    flipScreen();
    EXPECT_EQ(shownPage(), first);
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, true, 2), first));
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, true, 1), second));   // the frame before

    fillPicture(3);
    flipScreen();
    EXPECT_EQ(shownPage(), second);
    video = 0;
}

TEST(DisplayMode1, EnteringAgainClearsThePagesAndShowsTheFirst) {
    video = 1;
    initDisplay();
    const uint8_t* first = shownPage();
    fillPicture(4);
    flipScreen();
    // The second page is on show at this point, so getting first back proves that initDisplay also
    // resets the swap. The flip after it must then fill the second page and leave first empty.
    initDisplay();
    EXPECT_EQ(shownPage(), first);
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, false, 0), first));
    fillPicture(4);
    flipScreen();
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, false, 0), first));
    EXPECT_TRUE(samePicture(expectedPage(240, 24, 12, true, 4), shownPage()));
    video = 0;
}

// ---- Palette ---------------------------------------------------------------------

struct Rgb {
    uint8_t r, g, b;
};

void expectEntry(int index, Rgb want) {
    EXPECT_EQ(displayPalette[index][0], want.r) << "entry " << index;
    EXPECT_EQ(displayPalette[index][1], want.g) << "entry " << index;
    EXPECT_EQ(displayPalette[index][2], want.b) << "entry " << index;
}

TEST(DisplayPalette, TakesTheSixteenColoursOfTheSetInUse) {
    struct { int set; int index; Rgb rgb; } cases[] = {
        {0, 0, {0, 0, 0}},      {0, 1, {0, 0, 0}},       {0, 5, {64, 96, 224}},  {0, 13, {192, 64, 160}},
        {0, 15, {224, 224, 224}}, {1, 0, {0, 0, 0}},     {1, 1, {0, 0, 0}},      {1, 4, {53, 1, 209}},
        {1, 11, {255, 233, 72}}, {1, 15, {255, 255, 255}}, {2, 0, {0, 0, 0}},    {2, 1, {0, 0, 0}},
        {2, 2, {85, 85, 85}},   {2, 6, {74, 74, 74}},    {2, 11, {170, 170, 170}}, {2, 12, {64, 64, 64}},
    };
    for (auto c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        setPalette(c.set);
        initDisplay();
        expectEntry(c.index, c.rgb);
    }
    // Entry 16 is skipped because it is the backdrop, which follows register 7.
    for (int i = 17; i < 256; ++i) expectEntry(i, {0, 0, 0});
    setPalette(0);
}

TEST(DisplayPalette, ASetNumberOutOfRangeSelectsSet0) {
    for (int n : {-1, 3, 200}) {
        setPalette(n);
        initDisplay();
        // Entry 2 tells the sets apart: it is 32, 192, 32 in set 0 but 85, 85, 85 in set 2.
        expectEntry(2, {32, 192, 32});
    }
    setPalette(0);
}

TEST(DisplayPalette, SetColorWritesOneEntry) {
    const uint8_t rgb[3] = {1, 2, 3};
    setColor(200, rgb);
    expectEntry(200, {1, 2, 3});
    const uint8_t black[3] = {0, 0, 0};
    // Back to black, which the palette test above expects of the entries from 17 up.
    setColor(200, black);
}

}  // namespace
