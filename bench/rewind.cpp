// Rewind: the memory a minute of the machine's past takes, and what keeping
// it costs.  Each program runs 3,000 frames (one emulated minute) under the
// real frame handler (SDL's dummy drivers, unthrottled, no sound): first
// with -rewind 60 and a state kept every kRewindEvery frames, as at normal
// speed, for the bytes the history holds after the minute (the differences
// between the states, the newest state whole and the frames' inputs) and
// the memory it was given; then unthrottled as svi runs it with -rewind 60
// and with -rewind 0, for the frames per host second with rewind on and off.
//
//   build/bench/rewind
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/rewind.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 60 * kRewindFramesPerSecond;

struct Result {
    double framesPerSecond;
    size_t held, memory;
    int reach;
};

Result run(const char* rom, int seconds, int gapMs) {
    rewindGapMs = gapMs;
    resetSettings();
    resetInputLog();
    std::snprintf(ROMName, sizeof ROMName, "%s/%s.rom", SVI_ROM_DIR, rom);
    snd = 0;
    speed = 0;
    rewindSeconds = static_cast<int16_t>(seconds);
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    init();
    setEmuMode(1);
    startReplay();
    startRecording();
    startRewind();
    const auto start = std::chrono::steady_clock::now();
    runFrames = kFrames;
    quit = 0;
    emZ80();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Result r{kFrames / took, rewindBytesHeld(), rewindMemory(), rewindReach()};
    setEmuMode(0);
    trashEmu();
    if (out) std::freopen("/dev/tty", "w", stdout);
    return r;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!hostInit()) {
        std::fprintf(stderr, "%s\n", hostError());
        return 1;
    }
    struct Program {
        const char* name;
        const char* rom;
    } programs[] = {{"demo", "demo"}, {"busy program", "busy"}};
    std::fprintf(stderr, "%-14s %14s %14s %10s %14s %14s\n", "one minute of", "history held", "memory given",
                 "reach (s)", "fps rewind on", "fps rewind off");
    for (const Program& p : programs) {
        const Result kept = run(p.rom, 60, 0);
        const Result on = run(p.rom, 60, 2);
        const Result off = run(p.rom, 0, 2);
        std::fprintf(stderr, "%-14s %11.1f MB %11.1f MB %10.1f %14.0f %14.0f (%+.1f %%)\n", p.name,
                     kept.held / 1048576.0, kept.memory / 1048576.0, kept.reach / double(kRewindFramesPerSecond),
                     on.framesPerSecond, off.framesPerSecond,
                     100.0 * (on.framesPerSecond - off.framesPerSecond) / off.framesPerSecond);
    }
    hostShutdown();
    return 0;
}
