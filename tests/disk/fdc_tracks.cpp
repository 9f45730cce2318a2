// Type III track commands: Read Track gives the whole turn, Write Track
// formats a track, which the image takes when it fits its geometry.
#include <algorithm>

#include "disk_fixture.h"

namespace {

// Returns the same vector so that trackStream can append its tail and return in one statement.
std::vector<uint8_t>& add(std::vector<uint8_t>& v, int n, uint8_t b) {
    v.insert(v.end(), n, b);
    return v;
}

// What formatting software writes for one track, IBM style.
struct Format {
    bool single = false;
    int cylinder = 0;
    std::vector<int> order;   // sector numbers in the order written
    // The data field holds 128 << sizeCode bytes: 128 for code 0, 256 for 1, 512 for 2.
    int sizeCode = 1;
    int trackByte = -1;       // -1: the cylinder
    bool idCrc = true;        // F7 after each ID
};

// Builds the bytes fed to the chip, not those that land on the disk: in double density F5 and F6
// become sync marks, and in both densities each F7 becomes two CRC bytes. The track on disk is
// therefore longer than the stream by one byte per F7.
std::vector<uint8_t> trackStream(const Format& f) {
    std::vector<uint8_t> v;
    const uint8_t fill = f.single ? 0xFF : 0x4E;
    const int sync = f.single ? 6 : 12, gap3 = f.single ? 8 : 40;
    add(v, f.single ? 40 : 80, fill);
    add(v, sync, 0x00);
    if (!f.single) add(v, 3, 0xF6);
    add(v, 1, 0xFC);
    add(v, f.single ? 26 : 50, fill);
    for (int s : f.order) {
        add(v, sync, 0x00);
        // Double density needs the F5 bytes, which write the A1 sync marks and preset the CRC. In
        // single density the address mark byte does that itself.
        if (!f.single) add(v, 3, 0xF5);
        // The side byte is 0 for every track, even when the side 1 test below uses this stream.
        v.insert(v.end(), {0xFE, static_cast<uint8_t>(f.trackByte < 0 ? f.cylinder : f.trackByte), 0,
                           static_cast<uint8_t>(s), static_cast<uint8_t>(f.sizeCode)});
        if (f.idCrc) v.push_back(0xF7);
        add(v, f.single ? 11 : 22, fill);
        add(v, sync, 0x00);
        if (!f.single) add(v, 3, 0xF5);
        v.push_back(0xFB);
        // Each sector is filled with a value made from its number, 0x41 for sector 1 up to 0x51
        // for sector 17, so a sector stored in the wrong place shows.
        add(v, 128 << f.sizeCode, static_cast<uint8_t>(0x40 + s));
        v.push_back(0xF7);
        add(v, gap3, fill);
    }
    // The tail keeps bytes coming until the index pulse. Seventeen double density sectors take
    // 6198 stream bytes, 6232 on disk with their 34 F7s, which is short of the 6250 in a turn;
    // without the tail the data would run out early.
    return add(v, 400, fill);
}

// For 17 this gives 1, 3, ... 17, 2, 4, ... 16, so the image has to place sectors by their ID and
// not by their order on the track.
std::vector<int> interleaved(int n) {
    std::vector<int> order;
    for (int s = 1; s <= n; s += 2) order.push_back(s);
    for (int s = 2; s <= n; s += 2) order.push_back(s);
    return order;
}

std::vector<int> numbers(int n) {
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i + 1;
    return order;
}

// ---- Read Track --------------------------------------------------------------------

TEST_F(DiskTest, ReadTrackGivesOneTurnWithEveryFieldAndItsCrc) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 2);
    command(0xE0);
    std::vector<uint8_t> raw = readBytes(8);
    EXPECT_EQ(status(), 0);
    ASSERT_EQ(raw.size(), size_t{kFdcTrackBytesMFM});
    const std::vector<uint8_t> mark = {0xA1, 0xA1, 0xA1, 0xFE};
    std::vector<uint8_t> want = patternImage(kDiskSizeSS);
    int sector = 0;
    // Stepping one byte past each match makes the next search find the following ID mark.
    for (auto at = raw.begin(); (at = std::search(at, raw.end(), mark.begin(), mark.end())) != raw.end(); ++at) {
        ++sector;
        ASSERT_EQ(std::vector<uint8_t>(at + 4, at + 8), (std::vector<uint8_t>{2, 0, static_cast<uint8_t>(sector), 1}));
        // A CRC taken over a field together with its own stored CRC comes to 0. The ten bytes are
        // four of mark, four of ID and two of CRC.
        EXPECT_EQ(crc16(std::vector<uint8_t>(at, at + 10)), 0) << "ID CRC of sector " << sector;
        const std::vector<uint8_t> dam = {0xA1, 0xA1, 0xA1, 0xFB};
        auto data = std::search(at, raw.end(), dam.begin(), dam.end());
        // Allows fewer than 43 bytes between the ID's CRC and the data mark, which also keeps the
        // search from settling on a later sector's data.
        ASSERT_LT(data - at, 4 + 6 + 43) << "the data mark follows the ID";
        EXPECT_TRUE(std::equal(data + 4, data + 4 + 256, want.begin() + sectorOffset(2, sector)));
        EXPECT_EQ(crc16(std::vector<uint8_t>(data, data + 4 + 256 + 2)), 0) << "data CRC of sector " << sector;
    }
    // Without this count a track with no ID marks at all would pass, since the loop would never
    // run.
    EXPECT_EQ(sector, 17);
}

TEST_F(DiskTest, ReadTrackStartsAndEndsAtTheIndexPulse) {
    insert(0, kDiskSizeSS);
    select(0, true);
    // The command comes a third of the way into a turn, so the read has to wait for the next index
    // and ends one full turn after it.
    fdcAdvance(kFdcRevolution / 3);
    command(0xE0);
    std::vector<uint8_t> raw = readBytes(16);
    EXPECT_EQ(raw.size(), size_t{kFdcTrackBytesFM});
    EXPECT_LT(fdc.now - 2 * kFdcRevolution, 16) << "INTRQ at the second index pulse";
    // 46 is the 40 gap bytes and 6 sync bytes before the mark. Sector 1 starts at 73, after the
    // mark and 26 more gap bytes, and its own 6 sync bytes come before the ID mark.
    EXPECT_EQ(raw[46], 0xFC) << "the index mark";
    EXPECT_EQ(raw[73 + 6], 0xFE) << "sector 1's ID mark";
}

// ---- Write Track -------------------------------------------------------------------

struct FormatCase {
    const char* what;
    Format format;
    size_t image;
    int fileTrack;     // where the track lands in the file, -1: refused
};

class WriteTrack : public DiskTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(WriteTrack, TheImageTakesATrackOfItsOwnGeometry) {
    const FormatCase& c = GetParam();
    insert(0, c.image);
    select(0, c.format.single);
    place(0, c.format.cylinder);
    command(0xF0);
    testing::internal::CaptureStderr();
    writeBytes(trackStream(c.format), 8);
    std::string message = testing::internal::GetCapturedStderr();
    // Holds for refused tracks too: the chip reports a normal end, and the refusal shows only in
    // the message on stderr and in the untouched image.
    EXPECT_EQ(status(), 0);
    std::vector<uint8_t> want = patternImage(c.image);
    if (c.fileTrack < 0) {
        EXPECT_NE(message.find("TEST.DSK"), std::string::npos) << message;
        EXPECT_FALSE(diskDrive[0].changed);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), diskDrive[0].image));
        return;
    }
    EXPECT_EQ(message, "");
    EXPECT_TRUE(diskDrive[0].changed);
    // The geometry the image takes: 18 sectors of 128 bytes in single density, 17 of 256 in
    // double.
    int sectors = c.format.single ? 18 : 17;
    size_t length = c.format.single ? 128 : 256;
    for (int s = 1; s <= sectors; ++s)
        std::fill_n(want.begin() + sectorOffset(c.fileTrack, s), length, static_cast<uint8_t>(0x40 + s));
    // Comparing the whole image, not just the track, also catches writes that stray into other
    // tracks.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), diskDrive[0].image));
    // and the sectors read back through the chip
    fdcWrite(2, 4);
    // Read Sector on sector 4, whose bytes were all written as 0x40 + 4.
    command(0x80);
    EXPECT_EQ(readBytes(8), std::vector<uint8_t>(length, 0x44));
}

// Leaves the remaining fields at their defaults: 256-byte sectors, the cylinder as track byte, and
// IDs with CRC.
Format mfm(int cylinder, std::vector<int> order) { return Format{false, cylinder, std::move(order)}; }

INSTANTIATE_TEST_SUITE_P(
    Fdc, WriteTrack,
    testing::Values(FormatCase{"double density, interleaved", mfm(7, interleaved(17)), kDiskSizeSS, 7},
                    FormatCase{"single density track 0", Format{true, 0, numbers(18), 0}, kDiskSizeSS, 0},
                    FormatCase{"double-sided image, side 0", mfm(39, numbers(17)), kDiskSizeDS, 39},
                    FormatCase{"sixteen sectors are refused", mfm(7, numbers(16)), kDiskSizeSS, -1},
                    FormatCase{"a sector twice is refused", mfm(7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}), kDiskSizeSS, -1},
                    FormatCase{"512-byte sectors are refused", Format{false, 7, numbers(9), 2}, kDiskSizeSS, -1},
                    FormatCase{"a track byte off the cylinder is refused", Format{false, 7, numbers(17), 1, 8}, kDiskSizeSS, -1},
                    FormatCase{"IDs without CRC are refused", Format{false, 7, numbers(17), 1, -1, false}, kDiskSizeSS, -1},
                    FormatCase{"track 0 in double density is refused", mfm(0, numbers(17)), kDiskSizeSS, -1},
                    FormatCase{"track 3 in single density is refused", Format{true, 3, numbers(18), 0}, kDiskSizeSS, -1}),
    caseName<FormatCase>);

TEST_F(DiskTest, WriteTrackFormatsSide1OfADoubleSidedDisk) {
    insert(0, kDiskSizeDS);
    select(0, false, 1);
    place(0, 5);
    command(0xF0);
    writeBytes(trackStream(mfm(5, numbers(17))), 8);
    EXPECT_EQ(status(), 0);
    // Side 1 comes after the 40 tracks of side 0 in the file, so cylinder 5 is file track 45. The
    // first byte of sector 1 and the last of sector 17 mark the two ends of the track.
    EXPECT_EQ(diskDrive[0].image[sectorOffset(45, 1)], 0x41);
    EXPECT_EQ(diskDrive[0].image[sectorOffset(45, 17) + 255], 0x51);
}

TEST_F(DiskTest, WriteTrackWithoutTheFirstByteEndsAtTheIndexWithLostData) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 7);
    command(0xF0);
    EXPECT_TRUE(fdcDrq()) << "the first byte is asked for at once";
    // No byte is ever written. A positive result means that INTRQ came within the limit, as
    // untilIntrq gives -1 when it does not.
    EXPECT_GT(untilIntrq(kFdcRevolution + 1), 0);
    EXPECT_EQ(status(), kFdcLostData);
    EXPECT_EQ(fdc.now % kFdcRevolution, 0);
    EXPECT_FALSE(diskDrive[0].changed);
}

TEST_F(DiskTest, WriteTrackTakesOneTurnFromIndexToIndex) {
    insert(0, kDiskSizeSS);
    select(0, false);
    place(0, 7);
    // Starting half a turn in puts the first index at one revolution and the end at two.
    fdcAdvance(kFdcRevolution / 2);
    command(0xF0);
    size_t taken = writeBytes(trackStream(mfm(7, numbers(17))), 8);
    EXPECT_GE(fdc.now, 2 * kFdcRevolution);
    EXPECT_LT(fdc.now, 2 * kFdcRevolution + 8) << "INTRQ at the second index pulse";
    // 6250 byte times, with two per F7 (34 of them), plus the first byte
    // loaded before the index and the one asked for at the end
    EXPECT_EQ(taken, size_t{kFdcTrackBytesMFM - 34 + 1});
}

}  // namespace
