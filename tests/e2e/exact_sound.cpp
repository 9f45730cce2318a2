// The cycle-timed sound chip (-chips 1) as a user records it (-wav): the
// project's PSG programs run by svi, the 48,000 Hz 16-bit WAV file measured.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/run_svi.h"
#include "support/spectrum.h"

namespace {

constexpr double kRate = 48000;
constexpr double kClock = 1789772.5;
// The frame's 71,364 T-states fill 960 samples: a frequency of the
// machine's time comes out times 71364 * 50 / 3579545 (0.32% lower).
constexpr double kScale = 71364.0 * 50 / 3579545.0;
constexpr int kFrames = 60;
constexpr size_t kSkip = 10 * 960;   // the program's set-up, the high-pass settling

// The WAV file of a program run with the exact chips, from the tenth frame.
std::vector<double> recorded(const std::string& rom, const std::string& cpu = "1") {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath(rom), "-chips", "1", "-cpu", cpu, "-sound", "0", "-speed", "0", "-frames",
                         std::to_string(kFrames), "-wav", "out"},
                        "x", dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string wav = readFile(dir.file("OUT.WAV"));
    EXPECT_EQ(wav.size(), 44u + 2 * 960 * kFrames);
    EXPECT_EQ(wav.substr(22, 14), std::string("\x01\x00\x80\xBB\x00\x00\x00\x77\x01\x00\x02\x00\x10\x00", 14))
        << "mono, 48000 Hz, 96000 bytes a second, 2 bytes a sample, 16 bits";
    return wavSamples16(wav, kSkip);
}

// Register 8 written 15 and 0 every 1,790 T-states by the processor: a
// square wave of 1 kHz in the machine's time, in either processor mode
// (mode 0's cycles are scaled to the frame, so its wave is slower by the
// ratio of its frame to the chips').
TEST(ExactSound, LevelToggledEvery1790TStatesIsA1kHzSquareWave) {
    const std::vector<double> s = recorded("psg_toggle");
    const double f = 3579545.0 / 3580 * kScale;
    EXPECT_NEAR(crossingFrequency(s, kRate), f, 1.0);
    EXPECT_GT(amplitudeAt(s, f, kRate), 10240 * 1.2);   // a square of ±10,240: 4/pi of that
}

// A 4-bit sample through register 8 every 447 T-states (8,008 a second):
// its 16-value wave at 8,008 / 16 Hz, and the images of the steps at the
// sample rate, which a slower or a smoothed rate would not have.
TEST(ExactSound, SamplePlayedThroughTheLevelComesOutAtItsRate) {
    const std::vector<double> s = recorded("psg_sample");
    const double rate = 3579545.0 / 447 * kScale, f = rate / 16;
    const double own = amplitudeAt(s, f, kRate);
    EXPECT_GT(own, 5000);
    for (double off : {-5.0, 5.0}) EXPECT_LT(amplitudeAt(s, f + off, kRate), own * 0.01) << "at " << f + off << " Hz";
    EXPECT_GT(amplitudeAt(s, rate - f, kRate), own * 0.02) << "the step image below the sample rate";
    EXPECT_GT(amplitudeAt(s, rate + f, kRate), own * 0.02) << "the step image above it";
    EXPECT_LT(amplitudeAt(s, 8.5 * f, kRate), own * 0.001) << "nothing between the wave's harmonics";
}

// A tone of period 8 (13,982.6 Hz): its own frequency, and nothing where
// its odd harmonics (41.9, 69.9, 97.9 ... kHz) would fold back into the
// 48 kHz output unfiltered.
TEST(ExactSound, ToneNear14kHzLeavesNoAliases) {
    const std::vector<double> s = recorded("psg_high");
    const double f = kClock / (16 * 8) * kScale;
    const double own = amplitudeAt(s, f, kRate);
    EXPECT_GT(own, 10240 * 0.9);
    for (int k = 3; k <= 15; k += 2) {
        double alias = std::fmod(k * f, kRate);
        if (alias > kRate / 2) alias = kRate - alias;
        EXPECT_LT(20 * std::log10(amplitudeAt(s, alias, kRate) / own), -80) << "harmonic " << k << " at " << alias;
    }
}

// A program that changes nothing within a frame (the tone ROM) sounds with
// -chips 1 as with -chips 0, apart from the rate and the band-limiting:
// the same frequency in the machine's time and the same level.
TEST(ExactSound, SteadyToneSoundsAsWithTheFrameTimedChip) {
    TempDir dir;
    SviRun framed = runSvi({"-rom", romPath("tone"), "-sound", "0", "-speed", "0", "-frames",
                            std::to_string(kFrames), "-wav", "framed"},
                           "x", dir.path());
    ASSERT_EQ(framed.status, 0) << framed.output;
    const std::string bytes = readFile(dir.file("FRAMED.WAV"));
    std::vector<double> old;
    for (size_t i = 44 + 10 * 440; i < bytes.size(); ++i) old.push_back((static_cast<uint8_t>(bytes[i]) - 128) * 256.0);
    for (const char* cpu : {"0", "1"}) {
        const std::vector<double> exact = recorded("tone", cpu);
        const double fOld = crossingFrequency(old, 22000), fExact = crossingFrequency(exact, kRate);
        EXPECT_NEAR(fExact / kScale, fOld, fOld * 0.001) << "-cpu " << cpu;
        EXPECT_NEAR(amplitudeAt(exact, fExact, kRate), amplitudeAt(old, fOld, 22000), 10240 * 0.02) << "-cpu " << cpu;
    }
}

}  // namespace
