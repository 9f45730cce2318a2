// Type I commands: where the head and the track register end up, how long
// the steps take, the verify, and the Type I status bits.
#include "disk_fixture.h"

namespace {

constexpr int64_t kStep[4] = {4965, 9930, 16550, 24825};  // 6, 12, 20, 30 ms
constexpr int64_t kSettle = 24825;                        // 30 ms

// ---- Stepping ---------------------------------------------------------------

struct StepCase {
    const char* what;
    int head;          // cylinder before, also the track register
    uint8_t data;      // data register (Seek's target)
    uint8_t first;     // a command run before, 0: none (for Step's direction)
    uint8_t command;
    int64_t cycles;    // until INTRQ
    int track;         // track register after
    int cylinder;      // head after
};

class Stepping : public DiskTest, public testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, EndsWhenTheLastStepIsDone) {
    const StepCase& c = GetParam();
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, c.head);
    if (c.first) {
        command(c.first);
        ASSERT_GT(untilIntrq(kFdcSecond), 0);
        fdcWrite(1, static_cast<uint8_t>(c.head));
        diskDrive[0].cylinder = c.head;
    }
    fdcWrite(3, c.data);
    command(c.command);
    EXPECT_EQ(untilIntrq(10 * kFdcSecond), c.cycles);
    EXPECT_EQ(status() & kFdcBusy, 0);
    EXPECT_EQ(fdcRead(1), c.track);
    EXPECT_EQ(diskDrive[0].cylinder, c.cylinder);
}

INSTANTIATE_TEST_SUITE_P(
    Fdc, Stepping,
    testing::Values(StepCase{"seek ten tracks in at 20 ms", 0, 10, 0, 0x12, 10 * kStep[2], 10, 10},
                    StepCase{"seek ten tracks in at 6 ms", 0, 10, 0, 0x10, 10 * kStep[0], 10, 10},
                    StepCase{"seek out at 12 ms", 20, 15, 0, 0x11, 5 * kStep[1], 15, 15},
                    StepCase{"seek to the same track ends at once", 7, 7, 0, 0x13, 1, 7, 7},
                    StepCase{"restore from track 5 at 30 ms", 5, 0, 0, 0x03, 5 * kStep[3], 0, 0},
                    StepCase{"restore on track 0 ends at once", 0, 9, 0, 0x00, 1, 0, 0},
                    StepCase{"step-in updating the track register", 4, 0, 0, 0x50, kStep[0], 5, 5},
                    StepCase{"step-in leaving the track register", 4, 0, 0, 0x40, kStep[0], 4, 5},
                    StepCase{"step-out updating the track register", 4, 0, 0, 0x73, kStep[3], 3, 3},
                    StepCase{"step repeats the last direction, out", 4, 0, 0x60, 0x30, kStep[0], 3, 3},
                    StepCase{"step repeats the last direction, in", 4, 0, 0x40, 0x30, kStep[0], 5, 5},
                    StepCase{"the head stops at track 39", 39, 0, 0, 0x50, kStep[0], 40, 39}),
    caseName<StepCase>);

// ---- Verify -----------------------------------------------------------------

struct VerifyCase {
    const char* what;
    size_t image;      // 0: no disk
    bool single;       // density selected
    int head;          // cylinder, also the track register
    uint8_t track;     // track register written before the command, when not the head
    uint8_t data;      // Seek's target
    uint8_t status;    // after, busy and seek error bits
};

class Verify : public DiskTest, public testing::WithParamInterface<VerifyCase> {};

// The verify looks for an ID of the track register's track and gives up
// after five index pulses: between four and five turns of the disk.
TEST_P(Verify, FindsTheTrackOrGivesUpAfterFiveIndexPulses) {
    const VerifyCase& c = GetParam();
    if (c.image) insert(0, c.image);
    select(0, c.single);
    place(0, c.head);
    fdcWrite(1, c.track);
    fdcWrite(3, c.data);
    command(0x16);  // seek, verify, 20 ms
    const int64_t steps = (c.data > c.track ? c.data - c.track : c.track - c.data) * kStep[2];
    int64_t cycles = untilIntrq(7 * kFdcRevolution);
    uint8_t s = status();
    EXPECT_EQ(s & (kFdcBusy | kFdcSeekError), c.status);
    if (c.status == kFdcSeekError) {
        EXPECT_GT(cycles, steps + kSettle + 4 * kFdcRevolution);
        EXPECT_LE(cycles, steps + kSettle + 5 * kFdcRevolution);
    } else if (c.status == 0) {
        EXPECT_GT(cycles, steps + kSettle);
        EXPECT_LE(cycles, steps + kSettle + kFdcRevolution);
    } else {
        EXPECT_EQ(cycles, -1);
    }
    EXPECT_TRUE(s & kFdcHeadLoaded) << "the verify loads the head";
}

INSTANTIATE_TEST_SUITE_P(
    Fdc, Verify,
    testing::Values(VerifyCase{"track 12 found in double density", kDiskSizeSS, false, 10, 10, 12, 0},
                    VerifyCase{"track 0 found in single density", kDiskSizeSS, true, 3, 3, 0, 0},
                    VerifyCase{"track 0 in double density is not found", kDiskSizeSS, false, 3, 3, 0, kFdcSeekError},
                    VerifyCase{"track 5 in single density is not found", kDiskSizeSS, true, 3, 3, 5, kFdcSeekError},
                    VerifyCase{"a track register off the head fails", kDiskSizeSS, false, 2, 4, 6, kFdcSeekError},
                    VerifyCase{"without a disk the verify never ends", 0, false, 2, 2, 4, kFdcBusy}),
    caseName<VerifyCase>);

// ---- Restore and reset ---------------------------------------------------------

TEST_F(DiskTest, RestoreWithoutTrack0GivesUpAfter255Steps) {
    fdcSetDrives(0, 0);  // no drive selected: TR00 never comes
    command(0x00);
    EXPECT_EQ(untilIntrq(255 * kStep[0] + 10), 255 * kStep[0]);
    EXPECT_EQ(status() & (kFdcSeekError | kFdcBusy | kFdcTrack0), kFdcSeekError);
}

TEST_F(DiskTest, MasterResetRunsARestoreWithSector1) {
    insert(0, kDiskSizeSS);
    diskDrive[0].cylinder = 0;
    fdcWrite(2, 9);
    fdcReset();
    EXPECT_EQ(fdcRead(2), 1);
    EXPECT_TRUE(status() & kFdcBusy) << "no drive is selected after a reset, so the Restore steps";
    EXPECT_EQ(untilIntrq(255 * kStep[3] + 10), 255 * kStep[3]) << "the Restore of a reset steps at 30 ms";
    EXPECT_EQ(status() & kFdcSeekError, kFdcSeekError);
}

// ---- Type I status bits ---------------------------------------------------------

struct StatusCase {
    const char* what;
    size_t image;         // 0: no disk
    bool motor;
    bool protect;         // the drive's write-protect setting
    bool ready;           // READY pin
    int head;
    uint8_t command;      // a Type I command run first
    int64_t at;           // cycles into the turn when the status is read
    uint8_t status;
};

class TypeIStatus : public DiskTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(TypeIStatus, ShowsTheDriveLines) {
    const StatusCase& c = GetParam();
    if (c.image) insert(0, c.image);
    diskWriteProtect[0] = c.protect;
    fdcSetDrives(1, c.motor ? 1 : 0);
    fdcSetReady(c.ready);
    place(0, c.head);
    fdcWrite(3, static_cast<uint8_t>(c.head));
    command(c.command);  // a seek to where the head is: over at once
    ASSERT_FALSE(status() & kFdcBusy);
    fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution + c.at);
    EXPECT_EQ(status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Fdc, TypeIStatus,
    testing::Values(StatusCase{"track 0 and the index hole", kDiskSizeSS, true, false, true, 0, 0x10, 10, kFdcTrack0 | kFdcIndex},
                    StatusCase{"past the index hole", kDiskSizeSS, true, false, true, 0, 0x10, 5000, kFdcTrack0},
                    StatusCase{"no index without the motor", kDiskSizeSS, false, false, true, 3, 0x10, 10, 0},
                    StatusCase{"no index without a disk", 0, true, false, true, 3, 0x10, 10, 0},
                    StatusCase{"the head loaded by h", kDiskSizeSS, true, false, true, 3, 0x18, 5000, kFdcHeadLoaded},
                    StatusCase{"write protected by the setting", kDiskSizeSS, true, true, true, 3, 0x10, 5000, kFdcWriteProtect},
                    StatusCase{"not ready", kDiskSizeSS, true, false, false, 3, 0x10, 5000, kFdcNotReady}),
    caseName<StatusCase>);

// The head stays loaded until fifteen index pulses have passed idle, or a
// Type I command without h and V unloads it.
TEST_F(DiskTest, HeadUnloadsAfterFifteenIdleIndexPulses) {
    insert(0, kDiskSizeSS);
    select(0, false);
    command(0x08);  // restore, h
    ASSERT_GT(untilIntrq(10), 0);
    fdcAdvance(14 * kFdcRevolution - fdc.now % kFdcRevolution);
    EXPECT_TRUE(status() & kFdcHeadLoaded) << "after 14 index pulses";
    fdcAdvance(kFdcRevolution);
    EXPECT_FALSE(status() & kFdcHeadLoaded) << "after 15 index pulses";
    command(0x08);
    ASSERT_GT(untilIntrq(10), 0);
    command(0x00);
    ASSERT_GT(untilIntrq(10), 0);
    EXPECT_FALSE(status() & kFdcHeadLoaded) << "a restore without h or V";
}

}  // namespace
