#include "host/doubles.h"

#include <cstdint>

#include "machine/keyboard.h"
#include "shell/frame.h"

std::atomic<int> syncCalls;
std::atomic<int> fpsCalls;

uint8_t hostKeys[128];
void syncHandler() { ++syncCalls; }
void fpsHandler() { ++fpsCalls; }
