// The program with a cassette image, as the user starts it.
#include <gtest/gtest.h>

#include "support/run_svi.h"

namespace {

TEST(TapeRun, ATapeGivenOnTheCommandLineIsLoadedAndKept) {
    TempDir dir;
    const std::string tape = std::string(12, '\x55') + "\x7F\xD3" + "GAME";
    writeFile(dir.file("GAME.CAS"), tape);
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "5", "-tape", "game"},
                        "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Patching ROM... OK\nLoading tape image... OK\n"), std::string::npos) << run.output;
    EXPECT_EQ(readFile(dir.file("GAME.CAS")), tape);
}

TEST(TapeRun, AMissingTapeStopsTheStart) {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-tape", "missing"}, "x", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("Loading tape image... FAILED\n")) << run.output;
}

// The ROM's cassette routines, patched into traps, read the tape and write
// to it; the tape is saved when the program ends.
TEST(TapeRun, TheRomsCassetteRoutinesReadAndWriteTheImage) {
    TempDir dir;
    const std::string mark = std::string(12, '\x55') + "\x7F";
    writeFile(dir.file("ECHO.CAS"), mark + "ABCD");
    SviRun run = runSvi({"-rom", romPath("tape_echo"), "-sound", "0", "-speed", "0", "-frames", "10", "-tape",
                         "echo"},
                        "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(dir.file("ECHO.CAS")), mark + "ABCDBCDE");
}

}  // namespace
