// Minimal host: no window, no sound, timers driven by the caller.  The SDL2
// window, audio stream and timers are completed in this folder.
#include "host/host.h"

#include <chrono>
#include <thread>

bool hostInit() { return true; }
void hostShutdown() {}
void hostStartTimers(int, bool) {}
bool hostOpenDisplay(int, int) { return true; }
void hostCloseDisplay() {}
void hostPresent(const uint8_t*, int, int, const uint8_t (*)[3]) {}
void hostShowSpeed(const char*) {}
void hostPumpEvents() {}
bool hostQuitRequested() { return false; }
void hostClearKeys() {}
bool hostAudioProbe() { return true; }
bool hostAudioStart(int) { return true; }
void hostAudioStop() {}
bool hostAudioActive() { return false; }
bool hostAudioFree() { return true; }
void hostAudioQueue(const uint8_t*, int) {}
void hostWaitSlice() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
