// The SV-806 card: its ports, the video RAM window, the character sets and
// the picture drawn from the CRTC's registers.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame_check.h"
#include "support/run_svi.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/font80.h"

namespace {

constexpr uint8_t D = kCol80Dark, L = kCol80Lit;

// The register values the CP/M 2.24 BIOS writes at start-up, R0-R15.
const std::vector<uint8_t> kCpmRegisters = {107, 80, 88, 8, 38, 5, 24, 30, 0, 7, 0, 7, 0, 0, 0, 0};
// The C.U.C. BIOS's: 25 rows and a blinking cursor.
const std::vector<uint8_t> kCucRegisters = {0x6C, 0x50, 0x58, 0x0B, 0x26, 0x02, 0x19,
                                            0x1F, 0x00, 0x07, 0x60, 0x07, 0x00};

// Register writes through the ports, as a driver does them.
void writeRegister(int reg, uint8_t v) {
    // The even port selects a register and the odd port writes whichever one is selected, so the
    // order matters.
    col80Out(0x50, static_cast<uint8_t>(reg));
    col80Out(0x51, v);
}
void writeRegisters(const std::vector<uint8_t>& values) {
    // Fills from R0 upwards and touches nothing past the end of the list: kCucRegisters has 13
    // values, so R13-R15 keep what they held unless the card was reset first.
    for (size_t r = 0; r < values.size(); ++r) writeRegister(static_cast<int>(r), values[r]);
}

// A character ROM of known patterns: code 0 blank, every other code's lines
// all different from each other and from the other codes' same lines.
uint8_t knownPattern(int code, int line) {
    return code == 0 ? 0 : static_cast<uint8_t>(code * 13 + line * 0x31 + 0x5A);
}
std::array<uint8_t, kFont80Size> knownFont() {
    std::array<uint8_t, kFont80Size> rom{};
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < 16; ++line) rom[code * 16 + line] = knownPattern(code, line);
    return rom;
}

// The card after reset with the CP/M registers, the given font in use.
class Col80 : public testing::Test {
protected:
    // The registers are written last because resetCol80() zeroes them.
    void SetUp() override {
        resetCol80();
        useOwnFont80();
        writeRegisters(kCpmRegisters);
    }
    // The font in use is global and outlives the test, so the card's own font is put back for
    // whichever test runs next.
    void TearDown() override { useOwnFont80(); }
    // ASSERT_TRUE needs a function returning void. When it fails it leaves this helper only, and
    // the calling test goes on.
    static void useKnownFont() {
        static const std::array<uint8_t, kFont80Size> rom = knownFont();
        ASSERT_TRUE(setFont80(rom.data(), rom.size()));
    }
    // Renders anew on each call, so a test can change registers or RAM and compare again. The size
    // is compared first, so that a wrong size is reported as such and not as differing pixels.
    static testing::AssertionResult pictureIs(const Frame& want) {
        renderCol80();
        if (col80Width != want.width || col80Height != want.height)
            return testing::AssertionFailure() << "picture is " << col80Width << " x " << col80Height
                                               << ", want " << want.width << " x " << want.height;
        return samePicture(want, col80Screen);
    }
};

// Eight pixels of a pattern byte into the expected frame, bit 7 leftmost.
void putPattern(Frame& f, int x, int y, uint8_t pattern) {
    // 0x80 >> i starts at bit 7, so pattern 0xC0 lights x and x + 1 and darkens the other six.
    for (int i = 0; i < 8; ++i) f.dot(x + i, y, pattern & (0x80 >> i) ? L : D);
}

// ---- ports and the window -------------------------------------------------

TEST_F(Col80, PresenceTestReadsBackR15) {
    // A port that drives nothing reads 0xFF, so reading 0x00 already tells a card from an empty
    // slot. The second value is written without selecting R15 again, which shows that the
    // selection stays.
    col80Out(0x50, 15);
    col80Out(0x51, 0x00);
    EXPECT_EQ(col80In(0x51), 0x00);
    col80Out(0x51, 0xA5);
    EXPECT_EQ(col80In(0x51), 0xA5);
}

// Which port does what: the CRTC at 0x50-0x57 with RS from A0, the latch at
// 0x58-0x5F; ports that drive nothing read 0xFF.
TEST_F(Col80, PortsDecodeA3AndA0) {
    for (int port = 0x50; port <= 0x57; ++port) {
        SCOPED_TRACE(port);
        resetCol80();
        if (port & 1) {
            // Set directly, so that the odd ports are tested without relying on the even ones.
            crtcAddr = 14;
            col80Out(static_cast<uint8_t>(port), 0x21);
            EXPECT_EQ(crtcReg[14], 0x21);
            EXPECT_EQ(col80In(static_cast<uint8_t>(port)), 0x21);
        } else {
            col80Out(static_cast<uint8_t>(port), 13);
            EXPECT_EQ(crtcAddr, 13);
            EXPECT_EQ(col80In(static_cast<uint8_t>(port)), 0xFF);
        }
        EXPECT_FALSE(windowOpen());
    }
    for (int port = 0x58; port <= 0x5F; ++port) {
        SCOPED_TRACE(port);
        resetCol80();
        // With R15 selected, a latch write that strayed into the CRTC would show up in the R15
        // check below.
        crtcAddr = 15;
        // Only bit 0 counts for the latch: 0x03 opens the window, and 0xFE closes it although its
        // seven other bits are set.
        col80Out(static_cast<uint8_t>(port), 0x03);
        EXPECT_TRUE(windowOpen());
        EXPECT_EQ(col80In(static_cast<uint8_t>(port)), 0xFF);
        col80Out(static_cast<uint8_t>(port), 0xFE);
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(crtcReg[15], 0) << "a latch write reached the CRTC";
        EXPECT_EQ(crtcAddr, 15);
    }
}

TEST_F(Col80, TheWindowCoversF000ToF7FF) {
    // The list holds both edges and their outside neighbours. 0x7000 differs from 0xF000 in bit 15
    // alone, so a decoder that ignored that bit would fail here.
    for (int addr : {0xEFFF, 0xF000, 0xF123, 0xF7FF, 0xF800, 0x7000, 0xFFFF})
        EXPECT_EQ(inCol80Window(static_cast<uint16_t>(addr)), addr >= 0xF000 && addr <= 0xF7FF) << addr;
    // The latch is still closed from the reset in SetUp(), so these two functions are expected to
    // work without looking at windowOpen(). The RAM offset is the address less 0xF000: 0xF450
    // reaches 0x450.
    col80WriteRAM(0xF000, 0x11);
    col80WriteRAM(0xF7FF, 0x22);
    col80WriteRAM(0xF450, 0x33);
    EXPECT_EQ(col80RAM[0x000], 0x11);
    EXPECT_EQ(col80RAM[0x7FF], 0x22);
    EXPECT_EQ(col80RAM[0x450], 0x33);
    EXPECT_EQ(col80ReadRAM(0xF000), 0x11);
    EXPECT_EQ(col80ReadRAM(0xF7FF), 0x22);
    EXPECT_EQ(col80ReadRAM(0xF450), 0x33);
}

TEST_F(Col80, ResetClearsTheCard) {
    // The latch, one RAM byte and the field count are changed first, and SetUp() filled the
    // registers, so that the reset has something to clear.
    col80Out(0x58, 1);
    col80RAM[5] = 0x41;
    col80FieldEnd();
    resetCol80();
    EXPECT_FALSE(windowOpen());
    for (int r = 0; r < kCRTCRegisters; ++r) EXPECT_EQ(crtcReg[r], 0) << "R" << r;
    EXPECT_EQ(crtcAddr, 0);
    for (int i = 0; i < kCol80RAMSize; ++i) ASSERT_EQ(col80RAM[i], 0) << "RAM " << i;
    EXPECT_EQ(col80Fields, 0u);
    // R1 and R6 are zero now, and the picture falls back to a dark 640 x 192.
    EXPECT_TRUE(pictureIs(Frame(D, 640, 192)));
}

// ---- the picture's size -----------------------------------------------------

struct SizeCase {
    const char* name;
    std::vector<uint8_t> registers;              // R0 on, written first
    std::vector<std::pair<int, uint8_t>> more;   // then these
    int width, height;
};

// Width is R1 * 8 and height is R6 * (R9 + 1), cut at 1024 and 512. R1 = 64, R6 = 16 and R9 = 9
// give 512 x 160, while 127 rows of 32 lines would be 4064 lines and come out as 512. If R1 or R6
// is zero, the picture is 640 x 192 whatever the other one says.
const SizeCase kSizeCases[] = {
    {"CP/M 2.24: 80 x 24 of 8 lines", kCpmRegisters, {}, 640, 192},
    {"C.U.C.: 80 x 25", kCucRegisters, {}, 640, 200},
    {"R1 = 40 halves the width", kCpmRegisters, {{1, 40}}, 320, 192},
    {"R6 = 12 halves the height", kCpmRegisters, {{6, 12}}, 640, 96},
    {"R9 = 15: rows of 16 lines", kCpmRegisters, {{9, 15}}, 640, 384},
    {"R1, R6 and R9 together", kCpmRegisters, {{1, 64}, {6, 16}, {9, 9}}, 512, 160},
    {"one cell of one line", kCpmRegisters, {{1, 1}, {6, 1}, {9, 0}}, 8, 1},
    {"R1 = 255 is cut at 128 cells", kCpmRegisters, {{1, 255}}, 1024, 192},
    {"127 rows of 32 lines are cut at 512 lines", kCpmRegisters, {{6, 127}, {9, 31}}, 640, 512},
    {"R1 = 0 displays nothing", kCpmRegisters, {{1, 0}}, 640, 192},
    {"R6 = 0 displays nothing", kCpmRegisters, {{1, 40}, {6, 0}}, 640, 192},
    {"after reset nothing is displayed", {}, {}, 640, 192},
};

TEST_F(Col80, PictureSizeFollowsR1R6AndR9) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.name);
        // The reset keeps one case's registers out of the next: the C.U.C. list stops at R12 and
        // the last case writes none at all.
        resetCol80();
        writeRegisters(c.registers);
        for (auto [reg, v] : c.more) writeRegister(reg, v);
        renderCol80();
        EXPECT_EQ(col80Width, c.width);
        EXPECT_EQ(col80Height, c.height);
    }
}

// ---- pixels against a font of known patterns -------------------------------

struct Cell {
    uint16_t addr;   // video RAM address, 0-0x7FF
    uint8_t code;
};
struct Shown {
    int column, row;   // where on the picture
    uint8_t code;
};
struct PixelCase {
    const char* name;
    std::vector<std::pair<int, uint8_t>> registers;   // written over the CP/M values
    std::vector<Cell> ram;
    std::vector<Shown> shown;   // every cell that is not code 0
};

// The start address is R12 * 256 + R13, and a cell's place is its RAM address less the start,
// modulo 0x800. With start 80, address 80 * 24 + 3 is cell 1843, which is row 23, column 3, and
// address 79 is not shown. With start 0x7FF, cell 1 wraps to address 0 and address 0x04F is cell
// 80, the first of row 1.
const PixelCase kPixelCases[] = {
    {"text, reverse and graphics codes where the driver puts them",
     {},
     {{0, 0x21}, {79, 0x81}, {80 * 12 + 40, 0xE5}, {80 * 23 + 79, 0xFF}},
     {{0, 0, 0x21}, {79, 0, 0x81}, {40, 12, 0xE5}, {79, 23, 0xFF}}},
    {"the start address scrolls the picture by whole rows",
     {{12, 0}, {13, 80}},
     {{79, 0x41}, {80, 0x42}, {80 * 24 + 3, 0x43}},
     {{0, 0, 0x42}, {3, 23, 0x43}}},
    {"addresses wrap at the end of the 2 KB video RAM",
     {{12, 0x07}, {13, 0xFF}},
     {{0x7FF, 0x51}, {0x000, 0x52}, {0x04F, 0x53}},
     {{0, 0, 0x51}, {1, 0, 0x52}, {80, 0, 0}, {0, 1, 0x53}}},
    {"40 characters per row: address 40 starts row 1",
     {{1, 40}},
     {{39, 0x61}, {40, 0x62}},
     {{39, 0, 0x61}, {0, 1, 0x62}}},
    {"rows of 12 lines show lines 0-11 of each code",
     {{9, 11}, {6, 16}},
     {{0, 0x71}, {80 * 15 + 79, 0x72}},
     {{0, 0, 0x71}, {79, 15, 0x72}}},
    {"rows of 20 lines show lines 0-15, then 0-3 again",
     {{9, 19}, {6, 9}},
     {{81, 0x34}},
     {{1, 1, 0x34}}},
};

TEST_F(Col80, CellsShowTheCharacterROMsLines) {
    // Set once before the loop, so the test relies on resetCol80() leaving the font in use.
    useKnownFont();
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        resetCol80();
        writeRegisters(kCpmRegisters);
        // The CP/M values put a steady block cursor at address 0, which would invert the first
        // cell.
        writeRegister(10, 0x20);   // no cursor
        for (auto [reg, v] : c.registers) writeRegister(reg, v);
        for (Cell cell : c.ram) col80RAM[cell.addr] = cell.code;
        int lines = crtcReg[9] + 1;
        // Computed without the cuts at 128 cells and 512 lines, so a new case has to stay within
        // both.
        Frame want(D, crtcReg[1] * 8, crtcReg[6] * lines);
        for (Shown s : c.shown)
            for (int y = 0; y < lines && s.column < crtcReg[1]; ++y)
                putPattern(want, s.column * 8, s.row * lines + y, knownPattern(s.code, y % 16));
        EXPECT_TRUE(pictureIs(want));
    }
}

// ---- svi's own font ---------------------------------------------------------

// Rows 0-7 of three cells: 'A' (0x21), reverse 'A' (0x81) and the block
// graphic 0xD9 (blocks 0, 3 and 4: top left, middle right, bottom left).
const char* const kOwnCells[8] = {
    "..###...##...#######....",
    ".#...#..#.###.######....",
    ".#...#..#.###.######....",
    ".#####..#.....##....####",
    ".#...#..#.###.##....####",
    ".#...#..#.###.##....####",
    ".#...#..#.###.######....",
    "........############....",
};

// The three cells fill the first 24 pixel columns of row 0. All else must stay dark, which also
// checks that code 0 is blank in this font.
TEST_F(Col80, OwnFontDrawsTextReverseVideoAndBlockGraphics) {
    col80RAM[0] = 0x21;
    col80RAM[1] = 0x81;
    col80RAM[2] = 0xD9;
    writeRegister(10, 0x20);
    Frame want(D, 640, 192);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) want.dot(x, y, kOwnCells[y][x] == '#' ? L : D);
    EXPECT_TRUE(pictureIs(want));
}

TEST(OwnFont, FollowsTheCardsCodes) {
    auto line = [](int code, int l) { return ownFont80[font80Offset(code, l)]; };
    std::set<std::array<uint8_t, 8>> glyphs;
    for (int code = 0x00; code < 0x60; ++code) {
        std::array<uint8_t, 8> g{};
        for (int l = 0; l < 8; ++l) g[l] = line(code, l);
        bool blank = g == std::array<uint8_t, 8>{};
        EXPECT_EQ(blank, code == 0x00 || code == 0x5F) << "code " << code << ": space and DEL alone are blank";
        // insert() reports false for a glyph seen before; only the blank one may repeat, as codes
        // 0x00 and 0x5F share it.
        EXPECT_TRUE(glyphs.insert(g).second || blank) << "code " << code << " repeats a glyph";
        for (int l = 8; l < 16; ++l) EXPECT_EQ(line(code, l), 0) << "code " << code << " line " << l;
        for (int l = 0; l < 16; ++l)
            EXPECT_EQ(line(code + 0x60, l), static_cast<uint8_t>(~line(code, l))) << "code " << code + 0x60;
    }
    for (int bits = 0; bits < 64; ++bits)
        for (int l = 0; l < 16; ++l) {
            int third = l < 3 ? 0 : l < 6 ? 2 : l < 8 ? 4 : -1;
            uint8_t want = third < 0 ? 0 : (bits >> third & 1 ? 0xF0 : 0) | (bits >> (third + 1) & 1 ? 0x0F : 0);
            EXPECT_EQ(line(0xC0 + bits, l), want) << "code " << 0xC0 + bits << " line " << l;
        }
}

TEST(Font80, AUserROMIsTakenWholeAndAShortOneRefused) {
    // Ten bytes too many, to show that a longer buffer is accepted while one byte too few is
    // refused.
    std::vector<uint8_t> rom(kFont80Size + 10);
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 7);
    EXPECT_FALSE(setFont80(rom.data(), kFont80Size - 1));
    // Holds only if no earlier test left another font in use, hence the restoring calls in
    // TearDown() and at the end of this test.
    EXPECT_EQ(font80, ownFont80.data());
    EXPECT_TRUE(setFont80(rom.data(), rom.size()));
    for (int code : {0, 0x41, 0xFF})
        for (int l : {0, 5, 15}) EXPECT_EQ(font80Line(static_cast<uint8_t>(code), l), rom[code * 16 + l]);
    EXPECT_EQ(font80Line(0x41, 16 + 5), rom[0x41 * 16 + 5]) << "line 21 is line 5";
    // Changes the caller's buffer after loading: if font80 pointed into rom, both sides of the
    // next check would be equal.
    rom[0x41 * 16] ^= 0xFF;
    EXPECT_NE(font80Line(0x41, 0), rom[0x41 * 16]) << "the font is a copy";
    EXPECT_FALSE(setFont80(rom.data(), 100));
    EXPECT_NE(font80, ownFont80.data()) << "a refused ROM keeps the one in use";
    useOwnFont80();
    EXPECT_EQ(font80, ownFont80.data());
}

// ---- the cursor ---------------------------------------------------------------

struct CursorCase {
    const char* name;
    uint8_t r10, r11;
    int fields;               // fields ended since reset
    std::vector<int> lines;   // cursor lines lit in its cell
};

const CursorCase kCursorCases[] = {
    {"steady block", 0x00, 7, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"steady underline", 0x06, 7, 0, {6, 7}},
    {"steady over many fields", 0x07, 7, 37, {7}},
    {"lines past the row's last are not drawn", 0x06, 12, 0, {6, 7}},
    {"first line after the last: no cursor", 0x05, 2, 0, {}},
    {"off", 0x20, 7, 0, {}},
    {"1/16 blink: on in field 0", 0x40, 7, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"1/16 blink: on in field 7", 0x40, 7, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"1/16 blink: off in field 8", 0x40, 7, 8, {}},
    {"1/16 blink: off in field 15", 0x40, 7, 15, {}},
    {"1/16 blink: on again in field 16", 0x40, 7, 16, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"1/32 blink: on in field 15", 0x60, 7, 15, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"1/32 blink: off in field 16", 0x60, 7, 16, {}},
    {"1/32 blink: off in field 31", 0x60, 7, 31, {}},
    {"1/32 blink: on again in field 32", 0x67, 7, 32, {7}},
};

TEST_F(Col80, CursorFollowsR10R11AndBlinksOverFields) {
    for (const CursorCase& c : kCursorCases) {
        SCOPED_TRACE(c.name);
        // Also sets the field count to 0, so that c.fields counts from the start of the blink
        // period.
        resetCol80();
        writeRegisters(kCpmRegisters);
        writeRegister(10, c.r10);
        writeRegister(11, c.r11);
        // The address is 165, which fits in R15 alone; R14 stays 0.
        writeRegister(15, 80 * 2 + 5);   // row 2, column 5
        for (int i = 0; i < c.fields; ++i) col80FieldEnd();
        Frame want(D, 640, 192);
        for (int l : c.lines) want.rect(5 * 8, 2 * 8 + l, 8, 1, L);
        EXPECT_TRUE(pictureIs(want));
    }
}

TEST_F(Col80, CursorInvertsTheCellAndMatchesAllFourteenAddressBits) {
    useKnownFont();
    col80RAM[0] = 0x81;
    writeRegister(10, 0x06);
    writeRegister(11, 0x07);
    Frame want(D, 640, 192);
    for (int y = 0; y < 8; ++y) putPattern(want, 0, y, knownPattern(0x81, y) ^ (y >= 6 ? 0xFF : 0));
    EXPECT_TRUE(pictureIs(want));

    // Start address 0x800 shows RAM 0 in the first cell, but the cursor
    // compares the CRTC's own address: at 0 it is off the screen.
    writeRegister(12, 0x08);
    // The frame still holds the inverted lines, so the whole cell is drawn again.
    for (int y = 0; y < 8; ++y) putPattern(want, 0, y, knownPattern(0x81, y));
    EXPECT_TRUE(pictureIs(want));
    // R14 is the high byte of the cursor address. With R15 = 0 it makes 0x800, which is now the
    // first cell's address, and the cursor returns there.
    writeRegister(14, 0x08);
    for (int y = 6; y < 8; ++y) putPattern(want, 0, y, ~knownPattern(0x81, y));
    EXPECT_TRUE(pictureIs(want));
}

// ---- the screenshot -------------------------------------------------------------

TEST_F(Col80, SnapshotIsAnEightBitBitmapOfThePicture) {
    TempDir dir;
    col80RAM[0] = 0xFF;          // a solid block in the top left corner
    // Address 1919 is row 23, column 79, so its cell starts at x = 632, y = 184.
    col80RAM[80 * 24 - 1] = 0xC1;   // top-left block in the bottom right cell
    // The cursor would otherwise invert the solid block at address 0 and leave it dark.
    writeRegister(10, 0x20);
    // Nothing has called renderCol80() in this test, so snapCol80() has to draw the picture
    // itself.
    ASSERT_EQ(snapCol80(dir.file("COL80.BMP").c_str()), 1);
    std::string f = readFile(dir.file("COL80.BMP"));
    // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes. Rows
    // are padded to a multiple of 4 bytes, and 640 needs no padding.
    ASSERT_EQ(f.size(), 1078u + 640 * 192);
    auto le32 = [&](size_t at) {
        // Going through uint8_t keeps a signed char from extending its sign into the higher bytes,
        // and the top byte is widened so that the shift by 24 cannot overflow an int.
        return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 |
               static_cast<uint8_t>(f[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
    };
    EXPECT_EQ(le32(18), 640u);
    EXPECT_EQ(le32(22), 192u);
    EXPECT_EQ(static_cast<uint8_t>(f[28]), 8);
    // A bitmap stores its bottom row first: y = 191 starts at byte 1078 and y = 0 lies 191 rows
    // further on.
    auto pixel = [&](int x, int y) { return static_cast<uint8_t>(f[1078 + (191 - y) * 640 + x]); };
    EXPECT_EQ(pixel(0, 0), L);
    EXPECT_EQ(pixel(7, 7), L);
    EXPECT_EQ(pixel(8, 0), D);
    // The block of 0xC1 is 4 pixels wide and 3 lines high, so x = 632-635 and y = 184-186 are lit,
    // and 636 and 187 are the first dark ones.
    EXPECT_EQ(pixel(632, 184), L);
    EXPECT_EQ(pixel(635, 186), L);
    EXPECT_EQ(pixel(636, 184), D);
    EXPECT_EQ(pixel(632, 187), D);
    EXPECT_EQ(pixel(639, 191), D);
    EXPECT_EQ(snapCol80(dir.file("NO/SUCH/FOLDER/X.BMP").c_str()), 0);
}

}  // namespace
