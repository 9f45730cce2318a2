// What every SDL part of the host reaches, and which reaches none of them:
// the reason of the last failure, the signals that end the run and the
// window's close, and which video driver SDL took.  It lies at the bottom
// of the host, below the font, the window, the events and the rest.
#include "host/sdl_host.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "host/host.h"

bool quitEvent;
volatile std::sig_atomic_t interrupted;
char errorText[512];

namespace {

// The signals that end the run as F12 does, the tape and disks saved:
// Ctrl+C, Ctrl+\, a kill, and the hang-up of a terminal that is closed.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction savedActions[std::size(kEndSignals)];  // their actions before catchInterrupt(true)
bool catching;                            // catchInterrupt is on

// Only the flag: the frame handler reads it where it reads F12.
void onInterrupt(int) { interrupted = 1; }

}  // namespace

void setHostError(const char* what) {
    const char* why = SDL_GetError();
    std::snprintf(errorText, sizeof errorText, *why ? "%s: %s" : "%s", what, why);
    SDL_ClearError();
}

const char* hostError() { return errorText; }
const char* hostName() { return "SDL2"; }

void catchInterrupt(bool on) {
    if (on == catching) return;
    catching = on;
    if (on) {
        interrupted = 0;
        struct sigaction act = {};
        act.sa_handler = onInterrupt;
        sigemptyset(&act.sa_mask);
        for (size_t i = 0; i < std::size(kEndSignals); ++i) {
            // The second Ctrl+C (or Ctrl+\, or kill) ends the program at
            // once.  A closed terminal hangs up more than once (the kernel
            // tells the foreground job, the shell tells its jobs), and
            // nobody hangs up twice on purpose, so SIGHUP only ever saves.
            act.sa_flags = kEndSignals[i] == SIGHUP ? 0 : SA_RESETHAND;
            sigaction(kEndSignals[i], &act, &savedActions[i]);
        }
    } else {
        // After the window svi only saves the media and ends: a hang-up
        // then is ignored, so that it cannot cut the saves short.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (size_t i = 0; i < std::size(kEndSignals); ++i)
            sigaction(kEndSignals[i], kEndSignals[i] == SIGHUP ? &ignore : &savedActions[i], nullptr);
    }
}

bool hostQuitRequested() { return quitEvent || interrupted; }

bool screenlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}
