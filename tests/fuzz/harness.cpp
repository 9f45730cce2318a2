#include "fuzz/harness.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/console.h"
#include "host/host.h"
#include "host/scripted_console.h"
#include "machine/memory.h"
#include "shell/init.h"
#include "media/tape.h"
#include "shell/config.h"
#include "shell/display.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/user_folders.h"
#include "video/vdp.h"
#include "z80/z80.h"

// The fuzz targets are linked with --wrap=exit: every call of exit, the
// program's and libFuzzer's own, comes here first.  Inside `guarded` it
// jumps back out of the code under test; elsewhere it is the real exit.
// The frames jumped over are the program's option, configuration and
// start-up code, which hold no objects that need destroying at that point.
extern "C" [[noreturn]] void __real_exit(int status);

namespace {

std::jmp_buf exitJump;
bool exitArmed;
int exitStatus;

}  // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (exitArmed) {
        exitArmed = false;
        exitStatus = status;
        std::longjmp(exitJump, 1);
    }
    __real_exit(status);
}

namespace fuzz {

int guarded(void (*body)(void* context), void* context) {
    exitStatus = -1;
    if (setjmp(exitJump) == 0) {
        exitArmed = true;
        body(context);
    }
    exitArmed = false;
    return exitStatus;
}

namespace {

// Removes every file in the current folder (not folders).
void clearScratchFolder() {
    DIR* d = opendir(".");
    if (!d) return;
    while (const dirent* e = readdir(d))
        if (e->d_type != DT_DIR) unlink(e->d_name);
    closedir(d);
}

// A fresh empty folder under $TMPDIR (or /tmp) becomes the current folder.
void enterScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/svi-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("svi fuzz: scratch folder");
        std::abort();
    }
    // Neither the svi.cfg nor the ROM of whoever runs the fuzzer.
    setenv("XDG_DATA_HOME", kTestXdgDataHome, 1);
    setenv("XDG_CONFIG_HOME", kTestXdgConfigHome, 1);
    // The folder goes when the fuzzer ends (normally or on a finding).
    static std::string folder = pattern;
    std::atexit([] {
        clearScratchFolder();
        rmdir(folder.c_str());
    });
}



// A quiet console for the code under test; a fresh one per input.
void quietConsole() {
    static std::unique_ptr<ScriptedConsole> current;
    setConsole(nullptr);
    current = std::make_unique<ScriptedConsole>();
    setConsole(current.get());
}

// The program's settings, the configuration table and the tape back to
// their state at the start of a run.
void resetProgramState() {
    resetSettings();
    noCfgs = 0;
    ejectTape();
    setTapePath("");
    tapeLen = tapePos = tapeStatus = cts = 0;
}

}  // namespace

void beginInput() {
    resetProgramState();
    quietConsole();
    clearScratchFolder();
}

void startMachine() {
    static std::vector<uint8_t> rom;
    if (rom.empty()) {
        FILE* f = std::fopen(SVI_ROM_DIR "/spine.rom", "rb");
        rom.assign(kBankSize, 0xFF);
        if (f) {
            if (std::fread(rom.data(), 1, rom.size(), f) != rom.size()) rom.assign(kBankSize, 0xFF);
            std::fclose(f);
        }
        patchROM(rom.data());
    }
    setupBanks();
    resetSVI();
    std::memcpy(Bank01, rom.data(), kBankSize);
}

void startHeadlessHost() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!hostInit()) {
        std::fprintf(stderr, "svi fuzz: %s\n", hostError());
        std::abort();
    }
}

bool runTwoFrames() {
    const int first = frames;   // 0, unless the input set the frame count
    runFrames = first + 2;
    setEmuMode(1);
    emZ80();
    setEmuMode(0);
    hostStopTimers();
    return quit != 0 && frames <= first + 2;
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

bool readFile(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "svi fuzz: oracle failed: %s\n", what);
    std::abort();
}

uint32_t Reader::number(int bytes) {
    uint32_t value = 0;
    for (int k = 0; k < bytes; ++k) value |= static_cast<uint32_t>(byte()) << (8 * k);
    return value;
}

std::vector<uint8_t> Reader::take(size_t n) {
    if (n > left()) n = left();
    std::vector<uint8_t> out(p_, p_ + n);
    p_ += n;
    return out;
}

void stretch(const std::vector<uint8_t>& pattern, size_t length, std::vector<uint8_t>& out) {
    out.assign(length, 0);
    if (pattern.empty() || length == 0) return;
    size_t filled = std::min(pattern.size(), length);
    std::memcpy(out.data(), pattern.data(), filled);
    for (; filled < length; filled *= 2)  // doubling copies keep the period
        std::memcpy(out.data() + filled, out.data(), std::min(filled, length - filled));
}

std::vector<uint8_t> stretch(const std::vector<uint8_t>& pattern, size_t length) {
    std::vector<uint8_t> out;
    stretch(pattern, length, out);
    return out;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    fuzz::setUp();
    return 0;
}
