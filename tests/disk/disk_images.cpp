// Image files: the two sizes and refused ones, write protection from the
// file, and saving: byte for byte, only when written, automatically a few
// seconds after the last write.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "disk_fixture.h"
#include "support/fifo.h"

namespace {

std::string text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Writes one sector of drive 0 through the chip.
void writeSector(int cylinder, int sector, uint8_t value) {
    diskDrive[0].cylinder = cylinder;
    fdcWrite(1, static_cast<uint8_t>(cylinder));
    fdcWrite(2, static_cast<uint8_t>(sector));
    fdcWrite(0, 0xA0);
    for (int64_t t = 0; t < kFdcCyclesPerSecond && !fdcIntrq(); t += 8) {
        fdcAdvance(8);
        if (fdcDrq()) fdcWrite(3, value);
    }
    ASSERT_EQ(fdcRead(0), 0);
}

// ---- Sizes ---------------------------------------------------------------------

struct SizeCase {
    const char* what;
    size_t size;
    const char* said;  // in the message, nullptr: accepted
};

class ImageSize : public DiskTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(ImageSize, OnlyTheTwoDiskSizesLoad) {
    const SizeCase& c = GetParam();
    insert(1, kDiskSizeSS, "OLD.DSK");
    writeFile("GAME.DSK", std::string(c.size, '\xE5'));
    int result = insertDisk(1, "GAME.DSK");
    std::string message = diskRefusal();
    if (!c.said) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(diskDrive[1].size, c.size);
        EXPECT_STREQ(diskDrive[1].name, "GAME.DSK");
        return;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message, std::string("Disk image GAME.DSK has ") + c.said +
                           " bytes; a disk image has 172032 (single-sided) or 346112 (double-sided)");
    EXPECT_STREQ(diskDrive[1].name, "OLD.DSK") << "the drive keeps its disk";
    EXPECT_EQ(diskDrive[1].size, kDiskSizeSS);
}

INSTANTIATE_TEST_SUITE_P(Disk, ImageSize,
                         testing::Values(SizeCase{"single-sided", kDiskSizeSS, nullptr},
                                         SizeCase{"double-sided", kDiskSizeDS, nullptr},
                                         SizeCase{"empty", 0, "0"},
                                         SizeCase{"one byte short", kDiskSizeSS - 1, "172031"},
                                         SizeCase{"one byte long", kDiskSizeSS + 1, "172033"},
                                         SizeCase{"track 0 padded", 174080, "174080"},
                                         SizeCase{"double-sided one byte short", kDiskSizeDS - 1, "346111"},
                                         SizeCase{"longer than any disk", 400000, "more than 346112"}),
                         caseName<SizeCase>);

struct BadFileCase {
    const char* what;
    std::string name;
    const char* message;
};

class BadFile : public DiskTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, IsRefusedWithItsNameAndReason) {
    mkdir("FOLDER.DSK", 0755);
    FifoWithoutWriter fifo("PIPE.DSK");
    EXPECT_EQ(insertDisk(0, GetParam().name.c_str()), 0);
    EXPECT_STREQ(diskRefusal(), GetParam().message);
    EXPECT_EQ(diskDrive[0].size, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, BadFile,
    testing::Values(BadFileCase{"missing", "NONE.DSK", "Cannot read disk image NONE.DSK: not found"},
                    BadFileCase{"a folder", "FOLDER.DSK", "Cannot read disk image FOLDER.DSK: a folder, not a file"},
                    BadFileCase{"a device", "/dev/null", "Cannot read disk image /dev/null: not a regular file but a device"},
                    BadFileCase{"a FIFO", "PIPE.DSK", "Cannot read disk image PIPE.DSK: not a regular file but a FIFO"}),
    caseName<BadFileCase>);

TEST_F(DiskTest, ANameThatDoesNotFitIsRefused) {
    std::string name(kNameSize, 'A');
    std::vector<uint8_t> image = patternImage(kDiskSizeSS);
    EXPECT_EQ(loadDisk(0, name.c_str(), image.data(), image.size()), 0);
    EXPECT_EQ(diskRefusal(), "File name too long (at most " + std::to_string(kNameSize - 1) + " characters): " + name);
    EXPECT_EQ(diskDrive[0].size, 0u);
}

TEST_F(DiskTest, NoNameIsNothingToDo) {
    insert(0, kDiskSizeSS);
    EXPECT_EQ(insertDisk(0, ""), -1);
    EXPECT_EQ(diskDrive[0].size, kDiskSizeSS);
}

// ---- Write protection from the file ------------------------------------------------------

TEST_F(DiskTest, AFileThatCannotBeWrittenIsWriteProtected) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    insert(0, kDiskSizeSS, "RO.DSK");
    EXPECT_FALSE(diskDrive[0].readOnly);
    chmod("RO.DSK", 0444);
    ASSERT_EQ(insertDisk(0, "RO.DSK"), 1);
    EXPECT_TRUE(diskDrive[0].readOnly);
    select(0, false);
    EXPECT_EQ(status() & kFdcWriteProtect, kFdcWriteProtect);
    mkdir("locked", 0755);
    insert(1, kDiskSizeSS, "locked/RW.DSK");
    chmod("locked", 0555);
    ASSERT_EQ(insertDisk(1, "locked/RW.DSK"), 1);
    EXPECT_TRUE(diskDrive[1].readOnly) << "a save needs the folder too";
    chmod("locked", 0755);
}

// ---- Saving ------------------------------------------------------------------------

TEST_F(DiskTest, SavedImageHoldsTheWrittenSectorsByteForByte) {
    insert(0, kDiskSizeDS);
    select(0, false, 1);
    writeSector(12, 3, 0x5A);
    select(0, true, 0);
    writeSector(0, 18, 0xA5);
    EXPECT_EQ(readFile("TEST.DSK"), text(patternImage(kDiskSizeDS))) << "nothing written before the save";
    saveDisk(0);
    std::vector<uint8_t> want = patternImage(kDiskSizeDS);
    std::fill_n(want.begin() + sectorOffset(40 + 12, 3), 256, 0x5A);
    std::fill_n(want.begin() + sectorOffset(0, 18), 128, 0xA5);
    EXPECT_EQ(readFile("TEST.DSK"), text(want));
    EXPECT_FALSE(diskDrive[0].changed);
}

TEST_F(DiskTest, ADiskNobodyWroteToLeavesItsFileAlone) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 3);
    command(0x80);
    readBytes(8);
    writeFile("TEST.DSK", "changed by someone else");
    saveDisk(0);
    ejectDisk(0);
    EXPECT_EQ(readFile("TEST.DSK"), "changed by someone else");
}

TEST_F(DiskTest, ChangedDiskIsSavedAFewSecondsAfterTheLastWrite) {
    insert(0, kDiskSizeSS);
    select(0, false);
    writeSector(4, 1, 0x11);
    for (int frame = 1; frame < kDiskSaveDelay; ++frame) updateDisks();
    EXPECT_EQ(readFile("TEST.DSK"), text(patternImage(kDiskSizeSS)));
    updateDisks();
    EXPECT_EQ(readFile("TEST.DSK")[sectorOffset(4, 1)], 0x11);
    EXPECT_FALSE(diskDrive[0].changed);
}

TEST_F(DiskTest, EjectingOrChangingADiskSavesIt) {
    insert(0, kDiskSizeSS, "ONE.DSK");
    select(0, false);
    writeSector(4, 1, 0x22);
    insert(1, kDiskSizeSS, "TWO.DSK");
    ASSERT_EQ(insertDisk(0, "TWO.DSK"), 1);
    EXPECT_EQ(readFile("ONE.DSK")[sectorOffset(4, 1)], 0x22);
    writeSector(4, 2, 0x33);
    ejectDisk(0);
    EXPECT_EQ(readFile("TWO.DSK")[sectorOffset(4, 2)], 0x33);
    EXPECT_EQ(diskDrive[0].size, 0u);
}

TEST_F(DiskTest, AFailedSaveKeepsTheChangesAndSaysSo) {
    mkdir("sub", 0755);
    insert(0, kDiskSizeSS, "sub/A.DSK");
    select(0, false);
    writeSector(4, 1, 0x44);
    ASSERT_EQ(unlink("sub/A.DSK"), 0);
    ASSERT_EQ(rmdir("sub"), 0);
    testing::internal::CaptureStderr();
    saveDisk(0);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.rfind("Cannot save disk image sub/A.DSK", 0), 0u) << message;
    EXPECT_TRUE(diskDrive[0].changed);
    mkdir("sub", 0755);
    saveDisk(0);
    EXPECT_EQ(readFile("sub/A.DSK")[sectorOffset(4, 1)], 0x44);
}

// ---- Drives ---------------------------------------------------------------------------

TEST_F(DiskTest, EachDriveHasItsOwnDiskAndHead) {
    insert(0, kDiskSizeSS, "A.DSK");
    insert(1, kDiskSizeDS, "B.DSK");
    select(1, false);
    fdcWrite(3, 6);
    command(0x10);
    fdcAdvance(kFdcCyclesPerSecond);
    EXPECT_EQ(diskDrive[1].cylinder, 6);
    EXPECT_EQ(diskDrive[0].cylinder, 0);
    fdcWrite(2, 2);
    command(0x80);
    std::vector<uint8_t> got = readBytes(8);
    std::vector<uint8_t> want = patternImage(kDiskSizeDS);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin() + sectorOffset(6, 2)));
    EXPECT_EQ(got.size(), 256u);
    select(0, false);
    command(0xD0);  // idle: the status shows the Type I bits again
    EXPECT_TRUE(status() & kFdcTrack0) << "drive 0's head is still on track 0";
}

TEST_F(DiskTest, BothDrivesSelectedTalkToDrive0) {
    insert(0, kDiskSizeSS, "A.DSK");
    diskDrive[1].cylinder = 5;
    fdcSetDrives(3, 3);
    EXPECT_TRUE(status() & kFdcTrack0);
}

}  // namespace
