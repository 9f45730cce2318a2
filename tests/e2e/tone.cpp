// The sound a user hears, as svi records it (-smp): the tone ROM holds a
// square wave of tone period 254 at level 15 on channel A, nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_svi.h"

namespace {

constexpr double kClock = 1789772.5;   // the PSG's clock, Hz
constexpr double kRate = 22000.0;      // samples per second
constexpr int kPeriod = 254;           // tone period the ROM sets
constexpr int kFrames = 60;
constexpr int kSkip = 10 * 440;        // the first frames: the ROM is still setting up

TEST(Tone, SteadySquareWaveOfTheProgrammedPeriod) {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath("tone"), "-sound", "0", "-speed", "0", "-frames", std::to_string(kFrames),
                         "-smp", "tone"},
                        "x", dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    std::string smp = readFile(dir.file("TONE.SMP"));
    ASSERT_EQ(smp.size(), 440u * kFrames);

    // Level 15 alone, no noise: (16 * 15) / 6 = 40 either side of silence.
    int low = 255, high = 0;
    std::vector<int> rises;   // samples where the wave crosses 128 going up
    for (size_t i = kSkip; i < smp.size(); ++i) {
        int s = static_cast<uint8_t>(smp[i]);
        low = std::min(low, s);
        high = std::max(high, s);
        if (static_cast<uint8_t>(smp[i - 1]) < 128 && s >= 128) rises.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(low, 128 - 40);
    EXPECT_EQ(high, 128 + 40);
    ASSERT_GE(rises.size(), 100u);
    double period = double(rises.back() - rises.front()) / double(rises.size() - 1);
    EXPECT_NEAR(period, kRate * 16 * kPeriod / kClock, 0.05);   // 49.95 samples: 440.4 Hz
}

}  // namespace
