// The frame renderer.  Each cell line is eight pixels from one pattern byte
// and two colours, built as one 64-bit word and stored at once (put8).
#include "video/render.h"

#include <cstring>

#include "video/display.h"
#include "video/palette.h"
#include "video/pixels.h"
#include "video/sprites.h"
#include "video/vdp.h"

namespace {

// A colour nibble, 0 (transparent) shown as `transparent`.
inline uint8_t opaque(uint8_t c, uint8_t transparent) { return c ? c : transparent; }

uint8_t* row(int y) { return vscr + kScreenWidth * y; }

}  // namespace

void blankScreen() { std::memset(vscr, kBackdrop, sizeof vscr); }

// 40 columns of 6 pixels from x = 8; the two low bits of every pattern byte
// are not shown.  Each cell is stored as 8 pixels and the next cell
// overwrites the extra two; the last cell's spill-over is covered by the
// right border.
void screen0() {
    uint8_t bg = VDP[7] & 0x0F;
    uint8_t fg = opaque(VDP[7] >> 4, bg);
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    uint16_t patGen = (VDP[4] & 7) * 0x800;
    for (int r = 0; r < 24; ++r) {
        const uint8_t* names = VRAM + nameTbl + 40 * r;
        for (int l = 0; l < 8; ++l) {
            uint8_t* line = row(8 * r + l);
            for (int c = 0; c < 40; ++c) put8(line + 8 + 6 * c, VRAM[patGen + 8 * names[c] + l], fg, bg);
            std::memset(line, kBackdrop, 8);
            std::memset(line + 248, kBackdrop, 8);
        }
    }
}

// Three 2 KB blocks of patterns and colours, one per third of the screen;
// only bit 7 of register 3 and bit 2 of register 4 choose the tables.
void screen1() {
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    uint16_t colTbl = (VDP[3] & 0x80) * 0x40;
    uint16_t patGen = (VDP[4] & 0x04) * 0x800;
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 32; ++c) {
            uint16_t offset = 2048 * (r >> 3) + 8 * VRAM[nameTbl + 32 * r + c];
            const uint8_t* pattern = VRAM + patGen + offset;
            const uint8_t* colour = VRAM + colTbl + offset;
            uint8_t* cell = row(8 * r) + 8 * c;
            for (int l = 0; l < 8; ++l) {
                uint8_t fg = opaque(colour[l] >> 4, kBackdrop);
                uint8_t bg = opaque(colour[l] & 0x0F, kBackdrop);
                put8(cell + kScreenWidth * l, pattern[l], fg, bg);
            }
        }
    }
}

// The colours are read from 0x0000-0x05FF in address order: eight bytes per
// column of a 32-line band, one byte for each 4-line step down, the high
// nibble on the left.  This is the chip's own picture with the pattern
// generator at 0 and the name table holding the usual 32 * (row / 4) + column.
void screen2() {
    for (int b = 0; b < 6; ++b)
        for (int c = 0; c < 32; ++c)
            for (int k = 0; k < 8; ++k) {
                uint8_t colour = VRAM[256 * b + 8 * c + k];
                uint8_t left = opaque(colour >> 4, kBackdrop);
                uint8_t right = opaque(colour & 0x0F, kBackdrop);
                uint8_t* block = row(32 * b + 4 * k) + 8 * c;
                for (int y = 0; y < 4; ++y) put8(block + kScreenWidth * y, 0xF0, left, right);
            }
}

// One colour byte per group of eight names; a transparent colour shows the
// backdrop, stored as its own colour number.
void screen3() {
    uint8_t bg = VDP[7] & 0x0F;
    uint16_t colTbl = VDP[3] * 0x40;
    uint16_t patGen = (VDP[4] & 7) * 0x800;
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c) {
            uint8_t name = VRAM[nameTbl + 32 * r + c];
            uint8_t colour = VRAM[colTbl + (name >> 3)];
            uint8_t fore = opaque(colour >> 4, bg);
            uint8_t back = opaque(colour & 0x0F, bg);
            const uint8_t* pattern = VRAM + patGen + 8 * name;
            uint8_t* cell = row(8 * r) + 8 * c;
            for (int l = 0; l < 8; ++l) put8(cell + kScreenWidth * l, pattern[l], fore, back);
        }
}

namespace {

enum class Screen { Blank, Text, GraphicsI, GraphicsII, Multicolour };

// The screen the registers choose; two or three mode bits give no picture.
Screen screenShown() {
    if (!(VDP[1] & 0x40)) return Screen::Blank;
    switch ((VDP[1] & 0x18) | (VDP[0] & 0x02)) {
        case 0x10: return Screen::Text;
        case 0x02: return Screen::GraphicsII;
        case 0x08: return Screen::Multicolour;
        case 0x00: return Screen::GraphicsI;
        default: return Screen::Blank;
    }
}

}  // namespace

void updateVideo() {
    setColor(kBackdrop, paletteColor(VDP[7]));
    switch (screenShown()) {
        case Screen::Blank: blankScreen(); break;
        case Screen::Text: screen0(); break;
        case Screen::GraphicsII: screen1(); putSprites(); break;
        case Screen::Multicolour: screen2(); putSprites(); break;
        case Screen::GraphicsI: screen3(); putSprites(); break;
    }
    flipScreen();
}

// Text mode and a blank screen show no sprites and leave their status as
// it was, as updateVideo does.
void updateSpriteStatus() {
    const Screen s = screenShown();
    if (s != Screen::Blank && s != Screen::Text) spriteStatus();
}
