// The run ends as F12 ends it, the tape saved, also when the program sits
// in a loop that costs no machine cycles and when svi gets SIGTERM,
// SIGINT (Ctrl+C), SIGQUIT (Ctrl+\) or SIGHUP while its window is open.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
