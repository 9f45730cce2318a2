/*
 * Builds byte sequences for tape images and gives each tape test the same starting state in the
 * emulator's globals. SetUp enters the test's own folder, where the relative names given to put
 * end up, and TearDown goes back to the old one. mount fills the tape globals directly, with no
 * file involved, so it has to follow SetUp, which clears them.
 */
#include "tape_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "machine/machine.h"
#include "machine/memory.h"
#include "media/tape.h"
#include "shell/settings.h"
#include "z80/z80.h"

std::vector<uint8_t> bytes(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<uint8_t> repeat(uint8_t value, int count) { return std::vector<uint8_t>(count, value); }

void TapeTest::SetUp() {
    resetSettings();
    ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ejectTape();
    setTapePath("");
    std::memset(tapedata, 0, sizeof tapedata);
    tapeLen = tapePos = tapeStatus = cts = 0;
    std::memset(Bank01, 0, kBankSize);
    // Patching comes after the clearing, which would wipe out the traps.
    patchROM(Bank01);
    setupBanks();
    resetHardware();
}

void TapeTest::TearDown() { ASSERT_EQ(chdir(oldDir_), 0); }

void TapeTest::mount(const std::vector<uint8_t>& tape, int present) {
    if (!tape.empty()) std::memcpy(tapedata, tape.data(), tape.size());
    tapeLen = static_cast<int>(tape.size());
    tapePos = 0;
    tapeStatus = present;
}

void TapeTest::put(const std::string& name, const std::string& contents) {
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) mkdir(name.substr(0, slash).c_str(), 0755);
    writeFile(name, contents);
}

std::string nameFromText(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
