// SDL's dummy video and audio drivers for every test program, unless
// the environment names others (as the Xvfb and disk-audio tests do).  Set
// before main, so before any test starts SDL.
#include <cstdlib>

namespace {

const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
