// The two screens in the real window (on Xvfb): with the 80-column card,
// -view 80 starts on the card's picture, F8 pressed on the X server's
// keyboard switches to the video chip's and back, and the title says which.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "host/sdl_host.h"
#include "machine/ports.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "../host/xvfb_window.h"

namespace {

constexpr int kF8 = SDL_SCANCODE_F8;

void pressF8() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(kF8);
        e.key.windowID = SDL_GetWindowID(hostWindow());
        SDL_PushEvent(&e);
        hostPumpEvents();
        takeKeyEvents();
        hotKeys();   // the frame's look at the hot keys
    }
}

// The card: 80 x 24 cells of 8 lines; code 0xBF (the own font's solid
// block) in the top left cell, spaces elsewhere.
void setUpCard() {
    col80Card = 1;
    resetCol80();
    for (int r : {1, 6, 9}) {
        crtcSelect(static_cast<uint8_t>(r));
        crtcWrite(r == 1 ? 80 : r == 6 ? 24 : 7);
    }
    crtcSelect(10);
    crtcWrite(0x20);   // no cursor
    col80RAM[0] = 0xBF;
}

bool lit(const Image& s, int x, int y) { return s.at(x, y)[0] > 200 && s.at(x, y)[1] > 200; }

class Screens : public RealWindow {
protected:
    void TearDown() override {
        exitVMode();
        hostCloseWindow();
        col80Card = 0;
        view80 = 0;
        RealWindow::TearDown();
    }
};

TEST_F(Screens, View80StartsOnTheCardAndF8Switches) {
    if (!started) return;
    setUpCard();
    view80 = 1;   // -view 80
    connectInput();
    initVMode();
    int wx, wy, ww, wh;
    SDL_GetWindowPosition(hostWindow(), &wx, &wy);
    SDL_GetWindowSize(hostWindow(), &ww, &wh);
    auto cellLit = [&](const Image& s) { return s.w == kScreenW && lit(s, wx + 1, wy + 13); };
    auto cellDark = [&](const Image& s) { return s.w == kScreenW && !lit(s, wx + 1, wy + 13); };
    Image screen;
    ASSERT_TRUE(screenshotShowing(screen, presentFrame, cellLit));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi  [80 COLUMNS]");
    // 640 x 192 shown as 640 x 384 in the 960 x 600 window: 960 x 576 from
    // row 12, so the top left cell is 12 x 24 window pixels.
    ASSERT_EQ(ww, 960);
    ASSERT_EQ(wh, 600);
    EXPECT_TRUE(lit(screen, wx + 1, wy + 13));
    EXPECT_TRUE(lit(screen, wx + 10, wy + 34));
    EXPECT_FALSE(lit(screen, wx + 14, wy + 13)) << "the next cell is a space";
    EXPECT_FALSE(lit(screen, wx + 1, wy + 38)) << "the next row";
    EXPECT_FALSE(lit(screen, wx + 1, wy + 5)) << "the bar above the picture";

    pressF8();
    EXPECT_FALSE(col80Shown());
    EXPECT_TRUE(screenshotShowing(screen, presentFrame, cellDark)) << "the video chip's border";
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi  [VIDEO CHIP]");

    pressF8();
    EXPECT_TRUE(col80Shown());
    EXPECT_TRUE(screenshotShowing(screen, presentFrame, cellLit));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi  [80 COLUMNS]");
}

// Without the card F8 does nothing and the title is the plain name.
TEST_F(Screens, WithoutTheCardF8DoesNothing) {
    if (!started) return;
    connectInput();
    initVMode();
    pressF8();
    EXPECT_FALSE(col80Shown());
    EXPECT_EQ(view80, 0);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi");
}

}  // namespace
