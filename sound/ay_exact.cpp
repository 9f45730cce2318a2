// The sound chip timed to the cycle (-chips 1): time-stamped register
// writes, the generators at the chip's own rate and band-limited steps
// down to 48,000 Hz.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/state_io.h"
#include "sound/ay.h"

int16_t exactbuf[kExactBufSize];

namespace {

// ---- The generators' own clock ------------------------------------------
// The generators step at an eighth of the chip's clock, one tick every 16
// of the processor's T-states (the chip's clock is half the processor's):
// a tone flips every `period` ticks (a wave of 16 x period clocks), the
// noise shifts every 2 x period ticks, the envelope steps every 2 x period
// ticks (a 16-step ramp of 256 x period clocks).
constexpr uint32_t kTickTStates = 16;

// The chip's output levels: 3 dB apart (each step down 1/sqrt 2 of the one
// above), 0 silent; level 15 of one channel swings 20,480, as a level-15
// tone swings 80 of 256 in the frame-timed 8-bit sound.
constexpr int32_t kLevelTop = 20480;
const int32_t* levels() {
    static int32_t table[16];
    static bool made = false;
    if (!made) {
        for (int v = 1; v < 16; ++v) table[v] = static_cast<int32_t>(std::lround(kLevelTop * std::pow(2.0, (v - 15) / 2.0)));
        made = true;
    }
    return table;
}

// ---- Band-limited steps ------------------------------------------------------
// Every change of the output level adds a step to the samples, spread
// over kTaps samples by a windowed-sinc low-pass (Kaiser window, beta 8,
// cut off at 20 kHz) sampled at the step's position within a sample: the
// taps of the two nearest of kPhases + 1 phases, weighted by where the step
// lies between them.  The samples are the running sum of what the steps
// added; each phase's taps sum to 1, and at each frame's end the sum with
// the tail left for the next frame is set back to the level it must reach,
// so that rounding never builds up.  In floats, which the compiler does
// four or eight at a time.
constexpr int kTaps = 32;
constexpr int kPhases = 512;
constexpr int kFracShift = 12;   // where a step lies between two phases, to 1/4096
constexpr int64_t kFrac = 1 << kFracShift;
constexpr double kCutoff = 20000.0 / kExactRate;   // cycles per sample
constexpr double kBeta = 8.0;

double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

using Kernel = float[kPhases + 1][kTaps];
const Kernel& kernel() {
    static Kernel table;
    static bool made = false;
    if (made) return table;
    const double pi = std::acos(-1.0), half = kTaps / 2.0;
    for (int p = 0; p <= kPhases; ++p) {
        double tap[kTaps], sum = 0;
        for (int k = 0; k < kTaps; ++k) {
            const double x = k + 0.5 - half - static_cast<double>(p) / kPhases;   // from the step's point
            const double w = x / half;
            const double window = w * w < 1 ? besselI0(kBeta * std::sqrt(1 - w * w)) / besselI0(kBeta) : 0;
            const double sinc = x == 0 ? 1 : std::sin(2 * pi * kCutoff * x) / (2 * pi * kCutoff * x);
            tap[k] = 2 * kCutoff * sinc * window;
            sum += tap[k];
        }
        for (int k = 0; k < kTaps; ++k) table[p][k] = static_cast<float>(tap[k] / sum);
    }
    made = true;
    return table;
}

// The DC is taken off as a coupling capacitor does (a high-pass of about
// 7.5 Hz): a channel held at a level (a sample's last value) fades to
// silence, three channels at level 15 stay within 16 bits.
constexpr int kDcShift = 10;

// ---- The chip's state -----------------------------------------------------------

constexpr int kMostWrites = 8192;   // a frame holds at most 71,364 / 11 OUTs

struct Write {
    uint32_t time;   // T-state of the frame
    uint8_t reg, value;
};

struct Exact {
    uint8_t regs[14];          // the registers as the generators have them now
    uint32_t toneCount[3];     // ticks since the tone last flipped
    uint8_t toneBit[3];
    uint32_t noiseCount;       // ticks since the noise last shifted
    uint32_t noiseShifter;     // 17 bits, never 0
    uint32_t envCount;         // ticks since the envelope's last step
    uint8_t envStep;           // 0..31 along the shape
    uint32_t firstTick;        // T-states from the frame's start to its first tick, 0..15
    int32_t level;             // the output level the steps have reached
    double sum;                // the running sum of the steps, in level units
    int32_t dcIn;              // the high-pass's last input, in level units
    int64_t dcOut;             // its last output, << 16
    float tail[kTaps];         // what the last frame's steps add to the next samples
    int writes;                // writes waiting in log
    Write log[kMostWrites];
};
Exact chip;
float steps[kExactBufSize + kTaps];

constexpr uint8_t kEnvShapes[16][32] = {
#define DOWN 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0
#define UP 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
#define LOW 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
#define HIGH 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15
    {DOWN, LOW}, {DOWN, LOW},  {DOWN, LOW}, {DOWN, LOW}, {UP, LOW},   {UP, LOW},  {UP, LOW},   {UP, LOW},
    {DOWN, DOWN}, {DOWN, LOW}, {DOWN, UP},  {DOWN, HIGH}, {UP, UP},   {UP, HIGH}, {UP, DOWN},  {UP, LOW},
#undef DOWN
#undef UP
#undef LOW
#undef HIGH
};
constexpr bool repeats(int shape) { return (shape & 0x09) == 0x08; }   // 8 10 12 14

uint32_t tonePeriod(int x) {
    const uint32_t p = chip.regs[2 * x] | (chip.regs[2 * x + 1] & 0x0F) << 8;
    return p ? p : 1;
}
uint32_t noisePeriod() { return 2 * ((chip.regs[6] & 0x1F) ? (chip.regs[6] & 0x1F) : 1); }
uint32_t envPeriod() {
    const uint32_t p = chip.regs[11] | chip.regs[12] << 8;
    return 2 * (p ? p : 1);
}
bool envHolds() { return !repeats(chip.regs[13] & 0x0F) && chip.envStep == 31; }

// Ticks until a counter at count reaches its period (at once when it is
// past it: the period was made shorter).
uint32_t untilEvent(uint32_t count, uint32_t period) { return count >= period ? 1 : period - count; }

// Moves a counter on by d ticks; returns how many events it passed.
uint32_t advance(uint32_t& count, uint32_t period, uint32_t d) {
    const uint32_t first = untilEvent(count, period);
    if (d < first) {
        count += d;
        return 0;
    }
    const uint32_t after = d - first;
    if (after < period) {   // the common case: no division
        count = after;
        return 1;
    }
    count = after % period;
    return 1 + after / period;
}

void shiftNoise(uint32_t n) {
    uint32_t s = chip.noiseShifter;
    for (; n; --n) s = (s >> 1) | (((s ^ (s >> 3)) & 1) << 16);   // x^17 + x^14 + 1
    chip.noiseShifter = s;
}

void stepEnvelope(uint32_t n) {
    if (!n || envHolds()) return;
    const uint32_t at = chip.envStep + n;
    chip.envStep = static_cast<uint8_t>(repeats(chip.regs[13] & 0x0F) ? at % 32 : at > 31 ? 31 : at);
}

int32_t mixLevel() {
    const int32_t* amp = levels();
    const int mixer = chip.regs[7];
    const int noise = chip.noiseShifter & 1;
    const int env = kEnvShapes[chip.regs[13] & 0x0F][chip.envStep];
    int32_t sum = 0;
    for (int x = 0; x < 3; ++x) {
        const int on = (chip.toneBit[x] | (mixer >> x & 1)) & (noise | (mixer >> (x + 3) & 1));
        const int v = chip.regs[8 + x] & 0x10 ? env : chip.regs[8 + x] & 0x0F;
        if (on) sum += amp[v];
    }
    return sum;
}

// What can change the output: a tone whose channel lets it through at a
// level, the noise on such a channel, the envelope on any channel.  The
// others move on without stopping the loop.
struct Heard {
    bool tone[3], noise, env;
};
Heard heard() {
    Heard h{};
    const int mixer = chip.regs[7];
    for (int x = 0; x < 3; ++x) {
        const bool sounds = chip.regs[8 + x] & 0x1F;
        h.env = h.env || (chip.regs[8 + x] & 0x10);
        h.tone[x] = sounds && !(mixer >> x & 1);
        h.noise = h.noise || (sounds && !(mixer >> (x + 3) & 1));
    }
    h.env = h.env && !envHolds();
    return h;
}

void applyWrite(const Write& w) {
    chip.regs[w.reg] = w.value;
    if (w.reg == 13) {   // a new shape starts from its first step
        chip.envStep = 0;
        chip.envCount = 0;
    }
}

// A step of the level at T-state t of the frame into the frame's count samples.
inline void addStep(int32_t delta, uint32_t t, int count) {
    const uint64_t at = uint64_t{t} * static_cast<uint64_t>(count) * (kPhases * kFrac) / kPSGFrameTStates;
    float* to = steps + at / (kPhases * kFrac);
    const uint32_t phase = static_cast<uint32_t>(at >> kFracShift) % kPhases;
    const float late = static_cast<float>(at & (kFrac - 1)) * (1.0f / kFrac);
    const float* a = kernel()[phase];
    const float* b = kernel()[phase + 1];
    const float da = static_cast<float>(delta) * (1 - late), db = static_cast<float>(delta) * late;
    for (int i = 0; i < kTaps; ++i) to[i] += da * a[i] + db * b[i];
}

// The frame: the generators tick by tick through its T-states, the writes
// applied at the first tick at or after their time, the level's changes
// as steps; then the samples.
void runFrame(int16_t* out, int count) {
    std::memcpy(steps, chip.tail, sizeof chip.tail);
    std::memset(steps + kTaps, 0, sizeof(float) * static_cast<size_t>(count));
    const uint32_t end = kPSGFrameTStates;
    uint32_t t = chip.firstTick;
    int w = 0;
    // The level is looked at on every tick something happened at, the
    // frame's first too: a tick at or past the end belongs to the next
    // frame, which steps to what it brought.
    while (t < end) {
        while (w < chip.writes && chip.log[w].time <= t) applyWrite(chip.log[w++]);
        const int32_t now = mixLevel();
        if (now != chip.level) addStep(now - chip.level, t, count);
        chip.level = now;
        // Ticks to the next thing that happens.
        const Heard h = heard();
        uint32_t d = (end - t + kTickTStates - 1) / kTickTStates;
        if (w < chip.writes) {
            const uint32_t until = (chip.log[w].time - t + kTickTStates - 1) / kTickTStates;   // time > t here
            if (until < d) d = until;
        }
        for (int x = 0; x < 3; ++x)
            if (h.tone[x]) d = std::min(d, untilEvent(chip.toneCount[x], tonePeriod(x)));
        if (h.noise) d = std::min(d, untilEvent(chip.noiseCount, noisePeriod()));
        if (h.env) d = std::min(d, untilEvent(chip.envCount, envPeriod()));
        for (int x = 0; x < 3; ++x)
            chip.toneBit[x] = static_cast<uint8_t>(chip.toneBit[x] ^ (advance(chip.toneCount[x], tonePeriod(x), d) & 1));
        shiftNoise(advance(chip.noiseCount, noisePeriod(), d));
        stepEnvelope(advance(chip.envCount, envPeriod(), d));
        t += d * kTickTStates;
    }
    chip.firstTick = t - end;
    // The writes left belong to the next frame (past its end, or at the
    // tick that begins the next one).
    int left = 0;
    for (; w < chip.writes; ++w, ++left) {
        chip.log[left] = chip.log[w];
        chip.log[left].time = chip.log[left].time > end ? chip.log[left].time - end : 0;
    }
    chip.writes = left;

    double sum = chip.sum;
    int64_t dcOut = chip.dcOut;
    int32_t dcIn = chip.dcIn;
    for (int i = 0; i < count; ++i) {
        sum += steps[i];
        const int32_t x = static_cast<int32_t>(std::floor(sum));
        dcOut += (int64_t{x - dcIn} << 16) - (dcOut >> kDcShift);
        dcIn = x;
        const int64_t y = dcOut >> 16;
        out[i] = static_cast<int16_t>(y > 32767 ? 32767 : y < -32768 ? -32768 : y);
    }
    std::memcpy(chip.tail, steps + count, sizeof chip.tail);
    double reached = sum;
    for (float v : chip.tail) reached += v;
    chip.tail[kTaps - 1] += static_cast<float>(chip.level - reached);
    chip.sum = sum;
    chip.dcOut = dcOut;
    chip.dcIn = dcIn;
}

int16_t scratch[kExactBufSize];

}  // namespace

int AYExactSamples() { return AYBufSize * kExactBufSize / kSmpBufSize; }

void AYExactReset() {
    std::memset(&chip.regs, 0, sizeof chip.regs);
    for (int x = 0; x < 3; ++x) chip.toneCount[x] = chip.toneBit[x] = 0;
    chip.noiseCount = 0;
    chip.noiseShifter = 1;
    chip.envCount = 0;
    chip.envStep = 0;
    chip.writes = 0;
    chip.level = 0;   // the samples fall back to silence through the steps
    std::memset(chip.tail, 0, sizeof chip.tail);
    chip.sum = 0;
    chip.dcIn = 0;
    chip.dcOut = 0;
    chip.firstTick = 0;
}

void AYExactWrite(int n, uint8_t value) {
    if (n >= 14) return;
    // A full log (writes outside the frames' run: a frame's own never fill
    // it) lets its oldest write take effect at once.
    if (chip.writes == kMostWrites) {
        applyWrite(chip.log[0]);
        std::memmove(chip.log, chip.log + 1, sizeof(Write) * (kMostWrites - 1));
        --chip.writes;
    }
    chip.log[chip.writes++] = {psgClock ? psgClock() : 0, static_cast<uint8_t>(n), value};
}

void AYExactFrame(bool heardToo) {
    const int count = AYExactSamples();
    runFrame(heardToo ? exactbuf : scratch, count);
}

// ---- In a full machine state ------------------------------------------------------

namespace {
Exact staged;   // a state's part, read and checked before it reaches the chip
}  // namespace

void saveExactPSGState(StateWriter& w) {
    w.bytes(chip.regs, sizeof chip.regs);
    for (int x = 0; x < 3; ++x) {
        w.u32(chip.toneCount[x]);
        w.flag(chip.toneBit[x] != 0);
    }
    w.u32(chip.noiseCount);
    w.u32(chip.noiseShifter);
    w.u32(chip.envCount);
    w.u8(chip.envStep);
    w.u8(static_cast<uint8_t>(chip.firstTick));
    w.i32(chip.level);
    uint64_t sumBits;
    std::memcpy(&sumBits, &chip.sum, sizeof sumBits);
    w.u64(sumBits);
    w.i32(chip.dcIn);
    w.i64(chip.dcOut);
    for (float v : chip.tail) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        w.u32(bits);
    }
    w.u16(static_cast<uint16_t>(chip.writes));
    for (int i = 0; i < chip.writes; ++i) {
        w.u32(chip.log[i].time);
        w.u8(chip.log[i].reg);
        w.u8(chip.log[i].value);
    }
}

void readExactPSGState(StateReader& r) {
    Exact& s = staged;
    const uint8_t* regs = r.bytes(sizeof s.regs);
    if (regs) std::memcpy(s.regs, regs, sizeof s.regs);
    for (int x = 0; x < 3; ++x) {
        s.toneCount[x] = r.u32();
        r.atMost(s.toneCount[x], 0xFFFu, "a tone's count");
        s.toneBit[x] = r.flag("a tone's output");
    }
    s.noiseCount = r.u32();
    r.atMost(s.noiseCount, 62u, "the noise's count");
    s.noiseShifter = r.u32();
    r.range(s.noiseShifter, 1u, 0x1FFFFu, "the noise shift register");
    s.envCount = r.u32();
    r.atMost(s.envCount, 2u * 0xFFFF, "the envelope's count");
    s.envStep = r.u8();
    r.atMost(s.envStep, uint8_t{31}, "the envelope's step");
    s.firstTick = r.u8();
    r.atMost(s.firstTick, kTickTStates - 1, "the first tick");
    s.level = r.i32();
    r.range(s.level, 0, 3 * kLevelTop, "the output level");
    const uint64_t sumBits = r.u64();
    std::memcpy(&s.sum, &sumBits, sizeof s.sum);
    s.dcIn = r.i32();
    s.dcOut = r.i64();
    for (float& v : s.tail) {
        const uint32_t bits = r.u32();
        std::memcpy(&v, &bits, sizeof v);
    }
    // The sums are checked against the levels they can reach (a step's
    // ringing included), so that no sample overflows; NaN is out of range.
    constexpr double kSumMost = 4.0 * kLevelTop;
    if (!(s.sum >= -kSumMost && s.sum <= kSumMost)) r.damaged("the steps' sum");
    for (float v : s.tail)
        if (!(v >= -kSumMost && v <= kSumMost)) r.damaged("a step's tail");
    r.range(s.dcIn, -4 * kLevelTop, 4 * kLevelTop, "the high-pass's input");
    r.range(s.dcOut, int64_t{-8} * kLevelTop << 16, int64_t{8} * kLevelTop << 16, "the high-pass's output");
    s.writes = r.u16();
    r.atMost(s.writes, kMostWrites, "the writes waiting");
    if (!r.ok()) return;
    for (int i = 0; i < s.writes; ++i) {
        s.log[i].time = r.u32();
        r.atMost(s.log[i].time, 2 * kPSGFrameTStates, "a write's time");
        s.log[i].reg = r.u8();
        r.atMost(s.log[i].reg, uint8_t{13}, "a write's register");
        s.log[i].value = r.u8();
    }
}

void loadExactPSGState(bool read) {
    if (read) {
        chip = staged;
        return;
    }
    // A state made without it: the generators at rest on the registers,
    // stepping to their level in the first frame.
    AYExactReset();
    std::memcpy(chip.regs, AYPSG.Registers, sizeof chip.regs);
}
