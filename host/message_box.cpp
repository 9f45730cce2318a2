// The message box of a start that failed: alone in its file, so that a test
// program may put its own hostShowError in its place and see the text.
#include <SDL.h>

#include "host/host.h"
#include "host/sdl_host.h"

bool hostShowError(const char* title, const char* text) {
    // A driver that shows nothing (dummy, offscreen) has no screen to put
    // the box on, and SDL's fallback would open one on any X display there
    // is and wait for a click there.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || screenlessVideo()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
}
