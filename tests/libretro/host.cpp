// The host inside a libretro frontend (host/libretro/retro_host.h) on its
// own: the frontend's pads, keys and the frame's samples reach the
// handlers and the core as the shell and the frontend expect them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/libretro/retro_host.h"

namespace {

std::vector<std::pair<int, uint8_t>> padsSeen;
std::vector<std::pair<int, bool>> keysSeen;
unsigned heldPort = 99, heldId = 99;   // the one button the fake frontend holds

void onPad(int n, uint8_t bits) { padsSeen.push_back({n, bits}); }
void onKey(int key, bool down) { keysSeen.push_back({key, down}); }
void onReleaseAll() {}
void poll() {}
int16_t state(unsigned port, unsigned device, unsigned, unsigned id) {
    return device == RETRO_DEVICE_JOYPAD && port == heldPort && id == heldId;
}

class RetroHost : public testing::Test {
protected:
    void SetUp() override {
        padsSeen.clear();
        keysSeen.clear();
        heldPort = heldId = 99;
        retroHostSetInput(poll, state);
        hostSetPadHandler(onPad);
        hostSetKeyHandlers(onKey, onReleaseAll);
        hostStartPads(nullptr);
        hostClearKeys();
    }
};

struct PadCase {
    unsigned port, id;
    int joystick;
    uint8_t bits;
};

class RetroPads : public RetroHost, public testing::WithParamInterface<PadCase> {};

// Each port is its own joystick; the button's bit comes when pressed, 0
// when let go, nothing while nothing changes.
TEST_P(RetroPads, AreTheJoystickOfTheirPort) {
    heldPort = GetParam().port;
    heldId = GetParam().id;
    hostTakeEvents();
    hostTakeEvents();
    heldPort = 99;
    hostTakeEvents();
    const std::vector<std::pair<int, uint8_t>> want = {{GetParam().joystick, GetParam().bits},
                                                        {GetParam().joystick, 0}};
    EXPECT_EQ(padsSeen, want);
}

INSTANTIATE_TEST_SUITE_P(, RetroPads,
                         testing::Values(PadCase{0, RETRO_DEVICE_ID_JOYPAD_UP, 1, kPadUp},
                                         PadCase{0, RETRO_DEVICE_ID_JOYPAD_A, 1, kPadFire},
                                         PadCase{1, RETRO_DEVICE_ID_JOYPAD_LEFT, 2, kPadLeft},
                                         PadCase{1, RETRO_DEVICE_ID_JOYPAD_B, 2, kPadFire},
                                         PadCase{1, RETRO_DEVICE_ID_JOYPAD_DOWN, 2, kPadDown}));

// Keys by position as PC set-1 codes (E0 keys + 0x100); a repeat of a key
// held is no new press, a release of a key not held none either.
TEST_F(RetroHost, KeysArePcKeysAndRepeatsAreNotPassedOn) {
    retroHostKey(true, RETROK_a);
    retroHostKey(true, RETROK_a);
    retroHostKey(true, RETROK_UP);
    retroHostKey(false, RETROK_a);
    retroHostKey(false, RETROK_a);
    retroHostKey(false, RETROK_z);
    retroHostKey(true, RETROK_UNKNOWN);
    const std::vector<std::pair<int, bool>> want = {{0x1E, true}, {0x148, true}, {0x1E, false}};
    EXPECT_EQ(keysSeen, want);
}

// The frame's samples as stereo frames: 8-bit unsigned (silence 128) and
// 16-bit signed, each sample in both channels.
TEST_F(RetroHost, SamplesAreStereoFramesOfEitherStream) {
    size_t frames = 0;
    hostAudioStart(3, kAudioRate, 8);
    const uint8_t eight[] = {128, 255, 0};
    hostAudioQueue(eight, 3);
    const int16_t* got = retroHostTakeSamples(frames);
    ASSERT_EQ(frames, 3u);
    EXPECT_EQ(std::vector<int16_t>(got, got + 6), (std::vector<int16_t>{0, 0, 127 * 256, 127 * 256, -32768, -32768}));

    hostAudioStart(2, kExactAudioRate, 16);
    const int16_t sixteen[] = {1234, -32000};
    uint8_t bytes[sizeof sixteen];
    std::memcpy(bytes, sixteen, sizeof bytes);
    hostAudioQueue(bytes, 2);
    got = retroHostTakeSamples(frames);
    ASSERT_EQ(frames, 2u);
    EXPECT_EQ(std::vector<int16_t>(got, got + 4), (std::vector<int16_t>{1234, 1234, -32000, -32000}));
    retroHostTakeSamples(frames);
    EXPECT_EQ(frames, 0u) << "taken once";
}

}  // namespace
