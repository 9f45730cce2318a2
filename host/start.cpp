// SDL's start and end: its services, the check for a display, the text
// font; and at the end everything the host opened, closed.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "host/font.h"
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// Without X11 or Wayland SDL falls back on its offscreen driver, and the
// window would be drawn where nobody sees it.  A driver named in
// SDL_VIDEODRIVER is the user's choice (the tests' dummy driver).
bool displayMissing() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((chosen && *chosen) || !screenlessVideo()) return false;
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string why = "Cannot open a display: ";
    why += x && *x ? std::string("the X display ") + x + " does not open" : "DISPLAY names no X display";
    why += wayland && *wayland ? std::string(", the Wayland display ") + wayland + " does not open"
                               : ", WAYLAND_DISPLAY names no Wayland display";
    why += "; svi's window needs one (SDL_VIDEODRIVER=dummy runs svi without a window)";
    std::snprintf(errorText, sizeof errorText, "%s", why.c_str());
    return true;
}

}  // namespace

bool hostInit() {
    errorText[0] = 0;
    quitEvent = false;
    interrupted = 0;
    // Ctrl+C, SIGTERM and the others keep their usual meaning until the
    // window opens.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        setHostError("Cannot start SDL");
        return false;
    }
    if (displayMissing()) {
        SDL_Quit();
        return false;
    }
    SDL_StopTextInput();
    if (TTF_Init() != 0) {
        setHostError("Cannot start SDL_ttf");
        SDL_Quit();
        return false;
    }
    if (!findConsoleFont()) {
        TTF_Quit();
        SDL_Quit();
        return false;
    }
    return true;
}

void hostShutdown() {
    hostStopTimers();
    hostStopPads();
    hostAudioStop();
    hostCloseWindow();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}
