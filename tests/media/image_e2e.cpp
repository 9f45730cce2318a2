// The -image option as a user sees it: a saved machine comes back on the
// screen; a short file stops the start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e/screenshot.h"
#include "machine/memory.h"
#include "media/image.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "support/run_svi.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// A machine parked in main RAM with interrupts off, showing a text screen
// in white on dark blue with one solid cell in the top-left corner.
void parkedTextScreen() {
    resetSettings();
    setupBanks();
    resetSVI();
    AYWriteReg(15, 0xDF);  // BASIC ROM below, main RAM above
    setBank(0xDF);
    const uint8_t park[] = {0xF3, 0x18, 0xFE};  // di; jr $
    std::memcpy(Bank02, park, sizeof park);
    Z80_vars.rPC = 0x8000;
    Z80_vars.rSP = 0xF000;
    Z80_vars.rIFF = 0;
    std::memset(VRAM, 0, sizeof VRAM);
    std::memset(VRAM + 0x0800 + 8, 0xFC, 8);  // character 1: six pixels lit on every line
    VRAM[0] = 1;                              // name table at 0x0000: cell (0, 0)
    VDP[0] = 0x00;
    VDP[1] = 0x50;  // 16K, display on, text mode, no interrupt
    VDP[2] = 0x00;
    VDP[4] = 0x01;  // patterns at 0x0800
    VDP[7] = 0xF4;  // white on dark blue
}

TEST(ImageOption, StartsTheSavedMachine) {
    TempDir dir;
    parkedTextScreen();
    saveImage(dir.file("SLOT.IMG").c_str());
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "5", "-snap",
                         dir.file("SHOT.BMP"), "-image", "slot"},
                        "x", dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loading ROM... OK\nPatching ROM... OK\nLoading image... OK\n"), std::string::npos)
        << run.output;
    Picture shot;
    ASSERT_TRUE(readShot(dir.file("SHOT.BMP"), shot));
    Picture want = textScreen(4);
    want.box(8, 0, 13, 7, 15);
    EXPECT_TRUE(samePixels(want, shot));
}

// One frame of the test ROM after loading the image (a faulty load that
// went on would stop there rather than run on).
SviRun startWithImage(const TempDir& dir, const char* image) {
    return runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "1", "-image", image}, "x",
                  dir.path());
}

TEST(ImageOption, AShortImageStopsTheStartUp) {
    TempDir dir;
    writeFile(dir.file("SHORT.IMG"), std::string(180674, '\0'));
    SviRun run = startWithImage(dir, "short");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("Loading image... FAILED\n")) << run.output;
}

TEST(ImageOption, AMissingImageStopsTheStartUp) {
    TempDir dir;
    SviRun run = startWithImage(dir, "none");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("Loading image... FAILED\n")) << run.output;
}

}  // namespace
