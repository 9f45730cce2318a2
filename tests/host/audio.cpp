// The audio stream: blocks of unsigned 8-bit samples at 22000 Hz reach the
// device unchanged (SDL's disk driver writes what the device plays to a
// file), and the queue is bounded so that a free buffer means room for one
// more block.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "host/host.h"

namespace {

using std::chrono::milliseconds;

// SDL's disk audio driver, playing into a file at the given pace (the
// milliseconds it waits after each 256-sample buffer).
class DiskAudio : public ::testing::Test {
protected:
    void start(int delayMs) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
        ASSERT_TRUE(hostInit()) << hostError();
        ASSERT_TRUE(hostAudioProbe()) << hostError();
    }
    void TearDown() override {
        hostShutdown();
        std::remove(file.c_str());
    }
    // Waits until the device has taken everything queued and written it.
    bool waitUntilPlayed() {
        auto start = std::chrono::steady_clock::now();
        while (hostAudioQueued() > 0) {
            if (std::chrono::steady_clock::now() - start > milliseconds(5000)) return false;
            std::this_thread::sleep_for(milliseconds(5));
        }
        std::this_thread::sleep_for(milliseconds(50));   // the last buffer is written
        return true;
    }
    std::string played() {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string file = ::testing::TempDir() + "svi_audio_" + std::to_string(getpid()) + ".raw";
};

std::vector<uint8_t> block(int samples, int seed) {
    std::vector<uint8_t> b(samples);
    for (int i = 0; i < samples; ++i) b[i] = static_cast<uint8_t>((i * 7 + seed * 31) % 251);
    return b;
}

TEST_F(DiskAudio, QueuedBlocksReachTheDeviceInOrder) {
    start(5);
    ASSERT_TRUE(hostAudioStart(440));
    EXPECT_TRUE(hostAudioActive());
    std::string expected;
    for (int k = 0; k < 4; ++k) {
        while (!hostAudioFree()) std::this_thread::sleep_for(milliseconds(1));   // as the frame handler waits
        auto b = block(440, k);
        hostAudioQueue(b.data(), 440);
        expected.append(b.begin(), b.end());
    }
    ASSERT_TRUE(waitUntilPlayed());
    hostAudioStop();
    EXPECT_FALSE(hostAudioActive());
    std::string out = played();
    size_t at = out.find(expected);
    ASSERT_NE(at, std::string::npos) << "the samples did not reach the device";
    // Before them the stream played its cushion of silence.
    ASSERT_GE(at, static_cast<size_t>(kAudioCushionSamples));
    EXPECT_EQ(out.substr(at - kAudioCushionSamples, kAudioCushionSamples),
              std::string(kAudioCushionSamples, '\x80'));
}

TEST_F(DiskAudio, AStreamThatRanDryGetsItsCushionAgain) {
    start(5);
    ASSERT_TRUE(hostAudioStart(440));
    ASSERT_TRUE(waitUntilPlayed());
    auto b = block(440, 2);
    hostAudioQueue(b.data(), 440);
    // The device takes 256 samples every 5 ms: at most one buffer has gone.
    EXPECT_GE(hostAudioQueued(), kAudioCushionSamples + 440 - 256);
    hostAudioStop();
}

TEST_F(DiskAudio, FreeMeansRoomForOneMoreBlock) {
    // The device takes a buffer only every half second: what is queued stays.
    start(500);
    for (int samples : {440, 220, 110}) {
        SCOPED_TRACE(samples);
        ASSERT_TRUE(hostAudioStart(samples));
        EXPECT_EQ(hostAudioQueued(), kAudioCushionSamples);
        auto b = block(samples, 1);
        int blocks = 0;
        while (hostAudioFree() && blocks < 100) {
            hostAudioQueue(b.data(), samples);
            ++blocks;
        }
        // 80 ms of sound in all, 40 of them the cushion: 2 blocks at normal
        // speed, 4 at twice, 8 at four times.
        EXPECT_EQ(blocks, (kAudioQueueSamples - kAudioCushionSamples) / samples);
        EXPECT_EQ(hostAudioQueued(), kAudioQueueSamples);
        hostAudioQueue(b.data(), samples);   // no room: dropped
        EXPECT_EQ(hostAudioQueued(), kAudioQueueSamples);
    }
    hostAudioStop();
}

// The cycle-timed sound chip's stream, 16-bit at 48,000 Hz: the disk
// driver writes what the device was opened with, so the blocks arrive as
// their bytes after a cushion of 40 ms of 16-bit silence, and the queue
// holds 80 ms of it (3,840 samples: 2 blocks of 960 past the cushion).
TEST_F(DiskAudio, SixteenBitStreamAt48kHzHoldsItsBlocksAndItsBound) {
    start(500);
    ASSERT_TRUE(hostAudioStart(960, kExactAudioRate, 16));
    EXPECT_EQ(hostAudioQueued(), 1920);
    std::vector<int16_t> b(960);
    for (int i = 0; i < 960; ++i) b[i] = static_cast<int16_t>(i * 61 - 30000);
    int blocks = 0;
    while (hostAudioFree() && blocks < 100) {
        hostAudioQueue(reinterpret_cast<const uint8_t*>(b.data()), 960);
        ++blocks;
    }
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(hostAudioQueued(), 3840);
    hostAudioStop();
    hostShutdown();
    start(1);
    ASSERT_TRUE(hostAudioStart(960, kExactAudioRate, 16));
    hostAudioQueue(reinterpret_cast<const uint8_t*>(b.data()), 960);
    ASSERT_TRUE(waitUntilPlayed());
    hostAudioStop();
    const std::string out = played();
    const std::string silence(2 * 1920, '\0');
    const std::string expected(reinterpret_cast<const char*>(b.data()), 2 * 960);
    EXPECT_EQ(out.substr(0, silence.size()), silence);
    EXPECT_NE(out.find(expected, silence.size()), std::string::npos) << "the samples did not reach the device";
}

TEST(HostAudio, WithoutAStreamNothingWaitsAndNothingIsQueued) {
    ASSERT_TRUE(hostInit()) << hostError();
    EXPECT_FALSE(hostAudioActive());
    EXPECT_TRUE(hostAudioFree());
    uint8_t samples[4] = {1, 2, 3, 4};
    hostAudioQueue(samples, 4);
    EXPECT_EQ(hostAudioQueued(), 0);
    ASSERT_TRUE(hostAudioProbe()) << hostError();   // the dummy driver of the tests
    ASSERT_TRUE(hostAudioStart(440));
    EXPECT_TRUE(hostAudioActive());
    hostAudioStop();
    EXPECT_FALSE(hostAudioActive());
    hostShutdown();
}

}  // namespace
