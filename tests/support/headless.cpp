// SDL's dummy video and audio drivers for every test program, unless
// the environment names others (as the Xvfb and disk-audio tests do).  Set
// before main, so before any test starts SDL.  The user's folders are
// always the tests' own (support/user_folders.h).
#include <cstdlib>

#include "support/user_folders.h"

namespace {

const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_DATA_HOME", kTestXdgDataHome, 1);
    setenv("XDG_CONFIG_HOME", kTestXdgConfigHome, 1);
    return true;
}();

}  // namespace
