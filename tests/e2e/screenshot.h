// Screenshots as svi writes them (-snap): 8-bit bitmaps of 256 x 192
// colour indices, bottom row first.  An end-to-end test reads one back and
// compares it with the picture it expects, painted from what the test ROM
// documents at its top.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_svi.h"

constexpr int kShotWidth = 256;
constexpr int kShotHeight = 192;
constexpr size_t kShotPixels = 1078;   // offset of the pixel rows in the file

// Colour indices, top row first: 0-15 the VDP colours, 16 the backdrop entry.
struct Picture {
    std::vector<uint8_t> index = std::vector<uint8_t>(kShotWidth * kShotHeight);

    explicit Picture(uint8_t fill = 0) { index.assign(index.size(), fill); }
    uint8_t at(int x, int y) const { return index[y * kShotWidth + x]; }
    // Paints x0..x1, y0..y1 (both ends included).
    Picture& box(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) index[y * kShotWidth + x] = c;
        return *this;
    }
};

inline uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// Reads the screenshot at path into shot; fails on anything but an 8-bit
// 256 x 192 bitmap with its pixels at kShotPixels.
inline testing::AssertionResult readShot(const std::string& path, Picture& shot) {
    std::string file = readFile(path);
    if (file.size() != kShotPixels + kShotWidth * kShotHeight || file.compare(0, 2, "BM") != 0)
        return testing::AssertionFailure() << path << ": not a 256 x 192 screenshot (" << file.size() << " bytes)";
    if (le32(file, 10) != kShotPixels || le32(file, 18) != kShotWidth || le32(file, 22) != kShotHeight ||
        static_cast<uint8_t>(file[28]) != 8)
        return testing::AssertionFailure() << path << ": unexpected bitmap header";
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x)
            shot.index[y * kShotWidth + x] =
                static_cast<uint8_t>(file[kShotPixels + (kShotHeight - 1 - y) * kShotWidth + x]);
    return testing::AssertionSuccess();
}

// Compares the pixels x0..x1, y0..y1 (all of them unless given) and names
// the first few that differ.
inline testing::AssertionResult samePixels(const Picture& want, const Picture& got, int x0 = 0, int y0 = 0,
                                           int x1 = kShotWidth - 1, int y1 = kShotHeight - 1) {
    int wrong = 0;
    std::string first;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (want.at(x, y) == got.at(x, y)) continue;
            if (++wrong <= 6)
                first += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                         std::to_string(got.at(x, y)) + ", not " + std::to_string(want.at(x, y)) + ";";
        }
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:" << first;
}

// The project's font as the ROM image holds it: character c at
// kFontAddress + 8 * (c - 0x20), eight lines, bit 7 the leftmost pixel.
constexpr size_t kFontAddress = 0x7000;

// Paints text in 40-column text mode from character cell (row, col), in
// colour fg on bg, with the glyphs of the ROM image rom.
inline void paintText(Picture& p, const std::string& rom, int row, int col, const std::string& text, uint8_t fg,
                      uint8_t bg) {
    for (unsigned char c : text) {
        for (int line = 0; line < 8; ++line) {
            uint8_t bits = static_cast<uint8_t>(rom.at(kFontAddress + 8 * (c - 0x20) + line));
            for (int i = 0; i < 6; ++i)
                p.box(8 + 6 * col + i, 8 * row + line, 8 + 6 * col + i, 8 * row + line, bits >> (7 - i) & 1 ? fg : bg);
        }
        ++col;
    }
}

// The empty text screen: background bg, side borders in the backdrop entry.
inline Picture textScreen(uint8_t bg) {
    Picture p(bg);
    p.box(0, 0, 7, kShotHeight - 1, 16).box(248, 0, 255, kShotHeight - 1, 16);
    return p;
}

// Runs build/svi headless on the test ROM for frames frames, typing text
// (if any), with the options in more, and reads the screenshot of the last
// frame into shot.
inline testing::AssertionResult shootRom(const std::string& rom, int frames, Picture& shot,
                                         const std::string& text = "", const std::vector<std::string>& more = {}) {
    TempDir dir;
    std::vector<std::string> args = {"-rom",   romPath(rom),           "-sound", "0",
                                      "-speed", "0",                    "-frames", std::to_string(frames),
                                      "-snap",  dir.file("SHOT.BMP")};
    args.insert(args.end(), more.begin(), more.end());
    if (!text.empty()) {
        args.push_back("-type");
        args.push_back(text);
    }
    SviRun run = runSvi(args, "x", dir.path());
    if (run.status != 0) return testing::AssertionFailure() << "svi ended with " << run.status << ":\n" << run.output;
    return readShot(dir.file("SHOT.BMP"), shot);
}
