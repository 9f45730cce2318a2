// The sprite renderer.
#include "video/sprites.h"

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

// A drawing pass (Draw) works out the owners of the pixels and the status
// bits and puts the sprites' colours into vscr; a status pass works out
// only the status bits, with the owners only until the first collision.

// Pixel x of line y for a sprite of this colour.  A pixel an earlier
// sprite owns is a collision; an earlier sprite of a visible colour keeps
// it, one of colour 0 (which owns pixels but draws nothing) gives it up.
template <bool Draw>
inline void drawPixel(int x, int y, uint8_t color) {
    uint8_t& owner = sprscr[kScreenWidth * y + x];
    if (owner) {
        sprcoll = 1;
        if (owner != 1) return;
    }
    owner = color + 1;
    if (Draw && color) vscr[kScreenWidth * y + x] = color;
}

// Eight pixels from x by the bits of one pattern byte.  When they lie on
// screen and meet no earlier sprite (the usual case) all eight are done in
// one step; otherwise pixel by pixel, clipped to the screen.
template <bool Draw>
void drawByte(int x, int y, uint8_t bits, uint8_t color) {
    if (!bits) return;
    if (x >= 0 && x <= kScreenWidth - 8) {
        int at = kScreenWidth * y + x;
        uint64_t mask = kPixelMasks[bits];
        uint64_t owners = load8(sprscr + at);
        if (!(owners & mask)) {
            store8(sprscr + at, owners | (kEveryByte * (color + 1) & mask));
            if (Draw && color) store8(vscr + at, (load8(vscr + at) & ~mask) | (kEveryByte * color & mask));
            return;
        }
    }
    for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k) && x + k >= 0 && x + k < kScreenWidth) drawPixel<Draw>(x + k, y, color);
}

// The line limit and the pattern lines, shared by both widths.  The limit
// is counted per piece: a line that finds it reached is dropped and names
// this sprite in the status; lines off screen are not counted.
template <bool Magnified, bool Draw = true>
void putPiece(int x, int top, uint16_t pattern, uint8_t color, int lines) {
    maxline = static_cast<uint8_t>((lines / (Magnified ? 4 : 2)) | chkfifth);
    int first = top < 0 ? -top : 0;
    int last = top + lines > kScreenHeight ? kScreenHeight - top : lines;
    for (int i = first; i < last; ++i) {
        int y = top + i;
        if (linecnt[y] == maxline) {
            spr5th = 1;
            spr5thno = curspr;
            continue;
        }
        ++linecnt[y];
        uint8_t p = VRAM[(pattern + (Magnified ? i / 2 : i)) & kVRAMMask];
        // Once a collision is found, a status pass needs only the counts.
        if (!p || (!Draw && sprcoll)) continue;
        if (Magnified) {
            drawByte<Draw>(x, y, duptable[p >> 4], color);
            drawByte<Draw>(x + 8, y, duptable[p & 0x0F], color);
        } else {
            drawByte<Draw>(x, y, p, color);
        }
    }
}

// Lower-numbered sprites are drawn first and keep their pixels.
template <bool Draw>
void spritePass() {
    std::memset(sprscr, 0, sizeof sprscr);
    std::memset(linecnt, 0, sizeof linecnt);
    curspr = 0;
    sprcoll = 0;
    spr5th = 0;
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

void putSprites() { spritePass<true>(); }
void spriteStatus() { spritePass<false>(); }
