// SDL's start and end, and its events: each one goes to the key table, the
// window or the text console.
#include <SDL.h>
#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "host/font.h"
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

bool quitEvent;                           // the window was closed
volatile std::sig_atomic_t interrupted;   // one of kEndSignals came while the window was open
// The signals that end the run as F12 does, the tape and disks saved:
// Ctrl+C, Ctrl+\, a kill, and the hang-up of a terminal that is closed.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction savedActions[std::size(kEndSignals)];  // their actions before catchInterrupt(true)
bool catching;                            // catchInterrupt is on
char errorText[512];                      // what hostError says
void (*dropHandler)(const char* path);    // the shell's, or nullptr

// Only the flag: the frame handler reads it where it reads F12.
void onInterrupt(int) { interrupted = 1; }

bool pasteWanted;       // a paste was asked for and not taken yet
std::string pasteText;  // its text

bool ctrlShiftV(const SDL_KeyboardEvent& k) {
    return k.keysym.scancode == SDL_SCANCODE_V && (k.keysym.mod & KMOD_CTRL) && (k.keysym.mod & KMOD_SHIFT);
}

void askPaste(bool primary) {
    char* text = nullptr;
    if (primary && SDL_HasPrimarySelectionText()) text = SDL_GetPrimarySelectionText();
    if ((!text || !*text) && SDL_HasClipboardText()) {
        SDL_free(text);
        text = SDL_GetClipboardText();
    }
    pasteText = text ? text : "";
    SDL_free(text);
    pasteWanted = !pasteText.empty();
}

bool altEnter(const SDL_KeyboardEvent& k) {
    return (k.keysym.scancode == SDL_SCANCODE_RETURN || k.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
           (k.keysym.mod & KMOD_ALT);
}

}  // namespace

void setHostError(const char* what) {
    const char* why = SDL_GetError();
    std::snprintf(errorText, sizeof errorText, *why ? "%s: %s" : "%s", what, why);
    SDL_ClearError();
}

const char* hostError() { return errorText; }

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

bool screenlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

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

void hostSetDropHandler(void (*onDrop)(const char* path)) { dropHandler = onDrop; }

void dispatchEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quitEvent = true; break;
    case SDL_DROPFILE:
        if (dropHandler && e.drop.file) dropHandler(e.drop.file);
        SDL_free(e.drop.file);
        break;
    case SDL_DROPTEXT: SDL_free(e.drop.file); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padEvent(e); break;
    case SDL_WINDOWEVENT: windowEvent(e.window); break;
    case SDL_KEYDOWN:
        // Alt+Enter belongs to the window; neither the SVI nor the console
        // sees that Enter.
        if (altEnter(e.key)) {
            if (!e.key.repeat) toggleFullScreen();
            break;
        }
        // Ctrl+Shift+V pastes; the SVI sees no V.
        if (!textLayerShown() && ctrlShiftV(e.key)) {
            if (!e.key.repeat) askPaste(false);
            break;
        }
        keyEvent(e.key);
        if (textLayerShown()) consoleKeyEvent(e.key);
        break;
    case SDL_KEYUP: keyEvent(e.key); break;
    case SDL_MOUSEBUTTONDOWN:
        if (!textLayerShown() && e.button.button == SDL_BUTTON_MIDDLE) askPaste(true);
        break;
    case SDL_TEXTINPUT:
        if (textLayerShown()) consoleTextEvent(e.text);
        break;
    default: break;
    }
}

void hostPumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) dispatchEvent(e);
    redrawPictureWhenDue();
}

void hostTakeEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    static Uint64 fetched;   // SDL ticks of the last fetch from the system
    const Uint64 now = SDL_GetTicks64();
    if (now != fetched) {
        fetched = now;
        SDL_PumpEvents();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) dispatchEvent(e);
    redrawPictureWhenDue();
}

void hostWaitSlice() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Delay(1);
        return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 1)) dispatchEvent(e);
    hostPumpEvents();
}

bool hostQuitRequested() { return quitEvent || interrupted; }

const char* hostTakePaste() {
    if (!pasteWanted) return nullptr;
    pasteWanted = false;
    return pasteText.c_str();
}
