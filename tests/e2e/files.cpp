// The user's files as build/svi treats them: recordings that are not
// emptied before they record, names whose cut would find another file,
// names that are no regular file (written or read), and screenshots with the
// longest names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "support/run_svi.h"

namespace {

class UserFiles : public testing::Test {
protected:
    void SetUp() override { writeFile(dir_.file("SVI.ROM"), readFile(romPath("spine"))); }
    SviRun run(std::vector<std::string> args, const std::string& input = "x") {
        args.insert(args.begin(), {"-sound", "0", "-speed", "0"});
        return runSvi(args, input, dir_.path());
    }
    TempDir dir_;
};

// Naming a PSG file does not empty it, whether the run is cancelled at the
// prompt or runs without recording.
TEST_F(UserFiles, PsgFileIsNotEmptiedAtStartUp) {
    const std::string take(28, '\x05');
    writeFile(dir_.file("TAKE.PSG"), take);
    for (const char* input : {"\x1b", "x"}) {
        SviRun r = run({"-psg", "take", "-frames", "3"}, input);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("Creating PSG dumpfile... OK\n"), std::string::npos) << r.output;
        EXPECT_EQ(readFile(dir_.file("TAKE.PSG")), take);
    }
}

TEST_F(UserFiles, CutNameThatFindsAnotherFileIsRefused) {
    writeFile(dir_.file("TAKE.PSG"), "an earlier take");
    SviRun r = run({"-psg", "take.2", "-frames", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("take.2 would be written as TAKE.PSG, another file that exists already\n"))
        << r.output;
    EXPECT_EQ(readFile(dir_.file("TAKE.PSG")), "an earlier take");
}

// A FIFO where a file was expected is neither waited on nor replaced.
TEST_F(UserFiles, FifoIsNoRecordingAndNoScreenshot) {
    const struct {
        const char* option;
        const char* file;
        const char* kind;
    } recordings[] = {{"-psg", "PIPE.PSG", "PSG"}, {"-smp", "PIPE.SMP", "SMP"}, {"-wav", "PIPE.WAV", "WAV"}};
    for (const auto& r : recordings) {
        ASSERT_EQ(mkfifo(dir_.file(r.file).c_str(), 0644), 0);
        SviRun out = run({r.option, "pipe", "-frames", "2"});
        EXPECT_EQ(out.status, 1) << r.option;
        std::string want = std::string("Creating ") + r.kind + " dumpfile... FAILED\n" + r.file +
                           ": not a regular file but a FIFO\n";
        EXPECT_NE(out.output.find(want), std::string::npos) << out.output;
    }
    // -snap is checked before the start, as every option is.
    ASSERT_EQ(mkfifo(dir_.file("PIPE.BMP").c_str(), 0644), 0);
    SviRun snap = run({"-frames", "2", "-snap", "pipe"});
    EXPECT_EQ(snap.status, 1);
    EXPECT_NE(snap.output.find("Cannot write the screenshot PIPE.BMP: not a regular file but a FIFO\n"),
              std::string::npos) << snap.output;
    struct stat st;
    ASSERT_EQ(stat(dir_.file("PIPE.BMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A FIFO where svi reads a file is refused at once with its reason, never
// waited on: at start-up the run ends there, but for the gamepad mappings,
// which are a convenience.  SVI_FONT names the text console's font.
struct FifoReadCase {
    const char* what;
    std::vector<std::string> args;
    const char* fifo;
    const char* said;
    int status;
    std::vector<std::string> env = {};
};

class FifoRead : public UserFiles, public testing::WithParamInterface<FifoReadCase> {};

TEST_P(FifoRead, IsRefusedAtOnceWithItsReason) {
    const FifoReadCase& c = GetParam();
    ASSERT_EQ(mkfifo(dir_.file(c.fifo).c_str(), 0644), 0);
    std::vector<std::string> args = {"-sound", "0", "-speed", "0", "-frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SviProcess svi(args, "x", dir_.path(), c.env);
    SviRun r = svi.finish(60);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    struct stat st;
    ASSERT_EQ(stat(dir_.file(c.fifo).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    , FifoRead,
    testing::Values(
        FifoReadCase{"Rom", {"-rom", "pipe"}, "PIPE.ROM", "Loading ROM... FAILED\nPIPE.ROM: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Cartridge", {"-cart", "pipe"}, "PIPE.ROM",
                     "Loading cartridge... FAILED\nPIPE.ROM: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Font80", {"-font80", "pipe"}, "PIPE.ROM",
                     "Loading 80-column font... FAILED\nPIPE.ROM: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Tape", {"-tape", "pipe"}, "PIPE.CAS",
                     "Loading tape image... FAILED\nPIPE.CAS: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Disk", {"-disk1", "pipe"}, "PIPE.DSK",
                     "Loading disk image... FAILED\nCannot read disk image PIPE.DSK: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Image", {"-image", "pipe"}, "PIPE.IMG",
                     "Loading image... FAILED\nPIPE.IMG: not a regular file but a FIFO\n", 1},
        FifoReadCase{"Binary", {"-bin", "prog.bin", "9000"}, "prog.bin",
                     "Loading binary file... FAILED\nprog.bin: a FIFO that nothing writes to\n", 1},
        FifoReadCase{"GamepadMappings", {}, "gamecontrollerdb.txt",
                     "Cannot read the gamepad mappings gamecontrollerdb.txt: not a regular file but a FIFO\n", 0},
        FifoReadCase{"ConsoleFont", {}, "pipe.ttf",
                     "Cannot open the font pipe.ttf named by SVI_FONT: not a regular file but a FIFO\n", 1,
                     {"SVI_FONT=pipe.ttf"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UserFiles, ScreenshotWithTheLongestNameTheFolderAllows) {
    std::string name = std::string(NAME_MAX - 4, 's') + ".bmp";
    SviRun r = run({"-frames", "2", "-snap", name});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(dir_.file(std::string(NAME_MAX - 4, 'S') + ".BMP")).size(), 50230u) << r.output;
}

}  // namespace
