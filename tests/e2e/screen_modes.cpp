// The four screen modes as a user sees them: each test ROM draws a small
// known picture, svi runs it headless and writes the last frame, and every
// pixel of the screenshot must be what the ROM's header describes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/screenshot.h"

namespace {

constexpr int kFrames = 60;   // the ROMs have drawn their picture long before

struct ModeCase {
    const char* rom;
    std::function<Picture(const std::string& romImage)> expected;
};

Picture textPicture(const std::string& rom) {
    Picture p = textScreen(4);
    p.box(8, 0, 13, 7, 15);                       // character 1, bits 1-0 hidden: x 14 stays 4
    for (int x = 242; x <= 246; x += 2) p.box(x, 0, x, 7, 15);   // character 2, 0xA8
    for (int l = 0; l < 6; ++l) p.box(8 + l, 184 + l, 8 + l, 184 + l, 15);   // character 3
    p.box(8, 190, 13, 191, 15);
    paintText(p, rom, 2, 1, "TEXT MODE 40x24", 15, 4);   // character 4 (0x03) shows nothing
    return p;
}

Picture graphicsIPicture(const std::string&) {
    Picture p(5);                                  // transparent cells: the backdrop's own number
    p.box(0, 0, 3, 7, 10).box(4, 0, 7, 7, 1);
    p.box(248, 184, 251, 191, 10).box(252, 184, 255, 191, 1);
    for (int y = 40; y < 48; y += 2) p.box(80, y, 87, y, 7);
    p.box(128, 96, 131, 103, 13);
    p.box(100, 50, 107, 57, 9);                    // sprite 0
    p.box(200, 0, 207, 7, 15).box(201, 1, 206, 6, 5);   // sprite 1, hollow
    return p;
}

Picture graphicsIIPicture(const std::string&) {
    Picture p(16);                                 // transparent: index 16
    for (int l = 0; l < 8; ++l) p.box(0, l, 3, l, static_cast<uint8_t>(l + 2)).box(4, l, 7, l, 15);
    for (int x = 40; x < 48; ++x) p.box(x, 64, x, 71, x % 2 ? 11 : 6);
    p.box(252, 128, 255, 135, 13);
    p.box(248, 184, 255, 191, 14).box(248, 184, 248, 191, 3).box(255, 184, 255, 191, 3);
    p.box(64, 96, 79, 111, 8);                     // sprite 0
    p.box(200, 40, 215, 55, 15).box(201, 41, 214, 54, 16);   // sprite 1, an outline
    return p;
}

Picture multicolourPicture(const std::string&) {
    Picture p(16);
    for (int c = 1; c < 16; ++c) p.box(4 * (c - 1), 0, 4 * c - 1, 3, static_cast<uint8_t>(c));
    p.box(128, 76, 131, 79, 9).box(132, 76, 135, 79, 12);
    p.box(248, 188, 251, 191, 2).box(252, 188, 255, 191, 15);
    p.box(120, 100, 135, 115, 11);                 // sprite 0, magnified
    p.box(0, 0, 1, 1, 6);                          // sprite 1, one pixel magnified
    return p;
}

class ScreenMode : public testing::TestWithParam<ModeCase> {};

TEST_P(ScreenMode, ScreenshotShowsTheDocumentedPicture) {
    Picture shot;
    ASSERT_TRUE(shootRom(GetParam().rom, kFrames, shot));
    EXPECT_TRUE(samePixels(GetParam().expected(readFile(romPath(GetParam().rom))), shot));
}

INSTANTIATE_TEST_SUITE_P(, ScreenMode,
                         testing::Values(ModeCase{"screen_text", textPicture}, ModeCase{"screen_g1", graphicsIPicture},
                                         ModeCase{"screen_g2", graphicsIIPicture},
                                         ModeCase{"screen_mc", multicolourPicture}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.rom); });

}  // namespace
