// Throughput of the Z80 core: roms/bench_mix.asm (memory loops, ALU,
// calls and returns, block moves, index-register code) executed by runZ80,
// the run loop the program uses, with every check it makes between two
// instructions.  The frame handler is left out (each frame stop goes
// straight back into the loop): it is the rest of the emulator, measured
// by the whole-program benchmark.
//
// One row per processor mode: -cpu 0 counts this core's machine cycles
// (16550 a frame), -cpu 1 the published chip's T-states (71590 a frame).
// Each row prints the cycles executed per host second and the ratio to the
// real machine (50 frames per second), and the last line how long mode 1
// takes for the same emulated time as mode 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/memory.h"
#include "shell/settings.h"
#include "z80/z80.h"

namespace {


bool loadRom(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = std::fread(Bank01, 1, kBankSize, f);
    std::fclose(f);
    return n == static_cast<size_t>(kBankSize);
}

// Counts the instructions of `frames` frames, stepping them one at a time
// with the frame bookkeeping of the run loop (the program takes no
// interrupt, so nothing else happens between two of them).
long countInstructions(int frames) {
    const uint32_t budget = frameBudget();
    long instructions = 0;
    for (int done = 0; done < frames;) {
        EmInstr();
        ++instructions;
        if (Z80_vars.cycles >= budget) {
            Z80_vars.cycles -= budget;
            ++done;
        }
    }
    return instructions;
}

// Runs `frames` frames through the run loop; false if it stopped for
// anything but a frame (an undefined opcode: the program went astray).
bool runThroughFrames(int frames) {
    for (int done = 0; done < frames; ++done)
        if (runZ80() != Z80Stop::Frame) return false;
    return true;
}

void start() {
    setBank(0xDF);
    resetZ80();
}

}  // namespace

// Runs the program for `seconds` emulated seconds in one mode; returns the
// host seconds taken, or a negative number when the program went astray.
double measure(int mode, const char* name, int seconds) {
    constexpr int kWarmUp = 50;  // frames
    const int frames = seconds * 50;
    selectCpu(mode);
    start();
    countInstructions(kWarmUp);
    const long instructions = countInstructions(frames);

    start();
    if (!runThroughFrames(kWarmUp)) return -1;
    auto begin = std::chrono::steady_clock::now();
    if (!runThroughFrames(frames)) return -1;
    double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    double cycles = double(frames) * frameBudget();
    double rate = cycles / host;
    std::printf("z80_core %s: %d emulated seconds (%.0f %s, %ld instructions) in %.3f s\n", name, seconds,
                cycles, mode == kCpuNmos ? "T-states" : "machine cycles", instructions, host);
    std::printf("z80_core %s: %.1f million %s/s, %.1f million instructions/s, %.0f times real time\n", name,
                rate / 1e6, mode == kCpuNmos ? "T-states" : "machine cycles", instructions / host / 1e6,
                rate / (50.0 * frameBudget()));
    return host;
}

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;  // emulated seconds
    const std::string rom = std::string(SVI_ROM_DIR) + "/bench_mix.rom";
    resetSettings();
    setupBanks();
    std::memset(EmptyBank, 0xFF, kPageSize);
    if (!loadRom(rom)) {
        std::fprintf(stderr, "z80_core: cannot read %s\n", rom.c_str());
        return 1;
    }
    double own = measure(kCpuOwn, "-cpu 0", seconds);
    double nmos = own < 0 ? -1 : measure(kCpuNmos, "-cpu 1", seconds);
    if (nmos < 0) {
        std::fprintf(stderr, "z80_core: the program went astray (an undefined opcode)\n");
        return 1;
    }
    std::printf("z80_core: -cpu 1 takes %.0f %% of the time of -cpu 0 for the same emulated time\n",
                100.0 * nmos / own);
    return 0;
}
