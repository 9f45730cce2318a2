#include "host/doubles.h"

#include <cstdint>

#include "host/host.h"
#include "machine/keyboard.h"
#include "shell/frame.h"

std::atomic<int> syncCalls;
std::atomic<int> fpsCalls;

void syncHandler() { ++syncCalls; }
void fpsHandler() { ++fpsCalls; }

namespace {
void keyToKeyboard(int key, bool down) { down ? keyDown(key) : keyUp(key); }

// The host's timers call these two, as they call the frame handler's, and
// its key events go straight to the SVI keyboard's door.
const bool handlersSet = (hostSetTimerHandlers(syncHandler, fpsHandler),
                          hostSetKeyHandlers(keyToKeyboard, releaseAllKeys), true);
}  // namespace
