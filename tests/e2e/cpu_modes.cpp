// -cpu on the command line: roms/flag_sums.asm prints the checksums of its
// flag results, this core's own with -cpu 0 (the default) and the published
// NMOS chip's with -cpu 1 (the z80 tests check both sets of values).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screenshot.h"

namespace {

constexpr int kFrames = 2000;  // the program has printed its sums after about 1200

Picture flagSumsScreen(const std::string& rom, const std::vector<std::string>& rows) {
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Flag sums", 15, 4);
    for (size_t i = 0; i < rows.size(); ++i) paintText(want, rom, 2 + static_cast<int>(i), 0, rows[i], 15, 4);
    return want;
}

TEST(CpuModes, EachModePrintsItsFlagSums) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> own = {"ALU   7721", "INC   518A", "ROT   3D91", "BIT   E8D7",
                                          "BCD   A012", "WORD  D838", "BLOCK 4AF3"};
    const std::vector<std::string> nmos = {"ALU   BCC1", "INC   F437", "ROT   B8FD", "BIT   62B5",
                                           "BCD   7D47", "WORD  887D", "BLOCK 13BD"};
    std::string rom = readFile(romPath("flag_sums"));
    for (const Case& c : {Case{{}, own}, Case{{"-cpu", "0"}, own}, Case{{"-cpu", "1"}, nmos}}) {
        Picture shot;
        ASSERT_TRUE(shootRom("flag_sums", kFrames, shot, "", c.options));
        EXPECT_TRUE(samePixels(flagSumsScreen(rom, c.rows), shot)) << (c.options.empty() ? "default" : c.options[1]);
    }
}

}  // namespace
