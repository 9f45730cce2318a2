// Saves cut short by SIGKILL: a child process saves a tape (a file longer
// than the tape buffer, whose end a save keeps), a machine image, a disk
// image whose sectors it writes and PSG blocks in a loop through the
// program's own save code, each generation with contents of its own; the
// parent kills it at random moments, a few hundred times, and after each
// kill every file on disk must be one whole version: the tape, the image
// and the disk exactly as some generation saved them, the PSG recording
// (after the repair a new recording makes at its start) a whole number of
// records, each one as it was captured, and none of those already on disk
// lost.  The temporary files of the saves cut short are removed as the
// next start removes them, and then none is left.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/files.h"
#include "machine/fd1793.h"
#include "machine/memory.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/tape.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "support/run_svi.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr int kKills = 300;               // kills in one test run
constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr int kMaxDelayMicros = 15000;    // longest time a child runs before its kill
constexpr int kTapeBytes = 40000;         // every generation writes this much at the tape's start
constexpr size_t kTapeFile = kTapeSize + 50000;  // a tape file longer than the buffer: its
                                                 // end is kept by streaming at every save
constexpr uint32_t kGenerationsPerChild = 1000000;

const char kTape[] = "K.CAS";
const char kImage[] = "K.IMG";
const char kPSG[] = "K.PSG";
const char kDisk[] = "K.DSK";

// Byte i of generation g's tape, of its image (the five RAM banks and
// video RAM, back to back as in the file) and of its disk; the first four
// bytes hold g.
uint8_t versionByte(uint32_t g, size_t i) {
    if (i < 4) return static_cast<uint8_t>(g >> (8 * i));
    return static_cast<uint8_t>(i * 7 + g * 13 + (i >> 9));
}

uint32_t versionOf(const std::string& file) {
    uint32_t g = 0;
    for (size_t i = 0; i < 4 && i < file.size(); ++i) g |= static_cast<uint32_t>(static_cast<uint8_t>(file[i])) << (8 * i);
    return g;
}

// A PSG record of serial number s, in the registers that keep all 8 bits.
constexpr int kSerialRegs[] = {0, 1, 2, 3};
constexpr int kCheckRegs[] = {4, 5, 6, 7};
void setRecordRegisters(uint32_t s) {
    for (int k = 0; k < 4; ++k) {
        AYWriteReg(kSerialRegs[k], static_cast<uint8_t>(s >> (8 * k)));
        AYWriteReg(kCheckRegs[k], static_cast<uint8_t>(~(s >> (8 * k)) ^ 0x5A));
    }
    AYWriteReg(11, 0xA5);
    AYWriteReg(12, 0xC3);
}

bool recordIsWhole(const uint8_t* r) {
    for (int k = 0; k < 4; ++k)
        if (r[kCheckRegs[k]] != static_cast<uint8_t>(~r[kSerialRegs[k]] ^ 0x5A)) return false;
    return r[11] == 0xA5 && r[12] == 0xC3 && r[8] == 0 && r[9] == 0 && r[10] == 0 && r[13] == 0;
}

// Generation g's disk: every sector written, as the controller writes them,
// then the frames run until the drive has saved the image.
void writeSectors(uint32_t g) {
    DiskDrive& d = diskDrive[0];
    static_assert(kDiskSizeSS % 256 == 0);
    for (size_t at = 0; at < kDiskSizeSS; at += 256) {
        for (size_t i = at; i < at + 256; ++i) d.image[i] = versionByte(g, i);
        driveWritten(0);
    }
    for (int frame = 0; d.changed; ++frame) {
        if (frame > 10 * kDiskSaveDelay) _exit(5);   // the save failed: the test says so
        updateDisks();
    }
}

// The child: saves generation after generation until it is killed.
[[noreturn]] void saveForEver(uint32_t first) {
    resetSettings();
    setupBanks();
    setTapeName(kTape);
    if (openTape() != 1) _exit(3);
    std::snprintf(psgName, kNameSize, "%s", kPSG);
    AYResetChip();
    for (int r = 8; r <= 10; ++r) AYWriteReg(r, 0);
    AYWriteReg(13, 0);
    startPSGrecording();
    if (insertDisk(0, kDisk) != 1) _exit(4);
    uint8_t* image[] = {Bank02, Bank21, Bank22, Bank31, Bank32};
    uint32_t serial = first;
    for (uint32_t g = first;; ++g) {
        rewindTape();
        for (int i = 0; i < kTapeBytes; ++i) tapeWrite(versionByte(g, static_cast<size_t>(i)));
        saveTape();
        for (size_t b = 0; b < 5; ++b)
            for (size_t i = 0; i < kBankSize; ++i) image[b][i] = versionByte(g, b * kBankSize + i);
        for (size_t i = 0; i < sizeof VRAM; ++i) VRAM[i] = versionByte(g, 5 * kBankSize + i);
        saveImage(kImage);
        writeSectors(g);
        for (int f = 0; f < kPSGBlockRecords; ++f) {
            setRecordRegisters(serial++);
            capturePSGframe();
        }
    }
}

class KilledSaves : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

    // What a killed save left behind is removed as the next start removes
    // it; then the folder holds the four files (the image once it was
    // saved) and nothing else.  The temporaries removed are counted.
    static int removeLitter(int kill) {
        int litter = static_cast<int>(removeStaleTemporaries({kTape, kImage, kPSG, kDisk}).size());
        std::vector<std::string> files = {kTape, kDisk, kPSG};
        if (access(kImage, F_OK) == 0) files.push_back(kImage);
        std::sort(files.begin(), files.end());
        std::vector<std::string> left;
        DIR* d = opendir(".");
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                left.push_back(e->d_name);
        closedir(d);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, files)
            << "files left after kill " << kill << " and the next start";
        return litter;
    }

    TempDir dir_;
    char oldDir_[4096];
};

// Generation g's first n bytes.
std::string version(uint32_t g, size_t n) {
    std::string bytes(n, 0);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(versionByte(g, i));
    return bytes;
}

// The first n bytes of the file are one whole version.
void expectOneVersion(const std::string& file, size_t n, const char* what, int kill) {
    std::string want = version(versionOf(file), n);
    ASSERT_EQ(file.compare(0, n, want), 0) << what << " after kill " << kill << " is no whole version: byte "
                                           << std::mismatch(want.begin(), want.end(), file.begin()).first -
                                                  want.begin()
                                           << " differs";
}

// The rest of the tape file, never written by the program.
std::string tapeRest() { return version(1, kTapeFile).substr(kTapeBytes); }

void expectWholeTape(int kill) {
    static const std::string rest = tapeRest();
    std::string file = readFile(kTape);
    ASSERT_EQ(file.size(), kTapeFile) << "tape after kill " << kill;
    expectOneVersion(file, kTapeBytes, "the tape", kill);
    ASSERT_EQ(file.compare(kTapeBytes, std::string::npos, rest), 0)
        << "the tape's part that was never written changed after kill " << kill;
}

void expectWholeImage(int kill, bool& seen) {
    if (access(kImage, F_OK) != 0) {
        ASSERT_FALSE(seen) << "the image is gone after kill " << kill;
        return;
    }
    seen = true;
    std::string file = readFile(kImage);
    ASSERT_EQ(file.size(), kImgSize) << "image after kill " << kill;
    expectOneVersion(file, kImgVDP, "the image", kill);
}

void expectWholeDisk(int kill, bool& saved) {
    std::string file = readFile(kDisk);
    ASSERT_EQ(file.size(), kDiskSizeSS) << "disk after kill " << kill;
    expectOneVersion(file, kDiskSizeSS, "the disk", kill);
    if (versionOf(file) != 0) saved = true;
}

// A new recording repairs what a killed append left; then the file holds
// whole records, each as captured, at least as many as before.
void expectWholeRecords(int kill, std::string& before) {
    std::snprintf(psgName, kNameSize, "%s", kPSG);
    startPSGrecording();
    stopPSGrecording();
    std::string file = readFile(kPSG);
    ASSERT_EQ(file.size() % kPSGRecordSize, 0u) << "PSG file of " << file.size() << " bytes after kill " << kill;
    ASSERT_EQ(file.compare(0, before.size(), before), 0) << "records already on disk changed or lost after kill "
                                                         << kill;
    for (size_t at = before.size(); at < file.size(); at += kPSGRecordSize)
        ASSERT_TRUE(recordIsWhole(reinterpret_cast<const uint8_t*>(file.data()) + at))
            << "record " << at / kPSGRecordSize << " after kill " << kill;
    before = std::move(file);
}

TEST_F(KilledSaves, EveryFileIsOneWholeVersion) {
    writeFile(kTape, version(0, kTapeBytes) + tapeRest());
    writeFile(kPSG, "");
    writeFile(kDisk, version(0, kDiskSizeSS));

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
    auto start = std::chrono::steady_clock::now();
    bool imageSeen = false;
    bool diskSaved = false;
    std::string records;  // the PSG file as the last check saw it
    int litter = 0;
    int kills = 0;
    while (kills < kKills && std::chrono::steady_clock::now() - start < kTimeLimit) {
        resetSettings();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForEver(static_cast<uint32_t>(kills + 1) * kGenerationsPerChild);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;
        ++kills;
        expectWholeTape(kills);
        expectWholeImage(kills, imageSeen);
        expectWholeDisk(kills, diskSaved);
        expectWholeRecords(kills, records);
        litter += removeLitter(kills);
        if (HasFailure()) return;
    }
    EXPECT_GE(kills, 100) << "too few kills in the time limit";
    EXPECT_TRUE(imageSeen);
    EXPECT_TRUE(diskSaved);
    EXPECT_FALSE(records.empty());
    // Some kills must have come in the middle of a save, or the test tried nothing.
    EXPECT_GT(litter, 0) << "no kill cut a save short";
    std::printf("%d kills, %d left a temporary file behind, %zu PSG records on disk\n", kills, litter,
                records.size() / kPSGRecordSize);
}

}  // namespace
