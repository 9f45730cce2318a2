// The sprite renderer.
#include "video/sprites.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "video/pixels.h"
#include "video/vdp.h"

uint8_t sprscr[kScreenWidth * kScreenHeight];
uint8_t linecnt[kScreenHeight];
uint8_t curspr;
uint8_t maxline;
int16_t chkfifth = 0x20;
const uint8_t duptable[16] = {
    0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F, 0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF,
};

namespace {

constexpr uint8_t kEndMark = 0xD0;   // a Y of 0xD0 ends the attribute table
constexpr uint8_t kEarlyClock = 0x80;
constexpr uint8_t kSIZE = 0x02;      // register 1: 16 x 16 sprites
constexpr uint8_t kMAG = 0x01;       // register 1: magnified sprites

// The screen lines a pass works on, first to last - 1: the whole frame, or
// the lines the beam drew from one state of the chip (-chips 1).
int clipTop = 0, clipBottom = kScreenHeight;
// The first piece a pass dropped at the limit, top line first, then the
// lowest sprite: line * 32 + sprite.
unsigned firstDrop;

void dropped(int y) {
    spr5th = 1;
    spr5thno = curspr;
    firstDrop = std::min(firstDrop, static_cast<unsigned>(y) << 5 | curspr);
}

// Pixel x of line y for a sprite of this colour.  A pixel an earlier
// sprite owns is a collision; an earlier sprite of a visible colour keeps
// it, one of colour 0 (which owns pixels but draws nothing) gives it up.
inline void drawPixel(int x, int y, uint8_t color) {
    uint8_t& owner = sprscr[kScreenWidth * y + x];
    if (owner) {
        sprcoll = 1;
        if (owner != 1) return;
    }
    owner = color + 1;
    if (color) vscr[kScreenWidth * y + x] = color;
}

// Eight pixels from x by the bits of one pattern byte.  When they lie on
// screen and meet no earlier sprite (the usual case) all eight are done in
// one step; otherwise pixel by pixel, clipped to the screen.
void drawByte(int x, int y, uint8_t bits, uint8_t color) {
    if (!bits) return;
    if (x >= 0 && x <= kScreenWidth - 8) {
        int at = kScreenWidth * y + x;
        uint64_t mask = kPixelMasks[bits];
        uint64_t owners = load8(sprscr + at);
        if (!(owners & mask)) {
            store8(sprscr + at, owners | (kEveryByte * (color + 1) & mask));
            if (color) store8(vscr + at, (load8(vscr + at) & ~mask) | (kEveryByte * color & mask));
            return;
        }
    }
    for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k) && x + k >= 0 && x + k < kScreenWidth) drawPixel(x + k, y, color);
}

// The status pass's pixels: bit x + kBitsLeft of a line's row is set when
// a sprite covers pixel x.  The bits either side of the screen take the
// pixels of sprites partly off it, which are masked off.
constexpr int kBitsLeft = 32;
constexpr int kRowWords = 6;   // pixels -32 to 351: a piece's byte ends by 287
uint64_t covered[kScreenHeight][kRowWords];
constexpr uint64_t kOnScreen[kRowWords] = {0xFFFFFFFF00000000, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0},
                                           0x00000000FFFFFFFF, 0};

// Each pattern byte with its bits in the other order: bit k for pixel x + k.
constexpr std::array<uint8_t, 256> makeReversed() {
    std::array<uint8_t, 256> r{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80 >> k)) r[b] = static_cast<uint8_t>(r[b] | 1 << k);
    return r;
}
constexpr std::array<uint8_t, 256> kReversed = makeReversed();

// Eight pixels from x on line y covered: a collision where an earlier
// sprite covers one of them on screen (as drawByte finds it).
void coverByte(int x, int y, uint8_t bits) {
    if (!bits) return;
    const int at = x + kBitsLeft, word = at >> 6, shift = at & 63;
    const uint64_t pixels = kReversed[bits];
    const uint64_t low = pixels << shift & kOnScreen[word];
    const uint64_t high = (shift > 56 ? pixels >> (64 - shift) : 0) & kOnScreen[word + 1];
    uint64_t* row = covered[y] + word;
    if ((row[0] & low) | (row[1] & high)) sprcoll = 1;
    row[0] |= low;
    row[1] |= high;
}

template <bool Draw>
void pieceByte(int x, int y, uint8_t bits, uint8_t color) {
    if constexpr (Draw) drawByte(x, y, bits, color);
    else coverByte(x, y, bits);
}

// The line limit and the pattern lines, shared by both widths and both
// passes: a drawing pass (Draw) works out the owners of the pixels and the
// status bits and puts the sprites' colours into vscr; a status pass works
// out only the status bits, on a bit per pixel.  The limit is counted per
// piece: a line that finds it reached is dropped and names
// this sprite in the status; lines off screen are not counted.
template <bool Magnified, bool Draw = true>
void putPiece(int x, int top, uint16_t pattern, uint8_t color, int lines) {
    maxline = static_cast<uint8_t>((lines / (Magnified ? 4 : 2)) | chkfifth);
    int first = std::max(clipTop - top, 0);
    int last = std::min(clipBottom - top, lines);
    if (!Draw && sprcoll) {
        // Once a collision is found a status pass needs only the counts:
        // every line of the piece counted, or dropped at the limit.
        int droppedAt = -1;
        for (int y = top + last - 1; y >= top + first; --y) {
            if (linecnt[y] == maxline) droppedAt = y;
            linecnt[y] = static_cast<uint8_t>(linecnt[y] + (linecnt[y] != maxline));
        }
        if (droppedAt >= 0) dropped(droppedAt);
        return;
    }
    for (int i = first; i < last; ++i) {
        int y = top + i;
        if (linecnt[y] == maxline) {
            dropped(y);
            continue;
        }
        ++linecnt[y];
        uint8_t p = VRAM[(pattern + (Magnified ? i / 2 : i)) & kVRAMMask];
        if (!p) continue;
        if (Magnified) {
            pieceByte<Draw>(x, y, duptable[p >> 4], color);
            pieceByte<Draw>(x + 8, y, duptable[p & 0x0F], color);
        } else {
            pieceByte<Draw>(x, y, p, color);
        }
    }
}

// Lower-numbered sprites are drawn first and keep their pixels.  The
// status bits are only ever set here.
template <bool Draw>
void spritePass() {
    const int rows = clipBottom - clipTop;
    if (Draw) std::memset(sprscr + kScreenWidth * clipTop, 0, sizeof sprscr[0] * kScreenWidth * rows);
    else std::memset(covered[clipTop], 0, sizeof covered[0] * rows);
    std::memset(linecnt + clipTop, 0, rows);
    curspr = 0;
    firstDrop = ~0u;
    uint16_t attributes = (VDP[5] & 0x7F) * 0x80;
    uint16_t patterns = (VDP[6] & 7) * 0x800;
    bool size = VDP[1] & kSIZE, mag = VDP[1] & kMAG;
    for (int s = 0; s < 32; ++s, ++curspr) {
        const uint8_t* a = VRAM + attributes + 4 * s;
        if (a[0] == kEndMark) break;
        int top = a[0] + 1;
        if (top >= kScreenHeight) top -= 256;
        int x = a[1] - (a[3] & kEarlyClock ? 32 : 0);
        uint8_t color = a[3] & 0x0F;
        uint8_t name = size ? a[2] & 0xFC : a[2];
        uint16_t pattern = static_cast<uint16_t>(8 * name + patterns);
        if (!size && !mag) {
            putPiece<false, Draw>(x, top, pattern, color, 8);
        } else if (size && !mag) {
            putPiece<false, Draw>(x, top, pattern, color, 16);
            putPiece<false, Draw>(x + 8, top, pattern + 16, color, 16);
        } else if (!size) {
            putPiece<true, Draw>(x, top, pattern, color, 16);
        } else {
            putPiece<true, Draw>(x, top, pattern, color, 32);
            putPiece<true, Draw>(x + 16, top, pattern + 16, color, 32);
        }
    }
}

}  // namespace

void putSprite(int x, int y, uint16_t pattern, uint8_t color, int lines) {
    putPiece<false>(x, y, pattern, color, lines);
}

void putMagSprite(int x, int y, uint16_t pattern, uint8_t color, int lines) {
    putPiece<true>(x, y, pattern, color, lines);
}

namespace {

// The whole frame: the status bits of this frame alone, the fifth sprite
// the last one dropped.
template <bool Draw>
void framePass() {
    sprcoll = 0;
    spr5th = 0;
    spritePass<Draw>();
}

// Lines first to last - 1, after the lines above them: the bits add to
// those set since the status was read, and the fifth sprite's number is
// that of the first line where one was dropped, kept until the flag is
// cleared.
template <bool Draw>
void rowsPass(int first, int last) {
    const uint8_t wasSet = spr5th, number = spr5thno;
    clipTop = first;
    clipBottom = last;
    spritePass<Draw>();
    clipTop = 0;
    clipBottom = kScreenHeight;
    if (wasSet) spr5thno = number;
    else if (spr5th) spr5thno = firstDrop & 0x1F;
}

}  // namespace

void putSprites() { framePass<true>(); }
void spriteStatus() { framePass<false>(); }
void putSpriteRows(int first, int last) { rowsPass<true>(first, last); }
void spriteStatusRows(int first, int last) { rowsPass<false>(first, last); }
