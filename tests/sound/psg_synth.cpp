// The sound generator's samples for small register settings.  Expected
// values are worked out by hand from the chip's rules (the arithmetic is in
// the comments) or by a reference model in this file that counts time in
// absolute counter units instead of the generator's wrapped counters.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "sound/ay.h"

namespace {

// Counter units per sample for a period of 1 at 22 kHz:
// (1,789,772.5 Hz * 1024 / 22000, truncated) * 4.
constexpr int64_t K = 1832727040LL / 22000 * 4;
static_assert(K == 333220);

using Regs = std::vector<std::pair<int, int>>;

// A chip straight after power-on and reset: all counters 0.
void freshChip(int bufSize = kSmpBufSize) {
    AYPSG = AYState{};
    AYInit(22000, bufSize, smpbuf);
    AYResetChip();
}

void write(const Regs& regs) {
    for (auto [n, v] : regs) AYWriteReg(n, v);
}

std::vector<uint8_t> frame() {
    AYUpdate();
    return std::vector<uint8_t>(smpbuf, smpbuf + AYBufSize);
}

// 128 + (16 * level) / 6: a channel standing on its positive half-wave.
int dcSample(int level) { return 128 + 16 * level / 6; }

// ---- Reset and silence --------------------------------------------------

TEST(PsgReset, SilenceWhateverTheCounters) {
    freshChip();
    AYPSG.ToneCounter[0] = 0x9000;
    AYPSG.ToneCounter[1] = 0x1234;
    AYPSG.EnvelopeCounter = 0x50000;
    for (int n = 0; n < 14; ++n) EXPECT_EQ(AYReadReg(n), 0) << "register " << n;
    for (int f = 0; f < 3; ++f)
        for (uint8_t s : frame()) ASSERT_EQ(s, 128);
}

TEST(PsgReset, ClearsRegistersAndBlockKeepsPhase) {
    freshChip();
    for (int n = 0; n < 256; ++n) AYWriteReg(n, 0x0C);
    AYPSG.ToneCounter[2] = 0x4321;
    AYPSG.EnvelopeCounter = 0x70000;
    AYPSG.NoiseCounter = 0x0ABC;
    AYPSG.NoiseShifter = 0x12345678;
    AYPSG.NoiseBit = 1;
    std::memset(smpbuf, 0x55, kSmpBufSize);
    AYInit(22000, 220, smpbuf);
    AYResetChip();
    for (int n = 0; n < 14; ++n) EXPECT_EQ(AYReadReg(n), 0) << "register " << n;
    for (int n = 14; n < 256; ++n) EXPECT_EQ(AYReadReg(n), 0x0C) << "register " << n;
    for (int i = 0; i < kSmpBufSize; ++i) ASSERT_EQ(smpbuf[i], i < 220 ? 0 : 0x55) << "byte " << i;
    EXPECT_EQ(AYPSG.NoiseShifter, 1u);
    EXPECT_EQ(AYPSG.NoiseBit, 0);
    EXPECT_EQ(AYPSG.EnvelopeLevel, 15);
    EXPECT_EQ(AYPSG.ToneCounter[2], 0x4321u);
    EXPECT_EQ(AYPSG.EnvelopeCounter, 0x70000u);
    EXPECT_EQ(AYPSG.NoiseCounter, 0x0ABCu);
}

// ---- Registers ----------------------------------------------------------

TEST(PsgRegisters, MasksAndReadBack) {
    struct Case {
        int reg, written, read;
    };
    const Case cases[] = {
        {0, 0xFF, 0xFF},  {1, 0xFF, 0xFF},   {3, 0xF3, 0xF3},  {5, 0xA5, 0xA5}, {6, 0xFF, 0xFF},
        {7, 0xFF, 0xFF},  {8, 0xFF, 0x1F},   {9, 0xF0, 0x10},  {10, 0x2F, 0x0F}, {11, 0xFF, 0xFF},
        {12, 0xFF, 0xFF}, {13, 0xFF, 0x0F},  {13, 0x3A, 0x0A}, {14, 0xFF, 0xFF}, {15, 0xDF, 0xDF},
        {2, 0x1AB, 0xAB}, {8, 0x10F, 0x0F},  // only the low 8 bits of the value count
    };
    freshChip();
    for (const Case& c : cases) {
        AYWriteReg(c.reg, c.written);
        EXPECT_EQ(AYReadReg(c.reg), c.read) << "register " << c.reg << " written " << c.written;
    }
}

TEST(PsgRegisters, HighRegistersAreStoredAndDoNothing) {
    const Regs sound = {{0, 100}, {2, 37}, {6, 9}, {7, 0x30}, {8, 15}, {9, 0x10}, {11, 200}, {13, 14}};
    freshChip();
    write(sound);
    std::vector<uint8_t> plain[4];
    for (auto& f : plain) f = frame();

    freshChip();
    write(sound);
    for (int n = 16; n < 256; ++n) AYWriteReg(n, n ^ 0x5A);
    for (int n = 16; n < 256; ++n) EXPECT_EQ(AYReadReg(n), n ^ 0x5A) << "register " << n;
    for (auto& f : plain) EXPECT_EQ(frame(), f);
}

// ---- Tone ---------------------------------------------------------------

// Tone period 0: the counter stands still and the channel adds a constant.
TEST(PsgTone, PeriodZeroIsADcLevel) {
    struct Case {
        uint32_t counter;
        int level;
        int sample;
    };
    const Case cases[] = {
        {0x0000, 15, 168},  // 128 + 16*15/6
        {0x8000, 15, 88},   // 128 - 16*15/6
        {0x1234, 7, 146},   // 128 + 112/6 = 128 + 18
        {0xFFFF, 3, 120},   // 128 - 48/6
    };
    for (const Case& c : cases) {
        freshChip();
        AYPSG.ToneCounter[0] = c.counter;
        write({{7, 0x3E}, {8, c.level}});  // tone A only, no noise
        for (int f = 0; f < 2; ++f)
            for (uint8_t s : frame()) ASSERT_EQ(s, c.sample) << "counter " << c.counter;
        EXPECT_EQ(AYPSG.ToneCounter[0], c.counter);
    }
}

// Period 100: step 333220/100 = 3332.  Sample 9 runs from 29988 to 33320
// and crosses 32768: (32768 - 552 - 29988) * 16 / 3332 = 35648 / 3332 = 10,
// so t = 10*15/6 = 25 and the byte is 153.  Sample 19 runs from 63308 to
// 66640: (32768 - 1104 - 30540) * -16 / 3332 = -5, t = -75/6 = -12, 116.
// The high bits of register 1 play no part in the period.
TEST(PsgTone, AveragesTheSampleWhereTheWaveChangesSign) {
    for (int high : {0x00, 0xF0}) {
        freshChip();
        write({{0, 100}, {1, high}, {7, 0x3E}, {8, 15}});
        std::vector<uint8_t> s = frame();
        for (int i = 0; i < 9; ++i) EXPECT_EQ(s[i], 168) << i;
        EXPECT_EQ(s[9], 153);
        for (int i = 10; i < 19; ++i) EXPECT_EQ(s[i], 88) << i;
        EXPECT_EQ(s[19], 116);
        EXPECT_EQ(s[20], 168);
        EXPECT_EQ(AYReadReg(1), high);
    }
}

// ---- Noise and mixer ----------------------------------------------------

// The shift register as a model: the output is bit 30 before the shift;
// while it is 1, bits 0 and 18 of the shifted value flip.
struct NoiseModel {
    uint64_t value = 1;
    int clock() {
        int out = static_cast<int>((value >> 30) & 1);
        value = (value << 1) & 0xFFFFFFFF;
        if (out) value ^= (1u << 18) | 1u;
        return out;
    }
};

// Tones off, noise on all three channels at level 15: NoiseLevel = 45/2 =
// 22, so every byte is 128 + 22 = 150 or 128 - 22 = 106.  From the reset
// value 1 the first 30 clocks give 0.  Periods 0 and 1 clock every sample.
TEST(PsgNoise, PeriodsZeroAndOneClockEverySample) {
    for (int period : {0, 1}) {
        freshChip();
        write({{6, period}, {7, 0x07}, {8, 15}, {9, 15}, {10, 15}});
        NoiseModel model;
        std::vector<uint8_t> s = frame();
        for (int i = 0; i < 30; ++i) EXPECT_EQ(s[i], 106) << "sample " << i;
        EXPECT_EQ(s[30], 150);
        for (int i = 0; i < kSmpBufSize; ++i) ASSERT_EQ(s[i], model.clock() ? 150 : 106) << "sample " << i;
    }
}

// Period 31: step 333220/31 = 10749; the shifter moves in the samples in
// which the running count crosses a multiple of 65536.
TEST(PsgNoise, LongPeriodClocksOnCounterWraps) {
    freshChip();
    write({{6, 31}, {7, 0x07}, {8, 15}, {9, 15}, {10, 15}});
    const int64_t step = K / 31;
    NoiseModel model;
    int bit = 0;
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> s = frame();
        for (int i = 0; i < kSmpBufSize; ++i) {
            int64_t n = int64_t{f} * kSmpBufSize + i;
            if ((n + 1) * step / 65536 > n * step / 65536) bit = model.clock();
            ASSERT_EQ(s[i], bit ? 150 : 106) << "frame " << f << " sample " << i;
        }
    }
}

// Three channels at level 15 on their positive half-wave give t = 720/6 =
// 120; with the noise bit 1 the sum is 120 + 22 + 128 = 270, stored as 14.
// On the negative half-wave: -120 - 22 + 128 = -14, stored as 242.
TEST(PsgMixer, ExtremeSumsWrapModulo256) {
    struct Case {
        uint32_t counter;
        int noiseOff, noiseOn;
    };
    for (Case c : {Case{0x0000, 226, 14}, Case{0x8000, 242, 30}}) {
        freshChip();
        for (uint32_t& t : AYPSG.ToneCounter) t = c.counter;
        write({{7, 0x00}, {8, 15}, {9, 15}, {10, 15}});
        std::vector<uint8_t> s = frame();
        for (int i = 0; i < 30; ++i) EXPECT_EQ(s[i], c.noiseOff) << "sample " << i;
        EXPECT_EQ(s[30], c.noiseOn);
    }
}

// A channel whose tone is off still feeds the noise with its level:
// register 7 = 0x37 turns all tones and the noise of B and C off, leaving
// noise on A.  Level 9 on A: NoiseLevel = 9/2 = 4, bytes 132 or 124.
TEST(PsgMixer, NoiseUsesTheLevelOfAToneThatIsOff) {
    freshChip();
    write({{6, 1}, {7, 0x37}, {8, 9}, {9, 15}, {10, 15}});
    NoiseModel model;
    std::vector<uint8_t> s = frame();
    for (int i = 0; i < kSmpBufSize; ++i) ASSERT_EQ(s[i], model.clock() ? 132 : 124) << "sample " << i;
}

// ---- Envelope -----------------------------------------------------------

// Level of step k (0..31) of a shape, from the data sheet's drawing: the
// first half falls (shapes 0-3, 8-11) or rises (4-7, 12-15); the second
// half falls again (8), rises again (12), turns back (10, 14), stays at 15
// (11, 13) or stays at 0.
int shapeLevel(int shape, int k) {
    bool rising = shape >= 4 && (shape < 8 || shape >= 12);
    int half = k % 16;
    int first = rising ? half : 15 - half;
    if (k < 16) return first;
    switch (shape) {
        case 8: return 15 - half;
        case 10: return half;
        case 12: return half;
        case 14: return 15 - half;
        case 11: case 13: return 15;
        default: return 0;
    }
}

bool shapeRepeats(int shape) { return shape == 8 || shape == 10 || shape == 12 || shape == 14; }

// Blocks of 128 samples and period 650: (333220/650) * 128 = 512 * 128 =
// 65536, exactly one step per frame.  Channel A follows the envelope on a
// standing positive half-wave, so every byte of frame n is dcSample(level).
// After step 31 repeating shapes start again at 0; the others hold step 16.
TEST(PsgEnvelope, EveryShapeStepByStep) {
    static_assert(K / 650 * 128 == 0x10000);
    for (int shape = 0; shape < 16; ++shape) {
        freshChip(128);
        write({{7, 0x3E}, {8, 0x10}, {11, 650 & 0xFF}, {12, 650 >> 8}, {13, shape}});
        for (int n = 0; n < 70; ++n) {
            int step = n < 32 ? n : shapeRepeats(shape) ? n % 32 : 16;
            std::vector<uint8_t> s = frame();
            ASSERT_EQ(s[0], dcSample(shapeLevel(shape, step))) << "shape " << shape << " frame " << n;
            ASSERT_EQ(s[127], s[0]);
        }
    }
}

// Writing register 11, 12 or 13 puts the envelope back to step 0 at the
// next frame; other registers leave it running.
TEST(PsgEnvelope, WritesToPeriodAndShapeRestart) {
    struct Case {
        int reg, value;
        bool restarts;
    };
    const Case cases[] = {{11, 650 & 0xFF, true}, {12, 650 >> 8, true}, {13, 12, true}, {10, 0, false}, {7, 0x3E, false}};
    for (const Case& c : cases) {
        freshChip(128);
        write({{7, 0x3E}, {8, 0x10}, {11, 650 & 0xFF}, {12, 650 >> 8}, {13, 12}});  // rising, repeating
        for (int n = 0; n < 5; ++n) frame();
        AYWriteReg(c.reg, c.value);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(frame()[0], dcSample(c.restarts ? n : 5 + n)) << "register " << c.reg << " frame " << n;
    }
}

// Period 0: no movement, so the level stays at the step where it stands.
TEST(PsgEnvelope, PeriodZeroHolds) {
    for (auto [shape, level] : {std::pair{14, 0}, std::pair{11, 15}}) {
        freshChip();
        write({{7, 0x3E}, {8, 0x10}, {13, shape}});
        for (int n = 0; n < 5; ++n) EXPECT_EQ(frame()[0], dcSample(level)) << "shape " << shape;
    }
}

// Envelope period 1 moves (333220 * 440) = 146,616,800 counter units a
// frame, about 2237 steps.  Held for five minutes of machine time the level
// of frame n is still the step at n * 146,616,800 modulo 32 steps
// (repeating shapes), or step 16 from the second frame on (one-shot
// shapes), and the counter stays within its 21 bits.
TEST(PsgEnvelope, ShortestPeriodHeldForMinutes) {
    const int64_t perFrame = K * kSmpBufSize;
    const int minutes = 5, frames = minutes * 60 * 50;
    for (int shape : {8, 10, 12, 14, 9, 13}) {
        freshChip();
        write({{7, 0x3E}, {8, 0x10}, {11, 1}, {12, 0}, {13, shape}});
        for (int64_t n = 0; n < frames; ++n) {
            int step = shapeRepeats(shape) ? static_cast<int>((n * perFrame >> 16) % 32) : n == 0 ? 0 : 16;
            AYUpdate();
            ASSERT_EQ(smpbuf[0], dcSample(shapeLevel(shape, step))) << "shape " << shape << " frame " << n;
            ASSERT_LT(AYPSG.EnvelopeCounter, 0x200000u);
        }
    }
}

// ---- Whole frames against a model ---------------------------------------

// One tone channel over sample i with the counter counted without wrapping
// from 0: the part of the sample spent on the positive half-wave minus the
// part on the negative one, times 16, over the sample's length.
int modelTone(int64_t step, int64_t i) {
    if (step == 0) return 16;
    int64_t from = i * step, to = from + step, pos = 0;
    for (int64_t at = from; at < to;) {
        int64_t edge = (at / 0x8000 + 1) * 0x8000;
        int64_t end = edge < to ? edge : to;
        if ((at / 0x8000) % 2 == 0) pos += end - at;
        at = end;
    }
    return static_cast<int>((pos - (step - pos)) * 16 / step);
}

// All three tones (periods 100, 11 and 250), noise period 7 on channel A
// only, channel C on envelope shape 14 with period 650 (512 * 440 = 225280
// units a frame), for ten frames of 440 samples.
TEST(PsgModel, ThreeTonesNoiseAndEnvelope) {
    freshChip();
    write({{0, 100}, {2, 11}, {4, 250}, {6, 7}, {7, 0x30}, {8, 15}, {9, 9}, {10, 0x10},
           {11, 650 & 0xFF}, {12, 650 >> 8}, {13, 14}});
    const int64_t toneStep[3] = {K / 100, K / 11, K / 250}, noiseStep = K / 7;
    NoiseModel noise;
    int bit = 0;
    for (int64_t f = 0; f < 10; ++f) {
        int envelope = shapeLevel(14, static_cast<int>((f * (K / 650 * kSmpBufSize) >> 16) % 32));
        const int level[3] = {15, 9, envelope};
        const int noiseLevel = 15 / 2;
        std::vector<uint8_t> s = frame();
        for (int64_t j = 0; j < kSmpBufSize; ++j) {
            int64_t i = f * kSmpBufSize + j;
            int sum = 0;
            for (int x = 0; x < 3; ++x) sum += modelTone(toneStep[x], i) * level[x];
            if ((i + 1) * noiseStep / 65536 > i * noiseStep / 65536) bit = noise.clock();
            int expected = (sum / 6 + (bit ? noiseLevel : -noiseLevel) + 128) & 0xFF;
            ASSERT_EQ(s[j], expected) << "frame " << f << " sample " << j;
        }
    }
}

// At double speed a frame is 220 samples: only they are written, and the
// envelope moves by 220 samples' worth: with period 325, (333220/325) *
// 220 = 1025 * 220 = 225500 units, three steps and a bit.
TEST(PsgModel, HalfBlocksAtDoubleSpeed) {
    freshChip(220);
    std::memset(smpbuf, 0xAA, kSmpBufSize);
    write({{7, 0x3E}, {8, 0x10}, {11, 325 & 0xFF}, {12, 325 >> 8}, {13, 12}});
    const int64_t perFrame = K / 325 * 220;
    for (int64_t f = 0; f < 8; ++f) {
        AYUpdate();
        int level = shapeLevel(12, static_cast<int>((f * perFrame >> 16) % 32));
        for (int i = 0; i < kSmpBufSize; ++i)
            ASSERT_EQ(smpbuf[i], i < 220 ? dcSample(level) : 0xAA) << "frame " << f << " byte " << i;
    }
}

// ---- A frame nobody hears -------------------------------------------------

bool sameState(const AYState& a, const AYState& b) {
    return std::memcmp(a.Registers, b.Registers, sizeof a.Registers) == 0 &&
           std::memcmp(a.ToneStep, b.ToneStep, sizeof a.ToneStep) == 0 &&
           std::memcmp(a.ToneCounter, b.ToneCounter, sizeof a.ToneCounter) == 0 &&
           std::memcmp(a.ChannelLevel, b.ChannelLevel, sizeof a.ChannelLevel) == 0 &&
           a.EnvelopeStep == b.EnvelopeStep && a.EnvelopeCounter == b.EnvelopeCounter &&
           a.EnvelopeLevel == b.EnvelopeLevel && a.NoiseStep == b.NoiseStep && a.NoiseCounter == b.NoiseCounter &&
           a.NoiseShifter == b.NoiseShifter && a.NoiseBit == b.NoiseBit && a.NoiseLevel == b.NoiseLevel;
}

// AYAdvance leaves the chip as AYUpdate does, frame after frame: tone
// periods from 0 and 1 (a step of five periods a sample) up to the longest,
// noise periods whose step is more and less than a period a sample (5 and
// 6 lie either side of it), block sizes of every speed, and counters loaded from an image
// with their high bits set.  The sample block stays as it was.
TEST(PsgAdvance, MovesTheStateAsTheSamplesWould) {
    struct Case { const char* name; Regs regs; int bufSize; uint32_t counterBits; };
    const Case cases[] = {
        {"silence", {}, 440, 0},
        {"tones 0, 1, 4095 and noise 0", {{0, 0}, {2, 1}, {4, 0xFF}, {5, 0x0F}, {6, 0}, {7, 0}}, 440, 0},
        {"noise 5, a step just over a period", {{0, 100}, {6, 5}, {7, 0x07}}, 440, 0},
        {"noise 6, a step just under a period", {{0, 100}, {6, 6}, {7, 0x07}}, 440, 0},
        {"noise 31 and an envelope", {{0, 37}, {2, 11}, {4, 250}, {6, 31}, {8, 0x10}, {11, 7}, {13, 10}}, 440, 0},
        {"double speed", {{0, 3}, {6, 13}, {8, 0x10}, {11, 1}, {13, 8}}, 220, 0},
        {"four times the speed", {{2, 2}, {6, 17}}, 110, 0},
        {"counters with high bits", {{0, 200}, {2, 7}, {6, 9}}, 440, 0xABCD0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshChip(c.bufSize);
        write(c.regs);
        for (uint32_t& t : AYPSG.ToneCounter) t |= c.counterBits | 0x1234;
        AYPSG.NoiseCounter |= c.counterBits | 0x4321;
        AYState heard = AYPSG;
        AYState unheard = AYPSG;
        for (int f = 0; f < 12; ++f) {
            AYPSG = heard;
            AYUpdate();
            heard = AYPSG;
            AYPSG = unheard;
            std::memset(smpbuf, 0x5A, kSmpBufSize);
            AYAdvance();
            unheard = AYPSG;
            ASSERT_TRUE(sameState(heard, unheard)) << "after frame " << f;
            for (int i = 0; i < kSmpBufSize; ++i) ASSERT_EQ(smpbuf[i], 0x5A) << "sample " << i;
        }
    }
}

}  // namespace
