// SDL's events: each one goes to the key table, the window or the text
// console; and the text console's waits for them.
#include <SDL.h>

#include <string>

#include "host/host.h"
#include "host/sdl_host.h"
#include "host/window_console.h"

namespace {

void (*dropHandler)(const char* path);    // the shell's, or nullptr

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

const char* hostTakePaste() {
    if (!pasteWanted) return nullptr;
    pasteWanted = false;
    return pasteText.c_str();
}

// The text console waits in the window: a key typed, or the window gone.
int WindowConsole::nextKey() {
    for (;;) {
        if (count_) {
            int key = queue_[head_];
            head_ = (head_ + 1) % kQueueSize;
            --count_;
            return key;
        }
        if (!hostWindow() || hostQuitRequested()) return -1;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50)) dispatchEvent(e);
    }
}

void WindowConsole::dropKeys() {
    hostPumpEvents();
    head_ = count_ = 0;
}

void WindowConsole::show(bool waiting) {
    cursorShown_ = waiting;
    if (textLayerShown()) redrawWindow();
}
