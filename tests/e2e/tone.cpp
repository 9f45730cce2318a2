// The sound a user hears, as svi records it (-smp): the tone ROM holds a
// square wave of tone period 254 at level 15 on channel A, nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/run_svi.h"

namespace {

constexpr double kClock = 1789772.5;   // the PSG's clock, Hz
constexpr double kRate = 22000.0;      // samples per second
constexpr int kPeriod = 254;           // tone period the ROM sets
constexpr int kFrames = 60;
constexpr int kSkip = 10 * 440;        // the first frames: the ROM is still setting up

// Level 15 alone, no noise: (16 * 15) / 6 = 40 either side of silence, and
// a period of 22000 * 16 * 254 / 1789772.5 = 49.95 samples (440.4 Hz).
void expectTone(const std::string& samples, size_t from) {
    int low = 255, high = 0;
    std::vector<int> rises;   // samples where the wave crosses 128 going up
    for (size_t i = from; i < samples.size(); ++i) {
        int s = static_cast<uint8_t>(samples[i]);
        low = std::min(low, s);
        high = std::max(high, s);
        if (static_cast<uint8_t>(samples[i - 1]) < 128 && s >= 128) rises.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(low, 128 - 40);
    EXPECT_EQ(high, 128 + 40);
    // The mean distance of neighbouring rises.  A pause in the sound (the
    // device ran dry) is no period and is left out.
    long sum = 0, count = 0;
    for (size_t k = 1; k < rises.size(); ++k) {
        int d = rises[k] - rises[k - 1];
        if (d > 60) continue;
        sum += d;
        ++count;
    }
    ASSERT_GE(count, 100);
    EXPECT_NEAR(double(sum) / double(count), kRate * 16 * kPeriod / kClock, 0.05);
}

TEST(Tone, SteadySquareWaveOfTheProgrammedPeriod) {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath("tone"), "-sound", "0", "-speed", "0", "-frames", std::to_string(kFrames),
                         "-smp", "tone"},
                        "x", dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    std::string smp = readFile(dir.file("TONE.SMP"));
    ASSERT_EQ(smp.size(), 440u * kFrames);
    expectTone(smp, kSkip);
}

// Each frame appends the samples generated for it: 440 / speed of them,
// 440 when unthrottled.
TEST(Tone, SampleRecordingGrowsByOneFramesSamplesPerFrame) {
    for (const char* s : {"0", "2", "4"}) {
        TempDir dir;
        SviRun run = runSvi({"-rom", romPath("tone"), "-sound", "0", "-speed", s, "-frames", "30", "-smp", "tone"},
                            "x", dir.path());
        ASSERT_EQ(run.status, 0) << run.output;
        int perFrame = *s == '0' ? 440 : 440 / (*s - '0');
        EXPECT_EQ(readFile(dir.file("TONE.SMP")).size(), 30u * perFrame) << "speed " << s;
    }
}

// What sox (a standard tool any player's users have) says of a WAV file.
std::string soxInfo(const std::string& file, const char* what) {
    SviRun info = runProgram("sox", {"--i", what, file});
    EXPECT_EQ(info.status, 0) << "sox --i " << what << ": " << info.output;
    return info.output.substr(0, info.output.find('\n'));
}

// The samples sox reads from a WAV file, as unsigned 8-bit raw bytes.
std::string soxSamples(const std::string& file, const std::string& raw) {
    SviRun convert = runProgram("sox", {file, "-t", "u8", raw});
    EXPECT_EQ(convert.status, 0) << convert.output;
    return readFile(raw);
}

// -wav records the same samples as -smp in the same run, in a file that
// a standard tool reads as 22000 Hz 8-bit unsigned mono.
TEST(Tone, WavRecordingIsAStandardFileOfTheSmpSamples) {
    TempDir dir;
    SviRun run = runSvi({"-rom", romPath("tone"), "-sound", "0", "-speed", "0", "-frames", std::to_string(kFrames),
                         "-smp", "tone", "-wav", "tone"},
                        "x", dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Creating WAV dumpfile... OK"), std::string::npos) << run.output;
    const std::string wav = dir.file("TONE.WAV");
    EXPECT_EQ(soxInfo(wav, "-r"), "22000");
    EXPECT_EQ(soxInfo(wav, "-c"), "1");
    EXPECT_EQ(soxInfo(wav, "-b"), "8");
    EXPECT_EQ(soxInfo(wav, "-e"), "Unsigned Integer PCM");
    EXPECT_EQ(soxInfo(wav, "-s"), std::to_string(440 * kFrames));
    SviRun stat = runProgram("sox", {wav, "-n", "stat"});
    ASSERT_EQ(stat.status, 0) << stat.output;
    EXPECT_NE(stat.output.find("Samples read:             " + std::to_string(440 * kFrames)), std::string::npos)
        << stat.output;
    std::string samples = soxSamples(wav, dir.file("tone.raw"));
    EXPECT_TRUE(samples == readFile(dir.file("TONE.SMP"))) << "the WAV's samples are the SMP recording's";
    expectTone(samples, kSkip);
}

// svi killed in the middle of a recording leaves a WAV file that plays:
// its header counts whole frames, all of them in the file.
TEST(Tone, KilledRunLeavesAPlayableWav) {
    TempDir dir;
    const std::string wav = dir.file("TONE.WAV");
    SviProcess svi({"-rom", romPath("tone"), "-sound", "0", "-speed", "0", "-wav", "tone"}, "x", dir.path());
    auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    struct stat st;
    while (svi.running() && std::chrono::steady_clock::now() < bound &&
           (stat(wav.c_str(), &st) != 0 || st.st_size < 44 + 100 * 440))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    svi.signal(SIGKILL);
    svi.finish();
    std::string samples = soxSamples(wav, dir.file("tone.raw"));
    ASSERT_GE(samples.size(), 100u * 440);
    EXPECT_EQ(samples.size() % 440, 0u);
    EXPECT_EQ(soxInfo(wav, "-s"), std::to_string(samples.size()));
    EXPECT_TRUE(readFile(wav).substr(44, samples.size()) == samples);
    expectTone(samples, kSkip);
}

// The same tone reaches the sound device: SDL's disk driver writes what
// it plays to a file.  Real-time speed, so that no block is dropped (the
// disk driver plays a little faster than 22000 Hz, so it runs dry now and
// then and fills in silence).
TEST(Tone, ReachesTheSoundDevice) {
    TempDir dir;
    std::string out = dir.file("device.raw");
    SviRun run = runSvi({"-rom", romPath("tone"), "-speed", "1", "-frames", "100"}, "x", dir.path(),
                        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string played = readFile(out);
    // The stream starts with a little silence; the tone follows.
    size_t first = played.find_first_not_of('\x80');
    ASSERT_NE(first, std::string::npos) << "only silence reached the device";
    ASSERT_GT(played.size(), first + 2 * 22000 / 2) << "less than a second of sound";
    expectTone(played.substr(0, played.size() - 2000), first + kSkip);
}

}  // namespace
