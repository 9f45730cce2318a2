// The register block, its stored form and the run to the next stop.
#include "z80/z80.h"

#include "machine/le_bytes.h"
#include "z80/bus.h"
#include "z80/cpu.h"

Z80Regs Z80_vars;
int16_t quit;
int16_t trace;
int brkAddr = -1;

void resetZ80() { Z80_vars = Z80Regs{}; }

// ---- Stored form ---------------------------------------------------------------

namespace {

// Offsets of the 33-byte block (little-endian words).
constexpr int kOffCycles = 0, kOffImode = 2, kOffA = 6, kOffF = 7, kOffBC = 8, kOffDE = 10,
              kOffHL = 12, kOffIX = 14, kOffIY = 16, kOffPC = 18, kOffSP = 20, kOffAltFA = 22,
              kOffAltBC = 24, kOffAltDE = 26, kOffAltHL = 28, kOffI = 30, kOffR = 31, kOffIFF = 32;
static_assert(kOffIFF + 1 == kZ80VarsSize, "the stored register block is 33 bytes");
static_assert(kOffImode + 4 == kOffA && kOffAltHL + 2 == kOffI, "fields follow each other");


}  // namespace

void getZ80regs(uint8_t* b) {
    const Z80Regs& r = Z80_vars;
    putLE16(b + kOffCycles, r.cycles);
    putLE32(b + kOffImode, r.imode);
    b[kOffA] = r.rA;
    b[kOffF] = r.rF;
    putLE16(b + kOffBC, r.rBC);
    putLE16(b + kOffDE, r.rDE);
    putLE16(b + kOffHL, r.rHL);
    putLE16(b + kOffIX, r.rIX);
    putLE16(b + kOffIY, r.rIY);
    putLE16(b + kOffPC, r.rPC);
    putLE16(b + kOffSP, r.rSP);
    putLE16(b + kOffAltFA, r.rsFA);
    putLE16(b + kOffAltBC, r.rsBC);
    putLE16(b + kOffAltDE, r.rsDE);
    putLE16(b + kOffAltHL, r.rsHL);
    b[kOffI] = r.rI;
    b[kOffR] = r.rR;
    b[kOffIFF] = r.rIFF;
}

void setZ80regs(const uint8_t* b) {
    Z80Regs& r = Z80_vars;
    r.cycles = getLE16(b + kOffCycles);
    r.imode = getLE32(b + kOffImode);
    r.rA = b[kOffA];
    r.rF = b[kOffF];
    r.rBC = getLE16(b + kOffBC);
    r.rDE = getLE16(b + kOffDE);
    r.rHL = getLE16(b + kOffHL);
    r.rIX = getLE16(b + kOffIX);
    r.rIY = getLE16(b + kOffIY);
    r.rPC = getLE16(b + kOffPC);
    r.rSP = getLE16(b + kOffSP);
    r.rsFA = getLE16(b + kOffAltFA);
    r.rsBC = getLE16(b + kOffAltBC);
    r.rsDE = getLE16(b + kOffAltDE);
    r.rsHL = getLE16(b + kOffAltHL);
    r.rI = b[kOffI];
    r.rR = b[kOffR];
    r.rIFF = b[kOffIFF];
}

// ---- Run loop -----------------------------------------------------------------------

namespace {

constexpr uint8_t kHaltOpcode = 0x76;
constexpr uint16_t kInterruptRestart = 0x0038;  // every interrupt mode restarts here

// The interrupt is accepted between instructions: it costs no cycles and
// no R, and a HALT is left by moving PC past it before PC is pushed.
void acceptInterrupt() {
    Z80_vars.rIFF = 0;
    if (readMem(Z80_vars.rPC) == kHaltOpcode) ++Z80_vars.rPC;
    z80::push16(Z80_vars.rPC);
    Z80_vars.rPC = kInterruptRestart;
}

}  // namespace

void EmInstr() {
    uint8_t op = z80::fetchOpcode();
    z80::addCycles(z80::clocks[op]);
    z80::optable[op]();
}

namespace {

// Where the next runZ80 call goes on: the check after the one that stopped.
enum class Resume { FrameCheck, InterruptCheck, Instruction };
Resume resumeAt = Resume::FrameCheck;
uint32_t sinceFrame;   // instructions since the last frame stop, in this run

bool monitorDue() { return trace || (brkAddr != -1 && Z80_vars.rPC == (brkAddr & 0xFFFF)); }

}  // namespace

// The loop of the four checks; a call that follows a stop jumps straight
// to the check after the one that stopped, as if the loop had called the
// frame handler or the monitor itself.
Z80Stop runZ80() {
    uint32_t count = sinceFrame;   // a local copy: it stays in a register while the loop runs
    switch (resumeAt) {
        case Resume::FrameCheck: break;
        case Resume::InterruptCheck: goto interruptCheck;
        case Resume::Instruction: goto instruction;
    }
    for (;;) {
        if (Z80_vars.cycles >= ifreq) {
            Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles - ifreq);
            sinceFrame = 0;
            resumeAt = Resume::InterruptCheck;
            return Z80Stop::Frame;
        } else if (++count >= kStallInstructions) {
            // A loop that costs no cycles: the frame comes anyway, the
            // cycle count stays as it is.
            sinceFrame = 0;
            resumeAt = Resume::InterruptCheck;
            return Z80Stop::Frame;
        }
    interruptCheck:
        if (intrq && Z80_vars.rIFF) acceptInterrupt();
        if (monitorDue()) {
            sinceFrame = count;
            resumeAt = Resume::Instruction;
            return Z80Stop::Monitor;
        }
    instruction:
        EmInstr();
        if (quit) {
            // The run ends: the next one starts afresh.
            sinceFrame = 0;
            resumeAt = Resume::FrameCheck;
            return Z80Stop::Quit;
        }
    }
}
