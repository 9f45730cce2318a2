// The 80-column card plugged into the machine: roms/col80.asm, which
// drives the card as the CP/M BIOS does, on the real core through the port
// map and the page table; and the machine without the card.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine_fixture.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kResults = 0xC000;   // presence read, window read, closed read, done
constexpr int kMaxInstructions = 100000;
constexpr std::array<uint8_t, 8> kHello = {0x28, 0x25, 0x2C, 0x2C, 0x2F, 0x00, 0x18, 0x10};   // "HELLO 80"
constexpr std::array<uint8_t, 16> kCPMRegisters = {107, 80, 88, 8, 38, 5, 24, 30, 0, 7, 0, 7, 0, 0, 0, 245};

class Col80Card : public MachineTest {
protected:
    void runProgram(bool card) {
        col80Card = card;
        FILE* f = std::fopen(SVI_ROM_DIR "/col80.rom", "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(Bank01, 1, kBankSize, f), static_cast<size_t>(kBankSize));
        std::fclose(f);
        resetHardware();
        int i = 0;
        while (i < kMaxInstructions && !(readMem(kResults + 3) == 1 && readMem(Z80_vars.rPC) == 0x76)) {
            EmInstr();
            ++i;
        }
        ASSERT_LT(i, kMaxInstructions) << "the program did not reach its HALT";
    }
    static uint8_t ram(uint16_t addr) { return Bank02[addr - 0x8000]; }
    void TearDown() override {
        resetHardware();
        col80Card = 0;
    }
};

TEST_F(Col80Card, DriverProgramFindsTheCardAndWritesThroughTheWindow) {
    runProgram(true);
    EXPECT_EQ(ram(kResults), 0x00) << "R15 reads back";
    EXPECT_EQ(ram(kResults + 1), kHello[0]) << "the window shows the card's RAM";
    EXPECT_EQ(ram(kResults + 2), 0x77) << "the RAM beneath is back once the window closes";
    for (int r = 0; r < 16; ++r) EXPECT_EQ(crtcReg[r], kCPMRegisters[r]) << "R" << r;
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(col80RAM[c], kHello[c]);
        EXPECT_EQ(col80RAM[80 + c], kHello[c] + 0x60);
    }
    for (int c = 0; c < 64; ++c) EXPECT_EQ(col80RAM[160 + c], 0xC0 + c);
    EXPECT_EQ(col80RAM[23 * 80 + 79], 0x21);
    EXPECT_EQ(col80RAM[23 * 80 + 78], 0x00);
    for (int a = 0xF000; a < 0xF800; ++a)
        ASSERT_EQ(ram(static_cast<uint16_t>(a)), 0x77) << "RAM at " << std::hex << a << " was written through the window";
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(BankSelect[3], Bank02 + kPageSize) << "page 3 shows its bank again";
}

// A program that sets R1, R6 and R9 gets a picture of the new size.
TEST_F(Col80Card, NewRowLengthRowsAndLinesGiveANewPictureSize) {
    runProgram(true);
    renderCol80();
    EXPECT_EQ(col80Width, 640);
    EXPECT_EQ(col80Height, 192);
    // ld a,r : out (0x50),a : ld a,v : out (0x51),a for R1 = 40, R6 = 10,
    // R9 = 11; then halt.
    std::vector<uint8_t> code;
    for (auto [r, v] : {std::pair{1, 40}, std::pair{6, 10}, std::pair{9, 11}})
        code.insert(code.end(), {0x3E, uint8_t(r), 0xD3, 0x50, 0x3E, uint8_t(v), 0xD3, 0x51});
    code.push_back(0x76);
    std::memcpy(Bank02, code.data(), code.size());
    Z80_vars.rPC = 0x8000;
    for (size_t i = 0; i < 3 * 4 + 1; ++i) EmInstr();
    renderCol80();
    EXPECT_EQ(col80Width, 320);
    EXPECT_EQ(col80Height, 120);
}

// Without the card the same program meets undecoded ports and plain RAM.
TEST_F(Col80Card, WithoutTheCardPortsAreUndecodedAndMemoryIsPlain) {
    runProgram(false);
    EXPECT_EQ(ram(kResults), 0xFF);
    EXPECT_EQ(ram(kResults + 1), kHello[0]);
    EXPECT_EQ(ram(kResults + 2), kHello[0]) << "the text went into the RAM at 0xF000";
    EXPECT_EQ(ram(0xF000 + 160), 0xC0);
    for (uint8_t c : col80RAM) ASSERT_EQ(c, 0x00);
    EXPECT_EQ(crtcReg[1], 0) << "the CRTC never saw a write";
    for (int port = 0x50; port <= 0x5F; ++port) {
        doOut(static_cast<uint8_t>(port), 1);
        EXPECT_EQ(doIn(static_cast<uint8_t>(port)), 0xFF) << std::hex << port;
    }
    EXPECT_EQ(BankSelect[3], Bank02 + kPageSize);
    EXPECT_EQ(BankROM[3], 0);
}

// The window stays open over whatever bank page 3 shows; the banks beneath
// keep their own bytes; a reset and loading an image close it.
TEST_F(Col80Card, WindowFollowsBankSwitchesAndResetClosesIt) {
    ram64[0] = 22;
    setupBanks();
    col80Card = 1;
    resetHardware();
    std::memset(Bank22 + 0x7000, 0x22, 0x1000);
    writeMem(0xF000, 0x02);   // bank 02's RAM
    doOut(0x58, 1);
    EXPECT_EQ(readMem(0xF000), 0x00);
    writeMem(0xF001, 0xAB);
    writeMem(0xE000, 0x5A);   // outside the window: bank 02
    setBank(0xDF & ~0x04);    // bank 22 above
    EXPECT_EQ(readMem(0xF001), 0xAB) << "still the card's RAM";
    EXPECT_EQ(readMem(0xF800), 0x22);
    writeMem(0xF002, 0xCD);
    writeMem(0xE000, 0x33);
    setBank(0xDF);
    doOut(0x5F, 0);           // a mirror of 0x58
    EXPECT_EQ(readMem(0xF000), 0x02);
    EXPECT_EQ(readMem(0xE000), 0x5A);
    EXPECT_EQ(Bank22[0x6000], 0x33);
    EXPECT_EQ(Bank22[0x7002], 0x22);
    EXPECT_EQ(col80RAM[1], 0xAB);
    EXPECT_EQ(col80RAM[2], 0xCD);

    doOut(0x58, 1);
    syncCol80Window();
    EXPECT_EQ(readMem(0xF002), 0xCD);
    resetHardware();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(BankSelect[3], Bank02 + kPageSize);
    EXPECT_EQ(col80RAM[1], 0x00);
    EXPECT_EQ(readMem(0xF001), 0xFF) << "RAM after a reset";
}

// Absent memory beneath the window stays absent once it closes.
TEST_F(Col80Card, WindowOverAbsentMemory) {
    col80Card = 1;
    resetHardware();
    setBank(0xDF & ~0x10);    // bank 32, not fitted
    doOut(0x58, 1);
    writeMem(0xF000, 0x41);
    writeMem(0xC000, 0x41);
    doOut(0x58, 0);
    EXPECT_EQ(col80RAM[0], 0x41);
    EXPECT_EQ(readMem(0xC000), 0xFF);
    EXPECT_EQ(readMem(0xF000), 0xFF);
    for (int i = 0; i < kPageSize; ++i) ASSERT_EQ(EmptyBank[i], 0xFF);
}

}  // namespace
