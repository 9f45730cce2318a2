// The user's files as build/svi treats them: recordings that are not
// emptied before they record, names whose cut would find another file,
// names that are no regular file (written or read), and screenshots with the
// longest names.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A save cut short (svi killed while it saved) leaves its temporary; the
// next start removes those beside the files it writes, each said in one
// line, and leaves alone another svi's save being written now (it holds
// its temporary locked) and the folders of files it does not write.
TEST_F(UserFiles, StaleTemporariesBesideItsFilesAreRemovedAtTheStart) {
    for (const char* folder : {"tapes", "disks", "other"}) ASSERT_EQ(mkdir(dir_.file(folder).c_str(), 0755), 0);
    writeFile(dir_.file("tapes/GAME.CAS"), "");
    writeFile(dir_.file("disks/WORK.DSK"), std::string(172032, '\xE5'));
    const char* stale[] = {"tapes/.svi-Tp12Ab", "disks/.svi-Dk34Cd", ".svi-Im56Ef"};
    const char* kept[] = {"other/.svi-Ot78Gh", ".svi-Held00", ".svi-Short"};
    for (const char* name : stale) writeFile(dir_.file(name), std::string(1000, 's'));
    for (const char* name : kept) writeFile(dir_.file(name), "kept");
    int held = open(dir_.file(".svi-Held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    SviRun r = run({"-tape", "tapes/game", "-disk1", "disks/work", "-frames", "2"});
    close(held);
    EXPECT_EQ(r.status, 0) << r.output;
    auto removedLine = [&](const char* name) {
        std::string path = dir_.file(name);
        return "Removed " + realFolder(path.substr(0, path.rfind('/'))) + path.substr(path.rfind('/') + 1) +
               ": the temporary file of a save that was cut short\n";
    };
    for (const char* name : stale) {
        EXPECT_NE(r.output.find(removedLine(name)), std::string::npos) << removedLine(name) << r.output;
        EXPECT_NE(access(dir_.file(name).c_str(), F_OK), 0) << name;
    }
    EXPECT_NE(r.output.find("Loading disk image... OK\nRemoved "), std::string::npos) << r.output;
    for (const char* name : kept) EXPECT_EQ(readFile(dir_.file(name)), "kept") << name;
    // The other svi is gone now (its lock with it): its temporary is stale.
    r = run({"-tape", "tapes/game", "-disk1", "disks/work", "-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
    size_t at = r.output.find("Removed");
    EXPECT_EQ(r.output.substr(at == std::string::npos ? 0 : at, removedLine(".svi-Held00").size()),
              removedLine(".svi-Held00"));
    EXPECT_EQ(r.output.find("Removed", at + 1), std::string::npos) << "only what is there is said: " << r.output;
}

// -wav starts a recording of its own anew, but a file that is no WAV
// recording of svi's kind (a video named .WAV) stops the start unchanged.
TEST_F(UserFiles, WavFileThatIsNoRecordingIsNotReplaced) {
    const std::string video = std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(5000, 'v');
    writeFile(dir_.file("HOLIDAY.WAV"), video);
    SviRun r = run({"-wav", "holiday", "-frames", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("Creating WAV dumpfile... FAILED\nHOLIDAY.WAV is not a WAV recording of 22000 "
                                   "Hz 8-bit mono samples; it is left as it is\n"))
        << r.output;
    EXPECT_TRUE(readFile(dir_.file("HOLIDAY.WAV")) == video);

    writeFile(dir_.file("TAKE.WAV"), "");
    r = run({"-wav", "take", "-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string take = readFile(dir_.file("TAKE.WAV"));
    ASSERT_GT(take.size(), 44u) << "an empty file is a new recording";
    r = run({"-wav", "take", "-frames", "1"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Creating WAV dumpfile... OK\n"), std::string::npos) << r.output;
    EXPECT_LT(readFile(dir_.file("TAKE.WAV")).size(), take.size()) << "a recording of its own starts anew";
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
