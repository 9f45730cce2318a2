// Throughput of the Z80 core: roms/bench_mix.asm (memory loops, ALU,
// calls and returns, block moves, index-register code) executed through
// EmInstr, the dispatch path of the run loop, with the run loop's frame
// budget bookkeeping.  The frame handler is left out: it is the rest of the
// emulator, measured by the whole-program benchmark.
//
// Prints the machine cycles executed per host second and the ratio to the
// real machine (16550 cycles per frame, 50 frames per second).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/memory.h"
#include "shell/settings.h"
#include "z80/z80.h"

namespace {

constexpr double kRealCyclesPerSecond = 16550.0 * 50.0;  // 827,500

bool loadRom(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = std::fread(Bank01, 1, kBankSize, f);
    std::fclose(f);
    return n == static_cast<size_t>(kBankSize);
}

// Runs `frames` frames' worth of machine cycles; returns the instructions.
long runForFrames(int frames) {
    long instructions = 0;
    for (int done = 0; done < frames;) {
        EmInstr();
        ++instructions;
        if (Z80_vars.cycles >= ifreq) {
            Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles - ifreq);
            ++done;
        }
    }
    return instructions;
}

}  // namespace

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
    setBank(0xDF);
    resetZ80();
    runForFrames(50);  // warm up

    const int frames = seconds * 50;
    auto start = std::chrono::steady_clock::now();
    long instructions = runForFrames(frames);
    double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    double cycles = double(frames) * ifreq;
    double rate = cycles / host;
    std::printf("z80_core: %d emulated seconds (%.0f machine cycles, %ld instructions) in %.3f s\n",
                seconds, cycles, instructions, host);
    std::printf("z80_core: %.1f million machine cycles/s, %.1f million instructions/s\n", rate / 1e6,
                instructions / host / 1e6);
    std::printf("z80_core: %.0f times real time\n", rate / kRealCyclesPerSecond);
    return trace ? 1 : 0;  // an undefined opcode would mean the program went astray
}
