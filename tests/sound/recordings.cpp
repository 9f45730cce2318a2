// PSG register recordings and sample recordings written to files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>

#include "host/files.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "support/run_svi.h"

namespace {

class Recording : public testing::Test {
protected:
    void SetUp() override {
        resetSettings();
        AYPSG = AYState{};
        AYInit(22000, kSmpBufSize, smpbuf);
        AYResetChip();
    }
    void TearDown() override { resetSettings(); }

    // Points a file-name setting at a file in the temporary folder.
    std::string name(char (&setting)[kNameSize], const std::string& file) {
        std::string path = dir.file(file);
        std::snprintf(setting, kNameSize, "%s", path.c_str());
        return path;
    }

    TempDir dir;
};

// What the program leaves in register r during frame f (before masking).
int programValue(int f, int r) { return (f * 7 + r * 31) & 0xFF; }

// The byte AYReadReg gives back: levels keep 5 bits, the shape 4.
int recorded(int f, int r) {
    int v = programValue(f, r);
    if (r >= 8 && r <= 10) return v & 0x1F;
    if (r == 13) return v & 0x0F;
    return v;
}

// Frame f of the emulation: the program writes every register (one of
// them twice, the last write counts), then the frame handler captures.
void runFrame(int f) {
    AYWriteReg(3, 0x99);
    for (int r = 0; r < 14; ++r) AYWriteReg(r, programValue(f, r));
    capturePSGframe();
}

void expectRecords(const std::string& file, int firstFrame, int count, size_t from = 0) {
    std::string bytes = readFile(file);
    ASSERT_GE(bytes.size(), from + count * 14u);
    for (int k = 0; k < count; ++k)
        for (int r = 0; r < 14; ++r)
            ASSERT_EQ(static_cast<uint8_t>(bytes[from + k * 14 + r]), recorded(firstFrame + k, r))
                << "record " << k << " register " << r;
}

TEST_F(Recording, BlocksOf1500AndThePartialBlockAtTheStop) {
    std::string file = name(psgName, "TUNE.PSG");
    ASSERT_EQ(createRecordingFile(psgName), 1);
    startPSGrecording();
    EXPECT_EQ(PSGframes, 0);
    for (int f = 1; f <= 3001; ++f) {
        runFrame(f);
        if (f == 1499 || f == 1500 || f == 3000) {
            EXPECT_EQ(readFile(file).size(), f / 1500 * 21000u) << "after frame " << f;
        }
    }
    EXPECT_EQ(PSGframes, 3001);
    stopPSGrecording();
    EXPECT_EQ(PSGframes, -1);
    EXPECT_EQ(readFile(file).size(), 42014u);
    expectRecords(file, 1, 3001);
}

TEST_F(Recording, StopAfterAFullBlockAddsNothingAndARestartAppends) {
    std::string file = name(psgName, "TUNE.PSG");
    ASSERT_EQ(createRecordingFile(psgName), 1);
    startPSGrecording();
    for (int f = 1; f <= 1500; ++f) runFrame(f);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).size(), 21000u);

    runFrame(5000);  // not recording: nothing captured
    EXPECT_EQ(PSGframes, -1);
    startPSGrecording();
    for (int f = 2001; f <= 2010; ++f) runFrame(f);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).size(), 21140u);
    expectRecords(file, 1, 1500);
    expectRecords(file, 2001, 10, 21000);
}

TEST_F(Recording, NothingWithoutAFileName) {
    PSGframes = 0;
    for (int f = 1; f <= 1500; ++f) runFrame(f);
    EXPECT_EQ(PSGframes, 0);
    startPSGrecording();  // no name: stays as it is
    EXPECT_EQ(PSGframes, 0);
}

TEST_F(Recording, FileThatCannotBeOpenedIsSkipped) {
    name(psgName, "NOFOLDER/TUNE.PSG");
    EXPECT_EQ(createRecordingFile(psgName), 0);
    startPSGrecording();
    for (int f = 1; f <= 1600; ++f) runFrame(f);
    EXPECT_EQ(PSGframes, 1600);
    stopPSGrecording();
    EXPECT_EQ(PSGframes, -1);
}

TEST_F(Recording, CreateTruncates) {
    std::string file = name(psgName, "OLD.PSG");
    writeFile(file, std::string(700, 'x'));
    EXPECT_EQ(createRecordingFile(psgName), 1);
    EXPECT_EQ(readFile(file).size(), 0u);
}

// A recording left running for years of machine time: the position never
// overflows and the blocks keep their place.
TEST_F(Recording, VeryLongRecordingKeepsCounting) {
    std::string file = name(psgName, "LONG.PSG");
    ASSERT_EQ(createRecordingFile(psgName), 1);
    const int lastBlockEnd = INT_MAX - INT_MAX % 1500;
    PSGframes = lastBlockEnd - 1;  // the next frame fills a block
    runFrame(1);
    EXPECT_EQ(readFile(file).size(), 21000u);
    expectRecords(file, 1, 1, 1499 * 14);
    for (int f = 2; f <= 4; ++f) runFrame(f);
    EXPECT_GE(PSGframes, 0);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).size(), 21042u);
    expectRecords(file, 2, 3, 21000);
}

// At speed 2 a frame is 220 samples, and each frame appends exactly those.
TEST_F(Recording, SamplesFrameByFrameAtDoubleSpeed) {
    std::string file = name(smpName, "TUNE.SMP");
    ASSERT_EQ(createRecordingFile(smpName), 1);
    AYInit(22000, 220, smpbuf);
    AYWriteReg(0, 50);
    AYWriteReg(7, 0x3E);
    AYWriteReg(8, 15);
    std::string played;
    for (int f = 0; f < 5; ++f) {
        AYUpdate();
        played.append(reinterpret_cast<const char*>(smpbuf), 220);
        saveSMPbuf();
        EXPECT_EQ(readFile(file).size(), 220u * (f + 1));
    }
    EXPECT_EQ(readFile(file), played);
}

TEST_F(Recording, SamplesAppendAfterWhatTheFileHolds) {
    std::string file = name(smpName, "TUNE.SMP");
    writeFile(file, "old");
    AYUpdate();
    saveSMPbuf();
    EXPECT_EQ(readFile(file).size(), 3u + kSmpBufSize);
    EXPECT_EQ(readFile(file).substr(0, 3), "old");
}

// The disk fills up in the middle of an append (here a file-size limit
// stops the write partway): the append is taken back, so the PSG file
// still holds whole 14-byte records and the SMP file whole frames, and the
// recording goes on.
class FullDisk : public Recording {
protected:
    void SetUp() override {
        Recording::SetUp();
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
    }
    void TearDown() override {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
        Recording::TearDown();
    }
    // Files may grow to limit bytes from now on.
    void limit(rlim_t bytes) {
        rlimit l = old_;
        l.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &l), 0);
    }
    void unlimit() { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_), 0); }

    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

TEST_F(FullDisk, PsgBlockThatDoesNotFitIsTakenBack) {
    std::string file = name(psgName, "TUNE.PSG");
    ASSERT_EQ(createRecordingFile(psgName), 1);
    startPSGrecording();
    limit(21000 + 100);   // the first block fits, the second not all
    for (int f = 1; f <= 3000; ++f) runFrame(f);
    unlimit();
    EXPECT_EQ(readFile(file).size(), 21000u);
    EXPECT_EQ(PSGframes, 3000);
    for (int f = 3001; f <= 3005; ++f) runFrame(f);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).size(), 21070u);
    expectRecords(file, 1, 1500);
    expectRecords(file, 3001, 5, 21000);
}

TEST_F(FullDisk, FrameOfSamplesThatDoesNotFitIsTakenBack) {
    std::string file = name(smpName, "TUNE.SMP");
    ASSERT_EQ(createRecordingFile(smpName), 1);
    AYUpdate();
    limit(kSmpBufSize + 100);
    saveSMPbuf();
    saveSMPbuf();
    unlimit();
    EXPECT_EQ(readFile(file).size(), static_cast<size_t>(kSmpBufSize));
}

}  // namespace
