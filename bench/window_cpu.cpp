// CPU cost of the real window at normal speed: the busy program
// (roms/busy.asm), whose picture changes in every frame, run as svi runs it
// (the shell's own start-up and run loop, in this process) at -speed 1 for
// 500 frames (10 s) in a window on a virtual X server (Xvfb), which has no
// graphics card.  Prints the process's CPU time over those frames (user +
// system, getrusage(RUSAGE_SELF): every thread of svi, not the X server)
// in percent of one core, how many times the window was redrawn, and how:
// straight into the window, as svi draws without a graphics card, and
// through SDL's renderer, as with one (there OpenGL on Mesa's software
// rasteriser); then the same run with SDL's dummy video driver, which shows
// nothing, for the emulation's own part.  Without Xvfb the window's rows
// are skipped with a message.
//
//   build/bench/window_cpu [FRAMES [svi options...]]
//
// Options go to svi after the benchmark's own (-rom busy -speed 1 -sound
// 0), so they win: "-sound 1" adds the sound on SDL's dummy audio driver,
// "-col80 1 -view 80" shows the 80-column card's screen.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl_host.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "tests/support/xvfb_server.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 500;        // 10 s of the real machine's 50 frames a second
constexpr int kWarmUpFrames = 25;   // before the measure: the window is up and has drawn
constexpr double kRealFramesPerSecond = 50.0;

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The run loop until frame `until`, as svi's main runs it.
void runUntil(int until) {
    runFrames = until;
    quit = 0;
    emZ80();
}

// One run in this process (a child of the benchmark, so that SDL and the
// machine start afresh): svi's start-up with the given options, the
// warm-up frames, then the measured ones.  Prints the row to out (svi's
// own lines go to standard output, which the child sends to /dev/null).
int measure(const char* what, int frames, const std::vector<std::string>& options, FILE* out) {
    if (!hostInit()) {
        std::fprintf(stderr, "%s: %s\n", what, hostError());
        return 1;
    }
    std::vector<std::string> words = {"svi", "-rom", std::string(SVI_ROM_DIR) + "/busy.rom", "-speed", "1",
                                      "-sound", "0"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    parseArg(static_cast<int>(words.size()), argv.data());
    adjustParameters();
    init();
    setEmuMode(1);
    runUntil(kWarmUpFrames);
    const unsigned drawnBefore = windowRedraws();
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    runUntil(kWarmUpFrames + frames);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const unsigned drawn = windowRedraws() - drawnBefore;
    SDL_RendererInfo info{};
    const char* renderer = hostRenderer() && SDL_GetRendererInfo(hostRenderer(), &info) == 0 ? info.name : "none";
    std::fprintf(out, "busy program at -speed 1, %s: %d frames (%.1f emulated s) in %.3f s of wall time using %.3f s "
                "of CPU (user+system) = %.2f %% of one core; the window redrawn %u times, %s (SDL renderer %s)\n",
                what, frames, frames / kRealFramesPerSecond, wall, cpu, wall > 0 ? 100 * cpu / wall : 0.0, drawn,
                windowDrawsDirectly() ? "straight into the window" : "through the renderer", renderer);
    setEmuMode(0);
    hostCloseWindow();
    trashEmu();
    hostShutdown();
    return 0;
}

// The row in a child process with the given video driver (and display);
// throughRenderer: the window draws through its renderer, whatever it is,
// as it did before it drew straight into the window without a graphics card.
bool row(const char* what, const char* driver, const std::string& display, bool throughRenderer, int frames,
         const std::vector<std::string>& options) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        drawThroughRendererAlways(throughRenderer);
        FILE* out = fdopen(dup(STDOUT_FILENO), "w");
        if (!out || !std::freopen("/dev/null", "w", stdout)) _exit(126);
        const int status = measure(what, frames, options, out);
        std::fclose(out);
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: the run did not end normally (status %d)\n", what, status);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kFrames;
    const std::vector<std::string> options(argv + std::min(argc, 2), argv + argc);
    bool ok = true;
    if (!XvfbServer::installed()) {
        std::printf("busy program at -speed 1, in a window on Xvfb: skipped, %s is not installed\n",
                    XvfbServer::kProgram);
    } else {
        XvfbServer server;
        if (!server.start()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        SDL_Delay(200);   // a server that has just said its number may not take connections yet
        ok = row("in a window on Xvfb", "x11", server.display(), false, frames, options);
        ok = row("in a window on Xvfb, through the renderer", "x11", server.display(), true, frames, options) && ok;
    }
    ok = row("SDL's dummy video driver (nothing shown)", "dummy", "", false, frames, options) && ok;
    return ok ? 0 : 1;
}
