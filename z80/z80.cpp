// The register block, its stored form and the run to the next stop.
#include "z80/z80.h"

#include "base/le_bytes.h"
#include "base/state_io.h"
#include "z80/bus.h"
#include "z80/cpu.h"

Z80Regs Z80_vars;
int16_t quit;
int16_t trace;
int brkAddr = -1;
int16_t cpu;
bool z80::recheck;
bool z80::running;

namespace {
int selectedCpu = kCpuOwn;  // kCpuOwn or kCpuNmos
void startRunAfresh();      // the next runZ80 starts at the frame check, its count at 0
}  // namespace

void selectCpu(int mode) { selectedCpu = mode == kCpuNmos ? kCpuNmos : kCpuOwn; }
int cpuMode() { return selectedCpu; }
bool chipFrame;

uint32_t frameBudget() { return selectedCpu == kCpuNmos ? nmosFrame() : ifreq; }

uint32_t chipTime() {
    if (selectedCpu == kCpuNmos) return Z80_vars.cycles;
    return static_cast<uint32_t>(uint64_t{static_cast<uint16_t>(Z80_vars.cycles)} * kChipFrameTStates / ifreq);
}

void addMachineCycles(int n) {
    if (selectedCpu == kCpuNmos) {
        // A refund (winding the tape) takes back no more than the frame has used.
        int64_t t = int64_t{Z80_vars.cycles} + int64_t{n} * nmosFrame() / ifreq;
        Z80_vars.cycles = static_cast<uint32_t>(t < 0 ? 0 : t);
    } else
        Z80_vars.cycles = static_cast<uint16_t>(Z80_vars.cycles + n);
}

void resetZ80() {
    Z80_vars = Z80Regs{};
    Z80_vars.qStamp = kNoFlagResult;
    startRunAfresh();
}

// ---- Stored form ---------------------------------------------------------------

namespace {

// Offsets of the 33-byte block (little-endian words).
constexpr int kOffCycles = 0, kOffImode = 2, kOffA = 6, kOffF = 7, kOffBC = 8, kOffDE = 10,
              kOffHL = 12, kOffIX = 14, kOffIY = 16, kOffPC = 18, kOffSP = 20, kOffAltFA = 22,
              kOffAltBC = 24, kOffAltDE = 26, kOffAltHL = 28, kOffI = 30, kOffR = 31, kOffIFF = 32;
static_assert(kOffIFF + 1 == kZ80VarsSize, "the stored register block is 33 bytes");
static_assert(kOffImode + 4 == kOffA && kOffAltHL + 2 == kOffI, "fields follow each other");

// Mode 1's T-states in the 16-bit field: scaled to the 16550 machine cycles
// of a frame of mode 0, so that the field means the same in both modes.
uint16_t storedCycles() {
    if (selectedCpu != kCpuNmos) return static_cast<uint16_t>(Z80_vars.cycles);
    uint64_t scaled = uint64_t{Z80_vars.cycles} * ifreq / nmosFrame();
    return static_cast<uint16_t>(scaled > 0xFFFF ? 0xFFFF : scaled);
}
uint32_t loadedCycles(uint16_t stored) {
    if (selectedCpu != kCpuNmos) return stored;
    return static_cast<uint32_t>(uint64_t{stored} * nmosFrame() / ifreq);
}

}  // namespace

void getZ80regs(uint8_t* b) {
    const Z80Regs& r = Z80_vars;
    putLE16(b + kOffCycles, storedCycles());
    putLE32(b + kOffImode, r.imode);
    b[kOffA] = r.rA;
    b[kOffF] = r.rF;
    putLE16(b + kOffBC, r.rBC);
    putLE16(b + kOffDE, r.rDE);
    putLE16(b + kOffHL, r.rHL);
    putLE16(b + kOffIX, r.rIX);
    putLE16(b + kOffIY, r.rIY);
    // Halted: PC back on the HALT, which runs again once the block is loaded.
    putLE16(b + kOffPC, static_cast<uint16_t>(r.halted ? r.rPC - 1 : r.rPC));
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
    r.cycles = loadedCycles(getLE16(b + kOffCycles));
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
    // What the block does not hold: the second flip-flop follows the first,
    // WZ and Q start at 0, and a HALT at PC runs again before it waits.
    r.rIFF2 = r.rIFF;
    r.rWZ = 0;
    r.qStamp = kNoFlagResult;
    r.after = 0;
    r.halted = 0;
}

// ---- Run loop -----------------------------------------------------------------------

namespace {

using z80::Nmos;
using z80::Own;
using z80::recheck;

constexpr uint8_t kHaltOpcode = 0x76;
constexpr uint16_t kInterruptRestart = 0x0038;  // this core: every interrupt mode restarts here
constexpr uint8_t kDataBus = 0xFF;              // what the SVI's data bus holds during the acknowledge
constexpr unsigned kAcknowledgeRst = 13, kAcknowledgeVector = 19;  // T-states: IM 0 / 1, IM 2

// This core accepts the interrupt between instructions: it costs no cycles
// and no R, and a HALT is left by moving PC past it before PC is pushed.
// The chip's acknowledge is an M1 (R counts) of 13 T-states that clears both
// flip-flops and ends a halt (PC is past the HALT already); IM 0 executes
// the instruction on the data bus, 0xFF = RST 38, as IM 1 does; IM 2 jumps
// through the word at I * 256 + the data bus.  `last` is what the
// instruction before was (Z80Regs::after).
template <class M>
void acceptInterrupt(uint8_t last) {
    if constexpr (M::nmos) {
        if (last & kAfterLdAIR) Z80_vars.rF &= static_cast<uint8_t>(~fgP);
        Z80_vars.rIFF = Z80_vars.rIFF2 = 0;
        Z80_vars.halted = 0;
        Z80_vars.rR = static_cast<uint8_t>((Z80_vars.rR & 0x80) | ((Z80_vars.rR + 1) & 0x7F));
        z80::push16(Z80_vars.rPC);
        if (Z80_vars.imode == 2) {
            Z80_vars.rPC = z80::read16(static_cast<uint16_t>(Z80_vars.rI << 8 | kDataBus));
            z80::addCycles<M>(kAcknowledgeVector);
        } else {
            Z80_vars.rPC = kInterruptRestart;
            z80::addCycles<M>(kAcknowledgeRst);
        }
        Z80_vars.rWZ = Z80_vars.rPC;
    } else {
        Z80_vars.rIFF = 0;
        if (readMem(Z80_vars.rPC) == kHaltOpcode) ++Z80_vars.rPC;
        z80::push16(Z80_vars.rPC);
        Z80_vars.rPC = kInterruptRestart;
    }
}

// One whole instruction at `pc`; returns the next one's PC.
template <class M>
uint16_t execute(uint16_t pc) {
    z80::Code in{pc};
    uint8_t op = z80::opcode<M>(in);
    z80::addCycles<M>(z80::Cycles<M>::main[op]);
    return z80::runOpcode<M>(op, in).pc;
}
// One pass of the chip's halt: the byte at PC is fetched (an M1, R counts)
// and a NOP runs in its place, PC unchanged.  It sets `recheck`, as the
// HALT of mode 0 does on each of its passes: the loop's run of quiet
// instructions never executes the byte at PC in its place.
template <class M>
void haltPass() {
    Z80_vars.rR = static_cast<uint8_t>((Z80_vars.rR & 0x80) | ((Z80_vars.rR + 1) & 0x7F));
    z80::addCycles<M>(z80::Cycles<M>::main[kHaltOpcode]);
    recheck = true;
}
template <class M>
void step() {
    if constexpr (M::nmos) {
        if (Z80_vars.halted) return haltPass<M>();
    }
    Z80_vars.rPC = execute<M>(Z80_vars.rPC);
}
// A HALT waits: mode 1 keeps the flag, mode 0 has PC on the HALT.
template <class M>
bool halted(uint16_t pc) {
    if constexpr (M::nmos) return Z80_vars.halted;
    return readMem(pc) == kHaltOpcode;
}

bool monitorDue() { return trace || (brkAddr != -1 && Z80_vars.rPC == (brkAddr & 0xFFFF)); }

// A HALT that waits for an interrupt runs again on every pass (mode 1: a
// NOP in its place) and changes only the cycles and R, so the passes up to
// the frame budget are done in one step when nothing could happen between
// them: no interrupt can be accepted (the request line and IFF change only
// through instructions and the frame handler), the monitor is not due,
// quit is not set.  The skipped passes count as the instructions they
// stand for in the stall guard's count, and end where stepping them would:
// at the budget, or in mode 0 at the stall guard's limit if that comes
// first.  While halted: returns the passes done, or 0, changing nothing,
// when the pass has to be stepped.  `count` is the stall guard's (mode 0).
// Out of line: the loop calls it only at a HALT reached after an
// instruction that set `recheck` (a HALT and each pass do).
template <class M>
[[gnu::noinline]] uint32_t skipHalts(uint32_t count, uint32_t budget) {
    if ((intrq && Z80_vars.rIFF) || quit || monitorDue()) return 0;
    const uint32_t cost = z80::Cycles<M>::main[kHaltOpcode];
    const uint32_t c = Z80_vars.cycles;
    // A surplus from before (cycles already at the budget): one pass, as
    // the frame check after it stops.
    uint32_t n = c >= budget ? 1 : (budget - c + cost - 1) / cost;
    if constexpr (!M::nmos) {
        if (n > kStallInstructions - count) n = kStallInstructions - count;
    }
    z80::addCycles<M>(n * cost);
    if constexpr (M::nmos)
        Z80_vars.rR = static_cast<uint8_t>((Z80_vars.rR & 0x80) | ((Z80_vars.rR + n) & 0x7F));
    else
        Z80_vars.rR = static_cast<uint8_t>(Z80_vars.rR + n);
    return n;
}

// True when, until an instruction sets `recheck`, the checks between two
// instructions can stop for nothing but the frame and change nothing: no
// interrupt can be accepted, the monitor is not due at any PC, quit is
// clear and (mode 1) the last instruction left no mark for the interrupt
// check.  A HALT sets `recheck`, so its passes after the first are
// skipped as ever (the skip gives what stepping gives, from any pass on).
template <class M>
bool onlyTheFrameToCheck() {
    return !quit && !trace && brkAddr == -1 && !(intrq && Z80_vars.rIFF) && (!M::nmos || !Z80_vars.after);
}

// After an instruction that set `recheck`, in the run of instructions with
// only the frame to check: true, with `recheck` clear again, when the
// checks still have nothing else to do and no HALT waits at `pc` (the HALT
// skip is the loop's, outside the run); the run then goes on as the loop
// would.
template <class M>
bool stillOnlyTheFrame(uint16_t pc) {
    if (!onlyTheFrameToCheck<M>() || halted<M>(pc)) return false;
    recheck = false;
    return true;
}

// Where the next runZ80 call goes on: the check after the one that stopped.
enum class Resume { FrameCheck, InterruptCheck, Instruction };
Resume resumeAt = Resume::FrameCheck;
uint32_t sinceFrame;   // instructions since the last frame stop, in this run

// A reset machine goes on from the top of the loop, whatever stopped it
// last, so that its state is that of a machine just switched on.
void startRunAfresh() {
    resumeAt = Resume::FrameCheck;
    sinceFrame = 0;
}

// The frame check: true when the loop stops for the frame, the budget
// (frameBudget(), which only a reset changes: the caller reads it once)
// reached and taken off, or, in mode 0, the stall guard's count.
template <class M>
bool frameDue(uint32_t& count, uint32_t budget) {
    if (Z80_vars.cycles >= budget) {
        Z80_vars.cycles = M::nmos ? Z80_vars.cycles - budget : static_cast<uint16_t>(Z80_vars.cycles - budget);
        if constexpr (M::nmos) Z80_vars.qStamp -= budget;
        return true;
    }
    // A loop that costs no cycles: the frame comes anyway, the cycle count
    // stays as it is.  (Every instruction of the chip costs T-states.)
    return !M::nmos && ++count >= kStallInstructions;
}
Z80Stop stop(Z80Stop why, Resume next, uint32_t count) {
    z80::running = false;
    resumeAt = next;
    sinceFrame = count;
    return why;
}

// The loop of the four checks in one mode; a call that follows a stop jumps
// straight to the check after the one that stopped, as if the loop had
// called the frame handler or the monitor itself.  Each mode's loop is a
// function of its own, so that the compiler keeps `count` in a register.
template <class M>
[[gnu::noinline]] Z80Stop run() {
    uint32_t count = sinceFrame;   // a local copy: it stays in a register while the loop runs
    const uint32_t budget = M::nmos ? nmosFrame() : ifreq;
    z80::running = true;
    switch (resumeAt) {
        case Resume::FrameCheck: break;
        case Resume::InterruptCheck: goto interruptCheck;
        case Resume::Instruction: goto instruction;
    }
    for (;;) {
        if (frameDue<M>(count, budget)) return stop(Z80Stop::Frame, Resume::InterruptCheck, 0);
    interruptCheck : {
        // The chip accepts no interrupt right after EI.
        uint8_t last = 0;
        if constexpr (M::nmos) {
            last = Z80_vars.after;
            Z80_vars.after = 0;
        }
        if (intrq && Z80_vars.rIFF && !(last & kAfterEI)) acceptInterrupt<M>(last);
    }
        if (monitorDue()) return stop(Z80Stop::Monitor, Resume::Instruction, count);
    instruction:
        recheck = false;
        if (uint32_t passes = halted<M>(Z80_vars.rPC) ? skipHalts<M>(count, budget) : 0) {
            if constexpr (!M::nmos) count += passes - 1;   // the frame checks between the passes
        } else {
            step<M>();
        }
        if (!recheck && onlyTheFrameToCheck<M>()) {
            // While the frame check alone has anything to do between two
            // instructions, PC goes from one to the next in a register.
            uint16_t pc = Z80_vars.rPC;
            do {
                do {
                    if (frameDue<M>(count, budget)) return stop(Z80Stop::Frame, Resume::InterruptCheck, 0);
                    pc = execute<M>(pc);
                    Z80_vars.rPC = pc;
                    // Told to the compiler, which then lays the loop out
                    // with one taken branch an instruction in both modes.
                } while (__builtin_expect(!recheck, 1));
            } while (stillOnlyTheFrame<M>(pc));
        }
        // The run ends: the next one starts afresh.
        if (quit) return stop(Z80Stop::Quit, Resume::FrameCheck, 0);
    }
}

}  // namespace

void EmInstr() {
    if (selectedCpu == kCpuNmos)
        step<Nmos>();
    else
        step<Own>();
}

// The mode is read at every call: a reset between two calls may change it.
Z80Stop runZ80() { return selectedCpu == kCpuNmos ? run<Nmos>() : run<Own>(); }

// ---- Full machine states -------------------------------------------------------------

void saveZ80State(StateWriter& w) {
    const Z80Regs& r = Z80_vars;
    w.u32(r.cycles);
    w.u32(r.imode);
    w.u8(r.rA);
    w.u8(r.rF);
    for (uint16_t v : {r.rBC, r.rDE, r.rHL, r.rIX, r.rIY, r.rPC, r.rSP, r.rsFA, r.rsBC, r.rsDE, r.rsHL}) w.u16(v);
    w.u8(r.rI);
    w.u8(r.rR);
    w.u8(r.rIFF);
    w.u8(r.rIFF2);
    w.u16(r.rWZ);
    w.u32(r.qStamp);
    w.u8(r.after);
    w.u8(r.halted);
    w.u8(static_cast<uint8_t>(resumeAt));
    w.u32(sinceFrame);
}

void readZ80State(StateReader& in, Z80State& s) {
    Z80Regs& r = s.regs;
    r = Z80Regs{};
    r.cycles = in.u32();
    r.imode = in.u32();
    r.rA = in.u8();
    r.rF = in.u8();
    for (uint16_t* v : {&r.rBC, &r.rDE, &r.rHL, &r.rIX, &r.rIY, &r.rPC, &r.rSP, &r.rsFA, &r.rsBC, &r.rsDE, &r.rsHL})
        *v = in.u16();
    r.rI = in.u8();
    r.rR = in.u8();
    r.rIFF = in.u8();
    r.rIFF2 = in.u8();
    r.rWZ = in.u16();
    r.qStamp = in.u32();
    r.after = in.u8();
    r.halted = in.u8();
    s.resume = in.u8();
    s.sinceFrame = in.u32();
    // Only what would stall the machine is refused: every value a machine
    // image can leave is taken (an interrupt mode or a flip-flop beyond its
    // range, cycles of up to four frames, which the frame checks take off
    // before the next instruction).  Mode 0 keeps its count in 16 bits.
    in.atMost(r.cycles, selectedCpu == kCpuNmos ? 4 * kTStatesPerFrame : 0xFFFFu, "the frame's cycle count");
    in.atMost(r.after, uint8_t{kAfterEI | kAfterLdAIR}, "the last instruction's marks");
    in.atMost(r.halted, static_cast<uint8_t>(selectedCpu == kCpuNmos ? 1 : 0), "the halt flag");
    in.atMost(s.resume, static_cast<uint8_t>(Resume::Instruction), "the run loop's resume point");
    in.atMost(s.sinceFrame, kStallInstructions, "the stall guard's count");
}

void loadZ80State(const Z80State& s) {
    Z80_vars = s.regs;
    resumeAt = static_cast<Resume>(s.resume);
    sinceFrame = s.sinceFrame;
}
