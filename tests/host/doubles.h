// What the SDL host calls in the rest of the program, as its tests need it:
// the two timer callbacks, which count their calls; key events go to the
// SVI keyboard's door (machine/keyboard.h) itself.
#pragma once

#include <atomic>

extern std::atomic<int> syncCalls;   // calls of syncHandler
extern std::atomic<int> fpsCalls;    // calls of fpsHandler
