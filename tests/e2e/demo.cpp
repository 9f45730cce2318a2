// The demo program as a newcomer meets it: it starts on its title screen.
#include <gtest/gtest.h>

#include <string>

#include "e2e/screenshot.h"

namespace {

TEST(Demo, StartsOnItsTitleScreen) {
    Picture shot;
    ASSERT_TRUE(shootRom("demo", 60, shot));
    std::string rom = readFile(romPath("demo"));
    Picture want = textScreen(4);
    // Row 1 of the box: a note, the machine's name, a note (0x88 is the note).
    paintText(want, rom, 1, 3, "\x88 Spectravideo SVI-318 / SVI-328 \x88", 15, 4);
    EXPECT_TRUE(samePixels(want, shot, 8 + 6 * 3, 8, 8 + 6 * 37 - 1, 15));
    // The left and right edges of the picture are the text mode's borders.
    EXPECT_TRUE(samePixels(want, shot, 0, 0, 7, 191));
    EXPECT_TRUE(samePixels(want, shot, 248, 0, 255, 191));
}

}  // namespace
