// Image files: the two sizes and refused ones, write protection from the
// file, and saving: byte for byte, only when written, automatically a few
// seconds after the last write.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "disk_fixture.h"
#include "support/fifo.h"
#include "support/user_folders.h"

namespace {

std::string text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Writes one sector of drive 0 through the chip.
void writeSector(int cylinder, int sector, uint8_t value) {
    // The caller selects drive 0, its density and its side beforehand. The head is moved without a
    // Seek, so the track register must be set to the same cylinder or the sector's ID would not
    // match.
    diskDrive[0].cylinder = cylinder;
    fdcWrite(1, static_cast<uint8_t>(cylinder));
    fdcWrite(2, static_cast<uint8_t>(sector));
    fdcWrite(0, 0xA0);
    // A look every 8 cycles is well inside the 26.48 cycles of a double-density byte. The limit of
    // one second makes a write that never ends fail the status check instead of hanging the test.
    for (int64_t t = 0; t < kFdcCyclesPerSecond && !fdcIntrq(); t += 8) {
        fdcAdvance(8);
        if (fdcDrq()) fdcWrite(3, value);
    }
    // Zero means that the sector was found, no byte came late and the disk was not protected; the
    // read also drops INTRQ.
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
    // A disk already in the drive shows whether a refusal leaves the drive as it was.
    insert(1, kDiskSizeSS, "OLD.DSK");
    writeFile("GAME.DSK", std::string(c.size, '\xE5'));
    int result = insertDisk(1, "GAME.DSK");
    // Copied into a string here, before the checks, so that it stays the message of this
    // insertDisk.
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

// Track 0 has 18 sectors of 128 bytes and the others 17 of 256, so one side is 2304 + 39 * 4352 =
// 172032 bytes. 174080 is 40 * 4352, an image whose track 0 is as long as the rest. Past the
// larger size the message gives a bound and not the exact length.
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
    std::string message;
};

class BadFile : public DiskTest, public testing::WithParamInterface<BadFileCase> {};

// "@" in a message stands for the current folder; a missing disk is said
// not to be in the user's data folder either.
TEST_P(BadFile, IsRefusedWithItsNameAndReason) {
    mkdir("FOLDER.DSK", 0755);
    FifoWithoutWriter fifo("PIPE.DSK");
    EXPECT_EQ(insertDisk(0, GetParam().name.c_str()), 0);
    std::string message = GetParam().message;
    if (size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, realFolder(dir_.path()));
    EXPECT_EQ(diskRefusal(), message);
    EXPECT_EQ(diskDrive[0].size, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, BadFile,
    testing::Values(BadFileCase{"missing", "NONE.DSK",
                                "Cannot read disk image NONE.DSK: not found in @ nor " + std::string(kTestDataFolderLine)},
                    BadFileCase{"a folder", "FOLDER.DSK", "Cannot read disk image FOLDER.DSK: a folder, not a file"},
                    BadFileCase{"a device", "/dev/null", "Cannot read disk image /dev/null: not a regular file but a device"},
                    BadFileCase{"a FIFO", "PIPE.DSK", "Cannot read disk image PIPE.DSK: not a regular file but a FIFO"}),
    caseName<BadFileCase>);

TEST_F(DiskTest, ANameThatDoesNotFitIsRefused) {
    // kNameSize letters leave no room for the terminating zero, so this is the shortest name that
    // must be refused. loadDisk takes the image from memory, and no file of that name has to
    // exist.
    std::string name(kNameSize, 'A');
    std::vector<uint8_t> image = patternImage(kDiskSizeSS);
    EXPECT_EQ(loadDisk(0, name.c_str(), image.data(), image.size()), 0);
    EXPECT_EQ(diskRefusal(), "File name too long (at most " + std::to_string(kNameSize - 1) + " characters): " + name);
    EXPECT_EQ(diskDrive[0].size, 0u);
}

TEST_F(DiskTest, NoNameIsNothingToDo) {
    insert(0, kDiskSizeSS);
    // The result -1 sets an empty name apart from a refused file, which gives 0.
    EXPECT_EQ(insertDisk(0, ""), -1);
    EXPECT_EQ(diskDrive[0].size, kDiskSizeSS);
}

// ---- Write protection from the file ------------------------------------------------------

// Runs body in a child process, as the user nobody when the tests run as
// root (who may write into every folder): whether it returned true.
bool asUnprivilegedUser(const std::function<bool()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        bool dropped = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        _exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file without any write permission is read-only even for root, who
// could write it anyway: the save refuses it, so the drive reports it.
TEST_F(DiskTest, AFileThatCannotBeWrittenIsWriteProtected) {
    insert(0, kDiskSizeSS, "RO.DSK");
    EXPECT_FALSE(diskDrive[0].readOnly);
    chmod("RO.DSK", 0444);
    ASSERT_EQ(insertDisk(0, "RO.DSK"), 1);
    EXPECT_TRUE(diskDrive[0].readOnly);
    select(0, false);
    EXPECT_EQ(status() & kFdcWriteProtect, kFdcWriteProtect);
}

// The write protection and the save look at the same file and folder:
// through a link, the file it points to and that file's folder, where the
// save's temporary file goes.  For every case a save is tried, as a user
// who cannot write into the locked folder, and it succeeds exactly when
// the disk is not write-protected.
struct ProtectCase {
    const char* what;
    const char* name;   // inserted in drive 0
    const char* file;   // the file a save replaces
    bool writeProtected;
};

class Protection : public DiskTest, public testing::WithParamInterface<ProtectCase> {};

TEST_P(Protection, AgreesWithTheSave) {
    const ProtectCase& c = GetParam();
    std::vector<uint8_t> image = patternImage(kDiskSizeSS);
    ASSERT_EQ(chmod(".", 0755), 0);
    for (const char* folder : {"locked", "open"}) ASSERT_EQ(mkdir(folder, 0777), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    for (const char* file : {"locked/IN.DSK", "open/IN.DSK"}) {
        writeFile(file, text(image));
        ASSERT_EQ(chmod(file, 0666), 0);
    }
    ASSERT_EQ(symlink("../locked/IN.DSK", "open/TOLOCKED.DSK"), 0);
    ASSERT_EQ(symlink("../open/IN.DSK", "locked/TOOPEN.DSK"), 0);
    ASSERT_EQ(chmod("locked", 0555), 0);
    bool agreed = asUnprivilegedUser([&] {
        if (insertDisk(0, c.name) != 1 || diskDrive[0].readOnly != c.writeProtected) return false;
        diskDrive[0].image[0] ^= 0xFF;
        diskDrive[0].changed = true;
        saveDisk(0);
        bool saved = readFile(c.file)[0] != static_cast<char>(image[0]);
        diskDrive[0].changed = false;
        return saved == !c.writeProtected;
    });
    ASSERT_EQ(chmod("locked", 0755), 0);
    EXPECT_TRUE(agreed) << c.name << " should " << (c.writeProtected ? "" : "not ") << "be write-protected";
}

INSTANTIATE_TEST_SUITE_P(
    Disk, Protection,
    testing::Values(ProtectCase{"a writable file", "open/IN.DSK", "open/IN.DSK", false},
                    ProtectCase{"a file in a folder that cannot be written", "locked/IN.DSK", "locked/IN.DSK", true},
                    ProtectCase{"a link to a file in such a folder", "open/TOLOCKED.DSK", "locked/IN.DSK", true},
                    ProtectCase{"a link from such a folder to a writable one", "locked/TOOPEN.DSK", "open/IN.DSK",
                                false}),
    caseName<ProtectCase>);

// ---- Saving ------------------------------------------------------------------------

TEST_F(DiskTest, SavedImageHoldsTheWrittenSectorsByteForByte) {
    insert(0, kDiskSizeDS);
    // With the sides one after the other in the file, cylinder 12 of side 1 is file track 40 + 12
    // = 52.
    select(0, false, 1);
    writeSector(12, 3, 0x5A);
    // Track 0 is the single-density one, so density and side must both change before its last
    // sector can be written.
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
    // This text stands in the file instead of the image, so a save by either call below would wipe
    // it out and show.
    writeFile("TEST.DSK", "changed by someone else");
    saveDisk(0);
    ejectDisk(0);
    EXPECT_EQ(readFile("TEST.DSK"), "changed by someone else");
}

TEST_F(DiskTest, ChangedDiskIsSavedAFewSecondsAfterTheLastWrite) {
    insert(0, kDiskSizeSS);
    select(0, false);
    writeSector(4, 1, 0x11);
    // Makes kDiskSaveDelay - 1 updates, the most that may pass without a save; the single call
    // after the check is the one that saves.
    for (int frame = 1; frame < kDiskSaveDelay; ++frame) updateDisks();
    EXPECT_EQ(readFile("TEST.DSK"), text(patternImage(kDiskSizeSS)));
    updateDisks();
    // The test values stay below 0x80, so they compare equal even where char is signed.
    EXPECT_EQ(readFile("TEST.DSK")[sectorOffset(4, 1)], 0x11);
    EXPECT_FALSE(diskDrive[0].changed);
}

// A program that writes every 10 frames never lets 150 frames pass
// without a write: the save still comes 150 frames after the first write
// not yet saved, and again after the first write that followed it.
TEST_F(DiskTest, ADiskWrittenWithoutPauseIsSavedAFewSecondsAfterItsFirstUnsavedWrite) {
    insert(0, kDiskSizeSS);
    select(0, false);
    int frame = 0;
    auto runTo = [&](int last) {
        for (; frame < last; ++frame) {
            if (frame % 10 == 0) writeSector(4, 1 + frame / 10 % 17, static_cast<uint8_t>(frame / 10));
            updateDisks();
        }
    };
    runTo(kDiskSaveDelay - 1);
    EXPECT_EQ(readFile("TEST.DSK"), text(patternImage(kDiskSizeSS))) << "not saved before its time";
    runTo(kDiskSaveDelay);
    std::string saved = readFile("TEST.DSK");
    for (int k = 0; k < 15; ++k) EXPECT_EQ(saved[sectorOffset(4, 1 + k)], k) << "the write of frame " << 10 * k;
    runTo(2 * kDiskSaveDelay);
    EXPECT_EQ(readFile("TEST.DSK")[sectorOffset(4, 1 + 29 % 17)], 29) << "150 frames after the next write, frame 290's";
    EXPECT_FALSE(diskDrive[0].changed);
}

TEST_F(DiskTest, EjectingOrChangingADiskSavesIt) {
    insert(0, kDiskSizeSS, "ONE.DSK");
    select(0, false);
    writeSector(4, 1, 0x22);
    writeFile("TWO.DSK", text(patternImage(kDiskSizeSS)));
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
    // Removing the folder makes the save fail for root as well, which taking away permissions
    // would not.
    ASSERT_EQ(rmdir("sub"), 0);
    testing::internal::CaptureStderr();
    saveDisk(0);
    std::string message = testing::internal::GetCapturedStderr();
    // rfind from position 0 finds the text only at the very start, so the system's reason after it
    // is left open.
    EXPECT_EQ(message.rfind("Cannot save disk image sub/A.DSK", 0), 0u) << message;
    // The flag has to survive the failure, or the second saveDisk would find nothing to do and the
    // data would be lost.
    EXPECT_TRUE(diskDrive[0].changed);
    mkdir("sub", 0755);
    saveDisk(0);
    EXPECT_EQ(readFile("sub/A.DSK")[sectorOffset(4, 1)], 0x44);
}

// A save that fails says why in the words of the check that refused it.
struct SaveFailureCase {
    const char* what;
    void (*spoil)();   // done to TEST.DSK after the write
    const char* why;
};

class SaveFailure : public DiskTest, public testing::WithParamInterface<SaveFailureCase> {};

TEST_P(SaveFailure, SaysTheReasonAndKeepsTheChanges) {
    insert(0, kDiskSizeSS);
    select(0, false);
    writeSector(4, 1, 0x44);
    GetParam().spoil();
    errno = EAGAIN;  // whatever an earlier call left
    testing::internal::CaptureStderr();
    saveDisk(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Cannot save disk image TEST.DSK: ") + GetParam().why + "\n");
    EXPECT_TRUE(diskDrive[0].changed);
    diskDrive[0].changed = false;
}

INSTANTIATE_TEST_SUITE_P(
    Disk, SaveFailure,
    testing::Values(SaveFailureCase{"replaced by a FIFO",
                                    [] {
                                        ASSERT_EQ(unlink("TEST.DSK"), 0);
                                        ASSERT_EQ(mkfifo("TEST.DSK", 0644), 0);
                                    },
                                    "not a regular file but a FIFO"},
                    SaveFailureCase{"replaced by a folder",
                                    [] {
                                        ASSERT_EQ(unlink("TEST.DSK"), 0);
                                        ASSERT_EQ(mkdir("TEST.DSK", 0755), 0);
                                    },
                                    "not a regular file but a folder"},
                    SaveFailureCase{"made read-only", [] { ASSERT_EQ(chmod("TEST.DSK", 0444), 0); },
                                    "the file is read-only"}),
    caseName<SaveFailureCase>);

// ---- One image, one drive ----------------------------------------------------------

// Two drives holding one image would each keep a copy, and the later save
// would take the other's writes away: the image in one drive is refused
// for the other however it is named, and the drive keeps its disk.
struct SameImageCase {
    const char* what;
    const char* name;  // for TEST.DSK, which drive A holds
};

class SameImage : public DiskTest, public testing::WithParamInterface<SameImageCase> {};

TEST_P(SameImage, IsRefusedForTheOtherDrive) {
    mkdir("sub", 0755);
    insert(0, kDiskSizeSS);
    insert(1, kDiskSizeSS, "OTHER.DSK");
    ASSERT_EQ(symlink("TEST.DSK", "LINK.DSK"), 0);
    ASSERT_EQ(link("TEST.DSK", "HARD.DSK"), 0);
    const char* name = GetParam().name;
    EXPECT_EQ(insertDisk(1, name), 0);
    EXPECT_EQ(diskRefusal(),
              std::string("Disk image ") + name + " is in drive A already: one image cannot be in both drives");
    EXPECT_STREQ(diskDrive[1].name, "OTHER.DSK") << "drive B keeps its disk";
    ASSERT_EQ(insertDisk(0, "OTHER.DSK"), 0) << "the same the other way round";
    EXPECT_EQ(diskRefusal(), std::string("Disk image OTHER.DSK is in drive B already: one image cannot be in both drives"));
    EXPECT_STREQ(diskDrive[0].name, "TEST.DSK");
}

INSTANTIATE_TEST_SUITE_P(Disk, SameImage,
                         testing::Values(SameImageCase{"the same name", "TEST.DSK"},
                                         SameImageCase{"another case", "test.dsk"},
                                         SameImageCase{"another path", "sub/../TEST.DSK"},
                                         SameImageCase{"the current folder named", "./TEST.DSK"},
                                         SameImageCase{"a link", "LINK.DSK"},
                                         SameImageCase{"a hard link", "HARD.DSK"}),
                         caseName<SameImageCase>);

TEST_F(DiskTest, ImagesWithoutAFileAreOneImageWhenTheirNamesAre) {
    std::vector<uint8_t> image = patternImage(kDiskSizeSS);
    ASSERT_EQ(loadDisk(0, "NEW.DSK", image.data(), image.size()), 1);
    EXPECT_EQ(loadDisk(1, "./NEW.DSK", image.data(), image.size()), 0);
    EXPECT_EQ(loadDisk(1, "NEW2.DSK", image.data(), image.size()), 1);
}

// The drive's own image inserted again is saved first, so what is read
// back holds its writes.
TEST_F(DiskTest, TheImageInsertedAgainInItsDriveKeepsItsWrites) {
    insert(0, kDiskSizeSS);
    select(0, false);
    writeSector(4, 1, 0x66);
    ASSERT_EQ(insertDisk(0, "test.dsk"), 1);
    EXPECT_EQ(diskDrive[0].image[sectorOffset(4, 1)], 0x66);
    writeSector(4, 2, 0x77);
    ejectDisk(0);
    std::string saved = readFile("TEST.DSK");
    EXPECT_EQ(saved[sectorOffset(4, 1)], 0x66);
    EXPECT_EQ(saved[sectorOffset(4, 2)], 0x77);
}

// A disk whose save fails stays in its drive with its changes: a new disk
// is refused, and so is an eject, saying why, until a save succeeds or the
// disk is discarded on purpose.
TEST_F(DiskTest, ADiskWhoseSaveFailsStaysInUntilSavedOrDiscarded) {
    insert(0, kDiskSizeSS, "A.DSK");
    insert(1, kDiskSizeSS, "B.DSK");
    ejectDisk(1);   // B.DSK stays as a file to change to
    select(0, false);
    writeSector(4, 1, 0x44);
    ASSERT_EQ(chmod("A.DSK", 0444), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(insertDisk(0, "B.DSK"), kDiskNotSaved);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Cannot save disk image A.DSK: ", 0), 0u) << said;
    EXPECT_STREQ(diskRefusal(), "Cannot save disk image A.DSK: the file is read-only; it stays in drive A");
    EXPECT_STREQ(diskDrive[0].name, "A.DSK");
    EXPECT_TRUE(diskDrive[0].changed);
    EXPECT_EQ(diskDrive[0].image[sectorOffset(4, 1)], 0x44);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ejectDisk(0));
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(diskDrive[0].name, "A.DSK") << "an eject keeps it too";

    ASSERT_EQ(chmod("A.DSK", 0644), 0);
    EXPECT_EQ(insertDisk(0, "B.DSK"), 1) << "the save is tried again";
    EXPECT_EQ(readFile("A.DSK")[sectorOffset(4, 1)], 0x44);

    writeSector(4, 2, 0x55);
    ASSERT_EQ(chmod("B.DSK", 0444), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ejectDisk(0));
    testing::internal::GetCapturedStderr();
    discardDisk(0);
    EXPECT_EQ(diskDrive[0].size, 0u);
    EXPECT_FALSE(driveHasDisk(0));
    EXPECT_EQ(readFile("B.DSK"), text(patternImage(kDiskSizeSS))) << "discarded: nothing written";
    EXPECT_TRUE(ejectDisk(0)) << "an empty drive has nothing to save";
}

// An inserted image is held against other svi processes (here build/svi,
// which says so) while it is in the drive, and given back when it is
// ejected, discarded or changed for another.
TEST_F(DiskTest, AnImageIsHeldWhileInTheDriveAndGivenBackWhenItGoes) {
    auto heldForSvi = [&](const char* name) { return heldForAnotherSvi(dir_.path(), "-disk1", name); };
    insert(0, kDiskSizeSS, "ONE.DSK");
    insert(1, kDiskSizeSS, "TWO.DSK");
    insert(1, kDiskSizeSS, "TWO.DSK");
    EXPECT_TRUE(heldForSvi("ONE.DSK"));
    EXPECT_TRUE(heldForSvi("TWO.DSK")) << "inserted again: still held";
    insert(0, kDiskSizeSS, "THREE.DSK");
    EXPECT_FALSE(heldForSvi("ONE.DSK")) << "changed for another";
    EXPECT_TRUE(heldForSvi("THREE.DSK"));
    ejectDisk(1);
    EXPECT_FALSE(heldForSvi("TWO.DSK")) << "ejected";
    discardDisk(0);
    EXPECT_FALSE(heldForSvi("THREE.DSK")) << "discarded";
}

// ---- Drives ---------------------------------------------------------------------------

TEST_F(DiskTest, EachDriveHasItsOwnDiskAndHead) {
    insert(0, kDiskSizeSS, "A.DSK");
    insert(1, kDiskSizeDS, "B.DSK");
    select(1, false);
    // A Seek takes its target cylinder from the data register.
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
    // std::equal compares just as many bytes as were read and would pass on an empty result, so
    // the count is checked as well.
    EXPECT_EQ(got.size(), 256u);
    select(0, false);
    command(0xD0);  // idle: the status shows the Type I bits again
    EXPECT_TRUE(status() & kFdcTrack0) << "drive 0's head is still on track 0";
}

TEST_F(DiskTest, BothDrivesSelectedTalkToDrive0) {
    insert(0, kDiskSizeSS, "A.DSK");
    // With the heads on different cylinders the Track 0 bit tells which drive answers: drive 0 is
    // on cylinder 0, drive 1 is not.
    diskDrive[1].cylinder = 5;
    fdcSetDrives(3, 3);
    EXPECT_TRUE(status() & kFdcTrack0);
}

}  // namespace
