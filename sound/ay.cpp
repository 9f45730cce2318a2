// Sound generator: register file, per-frame set-up and the sample loop.
#include "sound/ay.h"

#include "base/le_bytes.h"
#include "base/state_io.h"

#include <cstring>
#include <type_traits>

uint8_t smpbuf[kSmpBufSize];
int AYSoundRate = 22000;
int AYBufSize = kSmpBufSize;
AYState AYPSG;
bool psgExact;
uint32_t (*psgClock)();

namespace {

// The chip's clock, 1,789,772.5 Hz, times 1024: every step derives from it.
// One tone or noise period is 65536 counter units, one envelope step too.
constexpr int64_t kClock1024 = 0x6D3D3200;

constexpr uint32_t kEnvelopeCycle = 0x200000;  // 32 steps of 0x10000
constexpr uint32_t kEnvelopeHold = 0x100000;   // step 16, where one-shot shapes rest

// The sixteen envelope shapes of the data sheet over two 16-step periods
// (row: register 13, column: step).  Shapes 8, 10, 12 and 14 repeat;
// the others hold the value of their second half for ever.
constexpr uint8_t _AYEnvForms[16][32] = {
    //        0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F
    /* 0 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 1 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 2 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 3 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 4 */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 5 */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 6 */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 7 */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 8 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    /* 9 */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* A */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15},
    /* B */ {15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15},
    /* C */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15},
    /* D */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15, 15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15},
    /* E */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15, 15,14,13,12,11,10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    /* F */ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr bool envelopeRepeats(int shape) { return (shape & 0x09) == 0x08; }  // 8 10 12 14

// ---- Per-frame set-up ---------------------------------------------------

// Steps from the period registers.  K = (clock * 1024 / rate) * 4 is one
// period of 1 in counter units per sample (333220 at 22 kHz).
void setSteps(const uint8_t* r) {
    const int64_t k = kClock1024 / AYSoundRate * 4;
    for (int x = 0; x < 3; ++x) {
        int period = r[2 * x] + 256 * (r[2 * x + 1] & 0x0F);
        AYPSG.ToneStep[x] = period ? static_cast<int32_t>(k / period) : 0;
    }
    int noisePeriod = r[6] & 0x1F;  // 0 acts as 1
    AYPSG.NoiseStep = static_cast<int32_t>(noisePeriod ? k / noisePeriod : k);
    int envelopePeriod = r[11] + 256 * r[12];  // the envelope moves a whole frame at a time
    AYPSG.EnvelopeStep = envelopePeriod ? static_cast<int32_t>(k / envelopePeriod * AYBufSize) : 0;
}

// The level is taken before the counter moves, so a restart plays step 0.
// Short periods move the counter by many cycles a frame: repeating shapes
// keep it modulo one cycle (the step sequence depends only on bits 16-20),
// one-shot shapes park it at step 16, whose level they hold.
void advanceEnvelope(int shape) {
    AYPSG.EnvelopeLevel = _AYEnvForms[shape][(AYPSG.EnvelopeCounter >> 16) & 31];
    uint32_t counter = AYPSG.EnvelopeCounter + static_cast<uint32_t>(AYPSG.EnvelopeStep);
    if (counter >= kEnvelopeCycle) counter = envelopeRepeats(shape) ? counter % kEnvelopeCycle : kEnvelopeHold;
    AYPSG.EnvelopeCounter = counter;
}

// Register 7: bits 0-2 set turn tone A-C off, bits 3-5 set turn noise off.
// The noise takes the channel levels before the tones are turned off.
void setLevels(const uint8_t* r) {
    int noise = 0;
    for (int x = 0; x < 3; ++x) {
        int level = r[8 + x] > 15 ? AYPSG.EnvelopeLevel : r[8 + x];
        if (!(r[7] & (8 << x))) noise += level;
        AYPSG.ChannelLevel[x] = (r[7] & (1 << x)) ? 0 : level;
    }
    AYPSG.NoiseLevel = noise / 2;
}

// The frame's steps, envelope and levels from the registers.
void setUpFrame() {
    const uint8_t* r = AYPSG.Registers;
    setSteps(r);
    advanceEnvelope(r[13] & 0x0F);
    setLevels(r);
}

// ---- Per sample ---------------------------------------------------------

// One tone channel: +16 or -16, or the average of the wave over the
// sample when it changes sign inside it (exact for steps up to 0x8000).
inline int toneSample(uint32_t& counter, int32_t step) {
    uint32_t old = counter;
    uint32_t now = old + static_cast<uint32_t>(step);
    int s = (old & 0x8000) ? -16 : 16;
    if ((old ^ now) & 0x8000) {
        int part = 0x8000 - static_cast<int>(now & 0x7FFF) - static_cast<int>(old & 0x7FFF);
        s = part * s / step;  // step is non-zero here: the counter moved
    }
    counter = now & 0xFFFF;
    return s;
}

// The noise shifter moves at most once a sample, however large the step.
// The bit shifted into position 31 is the output; while it is set, taps 0
// and 18 flip.
inline void clockNoise(uint32_t& counter, uint32_t& shifter, int32_t& bit, int32_t step) {
    counter = (counter & 0xFFFF) + static_cast<uint32_t>(step);
    if (counter < 0x10000) return;
    shifter <<= 1;
    bit = static_cast<int32_t>(shifter >> 31);
    if (bit) shifter ^= 0x00040001;
}

// The frame's samples.  The state is worked on in locals: the byte stores
// to the output could otherwise alias it and force a reload every sample.
void renderSamples(uint8_t* out, int count) {
    uint32_t tone[3] = {AYPSG.ToneCounter[0], AYPSG.ToneCounter[1], AYPSG.ToneCounter[2]};
    const int32_t step[3] = {AYPSG.ToneStep[0], AYPSG.ToneStep[1], AYPSG.ToneStep[2]};
    const int level[3] = {AYPSG.ChannelLevel[0], AYPSG.ChannelLevel[1], AYPSG.ChannelLevel[2]};
    uint32_t noiseCounter = AYPSG.NoiseCounter, shifter = AYPSG.NoiseShifter;
    int32_t bit = AYPSG.NoiseBit;
    const int32_t noiseStep = AYPSG.NoiseStep, noiseLevel = AYPSG.NoiseLevel;
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        for (int x = 0; x < 3; ++x) sum += toneSample(tone[x], step[x]) * level[x];
        clockNoise(noiseCounter, shifter, bit, noiseStep);
        int t = sum / 6;  // -120..120, truncated toward zero
        // No clamping: 270 and -14 wrap to 14 and 242 as on the original.
        out[i] = static_cast<uint8_t>(t + (bit ? noiseLevel : -noiseLevel) + 128);
    }
    for (int x = 0; x < 3; ++x) AYPSG.ToneCounter[x] = tone[x];
    AYPSG.NoiseCounter = noiseCounter;
    AYPSG.NoiseShifter = shifter;
    AYPSG.NoiseBit = bit;
}

// The state renderSamples leaves after `count` samples, without making
// them.  A tone counter moves by its step modulo one period each sample.
// The noise counter's low 16 bits do the same; the shifter moves once for
// each sample whose step carries out of them: every sample when the step
// is a whole period or more, else once per period the low bits pass.
void skipSamples(int count) {
    if (count <= 0) return;
    const uint64_t n = static_cast<uint64_t>(count);
    for (int x = 0; x < 3; ++x) {
        const uint64_t step = static_cast<uint32_t>(AYPSG.ToneStep[x]);
        AYPSG.ToneCounter[x] = static_cast<uint32_t>((AYPSG.ToneCounter[x] + n * step) & 0xFFFF);
    }
    const uint64_t step = static_cast<uint32_t>(AYPSG.NoiseStep);
    const uint64_t low = AYPSG.NoiseCounter & 0xFFFF;
    uint64_t shifts = step >= 0x10000 ? n : (low + n * step) >> 16;
    AYPSG.NoiseCounter = static_cast<uint32_t>(((low + (n - 1) * step) & 0xFFFF) + step);
    uint32_t shifter = AYPSG.NoiseShifter;
    int32_t bit = AYPSG.NoiseBit;
    // Eight shifts at once: the bits flipped at taps 0 and 18 climb no
    // higher than bit 25 in eight shifts, so the eight outputs are bits
    // 30-23 as they stand, and each one set flips the taps shifted on by
    // the shifts after it.
    for (; shifts >= 8; shifts -= 8) {
        const uint32_t outputs = (shifter >> 23) & 0xFF;   // the first in bit 7
        shifter = (shifter << 8) ^ outputs ^ (outputs << 18);
        bit = static_cast<int32_t>(outputs & 1);
    }
    for (; shifts; --shifts) {
        shifter <<= 1;
        bit = static_cast<int32_t>(shifter >> 31);
        if (bit) shifter ^= 0x00040001;
    }
    AYPSG.NoiseShifter = shifter;
    AYPSG.NoiseBit = bit;
}

// ---- Stored form --------------------------------------------------------

constexpr int kRegistersOffset = 4;
constexpr int kWordsOffset = kRegistersOffset + 256;


// Calls word(offset, field) for every 32-bit field after the registers, in
// stored order; returns the end of the record.
template <class Word>
constexpr int forEachWord(AYState& s, Word&& word) {
    int at = kWordsOffset;
    auto next = [&](auto& field) {
        word(at, field);
        at += 4;
    };
    for (auto& f : s.ToneStep) next(f);
    next(s.EnvelopeStep);
    next(s.NoiseStep);
    next(s.NoiseBit);
    next(s.NoiseShifter);
    for (auto& f : s.ToneCounter) next(f);
    next(s.EnvelopeCounter);
    next(s.NoiseCounter);
    for (auto& f : s.ChannelLevel) next(f);
    next(s.NoiseLevel);
    next(s.EnvelopeLevel);
    return at;
}

constexpr int storedSize() {
    AYState s{};
    return forEachWord(s, [](int, auto&) {});
}
static_assert(storedSize() == kAYStateSize, "the PSG record is 328 bytes");

}  // namespace

AYState* AYPSGptr() { return &AYPSG; }

void AYSaveState(uint8_t out[kAYStateSize]) {
    putLE32(out, 0);  // the sample block means nothing outside this run
    std::memcpy(out + kRegistersOffset, AYPSG.Registers, sizeof AYPSG.Registers);
    forEachWord(AYPSG, [out](int at, auto& field) { putLE32(out + at, static_cast<uint32_t>(field)); });
}

void AYLoadState(const uint8_t in[kAYStateSize]) {
    std::memcpy(AYPSG.Registers, in + kRegistersOffset, sizeof AYPSG.Registers);
    forEachWord(AYPSG, [in](int at, auto& field) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(getLE32(in + at));
    });
}

// ---- Entry points -------------------------------------------------------

int AYInit(int rate, int bufSize, uint8_t* buffer) {
    AYSoundRate = rate;
    AYSetBufSize(bufSize);
    AYSetBuffer(buffer);
    return 0;
}

void AYSetBufSize(int bufSize) { AYBufSize = bufSize < 0 ? 0 : bufSize > kSmpBufSize ? kSmpBufSize : bufSize; }
void AYSetBuffer(uint8_t* buffer) { AYPSG.SampleBuffer = buffer; }
uint8_t* AYBuffer() { return AYPSG.SampleBuffer; }

// The counters and the levels keep their values: the chip's phase runs on.
void AYResetChip() {
    if (AYPSG.SampleBuffer) std::memset(AYPSG.SampleBuffer, 0, AYBufSize);
    std::memset(AYPSG.Registers, 0, 14);
    for (int32_t& step : AYPSG.ToneStep) step = 0;
    AYPSG.EnvelopeStep = 0;
    AYPSG.NoiseStep = 0;
    AYPSG.NoiseBit = 0;
    AYPSG.NoiseShifter = 1;
    AYPSG.EnvelopeLevel = 15;
    AYExactReset();
}

// Levels hold 5 bits (bit 4: follow the envelope), the shape 4 bits.  A
// write to either envelope period register restarts the envelope as a
// write to the shape does.  Registers 1, 3, 5 and 6 keep their high bits;
// only the generator ignores them.
void AYWriteReg(int n, int v) {
    n &= 0xFF;
    uint8_t value = static_cast<uint8_t>(v);
    if (n >= 8 && n <= 10) value &= 0x1F;
    AYPSG.Registers[n] = value;
    if (n >= 11 && n <= 13) {
        AYPSG.EnvelopeCounter = 0;
        AYPSG.Registers[13] &= 0x0F;
    }
    if (psgExact) AYExactWrite(n, AYPSG.Registers[n]);
}

int AYReadReg(int n) { return AYPSG.Registers[n & 0xFF]; }

void AYUpdate() {
    if (psgExact) AYExactFrame(true);
    uint8_t* out = AYPSG.SampleBuffer;
    if (!out) return;
    if (AYSoundRate <= 0) {  // not initialised: silence rather than a division by zero
        std::memset(out, 128, AYBufSize);
        return;
    }
    setUpFrame();
    renderSamples(out, AYBufSize);
}

void AYAdvance() {
    if (psgExact) AYExactFrame(false);
    if (!AYPSG.SampleBuffer || AYSoundRate <= 0) return;
    setUpFrame();
    skipSamples(AYBufSize);
}

void savePSGState(StateWriter& w) {
    uint8_t record[kAYStateSize];
    AYSaveState(record);
    w.bytes(record, sizeof record);
}

// The sample block's reference means nothing in a state: it is 0.
const uint8_t* readPSGState(StateReader& r) {
    const uint8_t* record = r.bytes(kAYStateSize);
    if (record && getLE32(record) != 0) r.damaged("the sample block's reference");
    return record;
}
void loadPSGState(const uint8_t* record) { AYLoadState(record); }
