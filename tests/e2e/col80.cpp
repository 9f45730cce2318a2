// The 80-column card as a user sees it: svi -col80 1 runs roms/col80.asm
// (the CP/M driver's steps) headless and writes the card's picture, which
// must be pixel for pixel what the program wrote, in the character ROM
// given with -font80 or in svi's own font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screenshot.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/font80.h"

namespace {

constexpr int kWidth = 640, kHeight = 192;   // 80 x 24 cells of 8 x 8
constexpr int kFrames = 20;

// The cells roms/col80.asm documents.
std::vector<uint8_t> programCells() {
    std::vector<uint8_t> cells(80 * 24, 0x00);
    const std::string hello = "HELLO 80";
    for (size_t c = 0; c < hello.size(); ++c) {
        cells[c] = static_cast<uint8_t>(hello[c] - 0x20);
        cells[80 + c] = static_cast<uint8_t>(hello[c] - 0x20 + 0x60);
    }
    for (int c = 0; c < 64; ++c) cells[160 + c] = static_cast<uint8_t>(0xC0 + c);
    cells[23 * 80 + 79] = 0x21;
    return cells;
}

// The picture of those cells in a font (16 bytes per code), with the
// steady cursor on lines 0-7 of row 3, column 5.
std::vector<uint8_t> expectedPicture(const std::string& font) {
    std::vector<uint8_t> cells = programCells(), picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int cell = (y / 8) * 80 + x / 8;
            uint8_t bits = static_cast<uint8_t>(font[cells[cell] * 16 + y % 8]);
            if (cell == 3 * 80 + 5) bits ^= 0xFF;
            picture[y * kWidth + x] = bits >> (7 - x % 8) & 1 ? kCol80Lit : kCol80Dark;
        }
    return picture;
}

// An 8-bit bitmap of width x height, top row first; empty when it is not one.
std::vector<uint8_t> readBitmap(const std::string& path, int width, int height) {
    std::string file = readFile(path);
    if (file.size() != kShotPixels + static_cast<size_t>(width * height) || le32(file, 18) != unsigned(width) ||
        le32(file, 22) != unsigned(height) || static_cast<uint8_t>(file[28]) != 8)
        return {};
    std::vector<uint8_t> pixels(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = static_cast<uint8_t>(file[kShotPixels + (height - 1 - y) * width + x]);
    return pixels;
}

testing::AssertionResult samePicture(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    if (got.size() != want.size()) return testing::AssertionFailure() << "not a 640 x 192 bitmap";
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i])
            return testing::AssertionFailure() << "pixel (" << i % kWidth << "," << i / kWidth << ") is "
                                               << int(got[i]) << ", not " << int(want[i]);
    return testing::AssertionSuccess();
}

SviRun runCard(const TempDir& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"-rom",   romPath("col80"), "-sound",  "0", "-speed", "0",
                                      "-frames", std::to_string(kFrames), "-col80", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runSvi(args, "x", dir.path());
}

// A character ROM of known patterns: every code's lines differ from every
// other's.
std::string patternFont() {
    std::string font(kFont80Size, '\0');
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < 16; ++line) font[code * 16 + line] = static_cast<char>(code ^ (line * 0x1D + 0x5A));
    return font;
}

TEST(Col80Screen, PictureInTheGivenCharacterROM) {
    TempDir dir;
    writeFile(dir.file("CARD.ROM"), patternFont());
    SviRun run = runCard(dir, {"-font80", "card", "-snap80", dir.file("S80.BMP"), "-snap", dir.file("SHOT.BMP")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(samePicture(expectedPicture(patternFont()), readBitmap(dir.file("S80.BMP"), kWidth, kHeight)));
    Picture shot;
    EXPECT_TRUE(readShot(dir.file("SHOT.BMP"), shot)) << "-snap takes the video chip's picture shown";
}

TEST(Col80Screen, PictureInTheOwnFontAndShownWithView80) {
    TempDir dir;
    SviRun run = runCard(dir, {"-view", "80", "-snap", dir.file("SHOT.BMP")});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string own(ownFont80.begin(), ownFont80.end());
    EXPECT_TRUE(samePicture(expectedPicture(own), readBitmap(dir.file("SHOT.BMP"), kWidth, kHeight)))
        << "-snap takes the 80-column picture shown";
}

TEST(Col80Screen, ShortOrMissingCharacterROMIsRefusedByName) {
    TempDir dir;
    writeFile(dir.file("SHORT.ROM"), std::string(4095, 'x'));
    SviRun run = runCard(dir, {"-font80", "short.rom"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("SHORT.ROM: too short: 4095 bytes, 4096 needed"), std::string::npos)
        << run.output;
    run = runCard(dir, {"-font80", "none.rom"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Loading 80-column font... FAILED"), std::string::npos) << run.output;
}

}  // namespace
