// Full machine states: the time to capture one and to restore it, and its
// size, for a plain SVI-328 and for the largest machine a state holds (every
// RAM bank, the 80-column card, the disk card with a double-sided disk in
// each drive and a full 512 KB tape), each after a second of the busy
// program (roms/busy.asm) on the real core.  A rewind that keeps a state
// every few frames pays the capture that often.
//
//   build/bench/state [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/machine.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "video/col80.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

using Clock = std::chrono::steady_clock;

bool loadRom(const char* name) {
    std::string path = std::string(SVI_ROM_DIR) + "/" + name + ".rom";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fread(Bank01, 1, kBankSize, f) == static_cast<size_t>(kBankSize);
    std::fclose(f);
    return ok;
}

// A second of the program: the core's frames with the frame's end, no host.
void runSecond() {
    for (int frame = 0; frame < 50;) {
        if (runZ80() != Z80Stop::Frame) continue;
        diskCardFrame();
        vdpFrameEnd();
        if (col80Card) col80FieldEnd();
        ++frame;
    }
}

double microseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

// The middle of the times of `repeats` runs of f.
template <class F>
double median(int repeats, F f) {
    std::vector<double> times;
    for (int k = 0; k < repeats; ++k) {
        const auto start = Clock::now();
        f();
        times.push_back(microseconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(const char* what, int repeats) {
    runSecond();
    std::vector<uint8_t> state;
    captureState(state);   // the buffer's storage, once
    const double capture = median(repeats, [&] { captureState(state); });
    std::string why;
    bool restored = true;
    const double restore = median(repeats, [&] { restored = restoreState(state.data(), state.size(), why) && restored; });
    if (!restored) {
        std::printf("%s: the state was refused: %s\n", what, why.c_str());
        std::exit(1);
    }
    std::printf("%-58s %9zu bytes   capture %8.1f us   restore %8.1f us\n", what, state.size(), capture, restore);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 200;
    resetSettings();
    setupBanks();
    resetSVI();
    if (!loadRom("busy")) {
        std::printf("state: cannot read %s/busy.rom\n", SVI_ROM_DIR);
        return 1;
    }
    patchROM(Bank01);
    measure("SVI-328, 64k RAM, no media", repeats);

    for (int16_t bank : {22, 31, 32}) {
        int k = 0;
        while (ram64[k]) ++k;
        ram64[k] = bank;
    }
    setupBanks();
    col80Card = 1;
    fdcCard = true;
    resetSVI();
    // The disks are taken from bytes under names nothing is saved to.
    static uint8_t disk[kDiskSizeDS];
    for (size_t i = 0; i < sizeof disk; ++i) disk[i] = static_cast<uint8_t>(i * 7);
    for (int n = 0; n < kDiskDrives; ++n) {
        loadDisk(n, n ? "/nonexistent/B.DSK" : "/nonexistent/A.DSK", disk, sizeof disk);
        diskDrive[n].changed = false;
    }
    tapeStatus = 1;
    tapeLen = kTapeSize;
    measure("160k RAM, 80 columns, two 346,112-byte disks, 512 KB tape", repeats);
    for (int n = 0; n < kDiskDrives; ++n) discardDisk(n);
    return 0;
}
