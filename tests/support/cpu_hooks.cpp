/*
 * Stands in for the core's outside calls with functions that first note the call in the globals of
 * namespace hooks and then run the matching callback, so a callback already finds its own call
 * counted or logged. The globals outlive a single test, so reset() has to run before each one. It
 * leaves the run flags alone; resetSettings() sets those.
 */
#include "support/cpu_hooks.h"

#include "shell/frame.h"
#include "shell/settings.h"
#include "z80/bus.h"
#include "z80/z80.h"

namespace hooks {

std::vector<PortEvent> ports;
std::deque<int> inputs;
int interruptCalls, debugCalls;
std::function<void()> onInterrupt, onDebug;
std::function<void(const PortEvent&)> onPort;
// Zero until reset() runs, and with zero the very first interrupt() would set quit.
int frameLimit;
bool stoppedByLimit;
int tapeFindProgResult, tapeReadResult, tapeWriteResult, tapeCycles;
std::vector<int> tapeWrites;
int tapeFindProgCalls, tapeReadCalls;
std::function<void()> onTape;

void reset() {
    ports.clear();
    inputs.clear();
    interruptCalls = debugCalls = 0;
    onInterrupt = onDebug = nullptr;
    onPort = nullptr;
    frameLimit = 10000;
    stoppedByLimit = false;
    tapeFindProgResult = tapeReadResult = tapeWriteResult = 0x100;
    tapeCycles = 0;
    tapeWrites.clear();
    tapeFindProgCalls = tapeReadCalls = 0;
    onTape = nullptr;
}

namespace {
int tapeCall(int result) {
    // The sum wraps at 16 bits, and it is stored before onTape runs, so the callback sees the
    // cycles already added.
    Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles + tapeCycles);
    if (onTape) onTape();
    return result;
}
}  // namespace

}  // namespace hooks

uint8_t intrq;

void resetSettings() {
    quit = 0;
    trace = 0;
    brkAddr = -1;
    intrq = 0;
}

void interrupt() {
    ++hooks::interruptCalls;
    if (hooks::onInterrupt) hooks::onInterrupt();
    // Tested after the callback: a run whose callback sets quit in exactly this call is still
    // marked as stopped by the limit.
    if (hooks::interruptCalls >= hooks::frameLimit) {
        hooks::stoppedByLimit = true;
        quit = 1;
    }
}

void enterMonitor() {
    ++hooks::debugCalls;
    if (hooks::onDebug) hooks::onDebug();
}

void doOut(uint8_t port, uint8_t value) {
    hooks::PortEvent e{true, port, value};
    hooks::ports.push_back(e);
    if (hooks::onPort) hooks::onPort(e);
}

int doIn(uint8_t port) {
    int v = 0xFF;
    if (!hooks::inputs.empty()) {
        v = hooks::inputs.front();
        hooks::inputs.pop_front();
    }
    hooks::PortEvent e{false, port, static_cast<uint8_t>(v)};
    hooks::ports.push_back(e);
    if (hooks::onPort) hooks::onPort(e);
    return v;
}

int tapeFindProg() {
    ++hooks::tapeFindProgCalls;
    return hooks::tapeCall(hooks::tapeFindProgResult);
}
int tapeRead() {
    ++hooks::tapeReadCalls;
    return hooks::tapeCall(hooks::tapeReadResult);
}
int tapeWrite(int byte) {
    hooks::tapeWrites.push_back(byte);
    return hooks::tapeCall(hooks::tapeWriteResult);
}
