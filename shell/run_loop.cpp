/*
 * Runs the core from stop to stop: after the monitor the same frame goes on, and quit ends the
 * loop.
 */
#include "shell/run_loop.h"

#include "shell/frame.h"
#include "z80/z80.h"

bool runFrame() {
    for (;;) {
        switch (runZ80()) {
            case Z80Stop::Frame: interrupt(); return true;
            case Z80Stop::Monitor: enterMonitor(); break;
            case Z80Stop::Quit: return false;
        }
    }
}

int emZ80() {
    while (runFrame()) {
    }
    // A quit of 255 comes back as -1.
    return static_cast<int8_t>(quit & 0xFF);
}
