// A Z80 program on the real core reads the keyboard rows, the joysticks
// and the fire buttons through IN and OUT, and switches banks through PSG
// register 15 (roms/keyscan.asm; its results are at 0xC000-0xC01F).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine_fixture.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kResults = 0xC000;
constexpr uint16_t kDone = 0xC01F;
constexpr int kMaxInstructions = 10000;

bool loadKeyscanRom() {
    FILE* f = std::fopen(SVI_ROM_DIR "/keyscan.rom", "rb");
    if (!f) return false;
    const size_t n = std::fread(Bank01, 1, kBankSize, f);
    std::fclose(f);
    return n == static_cast<size_t>(kBankSize);
}

// Runs the program until it has stored its last result and sits on its
// HALT (the core keeps PC on a HALT until an interrupt).
bool runToHalt() {
    for (int i = 0; i < kMaxInstructions; ++i) {
        if (readMem(kDone) == 0x01 && readMem(Z80_vars.rPC) == 0x76) return true;
        EmInstr();
    }
    return false;
}

struct KeyscanCase {
    const char* what;
    int model;
    int16_t joy1, joy2;
    std::vector<HeldKey> keys;
    std::array<uint8_t, 11> rows;   // rows 0-10 as the program reads them
    uint8_t reg14, port98;
    uint8_t bank21Read, bank21Kept; // 0xC018 and 0xC01A
    int16_t chips = 0;              // -chips
    // 0xC010-0xC014: any IN but 0x9A selects row 8 with -chips 0; the
    // 8255's port C keeps the last OUT 0x96 with -chips 1.
    std::array<uint8_t, 5> select = {0xFF, 0x0F, 0x0F, 0x55, 0x08};
    uint8_t rowLeft = 8;            // IOreg at the end
};

class Keyscan : public MachineTest, public testing::WithParamInterface<KeyscanCase> {};

TEST_P(Keyscan, ProgramReadsThePortsAndSwitchesBanks) {
    const KeyscanCase& c = GetParam();
    powerUp(c.model, c.chips);
    joy1 = c.joy1;
    joy2 = c.joy2;
    adjustParameters();
    ASSERT_TRUE(loadKeyscanRom());
    setBank(0xDF);
    const uint8_t high[5] = {0x11, 0x22, 0x33, 0x44, 0x55};  // rows 11-15, as an image might leave them
    for (int r = 11; r < 16; ++r) keyMatrix[r] = high[r - 11];
    hold(c.keys);
    scanKeyboard();

    ASSERT_TRUE(runToHalt()) << "PC " << std::hex << Z80_vars.rPC;

    for (int r = 0; r <= 10; ++r) EXPECT_EQ(readMem(kResults + r), c.rows[r]) << "row " << r;
    for (int r = 11; r < 16; ++r) EXPECT_EQ(readMem(kResults + r), high[r - 11]) << "row " << r;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(readMem(kResults + 0x10 + i), c.select[i]) << "select step " << i;
    EXPECT_EQ(readMem(0xC015), c.reg14);
    EXPECT_EQ(readMem(0xC016), c.port98);
    EXPECT_EQ(readMem(0xC017), 0xDF);
    EXPECT_EQ(readMem(0xC018), c.bank21Read);
    EXPECT_EQ(readMem(0xC019), 0xA5);
    EXPECT_EQ(readMem(0xC01A), c.bank21Kept);
    EXPECT_EQ(readMem(0xC01B), 0xA5);
    EXPECT_EQ(readMem(0xC01C), 0xFD);
    EXPECT_EQ(BankSelect[0], Bank01);  // the program left the ROM selected
    EXPECT_EQ(PSGreg, 15);
    EXPECT_EQ(IOreg, c.rowLeft);
}

constexpr HeldKey kA{0x1E, kKeyPlain}, kOne{0x02, kKeyPlain}, kRightShift{0x36, kKeyPlain};
constexpr HeldKey kUp{0x48, kKeyE0}, kSpace{0x39, kKeyPlain}, kPad0{0x52, kKeyPlain}, kPad6{0x4D, kKeyPlain};

INSTANTIATE_TEST_SUITE_P(
    , Keyscan,
    testing::Values(
        KeyscanCase{"SVI-328 with keys and both joysticks", 328, 1, 2, {kA, kOne, kRightShift, kUp, kPad0},
                    {0xFD, 0xFF, 0xFD, 0xFF, 0xFF, 0x7F, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, 0xFE, 0x1F, 0x5A, 0x5A},
        KeyscanCase{"SVI-318 has no bank 21", 318, 1, 2, {},
                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 0x3F, 0xFF, 0xFF},
        KeyscanCase{"joystick 1 of type 3 withholds its keys", 328, 3, 2, {kUp, kSpace, kPad6},
                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF, 0xFF}, 0x7E, 0x2F, 0x5A, 0x5A},
        KeyscanCase{"the 8255 keeps the row select with -chips 1", 328, 1, 2, {kA},
                    {0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 0x3F, 0x5A, 0x5A, 1,
                    {0x55, 0x0F, 0x0F, 0x55, 0x0F}, 0x0F}),
    caseName<KeyscanCase>);

}  // namespace
