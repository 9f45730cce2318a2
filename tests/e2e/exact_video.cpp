// The video chip line by line (-chips 1): test ROMs change it while the
// picture is drawn (roms/split_*.asm, roms/sprite_poll.asm) and the
// screenshot shows each line as the chip was when the beam reached it;
// programs that change nothing within a frame show the same picture as
// with the frame-timed chip (-chips 0).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/screenshot.h"

namespace {

constexpr int kFrames = 60;   // the ROMs have set up their screen long before

std::vector<std::string> modes(const std::string& cpu, const std::string& chips) {
    return {"-cpu", cpu, "-chips", chips, "-sprite", "1"};
}

// The first row whose pixel at x = 128 is not the top row's.
int splitRow(const Picture& p) {
    for (int y = 1; y < kShotHeight; ++y)
        if (p.at(128, y) != p.at(128, 0)) return y;
    return kShotHeight;
}

// The two backdrop splits, 180 and 228 lines after the interrupt, with
// the display off: dark red (6) above, the backdrop entry (16, register
// 7's colour as the frame ends) below.  With -cpu 1 the delay loop is one
// line a round and the split lands on picture line delay - 120; the
// frame-timed chip draws all of it from register 7 at the frame's end.
TEST(ExactVideo, BackdropSplitLandsOnTheLineTheTimingGives) {
    struct Case {
        const char* rom;
        const char* chips;
        int split;
    };
    for (const Case& c : {Case{"split_backdrop_60", "1", 60}, Case{"split_backdrop_108", "1", 108},
                          Case{"split_backdrop_60", "0", 0}, Case{"split_backdrop_108", "0", 0}}) {
        Picture shot;
        ASSERT_TRUE(shootRom(c.rom, kFrames, shot, "", modes("1", c.chips)));
        Picture want(16);
        if (c.split) want.box(0, 0, kShotWidth - 1, c.split - 1, 6);
        EXPECT_TRUE(samePixels(want, shot)) << c.rom << " -chips " << c.chips;
    }
}

// The two delays differ by 48 rounds of the loop.  With -cpu 1 a round is
// a line of 228 T-states, so the split moves by 48 lines exactly; with
// -cpu 0 a round costs 54 machine cycles, which the chip sees scaled from
// the frame's 16550 to its 71364 T-states: 48 * 54 * 71364 / 16550 / 228 =
// 49.02 lines, so the two splits lie 49 or 50 lines apart.
TEST(ExactVideo, BackdropSplitMovesByTheDelaysDifference) {
    for (const char* cpu : {"0", "1"}) {
        Picture early, late;
        ASSERT_TRUE(shootRom("split_backdrop_60", kFrames, early, "", modes(cpu, "1")));
        ASSERT_TRUE(shootRom("split_backdrop_108", kFrames, late, "", modes(cpu, "1")));
        const int moved = splitRow(late) - splitRow(early);
        if (std::string(cpu) == "1") {
            EXPECT_EQ(moved, 48);
        } else {
            const double lines = 48.0 * 54 * 71364 / 16550 / 228;
            EXPECT_TRUE(moved == static_cast<int>(std::floor(lines)) || moved == static_cast<int>(std::ceil(lines)))
                << moved << " lines, not " << lines;
        }
    }
}

// Register 2 moves the name table from 0x1800 (solid patterns, white) to
// 0x1C00 (empty ones, dark blue) before picture line 100, after the fourth
// line of cell row 12.
TEST(ExactVideo, NameTableChangedAtMidScreenShowsBothTables) {
    for (const char* chips : {"1", "0"}) {
        Picture shot;
        ASSERT_TRUE(shootRom("split_names", kFrames, shot, "", modes("1", chips)));
        Picture want(4);
        if (std::string(chips) == "1") want.box(0, 0, kShotWidth - 1, 99, 15);
        EXPECT_TRUE(samePixels(want, shot)) << "-chips " << chips;
    }
}

// The status polled during the picture: the fifth-sprite flag (sprite 4 on
// lines 100-107) and the collision (lines 150-157) are seen only once the
// beam has reached those lines, each turning the backdrop from the next
// line on: black to line 100, the fifth sprite's number (4) to line 150,
// magenta below.  In both processor modes: a poll round is well within a
// line in either.
TEST(ExactVideo, SpriteStatusPolledMidFrameIsSetOnTheLineWhereItHappens) {
    Picture want(1);
    want.box(0, 101, kShotWidth - 1, 150, 4).box(0, 151, kShotWidth - 1, kShotHeight - 1, 13);
    for (int x : {0, 20, 40, 60}) want.box(x, 100, x + 7, 107, 15);   // sprite 4, the fifth, not shown
    want.box(208, 150, 211, 157, 11).box(200, 150, 207, 157, 9);       // sprite 5 over sprite 6
    for (const char* cpu : {"0", "1"}) {
        Picture shot;
        ASSERT_TRUE(shootRom("sprite_poll", kFrames, shot, "", modes(cpu, "1")));
        EXPECT_TRUE(samePixels(want, shot)) << "-cpu " << cpu;
    }
}

// Programs that change nothing while the picture is drawn: the same
// screenshot with either chip timing, in either processor mode.
TEST(ExactVideo, FrameThatChangesNothingWithinShowsTheFrameTimedPicture) {
    for (const char* rom : {"screen_text", "screen_g1", "screen_g2", "screen_mc", "demo", "busy"})
        for (const char* cpu : {"0", "1"}) {
            Picture frameTimed, lineTimed;
            const std::vector<std::string> chips0 = {"-cpu", cpu, "-chips", "0"}, chips1 = {"-cpu", cpu, "-chips", "1"};
            ASSERT_TRUE(shootRom(rom, 300, frameTimed, "", chips0));
            ASSERT_TRUE(shootRom(rom, 300, lineTimed, "", chips1));
            EXPECT_TRUE(samePixels(frameTimed, lineTimed)) << rom << " -cpu " << cpu;
        }
}

}  // namespace
