// A HALT waiting for an interrupt: the run loop does its passes up to the
// frame budget in one step.  The machine at each frame-handler call must be
// exactly what stepping the HALT pass by pass gives, in both modes; the
// skip must not run past a breakpoint or the monitor's trace (nor past an
// interrupt that can be accepted: NmosRunLoop.EiThenHaltTakesTheInterruptAfterOnePass).
#include <string>
#include <vector>

#include "machine/memory.h"
#include "shell/run_loop.h"
#include "support/cpu_hooks.h"
#include "z80/bus.h"
#include "z80/harness.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kHaltAt = 0x4000;
constexpr int kFrames = 3;   // frame-handler calls compared per case

struct SkipCase {
    int mode;         // kCpuOwn or kCpuNmos
    uint32_t cycles;  // at the start
    uint8_t r;
    uint8_t iff;      // 1 with intrq low: waiting for the frame interrupt
    uint8_t irq;      // intrq, raised with interrupts off
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << "cpu " << c.mode << " cycles " << c.cycles << " R " << int{c.r} << " IFF " << int{c.iff}
        << " intrq " << int{c.irq};
}

void start(const SkipCase& c) {
    selectCpu(c.mode);
    resetMachine();
    writeMem(kHaltAt, 0x76);
    Z80_vars.rPC = kHaltAt;
    Z80_vars.cycles = c.cycles;
    Z80_vars.rR = c.r;
    Z80_vars.rIFF = Z80_vars.rIFF2 = c.iff;
    intrq = c.irq;
}

// The loop's checks for a program that takes no interrupt and never meets
// the monitor, one instruction at a time through EmInstr: the registers at
// each frame stop.
std::vector<Z80Regs> stepped() {
    const uint32_t budget = frameBudget();
    std::vector<Z80Regs> frames;
    while (frames.size() < kFrames) {
        if (Z80_vars.cycles >= budget) {
            Z80_vars.cycles -= budget;
            if (cpuMode() == kCpuNmos) Z80_vars.qStamp -= budget;
            frames.push_back(Z80_vars);
        }
        if (cpuMode() == kCpuNmos) Z80_vars.after = 0;  // the interrupt check reads and clears it
        EmInstr();
    }
    return frames;
}

// The same through the run loop, which skips.
std::vector<Z80Regs> run() {
    std::vector<Z80Regs> frames;
    hooks::onInterrupt = [&frames] {
        frames.push_back(Z80_vars);
        if (frames.size() == kFrames) quit = 1;
    };
    emZ80();
    return frames;
}

void expectSame(const Z80Regs& got, const Z80Regs& want) {
    EXPECT_EQ(got.cycles, want.cycles);
    EXPECT_EQ(got.rR, want.rR);
    EXPECT_EQ(got.rPC, want.rPC);
    EXPECT_EQ(got.after, want.after);
    EXPECT_EQ(got.qStamp, want.qStamp);
    EXPECT_EQ(got.rIFF2, want.rIFF2);
    EXPECT_EQ(got.rWZ, want.rWZ);
    expectSameBlock(got, want);
}

class HaltSkip : public testing::TestWithParam<SkipCase> {
protected:
    void TearDown() override { selectCpu(kCpuOwn); }
};

TEST_P(HaltSkip, FramesAsSteppedHaltsGiveThem) {
    const SkipCase& c = GetParam();
    start(c);
    std::vector<Z80Regs> want = stepped();
    start(c);
    std::vector<Z80Regs> got = run();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        expectSame(got[i], want[i]);
    }
    EXPECT_FALSE(hooks::stoppedByLimit);
}

// Mode 0 pays 1 cycle a pass, so the budget is met exactly unless a surplus
// from before is carried in (2 * budget + 5); mode 1 pays 4 T-states of a
// budget of 71590: from 2 the budget is met exactly, from 0, 1 and 3 it is
// overshot.  R: wrapping through 0xFF / 0x7F, bit 7 set and kept.
constexpr uint32_t kOwnSurplus = 2 * ifreq + 5, kNmosSurplus = 2 * kTStatesPerFrame + 3;
INSTANTIATE_TEST_SUITE_P(
    BothModes, HaltSkip,
    testing::Values(SkipCase{kCpuOwn, 0, 0x00, 1, 0}, SkipCase{kCpuOwn, 100, 0xFF, 1, 0},
                    SkipCase{kCpuOwn, ifreq - 1, 0x7F, 0, 1}, SkipCase{kCpuOwn, kOwnSurplus, 0x80, 1, 0},
                    SkipCase{kCpuOwn, 12345, 0xC3, 0, 0}, SkipCase{kCpuNmos, 0, 0x7F, 1, 0},
                    SkipCase{kCpuNmos, 1, 0xFF, 1, 0}, SkipCase{kCpuNmos, 2, 0x80, 0, 1},
                    SkipCase{kCpuNmos, 3, 0x05, 1, 0}, SkipCase{kCpuNmos, kTStatesPerFrame - 1, 0xFE, 0, 0},
                    SkipCase{kCpuNmos, kNmosSurplus, 0x81, 1, 0}));

// A breakpoint on the PC of the halted machine or the monitor's trace stops
// at every pass.  That PC is the HALT's in mode 0 and the address after it
// in mode 1, where the halt starts once the HALT has run: a breakpoint
// there stops first after the HALT, the trace before it.
TEST(HaltSkipStops, BreakpointAndTraceStopAtEveryPass) {
    for (int mode : {kCpuOwn, kCpuNmos}) {
        for (bool byTrace : {false, true}) {
            SCOPED_TRACE("cpu " + std::to_string(mode) + (byTrace ? " trace" : " breakpoint"));
            start(SkipCase{mode, 0, 0, 1, 0});
            const uint16_t haltedAt = mode == kCpuNmos ? kHaltAt + 1 : kHaltAt;
            if (byTrace)
                trace = 1;
            else
                brkAddr = haltedAt;
            std::vector<uint32_t> cyclesSeen;
            std::vector<uint16_t> pcSeen;
            hooks::onDebug = [&cyclesSeen, &pcSeen] {
                cyclesSeen.push_back(Z80_vars.cycles);
                pcSeen.push_back(Z80_vars.rPC);
                if (cyclesSeen.size() == 4) quit = 1;
            };
            emZ80();
            const uint32_t cost = mode == kCpuNmos ? 4 : 1;
            const uint32_t first = mode == kCpuNmos && !byTrace ? cost : 0;
            EXPECT_EQ(cyclesSeen, (std::vector<uint32_t>{first, first + cost, first + 2 * cost, first + 3 * cost}));
            const uint16_t firstPC = byTrace ? kHaltAt : haltedAt;
            EXPECT_EQ(pcSeen, (std::vector<uint16_t>{firstPC, haltedAt, haltedAt, haltedAt}));
            EXPECT_EQ(hooks::interruptCalls, 0);
            EXPECT_EQ(Z80_vars.rPC, haltedAt);
        }
    }
    selectCpu(kCpuOwn);
}

}  // namespace
