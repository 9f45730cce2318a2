// The two screens in the real window (on Xvfb): with the 80-column card,
// -view 80 starts on the card's picture, F8 pressed on the X server's
// keyboard switches to the video chip's and back, and the title says which.
// And the busy program's picture, which changes in every frame, as -snap
// writes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "e2e/screenshot.h"
#include "host/host.h"
#include "host/sdl_host.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/display.h"
#include "video/vdp.h"
#include "z80/z80.h"
#include "../host/xvfb_window.h"

namespace {

constexpr int kF8 = SDL_SCANCODE_F8;
// The title names the machine and the menu's key.
const std::string kTitle = "svi - SVI-328 (F10 menu, Shift+F10 keys)";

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
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), kTitle + "  [80 COLUMNS]");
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
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), kTitle + "  [VIDEO CHIP]");

    pressF8();
    EXPECT_TRUE(col80Shown());
    EXPECT_TRUE(screenshotShowing(screen, presentFrame, cellLit));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), kTitle + "  [80 COLUMNS]");
}

// Without the card F8 does nothing and the title is the plain name.
TEST_F(Screens, WithoutTheCardF8DoesNothing) {
    if (!started) return;
    connectInput();
    initVMode();
    pressF8();
    EXPECT_FALSE(col80Shown());
    EXPECT_EQ(view80, 0);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), kTitle);
}

// The busy program (roms/busy.asm) moves its sprites and scrolls a row in
// every frame, so the window draws some of its picture again every time
// (without a graphics card only what changed).  Stopped, the screen shows
// the frame -snap writes: the page, border and all, in the window's palette
// at three times its size, its picture the snapshot's.
TEST_F(Screens, TheBusyProgramsLastFrameIsShownAsTheSnapshotHoldsIt) {
    if (!started) return;
    resetSettings();
    speed = 0;
    snd = 0;
    const std::string rom = readFile(romPath("busy"));
    ASSERT_EQ(rom.size(), 32768u);
    setupBanks();
    std::memcpy(Bank01, rom.data(), rom.size());
    resetSVI();
    runFrames = 150;
    quit = 0;
    setEmuMode(1);
    emZ80();
    TempDir dir;
    const std::string snap = dir.file("LAST.BMP");
    ASSERT_TRUE(snapShown(snap.c_str()));
    Picture shot;
    ASSERT_TRUE(readShot(snap, shot));
    const uint8_t* page = shownPage();
    int notSnapped = 0;
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x) notSnapped += page[(y + 4) * 320 + x + 32] != shot.at(x, y);
    EXPECT_EQ(notSnapped, 0) << "the page is not the snapshot's frame";

    int ww, wh;
    SDL_GetWindowSize(hostWindow(), &ww, &wh);
    ASSERT_EQ(ww, 960);
    ASSERT_EQ(wh, 600);
    int wrong = -1;
    auto showsPage = [&](const Image& screen) {
        wrong = wrongAtThreeTimes(screen, [page](int x, int y) { return displayPalette[page[y * 320 + x]]; });
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, presentFrame, showsPage);
    EXPECT_EQ(wrong, 0) << "of " << ww * wh << " window pixels";
    setEmuMode(0);
}

// In a window wider than the display (resized, or full screen), the bars
// beside the picture are the backdrop colour the machine set, as the
// display's border is, on the screen the user sees.
TEST_F(Screens, TheBarsAroundThePictureAreTheBackdropColour) {
    if (!started) return;
    resetSettings();
    snd = 0;
    setupBanks();
    resetSVI();
    connectInput();
    setEmuMode(1);
    SDL_SetWindowPosition(hostWindow(), 0, 0);
    SDL_SetWindowSize(hostWindow(), 1100, 500);   // the display 800 wide from column 150
    int wx, wy, ww = 0, wh = 0;
    for (int tries = 0; tries < 50 && (ww != 1100 || wh != 500); ++tries) {
        hostPumpEvents();
        SDL_Delay(20);
        SDL_GetWindowSize(hostWindow(), &ww, &wh);
    }
    ASSERT_EQ(ww, 1100);
    SDL_GetWindowPosition(hostWindow(), &wx, &wy);
    VDP[1] = 0x40;   // the display on, Graphics I
    VDP[7] = 0x04;   // backdrop colour 4, dark blue
    auto frame = [] {
        showFrame(true);
        presentFrame();
    };
    const uint8_t* blue = displayPalette[4];
    int wrong = -1;
    auto barsBlue = [&](const Image& screen) {
        if (screen.w != kScreenW || wx + ww > screen.w || wy + wh > screen.h) return false;
        wrong = 0;
        for (int y = 0; y < wh; y += 7)
            for (int x : {0, 70, 149, 950, 1020, 1099}) wrong += std::memcmp(screen.at(wx + x, wy + y), blue, 3) != 0;
        return wrong == 0;
    };
    Image screen;
    screenshotShowing(screen, frame, barsBlue);
    EXPECT_EQ(wrong, 0) << "bar pixels not in the backdrop colour";
    setEmuMode(0);
}

}  // namespace
