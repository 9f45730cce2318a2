// The frame renderer.  Each cell line is eight pixels from one pattern byte
// and two colours, built as one 64-bit word and stored at once (put8).
#include "video/render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "video/display.h"
#include "video/palette.h"
#include "video/pixels.h"
#include "video/sprites.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// A colour nibble, 0 (transparent) shown as `transparent`.
inline uint8_t opaque(uint8_t c, uint8_t transparent) { return c ? c : transparent; }

uint8_t* row(int y) { return vscr + kScreenWidth * y; }

}  // namespace

void blankScreen(int first, int last) { std::memset(row(first), kBackdrop, kScreenWidth * (last - first)); }

// 40 columns of 6 pixels from x = 8; the two low bits of every pattern byte
// are not shown.  Each cell is stored as 8 pixels and the next cell
// overwrites the extra two; the last cell's spill-over is covered by the
// right border.
void screen0(int first, int last) {
    uint8_t bg = VDP[7] & 0x0F;
    uint8_t fg = opaque(VDP[7] >> 4, bg);
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    uint16_t patGen = (VDP[4] & 7) * 0x800;
    for (int y = first; y < last; ++y) {
        const uint8_t* names = VRAM + nameTbl + 40 * (y >> 3);
        const int l = y & 7;
        uint8_t* line = row(y);
        for (int c = 0; c < 40; ++c) put8(line + 8 + 6 * c, VRAM[patGen + 8 * names[c] + l], fg, bg);
        std::memset(line, kBackdrop, 8);
        std::memset(line + 248, kBackdrop, 8);
    }
}

namespace {

// The cell rows that lines first to last - 1 cross, each with the lines of
// it to draw (l0 to l1 - 1 of its 8 or 4).  A whole cell row gets its
// bounds as constants, so that its loops are unrolled as before.
template <int Height, class F>
void cellRows(int first, int last, F draw) {
    for (int r = first / Height; r * Height < last; ++r) {
        const int l0 = std::max(first - Height * r, 0), l1 = std::min(last - Height * r, Height);
        if (l0 == 0 && l1 == Height) draw(r, std::integral_constant<int, 0>{}, std::integral_constant<int, Height>{});
        else draw(r, l0, l1);
    }
}

}  // namespace

// Three 2 KB blocks of patterns and colours, one per third of the screen;
// only bit 7 of register 3 and bit 2 of register 4 choose the tables.
void screen1(int first, int last) {
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    uint16_t colTbl = (VDP[3] & 0x80) * 0x40;
    uint16_t patGen = (VDP[4] & 0x04) * 0x800;
    cellRows<8>(first, last, [&](int r, auto l0, auto l1) {
        for (int c = 0; c < 32; ++c) {
            uint16_t offset = 2048 * (r >> 3) + 8 * VRAM[nameTbl + 32 * r + c];
            const uint8_t* pattern = VRAM + patGen + offset;
            const uint8_t* colour = VRAM + colTbl + offset;
            uint8_t* cell = row(8 * r) + 8 * c;
            for (int l = l0; l < l1; ++l) {
                uint8_t fg = opaque(colour[l] >> 4, kBackdrop);
                uint8_t bg = opaque(colour[l] & 0x0F, kBackdrop);
                put8(cell + kScreenWidth * l, pattern[l], fg, bg);
            }
        }
    });
}

// The colours are read from 0x0000-0x05FF in address order: eight bytes per
// column of a 32-line band, one byte for each 4-line step down, the high
// nibble on the left.  This is the chip's own picture with the pattern
// generator at 0 and the name table holding the usual 32 * (row / 4) + column.
void screen2(int first, int last) {
    cellRows<4>(first, last, [&](int q, auto y0, auto y1) {
        const int b = q >> 3, k = q & 7;
        for (int c = 0; c < 32; ++c) {
            uint8_t colour = VRAM[256 * b + 8 * c + k];
            uint8_t left = opaque(colour >> 4, kBackdrop);
            uint8_t right = opaque(colour & 0x0F, kBackdrop);
            uint8_t* block = row(4 * q) + 8 * c;
            for (int y = y0; y < y1; ++y) put8(block + kScreenWidth * y, 0xF0, left, right);
        }
    });
}

// One colour byte per group of eight names; a transparent colour shows the
// backdrop, stored as its own colour number.
void screen3(int first, int last) {
    uint8_t bg = VDP[7] & 0x0F;
    uint16_t colTbl = VDP[3] * 0x40;
    uint16_t patGen = (VDP[4] & 7) * 0x800;
    uint16_t nameTbl = (VDP[2] & 0x0F) * 0x400;
    cellRows<8>(first, last, [&](int r, auto l0, auto l1) {
        for (int c = 0; c < 32; ++c) {
            uint8_t name = VRAM[nameTbl + 32 * r + c];
            uint8_t colour = VRAM[colTbl + (name >> 3)];
            uint8_t fore = opaque(colour >> 4, bg);
            uint8_t back = opaque(colour & 0x0F, bg);
            const uint8_t* pattern = VRAM + patGen + 8 * name;
            uint8_t* cell = row(8 * r) + 8 * c;
            for (int l = l0; l < l1; ++l) put8(cell + kScreenWidth * l, pattern[l], fore, back);
        }
    });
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

namespace {

bool showsSprites(Screen s) { return s != Screen::Blank && s != Screen::Text; }

// Lines first to last - 1 of the picture from the chip as it is now.
void drawRows(int first, int last) {
    const Screen s = screenShown();
    switch (s) {
        case Screen::Blank: blankScreen(first, last); break;
        case Screen::Text: screen0(first, last); break;
        case Screen::GraphicsII: screen1(first, last); break;
        case Screen::Multicolour: screen2(first, last); break;
        case Screen::GraphicsI: screen3(first, last); break;
    }
    if (showsSprites(s)) putSpriteRows(first, last);
}

// ---- The beam (-chips 1) -------------------------------------------------------
// The frame's 313 lines begin every kChipLineTStates T-states from the
// frame's start: first the bottom border under the last picture, the
// blanking and the top border (kFirstActive lines), then the 192 lines of
// the picture.

constexpr int kFrameLines = kChipLines;                     // 313
constexpr int kFirstActive = kFrameLines - kScreenHeight;   // 121
constexpr uint32_t kLineTStates = kChipLineTStates;        // 228

// The frame the beam is drawing.
struct Beam {
    int lines = 0;     // lines begun so far whose backdrop is noted
    int drawn = 0;     // picture lines drawn into vscr
    int counted = 0;   // picture lines whose sprites are in the status bits (>= drawn)
    bool statusCleared = false;   // the frame's first sprite line has cleared the bits
    uint8_t backdrop[kFrameLines];   // register 7's low nibble as each line began
};
Beam beam;

// The last frame the beam finished: vscr holds its lines up to staleFrom,
// drawn as the beam reached them; the chip has not changed since, so the
// rest is drawn from it as it is.
struct Finished {
    bool valid = false;   // false after a reset or a state: every line from the chip as it is
    int staleFrom = 0;
    uint8_t backdrop[kFrameLines];
};
Finished finished;

// The lines, and the picture lines, the beam has begun by frame T t.
int linesBegun(uint32_t t) { return static_cast<int>(std::min<uint32_t>(t / kLineTStates + 1, kFrameLines)); }
int pictureLines(int lines) { return std::clamp(lines - kFirstActive, 0, kScreenHeight); }

// At the frame's first sprite line the status bits start afresh (the
// frame interrupt's routine has read those of the frame before).
void startStatus(Screen s) {
    if (beam.statusCleared || !showsSprites(s)) return;
    beam.statusCleared = true;
    sprcoll = 0;
    spr5th = 0;
}

void noteLines(int lines) {
    if (lines <= beam.lines) return;
    std::memset(beam.backdrop + beam.lines, VDP[7] & 0x0F, static_cast<size_t>(lines - beam.lines));
    beam.lines = lines;
}

// Picture lines counted in the status up to `to`.
void countTo(int to) {
    if (to <= beam.counted) return;
    const Screen s = screenShown();
    startStatus(s);
    if (showsSprites(s)) spriteStatusRows(beam.counted, to);
    beam.counted = to;
}

// Lines drawn up to `to`; those already counted leave the status bits as
// they are (a status read may have cleared them since).
void drawTo(int to) {
    if (to <= beam.drawn) return;
    const int counted = std::min(beam.counted, to);
    if (counted > beam.drawn) {
        const uint8_t collision = sprcoll, fifth = spr5th, fifthNumber = spr5thno;
        drawRows(beam.drawn, counted);
        sprcoll = collision;
        spr5th = fifth;
        spr5thno = fifthNumber;
    }
    if (to > counted) {
        startStatus(screenShown());
        drawRows(counted, to);
    }
    beam.drawn = to;
    beam.counted = std::max(beam.counted, to);
}

// Where the next line begins, from which the ports call again.
void setDue() {
    const uint32_t next = beam.lines >= kFrameLines ? UINT32_MAX : beam.lines * kLineTStates;
    beamStatusDue = next;
    beamWriteDue = beam.drawn < pictureLines(beam.lines) ? 0 : next;
}

}  // namespace

uint32_t beamWriteDue, beamStatusDue;

void beamBeforeWrite() {
    const int lines = linesBegun(vdpClock());
    noteLines(lines);
    drawTo(pictureLines(lines));
    setDue();
}

void beamBeforeStatus() {
    const int lines = linesBegun(vdpClock());
    noteLines(lines);
    countTo(pictureLines(lines));
    setDue();
}

void endFrameLines(bool drawn) {
    noteLines(kFrameLines);
    if (drawn) drawTo(kScreenHeight);
    else countTo(kScreenHeight);
    finished.valid = true;
    finished.staleFrom = beam.drawn;
    std::memcpy(finished.backdrop, beam.backdrop, sizeof finished.backdrop);
    beam = Beam{};
    beamWriteDue = beamStatusDue = 0;
}

void resetBeam() {
    beam = Beam{};
    beamWriteDue = beamStatusDue = 0;
    finished.valid = false;
}

namespace {

// The picture of the last finished frame, its border line by line.  A
// line whose backdrop is the one register 7 holds now keeps index 16,
// whose colour follows the register, as in the frame-timed picture; any
// other shows its own colour number.
void presentLines() {
    const uint8_t collision = sprcoll, fifth = spr5th, fifthNumber = spr5thno;
    if (!finished.valid) {
        std::memset(finished.backdrop, VDP[7] & 0x0F, sizeof finished.backdrop);
        finished.staleFrom = 0;
        finished.valid = true;
    }
    if (finished.staleFrom < kScreenHeight) drawRows(finished.staleFrom, kScreenHeight);
    finished.staleFrom = kScreenHeight;
    sprcoll = collision;
    spr5th = fifth;
    spr5thno = fifthNumber;

    setColor(kBackdrop, paletteColor(VDP[7]));
    const uint8_t now = VDP[7] & 0x0F;
    auto shown = [now](uint8_t c) { return c == now ? kBackdrop : c; };
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t c = finished.backdrop[kFirstActive + y];
        if (c == now) continue;
        uint8_t* line = row(y);
        for (int x = 0; x < kScreenWidth; ++x)
            if (line[x] == kBackdrop) line[x] = c;
    }
    uint8_t border[kBorderLinesAround + kScreenHeight + kBorderLinesAround];
    for (int i = 0; i < kBorderLinesAround; ++i) {
        border[i] = shown(finished.backdrop[kFirstActive - kBorderLinesAround + i]);
        border[kBorderLinesAround + kScreenHeight + i] = shown(finished.backdrop[i]);
    }
    for (int y = 0; y < kScreenHeight; ++y) border[kBorderLinesAround + y] = shown(finished.backdrop[kFirstActive + y]);
    flipScreenBordered(border);
}

}  // namespace

void updateVideo() {
    if (vdpExact) return presentLines();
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
