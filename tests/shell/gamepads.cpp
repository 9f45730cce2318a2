// Gamepads playing the demo, in-process: a pad on SDL's virtual joystick
// moves the smiley of the demo's graphics screen and changes its colour,
// together with the key joystick, and lets go when it is unplugged.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/host.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// The demo's variables (roms/demo.asm, roms/demo_gfx.inc) in bank 02.
constexpr int kPlayerX = 0xC100 - 0x8000;  // the smiley's left edge
constexpr int kJoyDirs = 0xC003 - 0x8000;  // register 14 bits 0-3 as the demo last read them
constexpr int kJoyFire = 0xC004 - 0x8000;  // port 0x98 bit 4 as it last read it

class DemoWithPads : public testing::Test {
protected:
    // SDL hands a pad's moves only to the window with the keyboard focus,
    // as it does keys, and the dummy video driver never gives it; here the
    // window counts as focused.
    static void SetUpTestSuite() {
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_TRUE(hostInit()) << hostError();
    }
    static void TearDownTestSuite() { hostShutdown(); }

    void SetUp() override {
        resetSettings();
        std::snprintf(ROMName, sizeof ROMName, "%s", romPath("demo").c_str());
        snd = 0;
        speed = 0;
        testing::internal::CaptureStdout();
        init();
        testing::internal::GetCapturedStdout();
        setEmuMode(1);
        run(30);                                   // the demo is up
        pushKeyEvent(SDL_SCANCODE_F2, true);       // its graphics screen
        run(3);
        pushKeyEvent(SDL_SCANCODE_F2, false);
        run(10);
    }
    void TearDown() override {
        setEmuMode(0);
        hostStopPads();
    }
    // n more frames of the machine.
    static void run(int n) {
        runFrames = frames + n;
        quit = 0;
        emZ80();
    }
    static int playerX() { return Bank02[kPlayerX]; }
};

TEST_F(DemoWithPads, PadMovesTheSmileyAndItsButtonsFire) {
    const int start = playerX();
    run(10);
    EXPECT_EQ(playerX(), start) << "no pad, no key: the smiley stays";

    VirtualPad pad("Demo Pad");
    run(2);
    EXPECT_STREQ(hostPadName(1), "Demo Pad");
    EXPECT_STREQ(lastNotice(), "Gamepad Demo Pad is joystick 1");
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    run(20);
    EXPECT_EQ(Bank02[kJoyDirs] & 0x0F, 0x07) << "right held";
    EXPECT_EQ(Bank02[kJoyFire] & 0x10, 0) << "fire held";
    const int moved = playerX();
    EXPECT_GT(moved, start + 10) << "the smiley went right";

    pad.unplug();
    run(5);
    EXPECT_EQ(hostPadName(1), nullptr);
    EXPECT_EQ(Bank02[kJoyDirs] & 0x0F, 0x0F) << "unplugged: nothing held";
    EXPECT_EQ(Bank02[kJoyFire] & 0x10, 0x10);
    const int stopped = playerX();
    run(10);
    EXPECT_EQ(playerX(), stopped);
}

// The pad and the arrow keys of -joy1 play the same joystick: the smiley
// goes left on the keys while the pad holds fire.
TEST_F(DemoWithPads, PadAndKeyJoystickPlayTogether) {
    VirtualPad pad("Demo Pad");
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    pushKeyEvent(SDL_SCANCODE_LEFT, true);
    const int start = playerX();
    run(20);
    EXPECT_EQ(Bank02[kJoyDirs] & 0x0F, 0x0B) << "left held, on the keys";
    EXPECT_EQ(Bank02[kJoyFire] & 0x10, 0) << "fire held, on the pad";
    EXPECT_LT(playerX(), start - 10);
    pushKeyEvent(SDL_SCANCODE_LEFT, false);
}

}  // namespace
