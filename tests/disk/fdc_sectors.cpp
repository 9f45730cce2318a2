// Type II commands and Read Address: which sector is found, the bytes and
// their timing, the status bits, INTRQ and DRQ, Force Interrupt.
#include <algorithm>

#include "disk_fixture.h"

namespace {

// ---- Read Sector ---------------------------------------------------------------

struct ReadCase {
    const char* what;
    size_t image;
    bool alternate;    // diskSidesAlternate
    int cylinder;
    int side;
    bool single;
    uint8_t track;     // track register
    uint8_t sector;    // sector register
    uint8_t command;
    int fileTrack;     // where the bytes come from in the file (0-79), -1: not found
};

// Runs each ReadCase against a fresh fixture. Image, side order, head and registers are set one by
// one, so a case can put the head and the track register at odds.
class ReadSector : public DiskTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSector, ReadsTheSectorOrEndsInRecordNotFound) {
    const ReadCase& c = GetParam();
    insert(0, c.image);
    diskSidesAlternate = c.alternate;
    select(0, c.single, c.side);
    place(0, c.cylinder);
    // Replaces the value place() wrote, which equals the cylinder; the case with the head on 6 and
    // the register on 7 needs them to differ.
    fdcWrite(1, c.track);
    fdcWrite(2, c.sector);
    const int64_t start = fdc.now;
    command(c.command);
    std::vector<uint8_t> got = readBytes(8);
    uint8_t s = status();
    if (c.fileTrack < 0) {
        EXPECT_EQ(s, kFdcNotFound);
        EXPECT_TRUE(got.empty());
        // The search gives up after more than four turns and by the end of the fifth; the extra 8
        // cycles are one polling step of readBytes.
        EXPECT_GT(fdc.now - start, 4 * kFdcRevolution);
        EXPECT_LE(fdc.now - start, 5 * kFdcRevolution + 8);
        return;
    }
    EXPECT_EQ(s, 0);
    // Computed only after the not-found cases have returned, because a file track of -1 or a
    // sector 0 has no place in the image.
    size_t at = sectorOffset(c.fileTrack, c.sector);
    std::vector<uint8_t> want = patternImage(c.image);
    EXPECT_EQ(got, std::vector<uint8_t>(want.begin() + at, want.begin() + at + sectorLength(c.fileTrack)));
}

// In the command, 0x02 turns the side compare on and 0x08 is the side expected: 0x82 wants side 0,
// 0x8A side 1. With the sides one after the other, cylinder 3 of side 1 is file track 40 + 3 = 43;
// with alternating sides it is 2 * 3 + 1 = 7.
INSTANTIATE_TEST_SUITE_P(
    Fdc, ReadSector,
    testing::Values(ReadCase{"track 0 sector 1 in single density", kDiskSizeSS, false, 0, 0, true, 0, 1, 0x80, 0},
                    ReadCase{"track 0 sector 18", kDiskSizeSS, false, 0, 0, true, 0, 18, 0x80, 0},
                    ReadCase{"track 5 sector 17 in double density", kDiskSizeSS, false, 5, 0, false, 5, 17, 0x80, 5},
                    ReadCase{"track 39 sector 1", kDiskSizeSS, false, 39, 0, false, 39, 1, 0x84, 39},
                    ReadCase{"sector 19 of track 0 is not there", kDiskSizeSS, false, 0, 0, true, 0, 19, 0x80, -1},
                    ReadCase{"sector 18 of track 5 is not there", kDiskSizeSS, false, 5, 0, false, 5, 18, 0x80, -1},
                    ReadCase{"sector 0 is not there", kDiskSizeSS, false, 5, 0, false, 5, 0, 0x80, -1},
                    ReadCase{"track 0 in double density is not found", kDiskSizeSS, false, 0, 0, false, 0, 1, 0x80, -1},
                    ReadCase{"track 1 in single density is not found", kDiskSizeSS, false, 1, 0, true, 1, 1, 0x80, -1},
                    ReadCase{"a track register off the head", kDiskSizeSS, false, 6, 0, false, 7, 1, 0x80, -1},
                    ReadCase{"side compare with side 0", kDiskSizeDS, false, 3, 0, false, 3, 2, 0x82, 3},
                    ReadCase{"side compare fails", kDiskSizeDS, false, 3, 0, false, 3, 2, 0x8A, -1},
                    ReadCase{"single-sided disk ignores the side line", kDiskSizeSS, false, 3, 1, false, 3, 2, 0x80, 3},
                    ReadCase{"side 1 follows side 0 in the file", kDiskSizeDS, false, 3, 1, false, 3, 2, 0x8A, 43},
                    ReadCase{"side 1 of cylinder 0 is double density", kDiskSizeDS, false, 0, 1, false, 0, 9, 0x80, 40},
                    ReadCase{"sides alternate: cylinder 3 side 0", kDiskSizeDS, true, 3, 0, false, 3, 4, 0x80, 6},
                    ReadCase{"sides alternate: cylinder 3 side 1", kDiskSizeDS, true, 3, 1, false, 3, 4, 0x80, 7},
                    ReadCase{"sides alternate: cylinder 0 side 1", kDiskSizeDS, true, 0, 1, false, 0, 4, 0x80, 1}),
    caseName<ReadCase>);

// Sector 1 of a double-density track: its last CRC byte passes 463 bytes
// after the index (146 bytes of track start, then 12 sync, 3 A1, the ID
// mark, 4 + 2 ID bytes, 22 gap, 12 sync, 3 A1, the data mark, 256 data and
// 2 CRC bytes); each byte takes 26.48 cycles (32 us).
TEST_F(DiskTest, ReadTakesItsBytesAsTheDiskTurns) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 1);
    fdcWrite(2, 1);
    // Exactly at an index pulse this advances a whole turn, which still ends at an index, so the
    // times below count from there either way.
    fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution);  // at the index pulse
    command(0x80);
    std::vector<int64_t> drq;
    // Steps of one cycle make each recorded DRQ time exact. Reading the register at once drops
    // DRQ, so a byte is recorded once.
    for (int64_t t = 1; t < kFdcRevolution && !fdcIntrq(); ++t) {
        fdcAdvance(1);
        if (fdcDrq()) {
            drq.push_back(t);
            fdcRead(3);
        }
    }
    ASSERT_EQ(drq.size(), 256u);
    // Bytes count from 0. After 146 bytes of track start come 60 up to and including the data
    // mark, so the first data byte is number 206, the last 461, and the two CRC bytes are 462 and
    // 463.
    EXPECT_EQ(drq.front(), byteTime(146 + 60, false));
    EXPECT_EQ(drq.back(), byteTime(146 + 60 + 255, false));
    EXPECT_EQ(fdc.now % kFdcRevolution, byteTime(463, false)) << "INTRQ after the data CRC";
}

// With E the search begins 30 ms after the command: sector 1's ID has gone
// by and comes round again a turn later.
TEST_F(DiskTest, TheEDelayComesBeforeTheSearch) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 1);
    fdcWrite(2, 1);
    // The same read without and with the E bit (0x04), both begun at the index pulse, so the delay
    // is the only difference.
    for (uint8_t c : {0x80, 0x84}) {
        SCOPED_TRACE(c);
        fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution);
        command(c);
        int64_t t = 1;
        for (fdcAdvance(1); !fdcDrq(); fdcAdvance(1)) ++t;
        // Sector 1's ID passes some 160 bytes after the index, about 5 ms at 32 us a byte and long
        // before the 30 ms are over. The delayed read therefore takes one full turn more.
        EXPECT_EQ(t, (c == 0x84 ? kFdcRevolution : 0) + byteTime(146 + 60, false));
        // The read is still running after its first DRQ, and a busy chip would ignore the next
        // round's command.
        command(0xD0);
    }
}

TEST_F(DiskTest, SingleDensityBytesTake64Microseconds) {
    insert(0, kDiskSizeSS);
    // The head is not placed here: SetUp leaves it on cylinder 0, whose side 0 is the
    // single-density track.
    select(0, true);
    fdcWrite(2, 1);
    fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution);
    command(0x80);
    int64_t first = -1, last = -1;
    for (int64_t t = 1; t < kFdcRevolution && !fdcIntrq(); ++t) {
        fdcAdvance(1);
        if (fdcDrq()) {
            if (first < 0) first = t;
            last = t;
            fdcRead(3);
        }
    }
    // The first data byte is number 73 + 31 = 104 from the index and the last is 104 + 127 = 231.
    EXPECT_EQ(first, byteTime(73 + 31, true));
    // Each time is rounded up to a whole cycle on its own, so the difference is taken between two
    // rounded times; byteTime(127, true) could be a cycle off.
    EXPECT_EQ(last - first, byteTime(73 + 31 + 127, true) - byteTime(73 + 31, true));
    EXPECT_NEAR(static_cast<double>(last - first), 127 * 52.96, 1.0) << "127 gaps of 64 us";
}

// A multi-sector read runs to the end of the track and then does not find
// the next sector: Record Not Found, with the sector register past the last.
TEST_F(DiskTest, MultipleSectorReadRunsToTheEndOfTheTrack) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 2);
    fdcWrite(2, 15);
    // 0x90 is Read Sector with the multiple-sector bit (0x10) set. From sector 15 it delivers 15,
    // 16 and 17, steps the register to 18 and searches for that in vain.
    command(0x90);
    std::vector<uint8_t> got = readBytes(8, 2 * kFdcSecond);
    EXPECT_EQ(got.size(), 3u * 256);
    EXPECT_EQ(status(), kFdcNotFound);
    EXPECT_EQ(fdcRead(2), 18);
    std::vector<uint8_t> want = patternImage(kDiskSizeSS);
    // The sectors of a track follow each other in the file, so one comparison from sector 15
    // covers the three.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin() + sectorOffset(2, 15)));
}

TEST_F(DiskTest, ReadWithoutADiskOrMotorNeverEnds) {
    // The round without a disk has to come first, while the drive is still empty from SetUp.
    for (bool disk : {false, true}) {
        SCOPED_TRACE(disk ? "disk, motor off" : "no disk");
        if (disk) insert(0, kDiskSizeSS);
        // The second argument holds the motors: 0 leaves the motor off with the drive selected.
        fdcSetDrives(1, disk ? 0 : 1);
        command(0x80);
        // Three seconds are longer than the five turns after which a search on a turning disk
        // ends, so a search that did run would show here.
        EXPECT_EQ(untilIntrq(3 * kFdcSecond), -1);
        EXPECT_EQ(status(), kFdcBusy);
        command(0xD0);
    }
}

// ---- Lost data -------------------------------------------------------------------

struct LostCase {
    const char* what;
    bool single;
    int poll;          // cycles between two looks of the CPU
    bool lost;
};

class LostData : public DiskTest, public testing::WithParamInterface<LostCase> {};

TEST_P(LostData, ReadingSlowerThanTheDiskLosesBytes) {
    const LostCase& c = GetParam();
    insert(0, kDiskSizeSS);
    select(0, c.single);
    // Only track 0 of the image is in single density; a double-density read needs another track.
    place(0, c.single ? 0 : 4);
    fdcWrite(2, 3);
    command(0x80);
    std::vector<uint8_t> got = readBytes(c.poll);
    EXPECT_EQ(status() & kFdcLostData, c.lost ? kFdcLostData : 0);
    size_t length = c.single ? 128 : 256;
    // A byte that was overwritten before the CPU looked raises no DRQ of its own, so fewer bytes
    // arrive than the sector holds.
    if (c.lost) EXPECT_LT(got.size(), length);
    else EXPECT_EQ(got.size(), length);
}

INSTANTIATE_TEST_SUITE_P(Fdc, LostData,
                         testing::Values(LostCase{"double density served every 26 cycles", false, 26, false},
                                         LostCase{"double density served every 27 cycles", false, 27, true},
                                         LostCase{"single density served every 52 cycles", true, 52, false},
                                         LostCase{"single density served every 60 cycles", true, 60, true}),
                         caseName<LostCase>);

// ---- Write Sector -----------------------------------------------------------------

std::vector<uint8_t> ramp(size_t n, uint8_t from) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(from + i);
    return v;
}

TEST_F(DiskTest, WrittenSectorReadsBackAndOnlyItChanges) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 3);
    fdcWrite(2, 5);
    command(0xA0);
    std::vector<uint8_t> bytes = ramp(256, 0x40);
    EXPECT_EQ(writeBytes(bytes, 8), 256u);
    EXPECT_EQ(status(), 0);
    EXPECT_TRUE(diskDrive[0].changed);
    std::vector<uint8_t> want = patternImage(kDiskSizeSS);
    std::copy(bytes.begin(), bytes.end(), want.begin() + sectorOffset(3, 5));
    // Compares the whole image in memory, so a stray write to another sector would show too.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), diskDrive[0].image));
    // The track and sector registers still name sector 5 after a single-sector write, so the read
    // needs no new setup.
    command(0x80);
    EXPECT_EQ(readBytes(8), bytes);
}

TEST_F(DiskTest, MultipleSectorWriteFillsSectorAfterSector) {
    insert(0, kDiskSizeSS);
    select(0, true);
    fdcWrite(2, 17);
    // The multiple-sector bit again: the 256 bytes fill sectors 17 and 18 with 128 each. Looking
    // for sector 19 raises no DRQ, so writeBytes counts exactly 256, and Record Not Found is the
    // normal end here.
    command(0xB0);
    std::vector<uint8_t> bytes = ramp(256, 1);
    EXPECT_EQ(writeBytes(bytes, 8), 256u);
    EXPECT_EQ(status(), kFdcNotFound) << "sector 19 is not on the track";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), diskDrive[0].image + sectorOffset(0, 17)));
}

struct ProtectCase {
    const char* what;
    bool setting;      // diskWriteProtect
    bool readOnly;     // the file cannot be written
    uint8_t command;
};

class WriteProtect : public DiskTest, public testing::WithParamInterface<ProtectCase> {};

TEST_P(WriteProtect, WriteEndsAtOnceAndChangesNothing) {
    const ProtectCase& c = GetParam();
    insert(0, kDiskSizeSS);
    // Both flags are set after insert(), because inserting a disk sets readOnly from the file.
    diskWriteProtect[0] = c.setting;
    diskDrive[0].readOnly = c.readOnly;
    select(0, false);
    place(0, 3);
    command(c.command);
    // The smallest count untilIntrq can give: the command is refused without waiting for the disk,
    // and so the sector register need not be set.
    EXPECT_EQ(untilIntrq(10), 1);
    EXPECT_EQ(status(), kFdcWriteProtect);
    EXPECT_FALSE(fdcDrq());
    EXPECT_FALSE(diskDrive[0].changed);
}

INSTANTIATE_TEST_SUITE_P(Fdc, WriteProtect,
                         testing::Values(ProtectCase{"write sector, the setting", true, false, 0xA0},
                                         ProtectCase{"write sector, a read-only file", false, true, 0xA0},
                                         ProtectCase{"write track, the setting", true, false, 0xF0},
                                         ProtectCase{"write track, a read-only file", false, true, 0xF0}),
                         caseName<ProtectCase>);

TEST_F(DiskTest, WriteNotServedBeforeTheDataFieldEndsWithLostData) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 3);
    fdcWrite(2, 5);
    command(0xA0);
    // A count above 0 means that INTRQ came within one turn; -1 would be a timeout. Nothing is
    // written to the data register, so the chip gives up before the data field and leaves the
    // sector alone.
    EXPECT_GT(untilIntrq(kFdcRevolution), 0);
    EXPECT_EQ(status(), kFdcLostData);
    EXPECT_FALSE(diskDrive[0].changed);
}

TEST_F(DiskTest, SlowWriterGetsZerosWrittenAndLostData) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 3);
    fdcWrite(2, 5);
    command(0xA0);
    // Unlike the test above, the first byte comes in time and the write begins. Looking every 40
    // cycles at bytes of 26.48 then misses about one in three.
    writeBytes(std::vector<uint8_t>(256, 0xAA), 40);
    EXPECT_EQ(status(), kFdcLostData);
    const uint8_t* sector = diskDrive[0].image + sectorOffset(3, 5);
    EXPECT_EQ(sector[0], 0xAA);
    // The CPU offers nothing but 0xAA and does not get through its 256 bytes at this pace, so the
    // zeros are the chip's own filling for missed bytes.
    EXPECT_GT(std::count(sector, sector + 256, 0), 0);
    // More than one 0xAA shows that the chip goes on taking bytes after the first miss.
    EXPECT_GT(std::count(sector, sector + 256, 0xAA), 1);
}

// ---- Read Address -------------------------------------------------------------------

TEST_F(DiskTest, ReadAddressGivesTheNextIdAndPutsItsTrackInTheSectorRegister) {
    insert(0, kDiskSizeDS);
    select(0, false, 1);
    place(0, 7);
    fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution);
    fdcAdvance(byteTime(146 + 359 + 10, false));  // just past sector 2's sync field
    command(0xC0);
    std::vector<uint8_t> id = readBytes(8);
    ASSERT_EQ(id.size(), 6u);
    // The ID reads track 7, side 1, sector 2 and length code 1, which stands for 128 << 1 = 256
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(id.begin(), id.begin() + 4), (std::vector<uint8_t>{7, 1, 2, 1}));
    // The CRC also covers the three A1 bytes and the ID mark, which Read Address does not deliver,
    // so they are put back in front.
    std::vector<uint8_t> field = {0xA1, 0xA1, 0xA1, 0xFE};
    field.insert(field.end(), id.begin(), id.end());
    EXPECT_EQ(crc16(field), 0) << "the ID's own CRC";
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fdcRead(2), 7);
}

TEST_F(DiskTest, ReadAddressInTheWrongDensityFindsNothing) {
    insert(0, kDiskSizeSS);
    select(0, true);
    // Cylinder 2 is recorded in double density, so with single density selected no ID can be read.
    place(0, 2);
    command(0xC0);
    EXPECT_TRUE(readBytes(8).empty());
    EXPECT_EQ(status(), kFdcNotFound);
}

// ---- INTRQ, DRQ and Force Interrupt ----------------------------------------------------

TEST_F(DiskTest, IntrqFallsOnStatusReadOrNewCommand) {
    insert(0, kDiskSizeSS);
    select(0, false);
    // The head is already on track 0, so Restore ends inside the write itself and INTRQ is up
    // without any time passing.
    command(0x00);
    EXPECT_TRUE(fdcIntrq());
    status();
    EXPECT_FALSE(fdcIntrq()) << "status read";
    command(0x00);
    EXPECT_TRUE(fdcIntrq());
    // A target other than the present track makes the Seek take time, so the chip is still busy at
    // the checks below.
    fdcWrite(3, 2);
    command(0x10);  // seek: INTRQ falls as it starts
    EXPECT_FALSE(fdcIntrq()) << "new command";
    EXPECT_TRUE(status() & kFdcBusy);
}

TEST_F(DiskTest, DrqIsStatusBit1AndFallsOnDataRead) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 1);
    fdcWrite(2, 1);
    command(0x80);
    while (!fdcDrq()) fdcAdvance(1);
    // The status must be read before the data register; reading the status leaves DRQ up, reading
    // the data drops it.
    EXPECT_EQ(status(), kFdcBusy | kFdcDrqBit);
    fdcRead(3);
    EXPECT_FALSE(fdcDrq());
    EXPECT_EQ(status(), kFdcBusy);
}

TEST_F(DiskTest, CommandsWrittenWhileBusyAreIgnored) {
    insert(0, kDiskSizeSS);
    select(0, false);
    fdcWrite(3, 10);
    command(0x13);
    command(0x00);  // a restore while the seek runs
    // Ten steps of 24825 cycles, 30 ms each at the rate chosen by the low bits of 0x13. Had the
    // Restore been obeyed, the track register would end at 0 and not 10.
    EXPECT_EQ(untilIntrq(kFdcSecond), 10 * 24825);
    EXPECT_EQ(fdcRead(1), 10);
}

struct ForceCase {
    const char* what;
    uint8_t running;    // command running when Force Interrupt comes, 0: none
    uint8_t force;
    bool intrqAtOnce;   // INTRQ right after the Force Interrupt
    // Tells a held interrupt from an ordinary one, which the first status read clears.
    bool intrqAfterStatusRead;
    bool intrqAtIndex;  // INTRQ at the next index pulse (after a status read)
    uint8_t status;     // first status read
};

class ForceInterrupt : public DiskTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceInterrupt, StopsTheCommandAndRaisesIntrqAsAsked) {
    const ForceCase& c = GetParam();
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 3);
    // Starts well after an index pulse, so that D4 has to wait for the next one; the full turn
    // advanced later crosses it once.
    fdcAdvance(kFdcRevolution - fdc.now % kFdcRevolution + 5000);
    if (c.running) {
        fdcWrite(2, 40);  // never found
        command(c.running);
        // Lets the command get under way, so the Force Interrupt meets a busy chip.
        fdcAdvance(1000);
    }
    command(c.force);
    EXPECT_EQ(fdcIntrq(), c.intrqAtOnce);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(fdcIntrq(), c.intrqAfterStatusRead);
    fdcAdvance(kFdcRevolution);
    EXPECT_EQ(fdcIntrq(), c.intrqAtIndex);
    fdcAdvance(5 * kFdcRevolution);
    EXPECT_FALSE(status() & kFdcBusy);
}

// The low bits of the command choose the interrupt: none for D0, the index pulse for D4, at once
// for D8. The D8 case expects INTRQ at all three looks, since reading the status does not release
// it.
INSTANTIATE_TEST_SUITE_P(
    Fdc, ForceInterrupt,
    testing::Values(ForceCase{"D0 stops a read quietly", 0x80, 0xD0, false, false, false, 0},
                    ForceCase{"D0 when idle gives Type I status", 0, 0xD0, false, false, false, 0},
                    ForceCase{"D8 interrupts at once and holds INTRQ", 0x80, 0xD8, true, true, true, 0},
                    ForceCase{"D4 interrupts at the next index pulse", 0x80, 0xD4, false, false, true, 0},
                    ForceCase{"D4 when idle", 0, 0xD4, false, false, true, 0}),
    caseName<ForceCase>);

TEST_F(DiskTest, D0ReleasesTheHeldInterrupt) {
    command(0xD8);
    // This read would clear an ordinary INTRQ; after D8 the line stays up until D0 has ended the
    // hold and the status is read once more.
    status();
    EXPECT_TRUE(fdcIntrq());
    command(0xD0);
    EXPECT_TRUE(fdcIntrq()) << "D0 itself leaves INTRQ up";
    status();
    EXPECT_FALSE(fdcIntrq()) << "the next status read clears it";
}

TEST_F(DiskTest, ReadyChangesInterruptWhenAsked) {
    command(0xD2);  // ready to not ready
    fdcSetReady(false);
    EXPECT_TRUE(fdcIntrq());
    // Clears the first interrupt. A Force Interrupt does not drop INTRQ by itself, so without this
    // read the last check could pass on the old one.
    status();
    command(0xD1);  // not ready to ready
    fdcSetReady(true);
    EXPECT_TRUE(fdcIntrq());
}

TEST_F(DiskTest, NotReadyEndsTypeIIAtOnce) {
    insert(0, kDiskSizeSS);
    select(0, false);
    // No Force Interrupt is waiting for a ready change here, so the INTRQ seen below comes from
    // the read command.
    fdcSetReady(false);
    command(0x80);
    // Checked without advancing the clock: the command ends within the write that started it.
    EXPECT_TRUE(fdcIntrq());
    EXPECT_EQ(status(), kFdcNotReady);
}

}  // namespace
