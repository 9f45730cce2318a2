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
#include <optional>
#include <random>
#include <string>

#include "host/files.h"
#include "shell/settings.h"
#include "host/files.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "support/file_size_limit.h"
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

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Checks a WAV file of svi's: the standard 44-byte PCM header whose sizes
// count the samples given, followed by exactly them.
void expectWAV(const std::string& file, const std::string& samples) {
    std::string b = readFile(file);
    ASSERT_EQ(b.size(), 44 + samples.size());
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36 + samples.size()) << "RIFF size";
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    const struct { size_t at; int bytes; uint32_t value; const char* field; } fields[] = {
        {16, 4, 16, "format chunk size"}, {20, 2, 1, "PCM"},          {22, 2, 1, "channels"},
        {24, 4, 22000, "sample rate"},    {28, 4, 22000, "byte rate"}, {32, 2, 1, "block align"},
        {34, 2, 8, "bits per sample"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.bytes == 4 ? le32(b, f.at) : le16(b, f.at), f.value) << f.field;
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le32(b, 40), samples.size()) << "data size";
    EXPECT_TRUE(b.substr(44) == samples) << "the samples";
}

// A tone on channel A, so that the samples are not all silence.
void playTone() {
    AYWriteReg(0, 50);
    AYWriteReg(7, 0x3E);
    AYWriteReg(8, 15);
}

// The WAV file gets the same samples as the SMP file, frame by frame, and
// its header counts them after every frame.
TEST_F(Recording, WavHoldsTheSmpSamplesWithItsHeaderUpToDate) {
    std::string smp = name(smpName, "TUNE.SMP");
    std::string wav = name(wavName, "TUNE.WAV");
    ASSERT_EQ(createRecordingFile(smpName), 1);
    ASSERT_EQ(createWAVfile(), 1);
    expectWAV(wav, "");
    playTone();
    for (int f = 0; f < 4; ++f) {
        AYUpdate();
        saveSMPbuf();
        saveWAVbuf();
        expectWAV(wav, readFile(smp));
    }
    EXPECT_EQ(readFile(smp).size(), 4u * kSmpBufSize);
}

// Chosen in the menu, a WAV of svi's goes on after its samples, whatever
// its header counts (a killed run counts one frame less than it holds);
// a missing or empty file is created; anything else is left alone.
TEST_F(Recording, WavContinuesOnlyAfterAWavOfItsOwnKind) {
    std::string wav = name(wavName, "TUNE.WAV");
    ASSERT_EQ(continueWAVfile(), 1);
    expectWAV(wav, "");
    playTone();
    AYUpdate();
    saveWAVbuf();
    std::string first = readFile(wav).substr(44);
    appendFile(wavName, "xyz", 3);   // past the counted data, as a kill leaves it
    ASSERT_EQ(continueWAVfile(), 1);
    saveWAVbuf();
    expectWAV(wav, first + "xyz" + first);

    writeFile(wav, "");
    ASSERT_EQ(continueWAVfile(), 1);
    expectWAV(wav, "");

    std::string foreign = readFile(wav);
    foreign[22] = 2;   // stereo
    const std::string others[] = {"RIFF", std::string(60, 'x'), foreign};
    for (const std::string& other : others) {
        writeFile(wav, other);
        testing::internal::CaptureStderr();
        EXPECT_EQ(continueWAVfile(), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(
                      "TUNE.WAV is not a WAV recording of 22000 Hz 8-bit mono samples; it is left as it is"),
                  std::string::npos);
        EXPECT_EQ(readFile(wav), other);
    }
}

// A new recording at start-up: a WAV of svi's kind is started anew, a
// missing or empty file is made; any other file is refused and kept.
TEST_F(Recording, StartReplacesOnlyAWavOfItsOwnKind) {
    std::string wav = name(wavName, "TUNE.WAV");
    ASSERT_EQ(startWAVfile(), 1) << "a missing file";
    expectWAV(wav, "");
    playTone();
    AYUpdate();
    saveWAVbuf();
    ASSERT_GT(readFile(wav).size(), 44u);
    ASSERT_EQ(startWAVfile(), 1) << "a recording of its own";
    expectWAV(wav, "");
    writeFile(wav, "");
    ASSERT_EQ(startWAVfile(), 1) << "an empty file";
    expectWAV(wav, "");

    std::string stereo = readFile(wav);
    stereo[22] = 2;
    const std::string others[] = {"RIFF", std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(200, 'v'), stereo};
    for (const std::string& other : others) {
        writeFile(wav, other);
        EXPECT_EQ(startWAVfile(), 0);
        EXPECT_EQ(std::string(wavRefusal()),
                  wav + " is not a WAV recording of 22000 Hz 8-bit mono samples; it is left as it is");
        EXPECT_EQ(readFile(wav), other);
    }
    std::string folder = name(wavName, "TUNE");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(startWAVfile(), 0);
    EXPECT_EQ(std::string(wavRefusal()), folder + ": not a regular file but a folder");
    std::string link = name(wavName, "LINK.WAV");
    ASSERT_EQ(symlink("NEW.WAV", link.c_str()), 0);
    ASSERT_EQ(startWAVfile(), 1) << "a link to a file not made yet";
    expectWAV(dir.file("NEW.WAV"), "");
}

// A program killed at any moment while it records leaves a WAV whose
// header counts whole frames that are all in the file.  Each round waits
// for a random number of frames to be written, then kills the recording
// a random moment later.
TEST_F(Recording, KilledWavRecordingLeavesAPlayableFile) {
    std::string wav = name(wavName, "KILL.WAV");
    std::mt19937 random(5);
    playTone();
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(createWAVfile(), 1);
        pid_t child = fork();
        if (child == 0) {
            for (int f = 0; f < 2000; ++f) {
                AYUpdate();
                saveWAVbuf();
            }
            _exit(0);
        }
        ASSERT_GT(child, 0);
        const off_t target = 44 + static_cast<off_t>(1 + random() % 200) * kSmpBufSize;
        struct stat st;
        while (waitpid(child, nullptr, WNOHANG) == 0 && (stat(wav.c_str(), &st) != 0 || st.st_size < target))
            usleep(100);
        usleep(random() % 300);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string b = readFile(wav);
        ASSERT_GE(b.size(), 44u);
        uint32_t counted = le32(b, 40);
        EXPECT_EQ(le32(b, 4), 36 + counted);
        EXPECT_EQ(counted % kSmpBufSize, 0u) << "round " << round;
        EXPECT_GT(counted, 0u) << "round " << round;
        EXPECT_LE(44 + counted, b.size());
        EXPECT_GE(44 + counted + kSmpBufSize, b.size()) << "at most the frame being written is not counted";
    }
}

// A file as long as a WAV file can count stops the recording, keeping it.
TEST_F(Recording, WavStopsAtTheLargestSizeItsHeaderCounts) {
    std::string wav = name(wavName, "LONG.WAV");
    ASSERT_EQ(createWAVfile(), 1);
    off_t full = 44 + static_cast<off_t>(kWAVMaxSamples) - kSmpBufSize / 2;
    ASSERT_EQ(truncate(wav.c_str(), full), 0);   // a sparse file: no room for another frame
    ASSERT_EQ(continueWAVfile(), 1);
    AYUpdate();
    testing::internal::CaptureStderr();
    saveWAVbuf();
    saveWAVbuf();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot write the WAV recording " + wav + ": it is as long as a WAV file can be; recording stopped\n");
    EXPECT_STREQ(wavName, "");
    struct stat st;
    ASSERT_EQ(stat(wav.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, full);
}

// The disk fills up in the middle of an append (here a file-size limit
// stops the write partway): the append is taken back, so the PSG file
// still holds whole 14-byte records and the SMP file whole frames, and the
// recording goes on.
class FullDisk : public Recording {
protected:
    void TearDown() override {
        full_.reset();
        Recording::TearDown();
    }
    // Files may grow to limit bytes from now on.
    void limit(rlim_t bytes) {
        full_.reset();
        full_.emplace(bytes);
    }
    void unlimit() { full_.reset(); }

    std::optional<FileSizeLimit> full_;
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

TEST_F(FullDisk, WavFrameThatDoesNotFitIsTakenBackAndStopsTheRecording) {
    std::string wav = name(wavName, "TUNE.WAV");
    ASSERT_EQ(createWAVfile(), 1);
    playTone();
    AYUpdate();
    saveWAVbuf();
    std::string kept = readFile(wav);
    limit(44 + kSmpBufSize + 100);
    testing::internal::CaptureStderr();
    saveWAVbuf();
    saveWAVbuf();
    unlimit();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot write the WAV recording " + wav + ": " + std::strerror(EFBIG) +
                        "; recording stopped\n") << "told once";
    EXPECT_STREQ(wavName, "");
    EXPECT_TRUE(readFile(wav) == kept) << "the file as after the last whole frame";
}

}  // namespace
