// Test doubles of everything the Z80 core reaches outside itself
// (z80/bus.h): the port dispatchers, the tape traps and the interrupt
// line; and of the frame handler and the monitor, which the shell's run
// loop (shell/run_loop.cpp) calls.  A test links these and that loop
// instead of the rest of shell/, debugger/, machine/ports, media/ and
// video/, so the core runs with nothing but memory behind it.
// resetSettings() stands in for the shell's: it puts the run flags the
// core reads back to their start values.
//
// Every call is counted or logged; callbacks let a test act from inside a
// call (set quit, change registers, check the register block) the way the
// real clients do.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace hooks {

struct PortEvent {
    bool out;       // true for doOut, false for doIn
    uint8_t port;   // port number passed
    uint8_t value;  // byte written, or the low byte returned
    bool operator==(const PortEvent&) const = default;
};

extern std::vector<PortEvent> ports;  // every doIn / doOut, in order
extern std::deque<int> inputs;        // values doIn returns in turn; 0xFF once empty
extern int interruptCalls;            // calls of interrupt()
extern int debugCalls;                // calls of the monitor (enterMonitor())
extern std::function<void()> onInterrupt;     // run inside interrupt(), if set
extern std::function<void()> onDebug;         // run inside the monitor's call, if set
extern std::function<void(const PortEvent&)> onPort;  // run inside doIn / doOut

// A run that should have ended by itself but is still going after this many
// frames is stopped (quit set) and marked, so a broken core fails a test
// instead of hanging it.
extern int frameLimit;     // default 10000 frames
extern bool stoppedByLimit;

// The tape traps: what each returns (default: failure, 0x100) and the
// cycles it adds to the register block, as the real tape functions do.
extern int tapeFindProgResult, tapeReadResult, tapeWriteResult;
extern int tapeCycles;
extern std::vector<int> tapeWrites;   // bytes passed to tapeWrite
extern int tapeFindProgCalls, tapeReadCalls;
extern std::function<void()> onTape;  // run inside every tape function

void reset();  // everything above back to its initial value

}  // namespace hooks
