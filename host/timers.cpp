// The two periodic callbacks of the frame handler on SDL's timer thread:
// the frame-rate tick and the once-a-second speed meter.
//
// An SDL timer returns its next interval in whole milliseconds and starts
// counting it only when the callback has run, so a plain fixed interval
// drifts late.  Each timer here keeps the performance-counter time at which
// it is due next and asks for the time left until then: the period is
// exact on average, whatever the lateness of one call.
#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "host/host.h"

namespace {

struct Periodic {
    void (*handler)();             // what runs each period
    std::atomic<uint64_t> period;  // the period in performance-counter ticks
    std::atomic<uint64_t> due;     // performance counter at which the next call is due
    SDL_TimerID id;                // the SDL timer, 0 when stopped
    SDL_sem* ran;                  // posted after each call, for hostWaitTick; null: none
};

Periodic tick{nullptr, {0}, {0}, 0, nullptr};
Periodic meter{nullptr, {0}, {0}, 0, nullptr};

Uint32 onTimer(Uint32, void* param) {
    Periodic& p = *static_cast<Periodic*>(param);
    p.handler();
    if (p.ran) SDL_SemPost(p.ran);
    const uint64_t freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    uint64_t due = p.due + p.period;
    // Far behind (the process was stopped, the machine slept): start afresh
    // instead of firing a burst of calls to catch up.
    if (now > due + freq / 5) due = now + p.period;
    p.due = due;
    uint64_t left = due > now ? due - now : 0;
    auto ms = static_cast<Uint32>((left * 1000 + freq / 2) / freq);
    return ms ? ms : 1;
}

void start(Periodic& p, int ms) {
    p.period = SDL_GetPerformanceFrequency() * static_cast<uint64_t>(ms) / 1000;
    p.due = SDL_GetPerformanceCounter() + p.period;
    p.id = SDL_AddTimer(static_cast<Uint32>(ms), onTimer, &p);
}

void stop(Periodic& p) {
    if (p.id) SDL_RemoveTimer(p.id);
    p.id = 0;
}

}  // namespace

void hostSetTimerHandlers(void (*onTick)(), void (*onSecond)()) {
    hostStopTimers();
    tick.handler = onTick;
    meter.handler = onSecond;
}

void hostStartTimers(int syncMs, bool wantFps) {
    hostStopTimers();
    if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return;
    if (!tick.ran) tick.ran = SDL_CreateSemaphore(0);
    while (tick.ran && SDL_SemTryWait(tick.ran) == 0) {}   // no call of an older tick counts
    if (syncMs > 0 && tick.handler) start(tick, syncMs);
    if (wantFps && meter.handler) start(meter, 1000);
}

void hostStopTimers() {
    stop(tick);
    stop(meter);
}

// The tick's handler runs on the timer thread and posts `ran` after it: the
// caller, which found the handler's flag not set yet, sleeps until then.  A
// post it did not wait for (the flag was set already) only makes a later
// wait return at once, and the caller looks at the flag again.  Without a
// running tick, or if the tick is late, a wait ends after kTickWaitMs
// anyway, events pumped.
uint64_t hostMilliseconds() { return SDL_GetTicks64(); }

void hostWaitTick() {
    constexpr Uint32 kTickWaitMs = 25;
    if (tick.id && tick.ran) SDL_SemWaitTimeout(tick.ran, kTickWaitMs);
    else SDL_Delay(1);
    hostPumpEvents();
}
