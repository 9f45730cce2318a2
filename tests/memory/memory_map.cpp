// The SVI memory map: which bank each half shows for a register-15 value,
// what absent memory does, and how much RAM each configuration has.
#include <gtest/gtest.h>

#include <cstring>
#include <array>

#include "machine/memory.h"
#include "shell/settings.h"

namespace {

struct Config {
    int16_t model;
    int16_t ram16;
    std::array<int16_t, 6> extra;  // ram64 list, ended by 0
};

// resetSettings comes first because it would undo the fields set here, and setupBanks after them
// because it takes the installed memory from them.
void configure(const Config& c) {
    resetSettings();
    model = c.model;
    ram16 = c.ram16;
    for (int i = 0; i < 6; ++i) ram64[i] = c.extra[i];
    setupBanks();
    // Fill every bank with its own marker so a read tells which bank answered.
    const uint8_t lowerMark[4] = {0x01, 0x11, 0x21, 0x31};
    const uint8_t upperMark[4] = {0x02, 0x12, 0x22, 0x32};
    // All eight banks are marked, installed or not, so an absent bank that showed through would
    // read as its marker instead of 0xFF.
    for (int n = 0; n < 4; ++n) {
        std::memset(lowerBanks[n], lowerMark[n], kBankSize);
        std::memset(upperBanks[n], upperMark[n], kBankSize);
    }
    std::memset(EmptyBank, 0xFF, kPageSize);
}

// What a read at each 16 KB page gives, and whether a write there sticks.
struct Page {
    uint8_t reads;
    bool writable;
};

// Probes one byte in each page, at 0x0123, 0x4123, 0x8123 and 0xC123. The last write puts the
// marker back so that a later look at the same byte still finds it.
void expectPages(const Page (&pages)[4]) {
    for (int p = 0; p < 4; ++p) {
        uint16_t a = static_cast<uint16_t>(p * kPageSize + 0x123);
        SCOPED_TRACE(testing::Message() << "page " << p);
        EXPECT_EQ(readMem(a), pages[p].reads);
        writeMem(a, 0x5A);
        EXPECT_EQ(readMem(a), pages[p].writable ? 0x5A : pages[p].reads);
        writeMem(a, pages[p].reads);
    }
}

struct MapCase {
    const char* what;
    Config config;
    int reg15;
    Page pages[4];
    // The selected bank numbers, which follow register 15 even when the bank is absent: 0xDD on an
    // SVI-318 gives bank1 = 2 over empty pages.
    int bank1, bank2;
};

class MemoryMap : public testing::TestWithParam<MapCase> {};

TEST_P(MemoryMap, Register15SelectsTheBanks) {
    const MapCase& c = GetParam();
    configure(c.config);
    setBank(c.reg15);
    expectPages(c.pages);
    EXPECT_EQ(bank1, c.bank1);
    EXPECT_EQ(bank2, c.bank2);
}

constexpr Page kRom01{0x01, false}, kRam21{0x21, true}, kRam31{0x31, true};
constexpr Page kRam02{0x02, true}, kRam22{0x22, true}, kRam32{0x32, true};
constexpr Page kEmpty{0xFF, false};

// The bits are active low. 0xDF has bits 0 to 4 set and shows banks 01 and 02; 0xDD clears bit 1
// for bank 21, 0xDB bit 2 for bank 22, 0xD7 bit 3 for bank 31 and 0xCF bit 4 for bank 32. When two
// bits for the same half are clear, the lower one wins: 0xCB clears 2 and 4 and gives bank 22.
INSTANTIATE_TEST_SUITE_P(
    , MemoryMap,
    testing::Values(
        MapCase{"reset value on an SVI-328", {328, 0, {}}, 0xDF, {kRom01, kRom01, kRam02, kRam02}, 0, 0},
        MapCase{"bit 0 before bit 1, no cartridge", {328, 0, {}}, 0xDC, {kEmpty, kEmpty, kRam02, kRam02}, 1, 0},
        MapCase{"bank 21 on an SVI-328", {328, 0, {}}, 0xDD, {kRam21, kRam21, kRam02, kRam02}, 2, 0},
        MapCase{"bank 21 absent on an SVI-318", {318, 0, {}}, 0xDD, {kEmpty, kEmpty, kEmpty, kRam02}, 2, 0},
        MapCase{"SVI-318 has only 0xC000-0xFFFF", {318, 0, {}}, 0xDF, {kRom01, kRom01, kEmpty, kRam02}, 0, 0},
        MapCase{"SVI-318 with 16 KB more", {318, 1, {}}, 0xDF, {kRom01, kRom01, kRam02, kRam02}, 0, 0},
        MapCase{"extra bank 02 on an SVI-318", {318, 0, {2}}, 0xDF, {kRom01, kRom01, kRam02, kRam02}, 0, 0},
        MapCase{"bank 22 not installed", {328, 0, {}}, 0xDB, {kRom01, kRom01, kEmpty, kEmpty}, 0, 2},
        MapCase{"bank 22 installed", {328, 0, {22}}, 0xDB, {kRom01, kRom01, kRam22, kRam22}, 0, 2},
        MapCase{"bit 2 before bit 4", {328, 0, {22, 32}}, 0xCB, {kRom01, kRom01, kRam22, kRam22}, 0, 2},
        MapCase{"bank 32", {328, 0, {32}}, 0xCF, {kRom01, kRom01, kRam32, kRam32}, 0, 3},
        MapCase{"bank 31 with bits 0 and 1 set", {328, 0, {31}}, 0xD7, {kRam31, kRam31, kRam02, kRam02}, 3, 0},
        MapCase{"bits 5-7 play no part", {328, 0, {}}, 0x1F, {kRom01, kRom01, kRam02, kRam02}, 0, 0}),
    [](const testing::TestParamInfo<MapCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(BankSwitching, CartridgeBank11ShowsWhenPresentAndIgnoresWrites) {
    configure({328, 0, {}});
    // Has to be in place before setBank selects the bank; with no cartridge, bank 11 reads 0xFF,
    // as in the 0xDC case above.
    bankE[1] = bankE[5] = 1;  // a cartridge was loaded
    setBank(0xDE);
    expectPages({{0x11, false}, {0x11, false}, kRam02, kRam02});
}

TEST(BankSwitching, SwitchingBackShowsTheSameRam) {
    configure({328, 0, {22}});
    setBank(0xDF);
    writeMem(0xC000, 0x77);
    setBank(0xDB);
    writeMem(0xC000, 0x66);
    setBank(0xDF);
    EXPECT_EQ(readMem(0xC000), 0x77);
    setBank(0xDB);
    EXPECT_EQ(readMem(0xC000), 0x66);
}

TEST(BankSwitching, PagesMapTheSecondHalfOfABank) {
    configure({328, 0, {}});
    setBank(0xDF);
    Bank02[0x7000] = 0x42;  // byte 0x7000 of bank 02 is Z80 0xF000
    EXPECT_EQ(readMem(0xF000), 0x42);
    // Written straight into the bank, since writeMem leaves ROM pages unchanged.
    Bank01[0x4001] = 0x24;
    EXPECT_EQ(readMem(0x4001), 0x24);
}

struct RamCase {
    Config config;
    int totalKB;
};

class InstalledRam : public testing::TestWithParam<RamCase> {};

TEST_P(InstalledRam, CountsEachBankOnce) {
    configure(GetParam().config);
    EXPECT_EQ(totalRAM, GetParam().totalKB);
}

// Banks 02, 21, 22, 31 and 32 count 32 KB each, except that an SVI-318 has only 16 KB of bank 02
// until ram16 or an entry 2 fills it. An SVI-328 starts with 02 and 21, so 22, 31 and 32 make 64 +
// 96 = 160, and a listed 21 adds nothing.
INSTANTIATE_TEST_SUITE_P(, InstalledRam,
                         testing::Values(RamCase{{318, 0, {}}, 16}, RamCase{{318, 1, {}}, 32},
                                         RamCase{{318, 0, {2}}, 32}, RamCase{{318, 0, {2, 2}}, 32},
                                         RamCase{{328, 0, {}}, 64}, RamCase{{328, 0, {22, 31, 32}}, 160},
                                         RamCase{{328, 0, {22, 31, 32, 21}}, 160},
                                         RamCase{{318, 0, {21}}, 48}, RamCase{{318, 0, {2, 21, 22, 31, 32}}, 160}));

}  // namespace
