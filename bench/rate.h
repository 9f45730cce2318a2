// Calls per host second of a drawing routine: it runs in batches until half
// a second has passed.
#pragma once

#include <chrono>

inline double callsPerSecond(void (*draw)(), int batch) {
    using Clock = std::chrono::steady_clock;
    long calls = 0;
    auto start = Clock::now();
    double seconds = 0;
    do {
        for (int i = 0; i < batch; ++i) draw();
        calls += batch;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.5);
    return calls / seconds;
}
