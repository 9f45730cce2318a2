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
    int wx, wy, ww, wh;
    SDL_GetWindowPosition(hostWindow(), &wx, &wy);
    SDL_GetWindowSize(hostWindow(), &ww, &wh);
    ASSERT_EQ(ww, 960);
    ASSERT_EQ(wh, 600);
    int wrong = -1;
    auto wrongPixels = [&](const Image& screen) {
        if (screen.w != kScreenW || wx + ww > screen.w || wy + wh > screen.h) return false;
        wrong = 0;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const uint8_t* want = kPalette[indexAt(x / 3, y / 3)];
                const uint8_t* got = screen.at(wx + x, wy + y);
                wrong += std::memcmp(want, got, 3) != 0;
            }
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, presentKnownPicture, wrongPixels);
    EXPECT_EQ(wrong, 0) << "of " << ww * wh << " window pixels";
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
