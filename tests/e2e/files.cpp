// The user's files as build/svi treats them: recordings that are not
// emptied before they record, names whose cut would find another file,
// names that are no regular file, and screenshots with the longest names.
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

TEST_F(UserFiles, ScreenshotWithTheLongestNameTheFolderAllows) {
    std::string name = std::string(NAME_MAX - 4, 's') + ".bmp";
    SviRun r = run({"-frames", "2", "-snap", name});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(dir_.file(std::string(NAME_MAX - 4, 'S') + ".BMP")).size(), 50230u) << r.output;
}

}  // namespace
