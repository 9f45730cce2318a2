// The sprites: positions, sizes, the line limit, priority, collisions and
// the status bits, over a Graphics I screen of backdrop colour 1.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include <string>
#include <vector>

#include "frame_check.h"
#include "shell/settings.h"
#include "video/render.h"
#include "video/sprites.h"
#include "video/vdp.h"

namespace {

constexpr uint16_t kAttributes = 0x1B00;   // register 5 = 0x36
constexpr uint16_t kPatterns = 0x3800;     // register 6 = 0x07
constexpr uint8_t kGround = 1;             // the Graphics I screen: all backdrop 1
constexpr uint8_t EC = 0x80;               // early-clock bit of attribute byte 3
constexpr uint8_t kSIZE = 0x02, kMAG = 0x01;

// Graphics I with empty tables: names 0x1800, colours 0x2000, patterns 0.
void spriteScreen(uint8_t sizeBits, int16_t fifth = 0x20) {
    resetWith({0x00, static_cast<uint8_t>(0x40 | sizeBits), 0x06, 0x80, 0x00, 0x36, 0x07, kGround});
    chkfifth = fifth;
}

struct Spr {
    uint8_t y, x, name, attr;
};

// Sprites 0.. from the list, then the end mark (unless all 32 are used).
void putTable(const std::vector<Spr>& sprites) {
    uint16_t a = kAttributes;
    for (const Spr& s : sprites) {
        poke(a, {s.y, s.x, s.name, s.attr});
        a += 4;
    }
    if (sprites.size() < 32) poke(a, {0xD0});
}

void pattern(uint8_t name, std::vector<uint8_t> bytes) {
    uint16_t a = kPatterns + 8 * name;
    for (uint8_t b : bytes) VRAM[a++] = b;
}

// ---- Table of whole-frame cases ----------------------------------------------

// Patterns of the table cases: name 0 solid (four 8 x 8 patterns), name 4
// blank, name 8 only its last two columns.
constexpr uint8_t kSolid = 0, kBlank = 4, kRightEdge = 8;
constexpr uint8_t kOff = 0xC0;   // a Y that puts the sprite wholly above the screen

struct Rect {
    int x, y, w, h;
    uint8_t c;
};
struct SpriteCase {
    const char* name;
    uint8_t sizeBits;
    int16_t fifth;               // chkfifth
    std::vector<Spr> sprites;
    std::vector<Rect> shown;     // painted in order over the ground
    uint8_t spr5th, spr5thno, sprcoll;   // spr5thno is 31 before the frame
};

std::vector<Spr> row(int count, uint8_t y, uint8_t step, uint8_t name = kSolid) {
    std::vector<Spr> s;
    for (int i = 0; i < count; ++i) s.push_back({y, static_cast<uint8_t>(i * step), name, static_cast<uint8_t>(2 + i % 14)});
    return s;
}
std::vector<Rect> rowShown(int count, int top, int step, int size) {
    std::vector<Rect> r;
    for (int i = count - 1; i >= 0; --i) r.push_back({i * step, top, size, size, static_cast<uint8_t>(2 + i % 14)});
    return r;
}
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const SpriteCase kSpriteCases[] = {
    {"EndMarkOnSprite0DrawsNothing", 0, 0x20, {{0xD0, 10, kSolid, 5}, {10, 10, kSolid, 5}}, {}, 0, 31, 0},
    {"EndMarkStopsTheLaterSprites", 0, 0x20,
     {{10, 10, kSolid, 2}, {0xD0, 0, 0, 0}, {10, 50, kSolid, 3}}, {{10, 11, 8, 8, 2}}, 0, 31, 0},
    {"EndMarkStopsTheCountingToo", 0, 0,
     row(4, 49, 20) + std::vector<Spr>{{0xD0, 0, 0, 0}, {49, 200, kSolid, 7}}, rowShown(4, 50, 20, 8), 0, 31, 0},

    {"EarlyClockX4IsOffScreen", 0, 0x20, {{20, 4, kSolid, EC | 5}}, {}, 0, 31, 0},
    {"EarlyClockMoves32Left", 0, 0x20, {{20, 40, kSolid, EC | 5}}, {{8, 21, 8, 8, 5}}, 0, 31, 0},
    {"ClippedAtTheRightEdge", 0, 0x20, {{20, 250, kSolid, 5}}, {{250, 21, 6, 8, 5}}, 0, 31, 0},
    {"X255ShowsOneColumn", 0, 0x20, {{20, 255, kSolid, 5}}, {{255, 21, 1, 8, 5}}, 0, 31, 0},
    {"LargeSpriteWithEarlyClock", kSIZE, 0x20, {{20, 250, kSolid, EC | 5}}, {{218, 21, 16, 16, 5}}, 0, 31, 0},
    {"MagnifiedWhollyLeftOfTheScreen", kMAG, 0x20, {{20, 0, kSolid, EC | 5}}, {}, 0, 31, 0},
    {"MagnifiedPartlyLeftOfTheScreen", kMAG, 0x20, {{20, 20, kSolid, EC | 5}}, {{0, 21, 4, 16, 5}}, 0, 31, 0},
    {"MagnifiedLargeEarlyClockX4ShowsFourColumns", kMAG | kSIZE, 0x20, {{20, 4, kSolid, EC | 5}},
     {{0, 21, 4, 32, 5}}, 0, 31, 0},
    {"MagnifiedLargeClippedRight", kMAG | kSIZE, 0x20, {{20, 240, kSolid, 5}}, {{240, 21, 16, 32, 5}}, 0, 31, 0},
    {"MagnifiedLargeClippedAtTheBottom", kMAG | kSIZE, 0x20, {{175, 8, kSolid, 5}}, {{8, 176, 32, 16, 5}}, 0, 31, 0},

    {"FourPerLineWithTheLimitOn", 0, 0, row(5, 49, 20), rowShown(4, 50, 20, 8), 1, 4, 0},
    {"FivePerLineWithTheDefaultLimit", 0, 0x20, row(5, 49, 20), rowShown(5, 50, 20, 8), 0, 31, 0},
    {"ThirtyTwoPerLineWithTheDefaultLimit", 0, 0x20, row(32, 49, 8), rowShown(32, 50, 8, 8), 0, 31, 0},
    {"FourLargePerLineWithTheLimitOn", kSIZE, 0, row(5, 49, 20), rowShown(4, 50, 20, 16), 1, 4, 0},
    {"FourMagnifiedPerLineWithTheLimitOn", kMAG, 0, row(5, 49, 20), rowShown(4, 50, 20, 16), 1, 4, 0},
    {"FourMagnifiedLargePerLineWithTheLimitOn", kMAG | kSIZE, 0, row(5, 49, 40),
     rowShown(4, 50, 40, 32), 1, 4, 0},
    {"HighestDroppedSpriteIsNamed", 0, 0, row(6, 49, 20), rowShown(4, 50, 20, 8), 1, 5, 0},
    {"TwentyFirstLargeSpriteLosesItsLinesWithTheDefaultLimit", kSIZE, 0x20,
     std::vector<Spr>(20, Spr{49, 0, kSolid, 2}) + std::vector<Spr>{{49, 100, kSolid, 3}},
     {{0, 50, 16, 16, 2}}, 1, 20, 1},
    {"TheLimitCountsEachLine", 0, 0, row(4, 9, 20) + std::vector<Spr>{{13, 80, kSolid, 9}},
     rowShown(4, 10, 20, 8) + std::vector<Rect>{{80, 18, 8, 4, 9}}, 1, 4, 0},
    {"BlankLinesCountButNeverCollide", 0, 0,
     std::vector<Spr>(4, Spr{49, 80, kBlank, 2}) + std::vector<Spr>{{49, 80, kSolid, 9}}, {}, 1, 4, 0},
    {"ADroppedLineDoesNotCollide", 0, 0, row(4, 49, 20) + std::vector<Spr>{{49, 0, kSolid, 9}},
     rowShown(4, 50, 20, 8), 1, 4, 0},
    {"SpritesAboveTheScreenAreNotCounted", 0, 0,
     std::vector<Spr>(4, Spr{kOff, 80, kSolid, 2}) + std::vector<Spr>{{49, 80, kSolid, 9}},
     {{80, 50, 8, 8, 9}}, 0, 31, 0},

    {"LowerNumberWinsAndCollides", 0, 0x20,
     std::vector<Spr>(2, Spr{kOff, 0, 0, 0}) + std::vector<Spr>{{39, 40, kSolid, 6}} +
         std::vector<Spr>(2, Spr{kOff, 0, 0, 0}) + std::vector<Spr>{{43, 44, kSolid, 9}},
     {{44, 44, 8, 8, 9}, {40, 40, 8, 8, 6}}, 0, 31, 1},
    {"ColourZeroDrawsNothingButCollides", 0, 0x20, {{39, 40, kSolid, 0}, {43, 44, kSolid, 9}},
     {{44, 44, 8, 8, 9}}, 0, 31, 1},
    {"TwoColourZeroSpritesCollide", 0, 0x20, {{39, 40, kSolid, 0}, {43, 44, kSolid, 0}}, {}, 0, 31, 1},
    {"SpritesSideBySideDoNotCollide", 0, 0x20, {{39, 40, kSolid, 6}, {39, 48, kSolid, 9}},
     {{40, 40, 8, 8, 6}, {48, 40, 8, 8, 9}}, 0, 31, 0},
    {"OverlapBeyondTheRightEdgeDoesNotCollide", 0, 0x20,
     {{39, 250, kRightEdge, 6}, {39, 250, kRightEdge, 9}}, {}, 0, 31, 0},
    {"TheTwoHalvesOfALargeSpriteDoNotCollide", kSIZE | kMAG, 0x20, {{39, 40, kSolid, 6}},
     {{40, 40, 32, 32, 6}}, 0, 31, 0},
};

void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SpriteFrame : public testing::TestWithParam<SpriteCase> {
protected:
    // The case's screen and table; the status bits set beforehand, so that
    // the frame's own values show (spr5thno 31: not named by the frame).
    static const SpriteCase& setUp(const SpriteCase& c) {
        spriteScreen(c.sizeBits, c.fifth);
        pattern(kSolid, std::vector<uint8_t>(32, 0xFF));
        pattern(kRightEdge, std::vector<uint8_t>(32, 0x03));
        putTable(c.sprites);
        spr5thno = 31;
        spr5th = 1;
        sprcoll = 1;
        return c;
    }
};

TEST_P(SpriteFrame, DrawsTheSpritesAndSetsTheStatus) {
    const SpriteCase& c = setUp(GetParam());
    updateVideo();
    Frame want(kGround);
    for (const Rect& r : c.shown) want.rect(r.x, r.y, r.w, r.h, r.c);
    EXPECT_TRUE(sameFrame(want));
    EXPECT_EQ(spr5th, c.spr5th);
    EXPECT_EQ(spr5thno, c.spr5thno);
    EXPECT_EQ(sprcoll, c.sprcoll);
    chkfifth = 0x20;
}

// A frame nobody sees: the same status bits, and vscr as it was.
TEST_P(SpriteFrame, TheStatusPassSetsTheSameBitsAndDrawsNothing) {
    const SpriteCase& c = setUp(GetParam());
    for (size_t i = 0; i < sizeof vscr; ++i) vscr[i] = static_cast<uint8_t>(i % 13);
    updateSpriteStatus();
    for (size_t i = 0; i < sizeof vscr; ++i)
        ASSERT_EQ(vscr[i], i % 13) << "pixel " << i % kScreenWidth << ", " << i / kScreenWidth;
    EXPECT_EQ(spr5th, c.spr5th);
    EXPECT_EQ(spr5thno, c.spr5thno);
    EXPECT_EQ(sprcoll, c.sprcoll);
    chkfifth = 0x20;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteFrame, testing::ValuesIn(kSpriteCases),
                         [](const testing::TestParamInfo<SpriteCase>& info) { return info.param.name; });

// ---- Vertical position ----------------------------------------------------------

// Pattern line i has only pixel i set, so each screen line shows which
// pattern line landed on it.
TEST(SpritePosition, TopLineIsYPlusOneWrappingAbove191) {
    struct { uint8_t y; int top; } cases[] = {
        {0x00, 1}, {0xFF, 0}, {0xF8, -7}, {0x10, 17}, {0xB7, 184}, {0xBE, 191}, {0xBF, -64}, {0xD1, -46},
    };
    for (auto c : cases) {
        SCOPED_TRACE("Y = " + std::to_string(c.y));
        spriteScreen(0);
        pattern(1, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01});
        putTable({{c.y, 100, 1, 7}});
        updateVideo();
        Frame want(kGround);
        for (int i = 0; i < 8; ++i)
            if (c.top + i >= 0 && c.top + i < 192) want.dot(100 + i, c.top + i, 7);
        EXPECT_TRUE(sameFrame(want));
    }
}

// ---- Sizes and magnification -------------------------------------------------------

TEST(SpriteSize, MagnifiedPatternLinesAreDoubledBothWays) {
    spriteScreen(kMAG);
    pattern(1, {0x81, 0x40, 0xA5, 0x00, 0x00, 0x00, 0x00, 0x01});
    putTable({{10, 50, 1, 4}});
    updateVideo();
    Frame want(kGround);
    for (int y : {11, 12}) want.rect(50, y, 2, 1, 4).rect(64, y, 2, 1, 4);
    for (int y : {13, 14}) want.rect(52, y, 2, 1, 4);
    for (int y : {15, 16})   // 0xA5: columns 0, 2, 5 and 7 doubled
        for (int x : {50, 54, 60, 64}) want.rect(x, y, 2, 1, 4);
    for (int y : {25, 26}) want.rect(64, y, 2, 1, 4);
    EXPECT_TRUE(sameFrame(want));
}

TEST(SpriteSize, LargeSpriteUsesTheFourPatternsOfItsGroup) {
    spriteScreen(kSIZE);
    pattern(0x24, std::vector<uint8_t>(32, 0x00));
    pattern(0x24, {0x80});                           // top left, line 0
    VRAM[kPatterns + 8 * 0x24 + 8] = 0x40;           // bottom left, line 8
    VRAM[kPatterns + 8 * 0x24 + 16] = 0x01;          // top right, line 0
    VRAM[kPatterns + 8 * 0x24 + 24] = 0x02;          // bottom right, line 8
    pattern(0x28, std::vector<uint8_t>(24, 0xFF));   // what name 0x27 itself would reach
    putTable({{29, 60, 0x27, 3}});
    updateVideo();
    Frame want(kGround);
    want.dot(60, 30, 3).dot(61, 38, 3).dot(75, 30, 3).dot(74, 38, 3);
    EXPECT_TRUE(sameFrame(want));
}

TEST(SpriteSize, MagnifiedLargeSpriteIsFourDoubledPatterns) {
    spriteScreen(kSIZE | kMAG);
    pattern(0, std::vector<uint8_t>(32, 0x00));
    pattern(0, {0x80});
    VRAM[kPatterns + 15] = 0xFF;                     // left half, last line
    VRAM[kPatterns + 16] = 0x01;                     // right half, first line
    pattern(4, std::vector<uint8_t>(16, 0xFF));      // what name 2 itself would reach
    putTable({{99, 100, 2, 12}});
    updateVideo();
    Frame want(kGround);
    want.rect(100, 100, 2, 2, 12).rect(130, 100, 2, 2, 12).rect(100, 130, 16, 2, 12);
    EXPECT_TRUE(sameFrame(want));
}

// ---- Across frames and modes ----------------------------------------------------------

TEST(SpriteStatus, BitsLastUntilAFrameWithoutThemAndSurviveStatusReads) {
    spriteScreen(0, 0);
    pattern(kSolid, std::vector<uint8_t>(8, 0xFF));
    putTable(row(5, 49, 6));   // overlapping: collisions and a dropped fifth
    updateVideo();
    EXPECT_EQ(vdpReadStatus(), 0x40 | 0x20 | 4);
    EXPECT_EQ(vdpReadStatus(), 0x40 | 4);
    vdpFrameEnd();
    EXPECT_EQ(vdpReadStatus(), 0x80 | 0x40 | 4);

    putTable({{49, 0, kSolid, 2}});
    updateVideo();
    EXPECT_EQ(vdpReadStatus(), 4);   // the number stays, the bits are gone
    chkfifth = 0x20;
}

TEST(SpriteModes, SpritesAreDrawnInGraphicsIGraphicsIIAndMulticolour) {
    struct { uint8_t r0, r1, ground; } modes[] = {{0x00, 0x40, kGround}, {0x02, 0x40, 16}, {0x00, 0x48, 16}};
    for (auto m : modes) {
        SCOPED_TRACE("register 1 = " + std::to_string(m.r1));
        spriteScreen(0);
        VDP[0] = m.r0;
        VDP[1] = m.r1;
        pattern(kSolid, std::vector<uint8_t>(8, 0xFF));
        putTable({{99, 120, kSolid, 13}});
        updateVideo();
        Frame want(m.ground);
        want.rect(120, 100, 8, 8, 13);
        EXPECT_TRUE(sameFrame(want));
    }
}

// The status bits a pass leaves, from bits set beforehand so that what
// the pass changes shows.
std::vector<int> statusAfter(void (*pass)()) {
    spr5th = 1;
    sprcoll = 0;
    spr5thno = 17;
    pass();
    return std::vector<int>{spr5th, sprcoll, spr5thno};
}

// The status pass follows updateVideo in every mode: sprites in the three
// graphics modes, no sprite pass (the bits as they were) in text mode, with
// the display off and for an invalid mode.
TEST(SpriteModes, TheStatusPassWorksWhereTheDrawingPassDoes) {
    struct { const char* name; uint8_t r0, r1; } modes[] = {
        {"Graphics I", 0x00, 0x40}, {"Graphics II", 0x02, 0x40}, {"multicolour", 0x00, 0x48},
        {"text", 0x00, 0x50}, {"display off", 0x02, 0x00}, {"two mode bits", 0x02, 0x50},
    };
    for (auto m : modes) {
        SCOPED_TRACE(m.name);
        spriteScreen(0, 0);
        VDP[0] = m.r0;
        VDP[1] = m.r1;
        pattern(kSolid, std::vector<uint8_t>(8, 0xFF));
        putTable(row(6, 49, 6));   // overlapping: collisions and a dropped fifth
        EXPECT_EQ(statusAfter(updateSpriteStatus), statusAfter(updateVideo));
    }
    chkfifth = 0x20;
}

// Random tables, crowded so that collisions, dropped lines and sprites
// partly off every edge are common: the status pass, which keeps its own
// record of the covered pixels, finds the bits the drawing pass finds.
TEST(SpriteStatus, TheStatusPassAgreesWithTheDrawingPassOnRandomTables) {
    std::mt19937 random(1318);
    auto below = [&](unsigned n) { return static_cast<uint8_t>(random() % n); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const uint8_t sizeBits = below(4);
        spriteScreen(sizeBits, below(3) == 0 ? 0x20 : 0);
        VDP[0] = below(2) ? 0x02 : 0x00;   // Graphics II or I
        for (int a = 0; a < 2048; ++a)      // sparse patterns: near misses too
            VRAM[kPatterns + a] = static_cast<uint8_t>(random() & random() & random());
        const int count = 1 + below(32);
        std::vector<Spr> table;
        for (int i = 0; i < count; ++i) {
            // Partly above the screen, near its top, or partly below it.
            const int y = below(4) == 0 ? 0xE0 + below(32) : below(40) + 150 * below(2);
            // Near the left or right edge, or anywhere.
            const int x = below(3) == 0 ? below(16) + 240 * below(2) : below(255);
            const int attr = below(16) | (below(4) == 0 ? EC : 0);
            table.push_back({static_cast<uint8_t>(y), static_cast<uint8_t>(x), below(64), static_cast<uint8_t>(attr)});
        }
        putTable(table);
        ASSERT_EQ(statusAfter(updateSpriteStatus), statusAfter(updateVideo));
    }
    chkfifth = 0x20;
}

}  // namespace
