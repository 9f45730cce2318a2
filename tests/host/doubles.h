// What the SDL host calls in the rest of the program, as its tests need it:
// the key-state table, and the two timer callbacks, which count their calls.
#pragma once

#include <atomic>

extern std::atomic<int> syncCalls;   // calls of syncHandler
extern std::atomic<int> fpsCalls;    // calls of fpsHandler
