// The cycle-timed sound chip (-chips 1) on its own: register writes timed
// by a clock the test sets, the 48,000 Hz samples measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/ay.h"
#include "support/spectrum.h"

namespace {

constexpr double kClock = 1789772.5;
// A second of the machine's time is 50.16 frames of 960 samples: the
// output's frequencies are the chip's times 71364 * 50 / 3579545.
constexpr double kScale = 71364.0 * 50 / 3579545.0;

uint32_t now;   // the T-state of the frame the next write happens at
uint32_t clockNow() { return now; }

class ExactPsg : public ::testing::Test {
protected:
    void SetUp() override {
        psgExact = true;
        psgClock = clockNow;
        now = 0;
        AYInit(22000, kSmpBufSize, smpbuf);
        AYResetChip();
    }
    void TearDown() override {
        psgExact = false;
        psgClock = nullptr;
    }
    static void write(int reg, int value, uint32_t at = 0) {
        now = at;
        AYWriteReg(reg, value);
    }
    // Frames' samples after the first `skip` frames.
    static std::vector<double> frames(int n, int skip = 10) {
        std::vector<double> s;
        for (int f = 0; f < skip + n; ++f) {
            AYUpdate();
            if (f >= skip) s.insert(s.end(), exactbuf, exactbuf + AYExactSamples());
        }
        return s;
    }
    static void tone(int period, int level = 15) {
        write(0, period & 0xFF);
        write(1, period >> 8);
        write(8, level);
        write(7, 0xBE);
    }
};

// A steady tone: the chip's frequency (scaled to the output's time) and
// the level of the frame-timed sound, ±10,240 for level 15.
TEST_F(ExactPsg, SteadyToneHasTheChipsFrequencyAndTheFrameTimedLevel) {
    tone(254);
    const std::vector<double> s = frames(50);
    const double f = kClock / (16 * 254) * kScale;
    EXPECT_NEAR(crossingFrequency(s, kExactRate), f, 0.05);
    // The halves of the wave (the quarter of the samples each side of the
    // middle ones), past the steps' ringing.
    std::vector<double> sorted = s;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[sorted.size() / 4], -10240, 10240 * 0.03);
    EXPECT_NEAR(sorted[sorted.size() * 3 / 4], 10240, 10240 * 0.03);
    // A square wave of ±10,240: its fundamental 4/pi of that.
    EXPECT_NEAR(amplitudeAt(s, f, kExactRate), 10240 * 4 / std::acos(-1.0), 130);
}

// Tones near and above the output's Nyquist rate: their own frequency there
// (below it), and no component anywhere else in the audible band, where the
// square wave's harmonics above 24 kHz would fold back unfiltered.
TEST_F(ExactPsg, TonesNearAndAboveNyquistLeaveNoAliases) {
    struct Case {
        int period;
        bool heard;   // the fundamental is below 24 kHz
    };
    for (Case c : {Case{8, true}, Case{7, true}, Case{4, false}, Case{2, false}}) {
        SetUp();
        tone(c.period);
        const std::vector<double> s = frames(25);
        const double f = kClock / (16 * c.period) * kScale;
        const double own = c.heard ? amplitudeAt(s, f, kExactRate) : 10240 * 4 / std::acos(-1.0);
        if (c.heard) {
            EXPECT_GT(own, 10240 * 0.9) << "period " << c.period;
        }
        // Everything but the fundamental from 50 Hz to 20 kHz.
        double worst = 0, at = 0;
        for (double g = 50; g < 20000; g += 37) {
            if (std::abs(g - f) < 200) continue;
            const double a = amplitudeAt(s, g, kExactRate);
            if (a > worst) worst = a, at = g;
        }
        EXPECT_LT(20 * std::log10(worst / own), -80) << "period " << c.period << " at " << at << " Hz";
    }
}

// A level written every 1,790 T-states, within the frames: a square wave
// of 3,579,545 / 3,580 Hz, its edges where the writes are.
TEST_F(ExactPsg, LevelWrittenEvery1790TStatesIsA1kHzSquareWave) {
    write(7, 0xBF);   // tones and noise off: each channel sounds its level
    std::vector<double> s;
    uint32_t t = 0;
    bool high = false;
    for (int f = 0; f < 60; ++f) {
        for (; t < kPSGFrameTStates; t += 1790) {
            write(8, high ? 15 : 0, t);
            high = !high;
        }
        t -= kPSGFrameTStates;
        AYUpdate();
        if (f >= 10) s.insert(s.end(), exactbuf, exactbuf + kExactBufSize);
    }
    EXPECT_NEAR(crossingFrequency(s, kExactRate), 3579545.0 / 3580 * kScale, 0.5);
    EXPECT_GT(amplitudeAt(s, 3579545.0 / 3580 * kScale, kExactRate), 10240 * 1.2);
}

// AYAdvance leaves the chip as AYUpdate does: the samples after it are the
// same, with a tone, the noise and the envelope running.
TEST_F(ExactPsg, AdvanceMovesTheChipAsUpdateDoes) {
    auto setUp = [this] {
        SetUp();
        tone(300);
        write(9, 0x10);
        write(6, 7);
        write(11, 40);
        write(12, 0);
        write(13, 0x0E);
        write(7, 0xB4);
    };
    setUp();
    for (int f = 0; f < 5; ++f) AYUpdate();
    const std::vector<double> heard = frames(3, 0);
    setUp();
    for (int f = 0; f < 5; ++f) AYAdvance();
    EXPECT_EQ(frames(3, 0), heard);
}

}  // namespace
