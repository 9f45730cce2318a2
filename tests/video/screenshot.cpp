// The screenshot writer: the bitmap's bytes, its palette, and a decode by
// ImageMagick as an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_svi.h"
#include "video/palette.h"
#include "video/render.h"
#include "video/screenshot.h"

namespace {

// Reads four bytes, lowest first: 36 C4 00 00 gives 0xC436 = 50230. Each char is made unsigned
// before widening, or a byte from 0x80 up could turn negative and fill the higher bits with ones.
// The last byte is widened to 32 unsigned bits so that its shift by 24 stays clear of a sign bit.
uint32_t le32(const std::string& f, size_t at) {
    return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 |
           static_cast<uint8_t>(f[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
}

// Every colour index 0-16 and a few beyond, in a picture whose rows differ.
std::vector<uint8_t> testPicture(int width, int height) {
    std::vector<uint8_t> p(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p[y * width + x] = static_cast<uint8_t>((x + 7 * y) % 20);
    return p;
}

// The file written for the 256 x 192 test picture; empty if none was.
std::string screenshotOf(const TempDir& dir) {
    std::vector<uint8_t> picture = testPicture(256, 192);
    // A failed write comes back as an empty string, which the callers' size checks then report.
    if (createBMP(dir.file("SVI000.BMP").c_str(), 256, 192, picture.data()) != 1) return "";
    return readFile(dir.file("SVI000.BMP"));
}

TEST(Screenshot, HeaderOfA256By192Picture) {
    TempDir dir;
    std::string f = screenshotOf(dir);
    ASSERT_EQ(f.size(), 50230u);
    // The file size is 54 header bytes + 256 palette entries of 4 bytes + 256 * 192 pixels =
    // 50230, and the pixels start at 54 + 1024 = 1078. The positive height marks the rows as
    // stored bottom-up.
    const unsigned char header[54] = {
        'B', 'M', 0x36, 0xC4, 0x00, 0x00,  0, 0, 0, 0,  0x36, 0x04, 0, 0,   // 50230, offset 1078
        40, 0, 0, 0,  0x00, 0x01, 0, 0,  0xC0, 0x00, 0, 0,                  // 40, 256, 192
        1, 0,  8, 0,  0, 0, 0, 0,  0x00, 0xC0, 0x00, 0x00,                  // planes, bits, none, 49152
        1, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
    };
    for (int i = 0; i < 54; ++i) EXPECT_EQ(static_cast<uint8_t>(f[i]), header[i]) << "byte " << i;
}

TEST(Screenshot, PaletteHoldsTheSetTwiceThenBlack) {
    TempDir dir;
    setPalette(1);
    std::string f = screenshotOf(dir);
    // Set 0 is restored before the first assertion, because a failing ASSERT leaves the test at
    // once and would hand set 1 to later tests.
    setPalette(0);
    ASSERT_EQ(f.size(), 50230u);
    // Blue is the lowest byte, so an entry reads as 0xRRGGBB.
    auto entry = [&](int i) { return le32(f, 54 + 4 * i); };   // blue, green, red, 0
    EXPECT_EQ(entry(0), 0u);
    EXPECT_EQ(entry(1), 0u);
    EXPECT_EQ(entry(4), 0x3501D1u);    // dark blue of set 1: red 53, green 1, blue 209
    EXPECT_EQ(entry(10), 0xCECE00u);   // dark yellow: 206, 206, 0
    EXPECT_EQ(entry(15), 0xFFFFFFu);
    // Indices 16 to 31 repeat the set, so entry 20 must equal entry 4.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entry(16 + i), entry(i)) << "entry " << 16 + i;
    for (int i = 32; i < 256; ++i) EXPECT_EQ(entry(i), 0u) << "entry " << i;
}

TEST(Screenshot, RowsAreStoredBottomUp) {
    TempDir dir;
    std::string f = screenshotOf(dir);
    ASSERT_EQ(f.size(), 50230u);
    // File row 0 holds picture row 191, whose first pixel is 7 * 191 % 20 = 17.
    for (int row = 0; row < 192; ++row)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(static_cast<uint8_t>(f[1078 + 256 * row + x]), (x + 7 * (191 - row)) % 20)
                << "file row " << row << " x " << x;
}

// The decoded RGB of each pixel: the set's colour for 0-15 and 16-31 and
// black beyond; index 16, the backdrop, is black whatever was on screen.
TEST(Screenshot, ImageMagickDecodesThePictureInTheSetsColours) {
    // The 3 x 2 picture makes the decoder step over row padding, which a width of 256 does not
    // need.
    struct { int width, height; } sizes[] = {{256, 192}, {3, 2}};
    for (auto s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        TempDir dir;
        std::string name = dir.file("D.BMP");
        std::vector<uint8_t> picture = testPicture(s.width, s.height);
        ASSERT_EQ(createBMP(name.c_str(), s.width, s.height, picture.data()), 1);
        std::string command = "/usr/bin/convert '" + name + "' -depth 8 rgb:- 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string rgb;
        char buffer[4096];
        // The output is raw bytes with zeros among them, so the count from fread sets the length,
        // not a terminator.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) rgb.append(buffer, n);
        ASSERT_EQ(pclose(pipe), 0);
        ASSERT_EQ(rgb.size(), 3u * s.width * s.height);
        const uint8_t set0[16][3] = {{0, 0, 0},       {0, 0, 0},      {32, 192, 32},  {96, 224, 96},
                                     {32, 32, 224},   {64, 96, 224},  {160, 32, 32},  {64, 192, 224},
                                     {224, 32, 32},   {224, 96, 96},  {192, 192, 32}, {192, 192, 128},
                                     {32, 128, 32},   {192, 64, 160}, {160, 160, 160}, {224, 224, 224}};
        for (int i = 0; i < s.width * s.height; ++i) {
            // Index 18, for example, wraps to colour 2 and must decode as 32, 192, 32. The table
            // holds set 0, so that set must be in use when the file is written.
            int index = picture[i];
            const uint8_t* want = set0[index % 16];
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(static_cast<uint8_t>(rgb[3 * i + k]), index < 32 ? want[k] : 0)
                    << "pixel " << i << " index " << index;
        }
    }
}

TEST(Screenshot, RowsOfOddWidthArePaddedToWholeWords) {
    TempDir dir;
    const uint8_t picture[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(createBMP(dir.file("O.BMP").c_str(), 3, 2, picture), 1);
    std::string f = readFile(dir.file("O.BMP"));
    // A row of 3 pixels takes 4 bytes, so two rows take 8, and both size fields count the padding.
    ASSERT_EQ(f.size(), 1078u + 8);
    EXPECT_EQ(le32(f, 2), 1078u + 8);
    EXPECT_EQ(le32(f, 34), 8u);
    // The bottom row 4, 5, 6 comes first. The explicit length 8 keeps the zero padding bytes in
    // the expected string.
    EXPECT_EQ(f.substr(1078), std::string("\4\5\6\0\1\2\3\0", 8));
}

TEST(Screenshot, ReplacesAnExistingFile) {
    TempDir dir;
    // The old file is longer than the new one, so a leftover tail would show in the size. The
    // count of 1 also rules out a stray temporary file.
    writeFile(dir.file("SVI000.BMP"), std::string(100000, 'x'));
    EXPECT_EQ(screenshotOf(dir).size(), 50230u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Screenshot, FailsQuietlyAndWritesNothing) {
    TempDir dir;
    std::vector<uint8_t> picture = testPicture(256, 192);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(createBMP(dir.file("NO/SUCH/FOLDER/S.BMP").c_str(), 256, 192, picture.data()), 0);
    // Here the folder exists and the pixels are valid, so the zero width or negative height alone
    // must cause the refusal, before a file appears.
    EXPECT_EQ(createBMP(dir.file("Z.BMP").c_str(), 0, 192, picture.data()), 0);
    EXPECT_EQ(createBMP(dir.file("Z.BMP").c_str(), 256, -1, picture.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

}  // namespace
