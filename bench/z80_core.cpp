// Throughput of the Z80 core: roms/bench_mix.asm (memory loops, ALU,
// calls and returns, block moves, index-register code) executed through
// EmInstr, the dispatch path of the run loop, with the run loop's frame
// budget bookkeeping.  The frame handler is left out: it is the rest of the
// emulator, measured by the whole-program benchmark.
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

// Runs `frames` frames' worth of machine cycles; returns the instructions.
long runForFrames(int frames) {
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

}  // namespace

// Runs the program for `seconds` emulated seconds in one mode; returns the
// host seconds taken.
double measure(int mode, const char* name, int seconds) {
    selectCpu(mode);
    setBank(0xDF);
    resetZ80();
    runForFrames(50);  // warm up

    const int frames = seconds * 50;
    auto start = std::chrono::steady_clock::now();
    long instructions = runForFrames(frames);
    double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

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
    bool astray = trace != 0;  // an undefined opcode would mean the program went astray
    double nmos = measure(kCpuNmos, "-cpu 1", seconds);
    std::printf("z80_core: -cpu 1 takes %.0f %% of the time of -cpu 0 for the same emulated time\n",
                100.0 * nmos / own);
    return astray ? 1 : 0;
}
