// The machine set-up of start-up and the machine reset, run in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "machine/memory.h"
#include "shell/helpers.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "support/run_svi.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Gives each test a temporary folder of its own as the current folder, holding an SVI.ROM of 32768
// bytes of 0x3C. Because the ROM is one repeated value, a byte that start-up changes in it shows
// up at once.
class Init : public testing::Test {
protected:
    void SetUp() override {
        resetSettings();
        snd = 0;
        speed = 0;
        // getcwd() returns the buffer it was given on success and null on failure, so comparing
        // pointers is the check. The old folder has to be saved before chdir() leaves it.
        ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        writeFile("SVI.ROM", std::string(32768, '\x3C'));
    }
    // Runs before dir_ is destroyed, so the process has left the temporary folder by the time it
    // is removed.
    void TearDown() override { ASSERT_EQ(chdir(oldDir_), 0); }

    // True for n == 0, so the "rest is 0xFF" checks also hold for a bank that the file fills
    // completely.
    static bool allBytes(const uint8_t* p, size_t n, uint8_t v) {
        for (size_t i = 0; i < n; ++i)
            if (p[i] != v) return false;
        return true;
    }
    // For tests that do not look at the start-up report: it is captured and dropped.
    static void initQuietly() {
        testing::internal::CaptureStdout();
        init();
        testing::internal::GetCapturedStdout();
    }

    TempDir dir_;
    char oldDir_[4096];
};

struct CartCase {
    const char* what;
    size_t size;
    size_t inBank11;  // bytes taken from the file into bank 11
    size_t inBank12;  // and into bank 12
};

class Cartridge : public Init, public testing::WithParamInterface<CartCase> {};

// Expects file bytes 0 to 32767 in bank 11, the next 32768 in bank 12, and 0xFF wherever the file
// gave nothing.
TEST_P(Cartridge, FillsBank11ThenBank12AndLeavesTheRestAtFF) {
    const CartCase& c = GetParam();
    std::string bytes(c.size, '\0');
    // The i / 32768 term tells the two halves apart: 32768 * 7 is a multiple of 256, so without it
    // they would be equal. With it byte 0 is 1 and byte 32768 is 2, and loading the first half
    // twice fails the test.
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 32768 + 1);
    writeFile("GAME.ROM", bytes);
    std::strcpy(cartName, "GAME.ROM");
    initQuietly();
    // Both flags are expected for every size, even for an empty file and for one that ends within
    // bank 11.
    EXPECT_TRUE(bankE[1] && bankE[5]);
    for (size_t i = 0; i < c.inBank11; ++i) ASSERT_EQ(Bank11[i], static_cast<uint8_t>(bytes[i])) << i;
    EXPECT_TRUE(allBytes(Bank11 + c.inBank11, kBankSize - c.inBank11, 0xFF));
    for (size_t i = 0; i < c.inBank12; ++i)
        ASSERT_EQ(Bank12[i], static_cast<uint8_t>(bytes[32768 + i])) << i;
    EXPECT_TRUE(allBytes(Bank12 + c.inBank12, kBankSize - c.inBank12, 0xFF));
}

// Cases are named by size, since the descriptions contain spaces, which a gtest name may not have.
// Each size must therefore occur only once.
INSTANTIATE_TEST_SUITE_P(, Cartridge,
                         testing::Values(CartCase{"empty", 0, 0, 0}, CartCase{"short", 100, 100, 0},
                                         CartCase{"one bank", 32768, 32768, 0},
                                         CartCase{"one bank and a bit", 32768 + 5, 32768, 5},
                                         CartCase{"two banks", 65536, 32768, 32768},
                                         CartCase{"longer than two banks", 70000, 32768, 32768}),
                         [](const auto& info) { return std::to_string(info.param.size); });

// A file of the same name lies in both folders, and the first byte loaded tells which was taken.
// init() also writes the joined name back to cartName, with the backslash of cartPath kept.
TEST_F(Init, CartridgeFolderIsTriedFirst) {
    ASSERT_EQ(mkdir("carts", 0755), 0);
    writeFile("carts/GAME.ROM", std::string(10, '\x11'));
    writeFile("GAME.ROM", std::string(10, '\x22'));
    std::strcpy(cartPath, "carts\\");
    std::strcpy(cartName, "GAME.ROM");
    initQuietly();
    EXPECT_STREQ(cartName, "carts\\GAME.ROM");
    EXPECT_EQ(Bank11[0], 0x11);
}

TEST_F(Init, CurrentFolderNamesSkipTheCartridgeFolder) {
    ASSERT_EQ(mkdir("carts", 0755), 0);
    writeFile("carts/GAME.ROM", std::string(10, '\x11'));
    writeFile("GAME.ROM", std::string(10, '\x22'));
    std::strcpy(cartPath, "carts\\");
    for (const char* name : {".\\GAME.ROM", "./GAME.ROM"}) {
        std::strcpy(cartName, name);
        // An earlier init() puts the default image name here, so it is cleared to let each pass
        // start alike.
        imgName[0] = 0;
        initQuietly();
        EXPECT_STREQ(cartName, name);
        EXPECT_EQ(Bank11[0], 0x22) << name;
    }
}

// A folder and a name far longer together than a DOS-era field of 63
// characters: the cartridge in that folder loads under the combined name.
TEST_F(Init, LongCartridgeFolderAndNameLoad) {
    // Folder and file name each stay below the usual limit of 255 characters for one path
    // component, while the joined name has 200 + 1 + 204 = 405.
    std::string folder(200, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string name = std::string(200, 'N') + ".ROM";
    writeFile(folder + "/" + name, "x");
    std::snprintf(cartPath, sizeof cartPath, "%s\\", folder.c_str());
    std::snprintf(cartName, sizeof cartName, "%s", name.c_str());
    initQuietly();
    EXPECT_EQ(std::string(cartName), folder + "\\" + name);
    EXPECT_EQ(Bank11[0], 'x');
}

TEST_F(Init, MissingCartridgeFails) {
    std::strcpy(cartName, "NOSUCH.ROM");
    testing::internal::CaptureStdout();
    // init() ends the process on failure, so it runs in a child process. The empty pattern accepts
    // whatever the child prints to standard error.
    EXPECT_EXIT(
        {
            init();
        },
        testing::ExitedWithCode(1), "");
    testing::internal::GetCapturedStdout();
}

struct BinCase {
    int address;
    size_t size;
    bool loads;
};

class BinaryFile : public Init, public testing::WithParamInterface<BinCase> {};

// Bank 02 is seen at 0x8000 to 0xFFFF, so address 0xF000 is offset 0x7000 in it.
TEST_P(BinaryFile, LoadsIntoBank02WhenItFitsAbove0x8000) {
    const BinCase& c = GetParam();
    writeFile("PROG.BIN", std::string(c.size, '\x5A'));
    binFile = "PROG.BIN";
    binAddr = c.address;
    if (!c.loads) {
        EXPECT_EXIT(init(), testing::ExitedWithCode(1), "");
        return;
    }
    initQuietly();
    EXPECT_TRUE(allBytes(Bank02 + (c.address - 0x8000), c.size, 0x5A));
    // The byte just before the program must be untouched: for 0xF000 that is offset 0x6FFF. A
    // program at 0x8000 has no byte before it in the bank.
    if (c.address > 0x8000) {
        EXPECT_EQ(Bank02[c.address - 0x8001], 0xFF);
    }
}

// A program fits when its address is at least 0x8000 and address + size is at most 0x10000. 0x8001
// + 0x8000 gives 0x10001, one too many.
INSTANTIATE_TEST_SUITE_P(, BinaryFile,
                         testing::Values(BinCase{0xF000, 0x1000, true},     // ends exactly at 0xFFFF
                                         BinCase{0xF000, 0x1001, false},    // one byte more
                                         BinCase{0x8000, 0x8000, true},     // all of bank 02
                                         BinCase{0x8001, 0x8000, false},
                                         BinCase{0x7FFF, 1, false},         // below 0x8000
                                         BinCase{0, 1, false}));            // an invalid address

// A program that comes through a pipe (/dev/stdin of a shell pipeline, or
// <(...)) has no length to seek to: it loads when it fits above its
// address and fails when it does not, without writing past bank 02.
class PipedBinary : public Init {
protected:
    // Writes size bytes of 0x5A into a pipe named /dev/fd/N, as the shell
    // names one; the writer holds its end from the start.
    std::thread feed(size_t size) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        readEnd_ = ends[0];
        name_ = "/dev/fd/" + std::to_string(ends[0]);
        // binFile only points at the text, so name_ is a member and outlives the init() call that
        // reads it.
        binFile = name_.c_str();
        // A pipe holds a limited amount, so writing from the test's own thread could block before
        // init() starts to read. The descriptor is copied into the lambda because ends is gone
        // once feed() returns.
        return std::thread([size, fd = ends[1]] {
            std::string bytes(size, '\x5A');
            // write() may take only part of the bytes, so the loop goes on from where it stopped.
            for (size_t done = 0; done < size;) {
                ssize_t n = write(fd, bytes.data() + done, size - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // The reader sees the end of the file only when the write end is closed.
            close(fd);
        });
    }
    // The read end stays open until here because /dev/fd/N names it. It is still -1 when feed()
    // ran only in a child process, as in TooLongFails.
    ~PipedBinary() override {
        if (readEnd_ >= 0) close(readEnd_);
    }
    std::string name_;
    int readEnd_ = -1;
};

TEST_F(PipedBinary, LoadsWhenItFits) {
    binAddr = 0xF000;
    std::thread writer = feed(0x1000);
    initQuietly();
    writer.join();
    EXPECT_TRUE(allBytes(Bank02 + 0x7000, 0x1000, 0x5A));
    EXPECT_EQ(Bank02[0x6FFF], 0xFF);
}

// feed() is called inside the child because a thread started before a fork does not exist in the
// child. The writer is detached, as init() is expected to exit and never reach a join.
TEST_F(PipedBinary, TooLongFails) {
    binAddr = 0xF000;
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_IGN);   // the reader stops early
            std::thread writer = feed(0x30000);
            writer.detach();
            init();
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(Init, QuickImageIsTheDefaultImageName) {
    initQuietly();
    EXPECT_STREQ(imgName, "QUICK.IMG");
}

// Compares the whole output, so an extra, missing or reordered line fails too.
TEST_F(Init, ReportsEachStepInOrder) {
    std::strcpy(cartName, "GAME.ROM");
    writeFile("GAME.ROM", "x");
    testing::internal::CaptureStdout();
    init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing system... OK\n"
              "Loading ROM... OK\n"
              "Patching ROM... OK\n"
              "Loading cartridge... OK\n");
}

// Files longer than what is loaded of them still load, and say how many
// bytes were used; a cartridge that cannot be read to its end fails
// (/proc/self/mem cannot be read at its start).
TEST_F(Init, OversizedRomAndCartridgeLoadAndSaySo) {
    std::string rom = readFile("SVI.ROM");
    writeFile("SVI.ROM", rom + "more");
    writeFile("GAME.ROM", std::string(65537, '\x22'));
    std::strcpy(cartName, "GAME.ROM");
    testing::internal::CaptureStdout();
    init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing system... OK\n"
              "Loading ROM... OK\n"
              "SVI.ROM is longer than 32768 bytes: only its first 32768 bytes are used\n"
              "Patching ROM... OK\n"
              "Loading cartridge... OK\n"
              "GAME.ROM is longer than 65536 bytes: only its first 65536 bytes are used\n");
    // The last byte of bank 12 comes from file offset 65535, the last one used of the 65537.
    EXPECT_EQ(Bank12[kBankSize - 1], 0x22);
}

// The link gives the unreadable file a plain name in the test's folder. Opening it works and
// reading fails, so this covers a different failure from a missing file.
TEST_F(Init, CartridgeThatCannotBeReadFails) {
    ASSERT_EQ(symlink("/proc/self/mem", "BAD.ROM"), 0);
    std::strcpy(cartName, "BAD.ROM");
    Ended ended = runToEnd([] { init(); });
    EXPECT_EQ(ended.status, 1);
    // The search stops before the system's error text, whose wording is not fixed here.
    EXPECT_NE(ended.output.find("Loading cartridge... FAILED\nCannot read BAD.ROM: "), std::string::npos) << ended.output;
}

TEST_F(Init, ResetGivesThePowerOnMachine) {
    initQuietly();
    // Memory, registers and the interrupt request get values that differ from the power-on ones,
    // so a reset that skips one of them is noticed.
    Bank02[5] = 0;
    Bank21[5] = 0;
    Z80_vars.rPC = 0x1234;
    Z80_vars.rIFF = 1;
    intrq = 0x20;
    resetSVI();
    EXPECT_TRUE(allBytes(Bank02, kBankSize, 0xFF));
    EXPECT_TRUE(allBytes(Bank21, kBankSize, 0xFF));
    EXPECT_EQ(Z80_vars.rPC, 0);
    EXPECT_EQ(Z80_vars.rIFF, 0);
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(AYReadReg(15), 0xDF);
    EXPECT_EQ(BankSelect[0], Bank01);
    // The last page selected is the second page of bank 02.
    EXPECT_EQ(BankSelect[3], Bank02 + kPageSize);
    EXPECT_EQ(Bank01[0], 0x3C) << "the ROM survives a reset";
}

// A changed cpu setting is followed by resetSVI() before the mode is checked. Going back to 0
// shows that the choice is made anew each time.
TEST_F(Init, ResetSelectsTheProcessorModeOfTheSettings) {
    initQuietly();
    EXPECT_EQ(cpuMode(), kCpuOwn);
    cpu = 1;
    resetSVI();
    EXPECT_EQ(cpuMode(), kCpuNmos);
    cpu = 0;
    resetSVI();
    EXPECT_EQ(cpuMode(), kCpuOwn);
}

// None of the expected values is 0x3C, the filler of the test ROM, so every entry proves a write.
// The bytes at 0x2072 and 0x20E8, next to patched ones, must keep the filler.
TEST_F(Init, RomIsPatchedForTheTapeTraps) {
    initQuietly();
    const struct { uint16_t at; uint8_t value; } patched[] = {
        {0x2073, 0x01}, {0x20D0, 0x10}, {0x20D1, 0x00}, {0x20E3, 0x00}, {0x20E4, 0x00}, {0x20E5, 0x00},
        {0x20E6, 0xED}, {0x20E7, 0xFF}, {0x210A, 0xED}, {0x210B, 0xFD}, {0x21A9, 0xED}, {0x21AA, 0xFE}};
    for (const auto& p : patched) EXPECT_EQ(Bank01[p.at], p.value) << std::hex << p.at;
    EXPECT_EQ(Bank01[0x2072], 0x3C);
    EXPECT_EQ(Bank01[0x20E8], 0x3C);
}

}  // namespace
