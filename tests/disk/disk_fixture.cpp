/*
 * Builds disk images whose bytes follow from their offsets, and plays the CPU's part against the
 * floppy controller, moving time on with fdcAdvance. Controller and drives are global state, so
 * SetUp and TearDown empty the drives around each test. In between, a test inserts an image,
 * selects the drive, places the head and writes a command, then runs a loop that ends at INTRQ or
 * its limit.
 */
#include "disk_fixture.h"

#include <unistd.h>


uint8_t patternByte(size_t offset) { return static_cast<uint8_t>((offset * 7 + offset / 251) ^ (offset >> 8)); }

std::vector<uint8_t> patternImage(size_t size) {
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i) image[i] = patternByte(i);
    return image;
}

size_t sectorOffset(int t, int s) {
    if (t == 0) return static_cast<size_t>(s - 1) * 128;
    // Track 2, sector 3 starts at kDiskTrack0Size + kDiskTrackSize + 512.
    return kDiskTrack0Size + static_cast<size_t>(t - 1) * kDiskTrackSize + static_cast<size_t>(s - 1) * 256;
}

size_t sectorLength(int t) { return t == 0 ? 128 : 256; }

uint16_t crc16(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            // Taken before the shift, which drops the top bit.
            bool feedback = ((crc >> 15) ^ (b >> bit)) & 1;
            crc = static_cast<uint16_t>(crc << 1);
            if (feedback) crc ^= 0x1021;
        }
    return crc;
}

int64_t byteTime(int64_t k, bool single) {
    int64_t bytes = single ? kFdcTrackBytesFM : kFdcTrackBytesMFM;
    // Rounds up: with 3 bytes in a 10-cycle turn, byte 1 would fall at cycle 4, not 3.
    return (k * kFdcRevolution + bytes - 1) / bytes;
}

void DiskTest::SetUp() {
    ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    for (int n = 0; n < kDiskDrives; ++n) {
        discardDisk(n);
        diskDrive[n].cylinder = 0;
        diskWriteProtect[n] = false;
    }
    diskSidesAlternate = false;
    // The reset's Restore steps an unselected drive for 255 steps; stop it
    // as the SVI-609 boot card does.
    fdcReset();
    command(0xD0);
    // Reading the status clears a pending INTRQ, which would end readBytes and writeBytes before
    // their first poll.
    status();
}

void DiskTest::TearDown() {
    for (int n = 0; n < kDiskDrives; ++n)
        if (!ejectDisk(n)) discardDisk(n);
    ASSERT_EQ(chdir(oldDir_), 0);
}

void DiskTest::insert(int drive, size_t size, const std::string& name) {
    std::vector<uint8_t> image = patternImage(size);
    writeFile(name, std::string(image.begin(), image.end()));
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_EQ(insertDisk(drive, name.c_str()), 1);
}

void DiskTest::select(int drive, bool single, int side) {
    fdcSetDrives(static_cast<uint8_t>(1 << drive), static_cast<uint8_t>(1 << drive));
    fdcSetDensity(single, side);
}

void DiskTest::place(int drive, int cylinder) {
    diskDrive[drive].cylinder = cylinder;
    fdcWrite(1, static_cast<uint8_t>(cylinder));
}

int64_t DiskTest::untilIntrq(int64_t limit) {
    for (int64_t t = 1; t <= limit; ++t) {
        fdcAdvance(1);
        if (fdcIntrq()) return t;
    }
    return -1;
}

std::vector<uint8_t> DiskTest::readBytes(int poll, int64_t limit) {
    std::vector<uint8_t> got;
    for (int64_t t = 0; t < limit && !fdcIntrq(); t += poll) {
        fdcAdvance(poll);
        // DRQ is checked before the loop tests INTRQ again, so a byte arriving together with INTRQ
        // is still read.
        if (fdcDrq()) got.push_back(fdcRead(3));
    }
    return got;
}

size_t DiskTest::writeBytes(const std::vector<uint8_t>& bytes, int poll, int64_t limit) {
    size_t n = 0;
    for (int64_t t = 0; t < limit && !fdcIntrq(); t += poll) {
        fdcAdvance(poll);
        if (fdcDrq()) {
            fdcWrite(3, n < bytes.size() ? bytes[n] : 0);
            // Counts the padding zeros too, so the result can exceed bytes.size().
            ++n;
        }
    }
    return n;
}
