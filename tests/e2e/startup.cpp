// Start-up and shut-down as the user sees them on the console.
#include <gtest/gtest.h>

#include "support/run_svi.h"
#include "support/user_folders.h"

namespace {

// The start of the output when no configuration file is found. It is compared character for
// character, so a change to the version, the blank line or the wording in svi must be made here
// too.
const char* const kBanner =
    "SVI-318/328 emulator v0.3\n"
    "Spectravideo SVI-318 and SVI-328 on SDL2\n"
    "\n"
    "Reading configuration file... file not found!\n";

TEST(Startup, EscAtThePromptSkipsTheEmulation) {
    TempDir dir;
    writeFile(dir.file("SVI.ROM"), readFile(romPath("spine")));
    // The ROM is found without -rom because svi runs in the folder that holds SVI.ROM; the single
    // ESC byte on its input answers the prompt.
    SviRun run = runSvi({}, "\x1b", dir.path());
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, not searched, so an extra, missing or reordered line fails the
    // test.
    EXPECT_EQ(run.output, std::string(kBanner) +
                              "Initializing system... OK\n"
                              "Initializing sound... OK\n"
                              "Loading ROM... OK\n"
                              "Patching ROM... OK\n"
                              "Press ESC to cancel, any other key to start SVI emulation...\n"
                              "In the window, F10 opens the menu and Shift+F10 lists the hot keys.\n"
                              "Emulation stopped after 0 frames.\n"
                              "User abort.\n");
}

TEST(Startup, EndOfInputAtThePromptCountsAsEsc) {
    TempDir dir;
    writeFile(dir.file("SVI.ROM"), readFile(romPath("spine")));
    SviRun run = runSvi({"-sound", "0"}, "", dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Emulation stopped after 0 frames.\nUser abort.\n"), std::string::npos);
    // With -sound 0 the sound line is left out altogether, unlike in the run above.
    EXPECT_EQ(run.output.find("Initializing sound"), std::string::npos) << run.output;
}

// One length of SVI.ROM in bytes, and whether svi gets past loading it.
struct RomCase {
    const char* what;
    size_t size;
    bool loads;
};

class RomLength : public ::testing::TestWithParam<RomCase> {};

TEST_P(RomLength, OnlyAFull32KbRomLoads) {
    TempDir dir;
    std::string rom = readFile(romPath("spine"));
    // Cuts the image or pads it with 0x55 bytes to the wanted length. At size 0 the file still
    // exists, so the reason expected is "too short: 0 bytes", not "not found".
    rom.resize(GetParam().size, '\x55');
    writeFile(dir.file("SVI.ROM"), rom);
    SviRun run = runSvi({"-sound", "0"}, "\x1b", dir.path());
    if (GetParam().loads) {
        // A longer file loads its first 32768 bytes and says so.
        std::string note = GetParam().size > 32768 ? "SVI.ROM is longer than 32768 bytes: only its first 32768 bytes are used\n" : "";
        EXPECT_EQ(run.status, 0);
        // The note is searched for together with its neighbours: at 32768 bytes it is empty, so
        // the two OK lines must touch, which proves that no note was printed; at 40000 it must
        // stand between them.
        EXPECT_NE(run.output.find("Loading ROM... OK\n" + note + "Patching ROM... OK\n"), std::string::npos) << run.output;
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("Loading ROM... FAILED\nSVI.ROM: too short: " + std::to_string(GetParam().size) +
                                  " bytes, 32768 needed\nThe BASIC ROM is your own file: "),
                  std::string::npos)
            << run.output;
    }
}

// Each case is named by its size, so two cases of the same size would clash.
INSTANTIATE_TEST_SUITE_P(, RomLength,
                         ::testing::Values(RomCase{"empty", 0, false}, RomCase{"one byte short", 32767, false},
                                           RomCase{"exact", 32768, true}, RomCase{"longer", 40000, true}),
                         [](const auto& info) { return std::to_string(info.param.size); });

// The one file every new user must bring: the lines after FAILED say
// where it was looked for and how to give it.
TEST(Startup, MissingRomFailsAndSaysHowToGiveIt) {
    TempDir dir;
    SviRun run = runSvi({"-sound", "0"}, "\x1b", dir.path());
    EXPECT_EQ(run.status, 1);
    std::string here = realFolder(dir.path());
    // Nothing may follow the advice, so the start ends here without reaching the prompt.
    EXPECT_TRUE(run.output.ends_with("Loading ROM... FAILED\nSVI.ROM: not found in " + here + " nor " +
                                     kTestDataFolderLine +
                                     "\nThe BASIC ROM is your own file: give it with -rom FILE, or put it in " +
                                     here + " or " + kTestXdgDataHome + "/svi/ as SVI.ROM.\n"))
        << run.output;
}

TEST(Startup, RunsTheTestRomForTheFramesAsked) {
    TempDir dir;
    // "x" is a key other than ESC, so the emulation starts; the frame limit then ends it, with the
    // same closing lines as an abort at the prompt but a count of 25.
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "25"}, "x", dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.ends_with("Emulation stopped after 25 frames.\nUser abort.\n")) << run.output;
}

}  // namespace
