// A controller with two empty drives, working in a fresh empty folder, and
// a CPU of the test's own that serves DRQ every so many machine cycles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/fd1793.h"
#include "media/disk.h"
#include "support/case_name.h"
#include "support/run_svi.h"

// The value of byte i of a sector in the test images: every sector of every
// track and side differs, so a byte from the wrong place shows.
uint8_t patternByte(size_t offset);
std::vector<uint8_t> patternImage(size_t size);

// Where the image keeps sector s (1-based) of track t (file order, 0-79).
size_t sectorOffset(int t, int s);
size_t sectorLength(int t);

// CRC-CCITT preset to FFFF, bit by bit; a field followed by its own CRC
// leaves 0.
uint16_t crc16(const std::vector<uint8_t>& bytes);

// Cycles of k bytes in single or double density, from the start of a turn.
int64_t byteTime(int64_t k, bool single);

class DiskTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An image of the pattern, written to a file and inserted in the drive.
    void insert(int drive, size_t size, const std::string& name = "TEST.DSK");
    // Drive 0 (or 1) selected with its motor on, in the density given.
    static void select(int drive, bool single, int side = 0);
    // Puts the head of the drive on a cylinder and the track register on it.
    static void place(int drive, int cylinder);

    static uint8_t status() { return fdcRead(0); }
    static void command(uint8_t c) { fdcWrite(0, c); }
    // Advances one cycle at a time until INTRQ: the cycles taken, or -1
    // when it has not come within limit.
    static int64_t untilIntrq(int64_t limit);
    // A CPU that looks every `poll` cycles: reads the data register on DRQ
    // and stops at INTRQ (or after limit cycles).
    static std::vector<uint8_t> readBytes(int poll, int64_t limit = 2 * kFdcSecond);
    // Writes bytes on DRQ, looking every `poll` cycles, zeros once they run
    // out, until INTRQ: the number of bytes taken.
    static size_t writeBytes(const std::vector<uint8_t>& bytes, int poll, int64_t limit = 2 * kFdcSecond);

    static constexpr int64_t kFdcSecond = kFdcCyclesPerSecond;
    TempDir dir_;
    char oldDir_[4096];
};
