// The sound generator's stored record (328 bytes in machine images).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/ay.h"

namespace {

// Bytes are joined by shifts, so the result doesn't depend on the host's byte order. The top byte
// is widened to unsigned first because 0x80 << 24 doesn't fit a signed int.
uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Every field a value of its own.
void fillDistinct() {
    AYPSG.SampleBuffer = smpbuf;
    // XOR with a constant maps 0..255 one to one, so no two registers share a value and a shifted
    // or swapped register shows up.
    for (int n = 0; n < 256; ++n) AYPSG.Registers[n] = static_cast<uint8_t>(n ^ 0xA5);
    AYPSG.ToneStep[0] = 0x01020304;
    AYPSG.ToneStep[1] = 0x11121314;
    AYPSG.ToneStep[2] = 0x21222324;
    AYPSG.EnvelopeStep = 0x31323334;
    AYPSG.NoiseStep = 0x41424344;
    AYPSG.NoiseBit = 1;
    AYPSG.NoiseShifter = 0x80040001;
    AYPSG.ToneCounter[0] = 0x0000FFFF;
    AYPSG.ToneCounter[1] = 0x00005152;
    AYPSG.ToneCounter[2] = 0x00006162;
    AYPSG.EnvelopeCounter = 0x001F0001;
    AYPSG.NoiseCounter = 0x00017172;
    AYPSG.ChannelLevel[0] = 15;
    AYPSG.ChannelLevel[1] = 7;
    AYPSG.ChannelLevel[2] = 3;
    AYPSG.NoiseLevel = 22;
    AYPSG.EnvelopeLevel = -2;  // a signed field stored as its bits
}

TEST(PsgRecord, FieldsAtTheirOffsets) {
    fillDistinct();
    uint8_t out[kAYStateSize];
    // Bytes that the save leaves out keep 0xEE, so a skipped first word would read 0xEEEEEEEE
    // rather than 0.
    std::memset(out, 0xEE, sizeof out);
    AYSaveState(out);
    EXPECT_EQ(le32(out + 0), 0u) << "the sample block reference is written as 0";
    for (int n = 0; n < 256; ++n) ASSERT_EQ(out[4 + n], n ^ 0xA5) << "register " << n;
    struct Word {
        int offset;
        uint32_t value;
    };
    // The words follow the 4-byte reference and the 256 registers, so they begin at 4 + 256 = 260;
    // 17 words of 4 bytes end at 328.
    const Word words[] = {
        {260, 0x01020304}, {264, 0x11121314}, {268, 0x21222324}, {272, 0x31323334},
        {276, 0x41424344}, {280, 1},          {284, 0x80040001}, {288, 0x0000FFFF},
        {292, 0x00005152}, {296, 0x00006162}, {300, 0x001F0001}, {304, 0x00017172},
        {308, 15},         {312, 7},          {316, 3},          {320, 22},
        {324, 0xFFFFFFFE},
    };
    for (const Word& w : words) EXPECT_EQ(le32(out + w.offset), w.value) << "offset " << w.offset;
    // Little-endian byte order, spelt out once.
    EXPECT_EQ(out[284], 0x01);
    EXPECT_EQ(out[285], 0x00);
    EXPECT_EQ(out[286], 0x04);
    EXPECT_EQ(out[287], 0x80);
}

TEST(PsgRecord, LoadRestoresEverythingButTheLiveBlock) {
    fillDistinct();
    uint8_t saved[kAYStateSize];
    AYSaveState(saved);
    // Copied before the wipe below, as the reference for the comparisons.
    const AYState before = AYPSG;

    uint8_t otherBlock[kSmpBufSize];
    // Apart from register 0xA5, the values set by fillDistinct are nonzero, so a field the load
    // skips stays 0 and fails its comparison.
    AYPSG = AYState{};
    AYPSG.SampleBuffer = otherBlock;
    saved[0] = saved[1] = saved[2] = saved[3] = 0x77;  // whatever a file holds there
    AYLoadState(saved);

    EXPECT_EQ(AYPSG.SampleBuffer, otherBlock);
    EXPECT_EQ(std::memcmp(AYPSG.Registers, before.Registers, 256), 0);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(AYPSG.ToneStep[x], before.ToneStep[x]);
        EXPECT_EQ(AYPSG.ToneCounter[x], before.ToneCounter[x]);
        EXPECT_EQ(AYPSG.ChannelLevel[x], before.ChannelLevel[x]);
    }
    EXPECT_EQ(AYPSG.EnvelopeStep, before.EnvelopeStep);
    EXPECT_EQ(AYPSG.NoiseStep, before.NoiseStep);
    EXPECT_EQ(AYPSG.NoiseBit, before.NoiseBit);
    EXPECT_EQ(AYPSG.NoiseShifter, before.NoiseShifter);
    EXPECT_EQ(AYPSG.EnvelopeCounter, before.EnvelopeCounter);
    EXPECT_EQ(AYPSG.NoiseCounter, before.NoiseCounter);
    EXPECT_EQ(AYPSG.NoiseLevel, before.NoiseLevel);
    EXPECT_EQ(AYPSG.EnvelopeLevel, before.EnvelopeLevel);
}

// Saving mid-tune and loading again carries the chip's phase: the frames
// after the load are the frames that followed the save.
TEST(PsgRecord, SoundContinuesAfterLoad) {
    // The reset leaves the tone, envelope and noise counters alone, so they are zeroed here to
    // keep earlier tests from setting the phase.
    AYPSG = AYState{};
    AYInit(22000, kSmpBufSize, smpbuf);
    AYResetChip();
    // Register 4 keeps the low 8 bits of 400, which is 144, and register 5 adds 256, giving tone C
    // period 400. Value 0x08 in register 7 turns off only channel A's noise; B and C follow the
    // repeating envelope of shape 10.
    const int regs[][2] = {{0, 93},  {2, 17},   {4, 400},       {5, 1},         {6, 5}, {7, 0x08},
                           {8, 12},  {9, 0x10}, {10, 0x1F},     {11, 120},      {13, 10}};
    for (auto& r : regs) AYWriteReg(r[0], r[1]);
    for (int f = 0; f < 7; ++f) AYUpdate();
    uint8_t saved[kAYStateSize];
    AYSaveState(saved);
    std::vector<uint8_t> after;
    for (int f = 0; f < 5; ++f) {
        AYUpdate();
        // Each update overwrites smpbuf, so the frame is copied out before the next one.
        after.insert(after.end(), smpbuf, smpbuf + kSmpBufSize);
    }

    // The reset clears registers 0 to 13 but leaves the counters five frames past the save, so the
    // load has to bring back both settings and phase.
    AYResetChip();
    AYPSG.NoiseShifter = 0xDEAD;
    AYLoadState(saved);
    std::vector<uint8_t> again;
    for (int f = 0; f < 5; ++f) {
        AYUpdate();
        again.insert(again.end(), smpbuf, smpbuf + kSmpBufSize);
    }
    EXPECT_EQ(again, after);
}

}  // namespace
