// Expected pictures for the video tests: a 256 x 192 frame of colour
// indices drawn from rectangles, compared with vscr pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "video/render.h"
#include "video/sprites.h"
#include "video/vdp.h"

struct Frame {
    int width, height;
    std::vector<uint8_t> pixels;

    explicit Frame(uint8_t fill, int w = 256, int h = 192) : width(w), height(h), pixels(w * h, fill) {}
    Frame& rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) pixels[j * width + i] = c;
        return *this;
    }
    Frame& dot(int x, int y, uint8_t c) { return rect(x, y, 1, 1, c); }
    uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};

// Compares a picture with the expected frame and names the first pixels
// that differ.
inline testing::AssertionResult samePicture(const Frame& want, const uint8_t* got) {
    int wrong = 0;
    std::string where;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            uint8_t g = got[y * want.width + x];
            if (g == want.at(x, y)) continue;
            if (++wrong <= 5)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" + std::to_string(g) +
                         " want " + std::to_string(want.at(x, y));
        }
    if (!wrong) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:" << where;
}

inline testing::AssertionResult sameFrame(const Frame& want) { return samePicture(want, vscr); }

// A machine after reset with the given registers 0-7.
inline void resetWith(std::initializer_list<uint8_t> regs) {
    resetVDP();
    chkfifth = 0x20;
    int r = 0;
    for (uint8_t v : regs) VDP[r++] = v;
}

inline void poke(uint16_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) VRAM[addr++ & 0x3FFF] = b;
}
