// Full machine states and time: a machine run 300 frames ends in the same
// state, byte for byte, and shows the same picture as one run to a frame,
// captured, restored into another machine that had run on elsewhere, and
// run to the same end; the same run twice gives the same bytes; and what
// the host decides (whether a frame's picture is drawn, whether its sound
// is heard) never reaches the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "state_fixture.h"
#include "video/render.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 300;
constexpr int kSplits[] = {1, 137, 200, 299};
constexpr int kElsewhere = 37;   // frames the machine restored into has run before

const Program kPrograms[] = {
    {"busy", "busy"},
    {"demo", "demo"},
    {"disk_boot", "disk_boot", false, true},
    {"col80", "col80", true},
    {"typed_keys", "echo_keys", false, false, true},
};

struct Case {
    Program program;
    int cpu;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Program& p : kPrograms)
        for (int cpu : {0, 1}) all.push_back({p, cpu});
    return all;
}

class Determinism : public StateMachine, public testing::WithParamInterface<Case> {};

TEST_P(Determinism, SplitRunsEndWhereTheWholeRunEnds) {
    const Case& c = GetParam();
    start(c.program, c.cpu);
    std::vector<std::vector<uint8_t>> atSplit;
    for (int split : kSplits) {
        runFrames(split - frame_);
        atSplit.push_back(state());
    }
    runFrames(kFrames - frame_);
    const std::vector<uint8_t> whole = state(), wholePicture = picture();

    for (size_t k = 0; k < std::size(kSplits); ++k) {
        start(c.program, c.cpu);
        runFrames(kElsewhere);
        std::string why;
        ASSERT_TRUE(restoreState(atSplit[k].data(), atSplit[k].size(), why)) << why;
        EXPECT_EQ(stateDifference(atSplit[k], state()), "") << "restored at frame " << kSplits[k];
        frame_ = kSplits[k];
        runFrames(kFrames - frame_);
        EXPECT_EQ(stateDifference(whole, state()), "") << "split at frame " << kSplits[k];
        EXPECT_TRUE(picture() == wholePicture) << "the picture, split at frame " << kSplits[k];
    }

    start(c.program, c.cpu);
    runFrames(kFrames);
    EXPECT_EQ(stateDifference(whole, state()), "") << "the same run again";
}

INSTANTIATE_TEST_SUITE_P(States, Determinism, testing::ValuesIn(cases()), [](const testing::TestParamInfo<Case>& i) {
    return std::string(i.param.program.name) + "_cpu" + std::to_string(i.param.cpu);
});

// Unthrottled, the frame handler draws a picture only when the window is
// due for one, which the host's clock decides, and works out the sprite
// status alone for the others; the samples are made only when someone
// hears or records them.  Drawn every frame (speed 1) or hardly ever, heard
// or not, the machine goes the same way.
class HostChoices : public StateMachine, public testing::WithParamInterface<int> {};

TEST_P(HostChoices, PicturesAndSoundNeverReachTheMachine) {
    const Program busy{"busy", "busy"};
    start(busy, GetParam());
    runFrames(kFrames);
    const std::vector<uint8_t> unthrottled = state();

    start(busy, GetParam());
    speed = 1;   // every frame drawn; the runs never wait for the tick
    std::snprintf(smpName, kNameSize, "%s", dir_.file("BUSY.SMP").c_str());
    runFrames(kFrames);
    smpName[0] = 0;
    EXPECT_EQ(stateDifference(unthrottled, state()), "");
    EXPECT_EQ(readFile(dir_.file("BUSY.SMP")).size(), size_t{kFrames} * kSmpBufSize) << "every frame was heard";
}

// With the 80-column card's screen shown the video chip's picture is not
// drawn in any frame, only the sprite status the program reads: the machine
// goes exactly as it goes with the chip's screen drawn every frame, and
// the picture drawn when it is captured (a screenshot, -snap) is the one
// the drawn run shows.
TEST_P(HostChoices, TheCardsScreenShownDrawsNothingAndChangesNothing) {
    const Program busy{"busy_card", "busy", true};
    start(busy, GetParam());
    speed = 1;   // the chip's screen, drawn every frame
    runFrames(kFrames);
    const std::vector<uint8_t> drawn = state(), drawnPicture = picture();

    start(busy, GetParam());
    speed = 1;
    view80 = 1;   // -view 80
    std::memset(vscr, 0, sizeof vscr);
    runFrames(kFrames);
    EXPECT_EQ(std::count(vscr, vscr + sizeof vscr, 0), std::ssize(vscr)) << "the chip's picture was drawn";
    EXPECT_EQ(stateDifference(drawn, state()), "");
    EXPECT_TRUE(picture() == drawnPicture) << "the picture captured";
}

INSTANTIATE_TEST_SUITE_P(States, HostChoices, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return "cpu" + std::to_string(i.param); });

}  // namespace

namespace {

// The media's bytes are part of the machine: a state from before a write
// puts the old bytes back, and they go back to the file as a write's would;
// a state whose bytes are the disk's own changes nothing.
class StateMedia : public StateMachine {};

TEST_F(StateMedia, ASectorWriteUndoneIsSavedBack) {
    const Program disk{"disk_boot", "disk_boot", false, true};
    start(disk, 0);
    runFrames(1);
    const std::vector<uint8_t> before = state();
    // The check program writes a sector; the drive saves it 150 frames later.
    bool written = false;
    for (int k = 0; k < 600 && !(written && !diskDrive[0].changed); ++k) {
        runFrames(1);
        written = written || diskDrive[0].changed;
    }
    ASSERT_TRUE(written && !diskDrive[0].changed) << "the write was saved";
    const std::string file = dir_.file("CHECK.DSK");
    ASSERT_NE(readFile(file), checkDisk());

    std::string why;
    ASSERT_TRUE(restoreState(before.data(), before.size(), why)) << why;
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(diskDrive[0].image), kDiskSizeSS) == checkDisk());
    EXPECT_TRUE(diskDrive[0].changed) << "the file holds other bytes now";
    EXPECT_EQ(diskDrive[0].saveDelay, kDiskSaveDelay);
    ASSERT_TRUE(saveDisk(0));
    EXPECT_TRUE(readFile(file) == checkDisk()) << "the old bytes are the file's again";

    const std::vector<uint8_t> same = state();
    ASSERT_TRUE(restoreState(same.data(), same.size(), why)) << why;
    EXPECT_FALSE(diskDrive[0].changed) << "the disk's own bytes are no change";
}

TEST_F(StateMedia, ATapeWriteUndoneIsSavedBack) {
    // roms/tape_echo.asm reads the four bytes behind the sync mark and
    // records them again, each plus one, behind them.
    std::string tape(10, '\x55');
    tape += "\x7F" "ABCD";
    const Program echo{"tape_echo", "tape_echo"};
    start(echo, 0);
    writeFile(dir_.file("ECHO.CAS"), tape);
    setTapeName(dir_.file("ECHO.CAS").c_str());
    ASSERT_EQ(openTape(), 1);
    const std::vector<uint8_t> before = state();
    runFrames(60);   // written, and saved 50 frames after the last write
    ASSERT_EQ(readFile(dir_.file("ECHO.CAS")), tape + "BCDE");

    std::string why;
    ASSERT_TRUE(restoreState(before.data(), before.size(), why)) << why;
    EXPECT_EQ(tapeLen, static_cast<int>(tape.size()));
    EXPECT_EQ(tapePos, 0);
    ASSERT_TRUE(saveTape());
    EXPECT_EQ(readFile(dir_.file("ECHO.CAS")), tape) << "the tape is as it was before the write";
    runFrames(2);
    EXPECT_EQ(tapeLen, static_cast<int>(tape.size()) + 4) << "and the program writes it again";
}

// A machine stopped for the monitor goes on, restored elsewhere, with the
// instruction it stopped before, in both modes.
class StateMonitorStop : public StateMachine, public testing::WithParamInterface<int> {};

TEST_P(StateMonitorStop, GoesOnWhereItStopped) {
    const Program busy{"busy", "busy"};
    start(busy, GetParam());
    runFrames(50);
    trace = 1;
    ASSERT_EQ(runZ80(), Z80Stop::Monitor);
    trace = 0;
    const std::vector<uint8_t> stopped = state();
    runFrames(20);
    const std::vector<uint8_t> on = state();

    start(busy, GetParam());
    runFrames(7);
    std::string why;
    ASSERT_TRUE(restoreState(stopped.data(), stopped.size(), why)) << why;
    EXPECT_EQ(stateDifference(stopped, state()), "") << "restored";
    runFrames(20);
    EXPECT_EQ(stateDifference(on, state()), "") << "twenty frames on";
}

// A reset puts the run loop back at its top too: the state of a machine
// just reset does not depend on what stopped the core last.
TEST_P(StateMonitorStop, AResetMachineIsTheSameWhateverStoppedItLast) {
    const Program busy{"busy", "busy"};
    start(busy, GetParam());
    runFrames(5);
    AYPSG = AYState{};   // the sound chip's counters run on through a reset
    resetSVI();
    const std::vector<uint8_t> afterFrame = state();
    start(busy, GetParam());
    runFrames(5);
    trace = 1;
    ASSERT_EQ(runZ80(), Z80Stop::Monitor);
    trace = 0;
    AYPSG = AYState{};
    resetSVI();
    EXPECT_EQ(stateDifference(afterFrame, state()), "");
}

INSTANTIATE_TEST_SUITE_P(States, StateMonitorStop, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return "cpu" + std::to_string(i.param); });

}  // namespace
