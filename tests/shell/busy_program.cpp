// The busy program (roms/busy.asm) in the real run loop with the SDL host
// (dummy drivers), unthrottled and silent as the whole-program benchmark
// runs it, in both processor modes: on every frame it takes one frame
// interrupt, goes on round its main loop, moves its 32 sprites, writes the
// PSG, and reads a status that shows sprite collisions and the fifth-sprite
// flag, whether or not the frame is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// The program's variables (roms/busy.asm).
constexpr uint16_t kFrameCount = 0xC000;   // 2 bytes: frame interrupts taken
constexpr uint16_t kStatus = 0xC003;       // the status the last frame interrupt read
constexpr uint16_t kPasses = 0xC009;       // 4 bytes: rounds of the main loop
constexpr int kSpriteTable = 0x3B00;       // the sprite attribute table in VRAM
constexpr uint8_t kEndMark = 0xD0;         // a Y that ends the sprite list
constexpr uint8_t kFifthFlag = 0x40, kCollision = 0x20;
constexpr int kFrames = 300;               // takes in a stretch of magnified sprites

uint32_t ramWord(uint16_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | readMem(static_cast<uint16_t>(at + i));
    return v;
}

class BusyProgram : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }

    void SetUp() override {
        resetSettings();
        snd = 0;
        speed = 0;
        cpu = static_cast<int16_t>(GetParam());
        std::string rom = readFile(romPath("busy"));
        ASSERT_EQ(rom.size(), 32768u);
        setupBanks();
        std::memcpy(Bank01, rom.data(), rom.size());
        resetSVI();
    }
    void TearDown() override { tracePSG = 0; }

    // n more frames of the machine.
    static void run(int n) {
        runFrames = frames + n;
        quit = 0;
        setEmuMode(1);
        emZ80();
        setEmuMode(0);
    }
    static std::vector<uint8_t> spriteTable() { return {VRAM + kSpriteTable, VRAM + kSpriteTable + 128}; }
    // The pattern and colour tables, with the name table after them.
    static std::vector<uint8_t> tables() { return {VRAM, VRAM + kSpriteTable}; }
};

TEST_P(BusyProgram, WorksTheWholeMachineEveryFrame) {
    run(30);   // the screen is up
    const int first = frames;
    const uint32_t passesBefore = ramWord(kPasses, 4);
    std::set<uint8_t> register1;
    // The frames run with the PSG traced; the first fault is kept for after
    // the capture of the trace.
    std::string fault;
    tracePSG = 1;
    testing::internal::CaptureStdout();
    for (int f = 0; f < kFrames; ++f) {
        const std::vector<uint8_t> before = spriteTable(), tablesBefore = tables();
        const uint32_t count = ramWord(kFrameCount, 2);
        run(1);
        const std::vector<uint8_t> after = spriteTable();
        std::string wrong;
        if (ramWord(kFrameCount, 2) != count + 1) wrong = "not one frame interrupt, acknowledged";
        if (after == before) wrong = "the sprites did not move";
        if (tables() == tablesBefore) wrong = "no pattern or colour rewritten";
        if ((readMem(kStatus) & (kFifthFlag | kCollision)) != (kFifthFlag | kCollision))
            wrong = "no collision or no fifth sprite in the status";
        for (int s = 0; s < 32; ++s)
            if (after[4 * s] == kEndMark) wrong = "sprite " + std::to_string(s) + " ends the list";
        if (fault.empty() && !wrong.empty()) fault = wrong + " in frame " + std::to_string(frames);
        register1.insert(VDP[1]);
    }
    tracePSG = 0;
    std::istringstream trace(testing::internal::GetCapturedStdout());
    EXPECT_EQ(fault, "");

    std::set<int> framesWithWrites;
    for (std::string line; std::getline(trace, line);) {
        int frame = 0, reg = 0;
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "%d PSG[%d]=%x", &frame, &reg, &value) == 3) framesWithWrites.insert(frame);
    }
    std::string silent;
    for (int f = first; f < first + kFrames; ++f)
        if (!framesWithWrites.count(f)) silent += " " + std::to_string(f);
    EXPECT_EQ(silent, "") << "frames without a PSG write";

    EXPECT_EQ(register1, (std::set<uint8_t>{0xE2, 0xE3})) << "16 x 16 sprites, and magnified";
    EXPECT_GE(ramWord(kPasses, 4) - passesBefore, static_cast<uint32_t>(kFrames))
        << "the main loop went round at least once a frame, never waiting for the next";
}

INSTANTIATE_TEST_SUITE_P(, BusyProgram, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return "Cpu" + std::to_string(info.param); });

}  // namespace
