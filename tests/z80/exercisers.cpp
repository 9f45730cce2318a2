// -cpu 1 against the public instruction exercisers ZEXDOC (documented flags)
// and ZEXALL (every flag bit), CP/M programs by Frank D. Cringle: each runs
// every instruction group over thousands of operand values and compares a
// CRC of the results with the one of a real Z80.  Point SVI_ZEX_DIR at a
// folder holding zexdoc.com and zexall.com to run them; without that the
// tests are skipped.  The programs are never part of this repository.
//
// The CP/M around them is the least they use: the program at 0x0100, the
// BDOS entry at 0x0005 printing a character (function 2) or a string ended
// by '$' (function 9) through a port, and the warm boot at 0x0000 ending
// the run.  Each line the program prints is shown; a test fails on any
// "ERROR" line, or when the program does not get to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "support/cpu_hooks.h"
#include "z80/harness.h"
#include "z80/z80.h"

namespace {

constexpr uint8_t kBdosPort = 0xFF, kBootPort = 0xFE;
constexpr uint16_t kProgram = 0x0100, kBdos = 0xFE00;
// Frames of 71590 T-states before a run counts as lost: ZEXALL takes about
// 46,000 million T-states, some 650,000 frames.
constexpr long kFrameLimit = 2'000'000;

// Runs the CP/M program in `file`; false when it cannot be read.
bool runProgram(const std::string& file, std::string& output, bool& ended) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes(0x10000 - kProgram - 0x200);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    selectCpu(kCpuNmos);
    resetMachine();
    for (size_t i = 0; i < n; ++i) writeMem(static_cast<uint16_t>(kProgram + i), bytes[i]);
    auto code = [](uint16_t at, std::initializer_list<uint8_t> list) {
        for (uint8_t b : list) writeMem(at++, b);
    };
    code(0x0000, {0xD3, kBootPort, 0x76});  // warm boot: OUT (FE),A; HALT
    code(0x0005, {0xC3, static_cast<uint8_t>(kBdos), static_cast<uint8_t>(kBdos >> 8)});  // JP BDOS, the top of memory
    code(kBdos, {0xD3, kBdosPort, 0xC9});   // OUT (FF),A; RET
    Z80_vars.rPC = kProgram;
    Z80_vars.rSP = kBdos;

    ended = false;
    hooks::onPort = [&output, &ended](const hooks::PortEvent& e) {
        if (!e.out) return;
        if (e.port == kBootPort) {
            ended = true;
            quit = 1;
        } else if (e.port == kBdosPort) {
            uint8_t function = static_cast<uint8_t>(Z80_vars.rBC);
            if (function == 2) output += static_cast<char>(Z80_vars.rDE & 0xFF);
            if (function == 9)
                for (uint16_t a = Z80_vars.rDE; readMem(a) != '$' && output.size() < 100000; ++a)
                    output += static_cast<char>(readMem(a));
        }
    };
    for (long frame = 0; frame < kFrameLimit && !ended; ++frame) runZ80();
    quit = 0;
    hooks::onPort = nullptr;
    selectCpu(kCpuOwn);
    return true;
}

void runExerciser(const char* name) {
    const char* dir = std::getenv("SVI_ZEX_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "SVI_ZEX_DIR names no folder with " << name;
    std::string output;
    bool ended = false;
    const std::string file = std::string(dir) + "/" + name;
    ASSERT_TRUE(runProgram(file, output, ended)) << file << ": cannot be read";
    std::printf("%s\n", output.c_str());
    EXPECT_TRUE(ended) << name << " did not end within " << kFrameLimit << " frames";
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << name << " found errors";
    EXPECT_NE(output.find("Tests complete"), std::string::npos) << name << " did not finish its tests";
}

TEST(Exercisers, ZexdocPassesWithCpu1) { runExerciser("zexdoc.com"); }
TEST(Exercisers, ZexallPassesWithCpu1) { runExerciser("zexall.com"); }

}  // namespace
