// The run ends as F12 ends it, the tape saved, also when the program sits
// in a loop that costs no machine cycles and when svi gets SIGTERM,
// SIGINT (Ctrl+C), SIGQUIT (Ctrl+\) or SIGHUP while its window is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/run_svi.h"

namespace {

// zero_cost.rom records 'S' on the tape and then loops in DD 18 FD, which
// the cycle tables charge nothing: frames come only from the run loop's
// count of instructions.
const std::vector<std::string> kZeroCost = {"-rom", romPath("zero_cost"), "-sound", "0", "-speed", "0"};

std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

TEST(Ending, ALoopThatCostsNoCyclesStillReachesTheFrameCount) {
    TempDir dir;
    SviRun run = runSvi(with(kZeroCost, {"-frames", "3"}), "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Emulation stopped after 3 frames.\nUser abort.\n"), std::string::npos)
        << run.output;
}

// The sample recording grows from the first frame on: by then the window is
// open and the program is in its loop, the tape byte written but not saved
// (that waits 50 frames).
bool waitForFirstFrame(SviProcess& svi, const std::string& recording) {
    auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    struct stat st;
    while (svi.running() && std::chrono::steady_clock::now() < bound) {
        if (stat(recording.c_str(), &st) == 0 && st.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Each signal that ends a run: Ctrl+C, SIGTERM (a kill), Ctrl+\ (SIGQUIT)
// and the hang-up of a terminal that is closed, which may come again and
// again (the kernel tells the foreground job, the shell tells its jobs),
// also while svi saves at the end.
struct EndSignal {
    const char* name;
    int signal;
    bool repeated;   // sent again every few milliseconds until svi ends
};

class EndingBySignal : public testing::TestWithParam<EndSignal> {};

TEST_P(EndingBySignal, EndsTheRunAsF12DoesAndSavesTheTape) {
    TempDir dir;
    writeFile(dir.file("ZERO.CAS"), "");
    SviProcess svi(with(kZeroCost, {"-tape", "zero", "-smp", "frames"}), "x", dir.path());
    if (!waitForFirstFrame(svi, dir.file("FRAMES.SMP"))) {
        svi.signal(SIGKILL);
        FAIL() << "no frame came\n" << svi.finish().output;
    }
    svi.signal(GetParam().signal);
    auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (GetParam().repeated && svi.running() && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        svi.signal(GetParam().signal);
    }
    SviRun run = svi.finish();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Emulation stopped after "), std::string::npos) << run.output;
    EXPECT_EQ(readFile(dir.file("ZERO.CAS")), "S");
}

INSTANTIATE_TEST_SUITE_P(Ending, EndingBySignal,
                         testing::Values(EndSignal{"SIGTERM", SIGTERM, false}, EndSignal{"SIGINT", SIGINT, false},
                                         EndSignal{"SIGQUIT", SIGQUIT, false}, EndSignal{"SIGHUP", SIGHUP, true}),
                         [](const testing::TestParamInfo<EndSignal>& info) { return std::string(info.param.name); });

// A save that fails at the end of a run makes the exit status 1, after
// the reason and the usual closing lines.  The folder of the file goes
// once the first frame has come (the tape and the disk are loaded by then,
// the screenshot was checked at start-up); every run, at normal speed,
// ends after frame 200, by which time the programs have written to their
// tape and disk.
struct FailedSaveCase {
    const char* what;
    std::vector<std::string> args;
    const char* told;
};

class EndingWithAFailedSave : public testing::TestWithParam<FailedSaveCase> {};

TEST_P(EndingWithAFailedSave, ExitsWithStatusOne) {
    const FailedSaveCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("media").c_str(), 0755), 0);
    writeFile(dir.file("media/ECHO.CAS"), std::string(12, '\x55') + "\x7F" + "ABCD");
    writeFile(dir.file("media/TEST.DSK"), readFile(std::string(SVI_ROM_DIR) + "/disk_check.trk0") +
                                              std::string(172032 - 18 * 128, '\xE5'));
    SviProcess svi(with(c.args, {"-sound", "0", "-frames", "200", "-smp", "frames"}), "x", dir.path());
    if (!waitForFirstFrame(svi, dir.file("FRAMES.SMP"))) {
        svi.signal(SIGKILL);
        FAIL() << "no frame came\n" << svi.finish().output;
    }
    for (const char* file : {"media/ECHO.CAS", "media/TEST.DSK"}) ASSERT_EQ(unlink(dir.file(file).c_str()), 0);
    ASSERT_EQ(rmdir(dir.file("media").c_str()), 0);
    SviRun run = svi.finish();
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Emulation stopped after 200 frames.\nUser abort.\n"), std::string::npos)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Ending, EndingWithAFailedSave,
    testing::Values(
        FailedSaveCase{"tape", {"-rom", romPath("tape_echo"), "-speed", "1", "-tape", "media/echo"},
                       "Cannot save tape image MEDIA/ECHO.CAS: the folder does not exist\n"},
        FailedSaveCase{"disk", {"-rom", romPath("disk_boot"), "-speed", "1", "-disk1", "media/test"},
                       "Cannot save disk image MEDIA/TEST.DSK: "},
        FailedSaveCase{"snap", {"-rom", romPath("tape_echo"), "-speed", "1", "-snap", "media/shot"},
                       "Cannot write the screenshot MEDIA/SHOT.BMP: the folder does not exist\n"}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.what); });

}  // namespace
