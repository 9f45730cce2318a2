// The real window on an X server: a virtual one (Xvfb) is started for the
// test, the host opens its window there, and the X server's own picture of
// the screen (ImageMagick's import) shows what a user would see.  Skipped
// when no X server can be started.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/console.h"
#include "host/host.h"
#include "host/sdl_host.h"
#include "xvfb_window.h"

namespace {

// The known picture: colour index (x / 4 + y / 2) % 4 + 1, and the
// backdrop entry 16 in a band of rows.
uint8_t indexAt(int x, int y) { return y >= 100 && y < 110 ? 16 : static_cast<uint8_t>((x / 4 + y / 2) % 4 + 1); }
const uint8_t kPalette[17][3] = {{0, 0, 0},      {250, 10, 10},  {10, 250, 10}, {10, 10, 250},
                                 {240, 240, 20}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                 {120, 40, 160}};

void presentKnownPicture() {
    static std::vector<uint8_t> pixels(320 * 200);
    static uint8_t palette[256][3];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = indexAt(x, y);
    std::memcpy(palette, kPalette, sizeof kPalette);
    hostPresent(pixels.data(), 320, 200, palette);
}

TEST_F(RealWindow, ShowsThePictureThreeTimesItsSize) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    int ww, wh;
    SDL_GetWindowSize(hostWindow(), &ww, &wh);
    ASSERT_EQ(ww, 960);
    ASSERT_EQ(wh, 600);
    int wrong = -1;
    auto wrongPixels = [&](const Image& screen) {
        wrong = wrongAtThreeTimes(screen, [](int x, int y) { return kPalette[indexAt(x, y)]; });
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, presentKnownPicture, wrongPixels);
    EXPECT_EQ(wrong, 0) << "of " << ww * wh << " window pixels";
}

// Without a graphics card (Xvfb has none; its OpenGL is Mesa's software
// rasteriser) the window draws its picture straight into its surface, with
// SDL's software renderer on that surface for the text.
TEST_F(RealWindow, WithoutAGraphicsCardThePictureIsDrawnStraightIntoTheWindow) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    EXPECT_TRUE(windowDrawsDirectly());
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(hostRenderer(), &info), 0) << SDL_GetError();
    EXPECT_STREQ(info.name, "software");
}

// A picture to change bit by bit.
std::vector<uint8_t> changing(320 * 200);
uint8_t changingPalette[256][3];

void presentChanging() { hostPresent(changing.data(), 320, 200, changingPalette); }

// Only the parts of the window that changed are sent to the X server: after
// every change the screen shows the newest picture all over.
TEST_F(RealWindow, EveryChangeOfThePictureReachesTheScreen) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) changing[y * 320 + x] = indexAt(x, y);
    std::memcpy(changingPalette, kPalette, sizeof kPalette);
    int wrong = -1;
    auto showsChanging = [&](const Image& screen) {
        wrong = wrongAtThreeTimes(screen, [](int x, int y) { return changingPalette[changing[y * 320 + x]]; });
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, presentChanging, showsChanging);
    EXPECT_EQ(wrong, 0) << "the first picture";
    changing[0] = 3;
    changing[199 * 320 + 319] = 16;
    for (int y = 60; y < 70; ++y)
        for (int x = 200; x < 230; ++x) changing[y * 320 + x] = 4;
    screenshotShowing(screen, presentChanging, showsChanging);
    EXPECT_EQ(wrong, 0) << "corners and a block changed";
    changingPalette[2][2] = 200;
    screenshotShowing(screen, presentChanging, showsChanging);
    EXPECT_EQ(wrong, 0) << "a palette entry changed";
}

// Resized, the window keeps the picture's aspect with black bars beside it,
// in the surface made for the new size.
// The bars around the picture are the frame's colour, the backdrop's
// entry 16 around the display's border, on the screen the user sees.
TEST_F(RealWindow, AResizedWindowShowsThePictureBetweenBarsOfTheFramesColour) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostSetPictureFrame(32, 4, 256, 192, 16);
    SDL_SetWindowSize(hostWindow(), 1000, 500);   // shown as 800 x 500 from column 100
    int wx, wy, ww = 0, wh = 0;
    for (int tries = 0; tries < 50 && (ww != 1000 || wh != 500); ++tries) {
        hostPumpEvents();
        SDL_Delay(20);
        SDL_GetWindowSize(hostWindow(), &ww, &wh);
    }
    ASSERT_EQ(ww, 1000);
    ASSERT_EQ(wh, 500);
    SDL_GetWindowPosition(hostWindow(), &wx, &wy);
    int wrong = -1;
    auto showsPicture = [&](const Image& screen) {
        if (screen.w != kScreenW || wx + ww > screen.w || wy + wh > screen.h) return false;
        wrong = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 1000; ++x) {
                const bool bar = x < 100 || x >= 900;
                // Picture pixels' edges may round either way: their middles only.
                const int px = (x - 100) * 2 / 5, py = y * 2 / 5;
                if (!bar && ((x - 100) % 5 == 0 || y % 5 == 0 || (x - 100) % 5 == 4 || y % 5 == 4)) continue;
                const uint8_t* want = bar ? kPalette[16] : kPalette[indexAt(px, py)];
                wrong += std::memcmp(want, screen.at(wx + x, wy + y), 3) != 0;
            }
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, presentKnownPicture, showsPicture);
    EXPECT_EQ(wrong, 0);
}

void drawBlueCell() {
    Console& c = console();
    c.setColors(kLightGrey, kBlack);
    c.clear();
    c.setColors(kWhite, kBlue);
    c.write(" ");
    c.flush();
}

TEST_F(RealWindow, ShowsTheTextConsoleInTheSameWindow) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    int wx, wy, ww, wh;
    SDL_GetWindowPosition(hostWindow(), &wx, &wy);
    SDL_GetWindowSize(hostWindow(), &ww, &wh);
    // The blue first cell near the window's top left, black elsewhere.
    int blue = 0, other = 0;
    auto blueCell = [&](const Image& screen) {
        blue = other = 0;
        if (wx + ww > screen.w || wy + wh > screen.h) return false;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const uint8_t* p = screen.at(wx + x, wy + y);
                bool isBlue = p[0] == 0 && p[1] == 0 && p[2] == 0xAA;
                bool inFirstCell = x < ww / 80 + 40 && y < wh / 25 + 12;
                if (isBlue) (inFirstCell ? blue : other) += 1;
            }
        return blue > (ww / 80 - 2) * (wh / 25 - 3) && other == 0;
    };
    Image screen;
    screenshotShowing(screen, drawBlueCell, blueCell);
    EXPECT_GT(blue, (ww / 80 - 2) * (wh / 25 - 3));
    EXPECT_EQ(other, 0);
}

}  // namespace
