// Typing on the SVI keyboard: -type presses the keys through the keyboard
// matrix, the echo ROM reads the matrix and shows what it got.
#include <gtest/gtest.h>

#include <string>

#include "e2e/screenshot.h"

namespace {

// -type starts at frame 100 and takes 6 frames a character.
int framesToType(const std::string& text) { return 100 + 6 * static_cast<int>(text.size()) + 30; }

TEST(Typing, ReachesTheProgramThroughTheKeyboardMatrix) {
    const std::string line1 = "Hello, SVI-328!";
    const std::string line2 = "2+2=4 (ok?) \"x\" 'y' a_b <c> ;:[]{}/*&^%$#@ wraps";
    const std::string typed = line1 + "\\n" + line2;
    Picture shot;
    ASSERT_TRUE(shootRom("echo_keys", framesToType(typed), shot, typed));

    std::string rom = readFile(romPath("echo_keys"));
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Keys typed:", 15, 4);
    paintText(want, rom, 2, 0, line1, 15, 4);
    paintText(want, rom, 3, 0, line2.substr(0, 40), 15, 4);
    paintText(want, rom, 4, 0, line2.substr(40), 15, 4);
    // The cursor blinks after the last character: either a block or blank.
    int cx = 8 + 6 * static_cast<int>(line2.size() - 40), cy = 8 * 4;
    uint8_t cursor = shot.at(cx, cy);
    EXPECT_TRUE(cursor == 15 || cursor == 4) << int(cursor);
    want.box(cx, cy, cx + 5, cy + 7, cursor);
    EXPECT_TRUE(samePixels(want, shot));
}

TEST(Typing, CharactersTheKeyboardLacksAreSkipped) {
    Picture shot;
    ASSERT_TRUE(shootRom("echo_keys", framesToType("a~`b"), shot, "a~`b"));
    std::string rom = readFile(romPath("echo_keys"));
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Keys typed:", 15, 4);
    paintText(want, rom, 2, 0, "ab", 15, 4);
    want.box(20, 16, 25, 23, shot.at(20, 16));   // the cursor, row 2 column 2
    EXPECT_TRUE(samePixels(want, shot));
}

}  // namespace
