// Rewind in-process: the demo runs under the real frame handler and the
// SDL host (dummy drivers), started as the program starts it.  Holding End
// takes the machine back through exactly the states it passed, frame by
// frame, and letting go goes on from there as the machine went the first
// time; the history reaches as far back as asked, in bounded memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/host.h"
#include "machine/ports.h"
#include "media/state.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/frames.h"
#include "shell/helpers.h"
#include "shell/init.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/rewind.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "video/render.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

using State = std::vector<uint8_t>;

State state() {
    State s;
    captureState(s);
    return s;
}

class Rewind : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }
    static void TearDownTestSuite() { hostShutdown(); }
    void TearDown() override { resetInputLog(); }

    // The start-up as the program makes it.
    void start(const char* rom, int seconds, const char* record = "", const char* replay = "") {
        resetSettings();
        resetInputLog();
        if (cardShown_) {   // -col80 1 -view 80
            col80Card = 1;
            view80 = 1;
        }
        std::snprintf(ROMName, sizeof ROMName, "%s", romPath(rom).c_str());
        std::snprintf(recordName, sizeof recordName, "%s", record);
        std::snprintf(replayName, sizeof replayName, "%s", replay);
        snd = 0;
        speed = 0;
        rewindSeconds = static_cast<int16_t>(seconds);
        testing::internal::CaptureStdout();
        init();
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
        setEmuMode(1);
        startReplay();
        startRecording();
        startRewind();
    }
    void finish() {
        setEmuMode(0);
        hostCloseWindow();
        EXPECT_TRUE(endRecording());
        endRunQuietly();
    }
    // End held for a moment in the frame that runs next, which rewinds at
    // its end; the frame after it runs on from where the rewind let go.
    static void holdEnd() {
        pushKeyEvent(SDL_SCANCODE_END, true);
        std::thread letGo([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pushKeyEvent(SDL_SCANCODE_END, false);
        });
        runFrames = frames + 2;
        quit = 0;
        emZ80();
        letGo.join();
    }
    static void frame() { runOneFrame(); }

    InTempDir dir_;
    bool cardShown_ = false;   // the next start plugs in the 80-column card and shows its screen
};

// The user types on the demo for a while, then nothing; End held for a
// moment goes back to one of the states the machine passed, frame by
// frame, and from there the machine goes on as it went the first time.
TEST_F(Rewind, GoesBackToTheStatesItPassedAndOnAsBefore) {
    start("demo", 60);
    std::vector<State> passed{state()};   // passed[f]: after frame f
    for (int f = 1; f <= 120; ++f) {
        if (f == 30) pushKeyEvent(SDL_SCANCODE_F2, true);   // the demo's graphics screen
        if (f == 33) pushKeyEvent(SDL_SCANCODE_F2, false);
        if (f == 50) pushKeyEvent(SDL_SCANCODE_A, true);
        if (f == 52) pushKeyEvent(SDL_SCANCODE_A, false);
        frame();
        passed.push_back(state());
    }
    ASSERT_GE(rewindReach(), 120);

    holdEnd();   // a frame that ends the run rewinds nothing: two frames
    const State now = state();
    int at = -1;
    for (int f = 0; f <= 120; ++f)
        if (passed[f] == now) at = f;
    ASSERT_GE(at, 1) << "the machine is in a state it passed";
    EXPECT_LE(at, 115) << "it went back some frames";
    EXPECT_LE(rewindReach(), at) << "the future that was rewound is gone";

    for (int f = at + 1; f <= 120; ++f) {
        frame();
        ASSERT_EQ(state(), passed[f]) << "frame " << f << " runs as it did";
    }
    finish();
}

// With the 80-column card's screen shown, the video chip's picture is
// drawn neither by the frames nor by the rewind: vscr keeps what it held
// while the states go back exactly as the machine passed them (the sprite
// status with them).  Back on the chip's screen, a screenshot draws the
// picture of the frame rewound to, and changes nothing of the machine.
TEST_F(Rewind, BehindTheCardsScreenDrawsNoPictureUntilOneIsTaken) {
    cardShown_ = true;
    start("demo", 60);
    ASSERT_TRUE(col80Shown());
    std::vector<State> passed{state()};
    for (int f = 1; f <= 60; ++f) {
        if (f == 30) pushKeyEvent(SDL_SCANCODE_F2, true);   // the demo's graphics screen, with sprites
        if (f == 33) pushKeyEvent(SDL_SCANCODE_F2, false);
        frame();
        passed.push_back(state());
    }
    constexpr uint8_t kUntouched = 0xEE;   // no colour index a picture holds
    std::memset(vscr, kUntouched, sizeof vscr);

    holdEnd();
    const State now = state();
    int at = -1;
    for (int f = 0; f <= 60; ++f)
        if (passed[f] == now) at = f;
    ASSERT_GE(at, 1) << "the machine is in a state it passed";
    EXPECT_LE(at, 55) << "it went back some frames";
    EXPECT_TRUE(std::all_of(vscr, vscr + sizeof vscr, [](uint8_t v) { return v == kUntouched; }))
        << "the chip's picture was drawn behind the card's screen";

    view80 = 0;
    ASSERT_TRUE(snapShown("SHOT.BMP"));
    EXPECT_TRUE(state() == now) << "the screenshot changed the machine";
    const std::vector<uint8_t> shot(vscr, vscr + sizeof vscr);
    EXPECT_EQ(std::count(shot.begin(), shot.end(), kUntouched), 0);
    updateVideo();   // the picture of the machine as it stands
    EXPECT_TRUE(std::equal(shot.begin(), shot.end(), vscr)) << "the screenshot shows the frame rewound to";
    finish();
}

// A rewind while a replay is recorded goes into the replay: run, the
// replay gives the machine the states the recording run had, frame by
// frame, across the rewind.
TEST_F(Rewind, IsRecordedInAReplay) {
    start("demo", 60, "R.REP");
    std::vector<State> recorded;
    for (int f = 1; f <= 80; ++f) {
        if (f == 30) pushKeyEvent(SDL_SCANCODE_F2, true);
        if (f == 33) pushKeyEvent(SDL_SCANCODE_F2, false);
        runOneFrame();
        recorded.push_back(state());
    }
    holdEnd();   // frames 81 (which rewinds at its end) and 82
    const State afterRewind = state();
    for (int f = 0; f < 20; ++f) {
        runOneFrame();
        recorded.push_back(state());
    }
    finish();

    start("demo", 60, "", "R.REP");
    ASSERT_EQ(replayFrames(), 102);
    std::vector<State> replayed;
    for (int f = 1; f <= 102; ++f) {
        runOneFrame();
        replayed.push_back(state());
    }
    finish();
    for (int f = 1; f <= 80; ++f) EXPECT_TRUE(replayed[f - 1] == recorded[f - 1]) << "frame " << f;
    EXPECT_TRUE(replayed[81] == afterRewind) << "frame 82 goes on from where the rewind let go";
    for (int f = 83; f <= 102; ++f) EXPECT_TRUE(replayed[f - 1] == recorded[f - 3]) << "frame " << f;
}

// Every state of the last seconds asked for is there to go back to, and
// the memory stays within its bound; 0 keeps nothing.
TEST_F(Rewind, ReachesTheSecondsAskedForInBoundedMemory) {
    start("busy", 10);
    for (int f = 1; f <= 12 * kRewindFramesPerSecond; ++f) frame();
    EXPECT_GE(rewindReach(), 10 * kRewindFramesPerSecond);
    EXPECT_LE(rewindReach(), 10 * kRewindFramesPerSecond * 4 / 3 + kRewindEvery) << "and not much more";
    EXPECT_LE(rewindMemory(), 10 * kRewindBytesPerSecond + 4 * 1024 * 1024);
    finish();

    start("busy", 0);
    for (int f = 1; f <= 20; ++f) frame();
    EXPECT_EQ(rewindReach(), 0);
    finish();
}

}  // namespace
