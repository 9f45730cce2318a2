// PSG register recordings and sample recordings written to files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "host/files.h"
#include "shell/settings.h"
#include "host/files.h"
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

// A recording whose file cannot be written does not start, and says why.
TEST_F(Recording, FileThatCannotBeOpenedDoesNotStart) {
    name(psgName, "NOFOLDER/TUNE.PSG");
    EXPECT_EQ(createRecordingFile(psgName), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(startPSGrecording(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cannot start the PSG recording "), std::string::npos) << said;
    EXPECT_NE(said.find("TUNE.PSG: the folder does not exist"), std::string::npos) << said;
    for (int f = 1; f <= 1600; ++f) runFrame(f);
    EXPECT_EQ(PSGframes, -1);
}

// The file is opened only when a recording starts, and never emptied: a
// recording goes on after what the file holds.
TEST_F(Recording, StartKeepsWhatTheFileHolds) {
    std::string file = name(psgName, "TUNE.PSG");
    EXPECT_EQ(startPSGrecording(), 1);
    EXPECT_EQ(readFile(file), "") << "created when missing";
    stopPSGrecording();
    std::string old(28, '\x07');
    writeFile(file, old);
    EXPECT_EQ(startPSGrecording(), 1);
    runFrame(1);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).substr(0, 28), old);
    expectRecords(file, 1, 1, 28);
}

// A program killed while appending a block leaves a partial record at
// the file's end; the next recording cuts it off, says so, and goes on
// after the last whole record.
TEST_F(Recording, PartialRecordOfAKilledAppendIsCutAtTheStart) {
    std::string file = name(psgName, "TUNE.PSG");
    writeFile(file, std::string(2 * 14 + 5, '\x07'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(startPSGrecording(), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("TUNE.PSG ended in a partial record (5 bytes), which was cut off"), std::string::npos)
        << said;
    runFrame(1);
    stopPSGrecording();
    EXPECT_EQ(readFile(file).size(), 3 * 14u);
    expectRecords(file, 1, 1, 28);
}

// The same with real kills: a child appends blocks until it is killed at
// a random moment (which leaves a block partly written in some of the
// rounds); after the next start the file is whole records, none of them
// mixing two blocks.
TEST_F(Recording, KilledAppendsLeaveWholeRecordsAfterTheNextStart) {
    std::string file = name(psgName, "KILL.PSG");
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        writeFile(file, "");
        pid_t child = fork();
        if (child == 0) {
            for (int block = 0; block < 60; ++block) {
                std::memset(PSGbuf, 'a' + block % 26, sizeof PSGbuf);
                appendFile(psgName, PSGbuf, sizeof PSGbuf);
            }
            _exit(0);
        }
        ASSERT_GT(child, 0);
        usleep(random() % 1500);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        testing::internal::CaptureStderr();
        ASSERT_GE(startAppending(psgName, kPSGRecordSize), 0);
        testing::internal::GetCapturedStderr();
        std::string bytes = readFile(file);
        ASSERT_EQ(bytes.size() % kPSGRecordSize, 0u) << "round " << round;
        for (size_t at = 0; at < bytes.size(); at += kPSGRecordSize)
            ASSERT_EQ(bytes.substr(at, kPSGRecordSize), std::string(kPSGRecordSize, bytes[at])) << at;
    }
}

// An append that fails is told once, stops the recording, and keeps what
// was written before.
TEST_F(Recording, FailedAppendStopsTheRecordingAndIsToldOnce) {
    std::string file = name(psgName, "TUNE.PSG");
    ASSERT_EQ(startPSGrecording(), 1);
    for (int f = 1; f <= 1500; ++f) runFrame(f);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);   // from now on the file is read-only
    testing::internal::CaptureStderr();
    for (int f = 1501; f <= 4600; ++f) runFrame(f);
    stopPSGrecording();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(PSGframes, -1);
    EXPECT_EQ(said, "Cannot write the PSG recording " + file + ": the file is read-only; recording stopped\n");
    EXPECT_EQ(readFile(file).size(), 21000u);
    expectRecords(file, 1, 1500);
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
    testing::internal::CaptureStderr();
    for (int f = 1; f <= 3000; ++f) runFrame(f);
    unlimit();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("recording stopped"), std::string::npos);
    EXPECT_EQ(readFile(file).size(), 21000u);
    EXPECT_EQ(PSGframes, -1) << "the recording stopped";
    startPSGrecording();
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
    testing::internal::CaptureStderr();
    saveSMPbuf();
    saveSMPbuf();
    saveSMPbuf();
    unlimit();
    saveSMPbuf();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(file).size(), static_cast<size_t>(kSmpBufSize));
    EXPECT_STREQ(smpName, "") << "the recording stopped";
    EXPECT_EQ(said, "Cannot write the SMP recording " + file + ": " + std::strerror(EFBIG) +
                        "; recording stopped\n") << "told once";
}

}  // namespace
