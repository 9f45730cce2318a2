// Sound generator throughput: frames of 440 samples per host second with
// all three tones, the noise and the envelope running, plus a register
// write per frame as a tune would make.  Prints the rate and its ratio to
// the real machine's 50 frames per second.
//
//   build/bench/psg_synth [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/ay.h"

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (frames <= 0) frames = 200000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-chips") == 0) psgExact = std::atoi(argv[i + 1]) != 0;
    static uint32_t now;
    psgClock = [] { return now; };
    AYInit(22000, kSmpBufSize, smpbuf);
    AYResetChip();
    const int regs[][2] = {{0, 0xAB}, {1, 0x01}, {2, 0x3F}, {3, 0x00}, {4, 0x77}, {5, 0x00},
                           {6, 0x05}, {7, 0x00}, {8, 0x10}, {9, 0x0C}, {10, 0x10},
                           {11, 0x40}, {12, 0x01}, {13, 0x0E}};
    for (auto& r : regs) AYWriteReg(r[0], r[1]);

    unsigned checksum = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        now = static_cast<uint32_t>(f * 997) % kPSGFrameTStates;
        AYWriteReg(2, 0x30 + (f & 0x0F));  // tone B moves a little every frame
        AYUpdate();
        checksum += smpbuf[f % kSmpBufSize] + static_cast<uint16_t>(exactbuf[f % kExactBufSize]);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double perSecond = frames / seconds;
    std::printf("%s", psgExact ? "PSG synthesis, -chips 1 (960 samples at 48,000 Hz a frame besides): " : "PSG synthesis: ");
    std::printf("%d frames of %d samples in %.3f s = %.0f frames/s = %.0f x real time "
                "(50 frames/s)  [checksum %u]\n",
                frames, kSmpBufSize, seconds, perSecond, perSecond / 50.0, checksum);
    return 0;
}
