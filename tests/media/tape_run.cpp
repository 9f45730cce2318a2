// The program with a cassette image, as the user starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/files.h"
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

// As the menu does, -tape makes a tape that is not there yet: a new empty
// image, written when svi ends.
TEST(TapeRun, AMissingTapeIsMadeAsANewEmptyTape) {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "2", "-tape", "new.cas"},
                        "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loading tape image... OK\nNEW.CAS: not found, so it is made as a new empty tape\n"),
              std::string::npos)
        << run.output;
    struct stat st;
    ASSERT_EQ(stat(dir.file("NEW.CAS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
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

// A tape another svi running now holds (this test, here) is opened
// write-protected with a line that says so: the ROM's write routine fails
// at once and the file stays as it was.  Given back, it is written again.
TEST(TapeRun, ATapeAnotherSviHoldsIsWriteProtected) {
    TempDir dir;
    const std::string mark = std::string(12, '\x55') + "\x7F";
    writeFile(dir.file("ECHO.CAS"), mark + "ABCD");
    const std::vector<std::string> args = {"-rom", romPath("tape_echo"), "-sound", "0", "-speed", "0",
                                           "-frames", "10", "-tape", "echo"};
    const std::string tape = dir.file("ECHO.CAS");
    ASSERT_TRUE(claimFile(tape.c_str()));
    SviRun run = runSvi(args, "x", dir.path());
    releaseFile(tape.c_str());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loading tape image... OK\nECHO.CAS is in use by another svi running now, so it is "
                              "opened write-protected\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(tape), mark + "ABCD");

    run = runSvi(args, "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(tape), mark + "ABCDBCDE");
}

}  // namespace
