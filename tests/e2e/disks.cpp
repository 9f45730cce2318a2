// The SV-801 card and its drives in build/svi: a disk made here boots
// through the test ROM's boot path (roms/disk_boot.asm), and its boot
// program (roms/disks/disk_check.asm) drives the controller and reports
// what it sees on port 0x00, which -traceio prints with the frame number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "support/check_disk.h"
#include "support/run_svi.h"

namespace {

constexpr size_t kTrack0 = 18 * 128, kTrack = 17 * 256, kSS = kTrack0 + 39 * kTrack;

// A disk whose track 0 holds the check program and whose other tracks hold
// bytes that differ from sector to sector.
std::string testDisk(size_t size = kSS) { return checkDisk(size); }

size_t sectorAt(int track, int sector) { return kTrack0 + (track - 1) * kTrack + (sector - 1) * 256; }

int sumOf(const std::string& bytes) {
    int sum = 0;
    for (unsigned char c : bytes) sum += c;
    return sum & 0xFFFF;
}

struct Report {
    int frame;
    int value;
};

std::vector<Report> reports(const std::string& output) {
    std::vector<Report> r;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        int frame, value;
        if (std::sscanf(line.c_str(), "%d out (00),%x", &frame, &value) == 2) r.push_back({frame, value});
    }
    return r;
}

class Disks : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_.file("SVI.ROM"), readFile(romPath("disk_boot")));
        writeFile(dir_.file("TEST.DSK"), testDisk());
    }
    SviRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"-sound", "0", "-speed", "0", "-traceio"});
        return runSvi(args, "x", dir_.path());
    }
    TempDir dir_;
};

// The disk folder of svi.cfg is tried first, as the tape and cartridge
// folders are; "./" names the current folder's file.
TEST_F(Disks, TheDiskFolderOfTheConfigurationIsTriedFirst) {
    ASSERT_EQ(mkdir(dir_.file("Disks").c_str(), 0755), 0);
    writeFile(dir_.file("Disks/TEST.DSK"), testDisk());
    writeFile(dir_.file("svi.cfg"), "[Paths]\ndisk = disks\n");
    SviRun r = run({"-disk1", "test", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(readFile(dir_.file("Disks/TEST.DSK")), testDisk()) << "the boot program wrote to the folder's disk";
    EXPECT_EQ(readFile(dir_.file("TEST.DSK")), testDisk());
    r = run({"-disk1", "./test", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(readFile(dir_.file("TEST.DSK")), testDisk()) << "./ is the current folder";
}

// In both processor modes the disk takes the same time.
class BootDisk : public Disks, public testing::WithParamInterface<const char*> {};

TEST_P(BootDisk, DrivesTheControllerAndItsWriteIsSaved) {
    const std::string disk = testDisk();
    SviRun r = run({"-cpu", GetParam(), "-disk1", "test", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Loading disk image... OK\n"), std::string::npos) << r.output;

    std::vector<int> expected = {0xAA};
    auto readSum = [&](const std::string& bytes) {
        int sum = sumOf(bytes);
        expected.insert(expected.end(), {0x00, sum & 0xFF, sum >> 8});
    };
    for (int track : {1, 20, 39}) {
        expected.push_back(0x20);  // Seek with verify: head loaded
        for (int sector : {1, 17}) readSum(disk.substr(sectorAt(track, sector), 256));
    }
    std::string written(256, 0);
    for (int n = 0; n < 256; ++n) written[n] = static_cast<char>(n ^ 0x5A);
    expected.push_back(0x00);  // Write Sector
    readSum(written);
    expected.insert(expected.end(), {0x00, 38, 0x00, 37, 0x00, 38});  // Step-out, Step, Step-in
    expected.insert(expected.end(), {0xBF, 0x00, 0x3F});  // 0x34 at INTRQ, status, 0x34 after it
    expected.insert(expected.end(), {0x02, 5, 0, 1, 5});  // Read Address: track 5, side 0, 256 bytes
    expected.insert(expected.end(), {0x7F, 0x7F, 0x06});  // DRQ alone; the bytes not taken: lost data
    expected.insert(expected.end(), {0xE1, 0xE2, 0xE3, 0xE4, 0x10, 0xFF});  // wrong density: not found

    std::vector<Report> got = reports(r.output);
    std::vector<int> values;
    for (const Report& g : got)
        if (values.empty() || values.back() != 0xFF) values.push_back(g.value);  // the first round
    ASSERT_EQ(values, expected) << r.output;

    auto frameOf = [&](int value) {
        for (const Report& g : got)
            if (g.value == value) return g.frame;
        return -1;
    };
    // 34 steps of 6 ms are 204 ms; the second read of one sector comes a
    // turn (200 ms) after the first.
    EXPECT_EQ(frameOf(0xE2) - frameOf(0xE1), 10);
    EXPECT_GE(frameOf(0xE4) - frameOf(0xE3), 10);
    EXPECT_LE(frameOf(0xE4) - frameOf(0xE3), 21);

    std::string saved = disk;
    saved.replace(sectorAt(39, 5), 256, written);
    EXPECT_TRUE(readFile(dir_.file("TEST.DSK")) == saved) << "the image holds the written sector, byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Disks, BootDisk, testing::Values("0", "1"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string("cpu") + i.param; });

// A disk nobody writes to is not saved: its file keeps its time.
TEST_F(Disks, UnwrittenDiskIsNotSaved) {
    writeFile(dir_.file("OTHER.DSK"), testDisk());
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(utime(dir_.file("OTHER.DSK").c_str(), &old), 0);
    SviRun r = run({"-disk1", "test", "-disk2", "other", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    struct stat st;
    ASSERT_EQ(stat(dir_.file("OTHER.DSK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_TRUE(readFile(dir_.file("OTHER.DSK")) == testDisk());
}

TEST_F(Disks, WrongSizedImageIsRefusedAndKept) {
    for (size_t size : {size_t{1000}, kSS + 1}) {
        writeFile(dir_.file("BAD.DSK"), testDisk(size));
        SviRun r = run({"-disk1", "bad", "-frames", "5"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("Loading disk image... FAILED\nDisk image BAD.DSK has " + std::to_string(size) +
                                " bytes; a disk image has 172032 (single-sided) or 346112 (double-sided)\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(readFile(dir_.file("BAD.DSK")).size(), size);
    }
}

// One image in both drives would be two copies, the later save taking the
// other's writes away: refused at start-up, whatever the name's spelling.
TEST_F(Disks, OneImageInBothDrivesIsRefused) {
    SviRun r = run({"-disk1", "test", "-disk2", "./Test.dsk", "-frames", "200"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Loading disk image... OK\nLoading disk image... FAILED\nDisk image ./TEST.DSK is in "
                            "drive A already: one image cannot be in both drives\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(readFile(dir_.file("TEST.DSK")) == testDisk());
}

// The boot program writes a sector: it goes to the image named, never to
// the image the name's cut at its first dot finds.
TEST_F(Disks, ANameWithTwoDotsWritesOnlyTheImageNamed) {
    writeFile(dir_.file("v1.dsk"), testDisk());
    writeFile(dir_.file("v1.2-work.dsk"), testDisk());
    SviRun r = run({"-disk1", "v1.2-work.dsk", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(readFile(dir_.file("v1.dsk")) == testDisk()) << "the other image is left alone";
    EXPECT_FALSE(readFile(dir_.file("v1.2-work.dsk")) == testDisk()) << "the image named holds the write";
    r = run({"-disk1", "v1.3", "-frames", "200"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("v1.3 would be written as V1.DSK, another file that exists already\n")) << r.output;
    EXPECT_TRUE(readFile(dir_.file("v1.dsk")) == testDisk());
}

// An image another svi running now holds (this test, here) is opened
// write-protected with a line that says so: the check program's Write
// Sector ends in Write Protect, and the file stays as it was.  Given back,
// the image is written as usual.
TEST_F(Disks, AnImageAnotherSviHoldsIsWriteProtected) {
    const std::string image = dir_.file("TEST.DSK");
    ASSERT_TRUE(claimFile(image.c_str()));
    SviRun r = run({"-disk1", "test", "-frames", "200"});
    releaseFile(image.c_str());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Loading disk image... OK\nTEST.DSK is in use by another svi running now, so it is "
                            "opened write-protected\n"),
              std::string::npos)
        << r.output;
    std::vector<Report> got = reports(r.output);
    ASSERT_GT(got.size(), 22u) << r.output;
    EXPECT_EQ(got[22].value, 0x40) << "the Write Sector's status: write protect";
    EXPECT_TRUE(readFile(image) == testDisk()) << "the image is unchanged";

    r = run({"-disk1", "test", "-frames", "200"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("in use by another svi"), std::string::npos) << r.output;
    EXPECT_FALSE(readFile(image) == testDisk()) << "the sector written";
}

// Without the card the ports 0x30-0x3B are undecoded as before: the trace
// shows the boot ROM's accesses, and its read ends at once (0x34 reads
// 0xFF, INTRQ) with the status 0xFF, reported as 1C.  With the card and no
// disk the boot read never ends and nothing is reported.
TEST_F(Disks, TheCardIsFittedOnlyWhenAsked) {
    struct Case {
        std::vector<std::string> args;
        bool undecoded;
        const char* report;  // nullptr: none
    };
    for (const Case& c : {Case{{"-frames", "3"}, true, "out (00),1C"}, Case{{"-fdc", "0", "-frames", "3"}, true, "out (00),1C"},
                          Case{{"-fdc", "1", "-frames", "100"}, false, nullptr}}) {
        SviRun r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("out (30),D0") != std::string::npos, c.undecoded) << r.output;
        EXPECT_EQ(r.output.find("in (34)") != std::string::npos, c.undecoded) << r.output;
        EXPECT_EQ(r.output.find(c.report ? c.report : "out (00)") != std::string::npos, c.report != nullptr)
            << r.output;
    }
}

}  // namespace
