/*
 * Alternates between the core and the handler for its stop, until quit.
 */
#include "shell/run_loop.h"

#include "shell/frame.h"
#include "z80/z80.h"

int emZ80() {
    for (;;) {
        switch (runZ80()) {
            case Z80Stop::Frame: interrupt(); break;
            case Z80Stop::Monitor: enterMonitor(); break;
            // A quit of 0x1FF returns -1.
            case Z80Stop::Quit: return static_cast<int8_t>(quit & 0xFF);
        }
    }
}
