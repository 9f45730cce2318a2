// The run loop: frame budget, interrupt acceptance, HALT, EI/DI, the
// monitor hook and quit; the register block's stored form.
#include <vector>

#include "machine/memory.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/bus.h"
#include "z80/harness.h"
#include "z80/z80.h"

namespace {

class RunLoop : public testing::Test {
protected:
    void SetUp() override { resetMachine(); }
    void TearDown() override { EXPECT_FALSE(hooks::stoppedByLimit) << "the run did not end by itself"; }

    static void code(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) writeMem(at++, b);
    }
    // Ends the run from inside the monitor hook (after one more instruction).
    static void quitInMonitor() {
        hooks::onDebug = [] { quit = 1; };
    }
};

TEST_F(RunLoop, StartsAtAddressZeroWithEverythingClear) {
    code(0x0000, {0x3E, 0x42});  // LD A,42
    trace = 1;
    Z80Regs seen{};
    seen.rA = 0xEE;
    hooks::onDebug = [&seen] {
        seen = Z80_vars;
        quit = 1;
    };
    emZ80();
    uint8_t block[kZ80VarsSize];
    Z80_vars = seen;
    getZ80regs(block);
    for (int i = 0; i < kZ80VarsSize; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
    EXPECT_EQ(hooks::debugCalls, 1);
}

TEST_F(RunLoop, FrameHandlerAfterTheBudgetWithOvershootKept) {
    code(0x4000, {0x01, 0x34, 0x12, 0x00});  // LD BC,nn (3 cycles); NOP
    Z80_vars.rPC = 0x4000;
    Z80_vars.cycles = ifreq - 1;
    std::vector<uint16_t> cyclesSeen;
    hooks::onInterrupt = [&cyclesSeen] {
        cyclesSeen.push_back(Z80_vars.cycles);
        quit = 1;
    };
    emZ80();
    ASSERT_EQ(hooks::interruptCalls, 1);
    EXPECT_EQ(cyclesSeen[0], 2);
    EXPECT_EQ(Z80_vars.rPC, 0x4004);  // the NOP after the call still ran
    EXPECT_EQ(Z80_vars.cycles, 3);
}

TEST_F(RunLoop, ALargeSurplusIsWorkedOffOneCallPerInstruction) {
    code(0x4000, {0x00, 0x00, 0x00, 0x00});
    Z80_vars.rPC = 0x4000;
    Z80_vars.cycles = 2 * ifreq + 5;
    trace = 1;
    std::vector<int> callsSeen;
    hooks::onDebug = [&callsSeen] {
        callsSeen.push_back(hooks::interruptCalls);
        if (callsSeen.size() == 3) quit = 1;
    };
    emZ80();
    EXPECT_EQ(callsSeen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(Z80_vars.cycles, 8);
}

TEST_F(RunLoop, EiTakesEffectBeforeTheNextInstruction) {
    code(0x4000, {0xFB, 0x3C});  // EI; INC A
    code(0x0038, {0x00});
    applyState("PC=4000 SP=C000");
    intrq = 1;
    brkAddr = 0x0038;
    Z80Regs seen{};
    hooks::onDebug = [&seen] {
        seen = Z80_vars;
        quit = 1;
    };
    emZ80();
    EXPECT_EQ(seen.rPC, 0x0038);
    EXPECT_EQ(seen.rIFF, 0);
    EXPECT_EQ(seen.rSP, 0xBFFE);
    EXPECT_EQ(readMem(0xBFFE), 0x01);  // return address 0x4001: the INC A
    EXPECT_EQ(readMem(0xBFFF), 0x40);
    EXPECT_EQ(Z80_vars.rA, 0);         // not executed
    EXPECT_EQ(seen.cycles, 1);         // EI only: the interrupt costs nothing
    EXPECT_EQ(seen.rR, 1);             // and counts no R
}

TEST_F(RunLoop, EiThenHaltReturnsAfterTheHalt) {
    code(0x4000, {0xFB, 0x76, 0x00});  // EI; HALT; NOP
    applyState("PC=4000 SP=C000");
    intrq = 1;
    brkAddr = 0x0038;
    quitInMonitor();
    emZ80();
    EXPECT_EQ(readMem(0xBFFE), 0x02);  // 0x4002: the instruction after HALT
    EXPECT_EQ(readMem(0xBFFF), 0x40);
    EXPECT_EQ(Z80_vars.rIFF, 0);
}

TEST_F(RunLoop, AHaltedCpuLeavesTheHaltOnInterrupt) {
    code(0x4000, {0x76, 0x00});
    applyState("PC=4000 SP=C000 IFF=1");
    int passes = 0;
    trace = 1;
    hooks::onDebug = [&passes] {
        if (++passes == 3) intrq = 1;          // a few HALT passes, then the line rises
        if (Z80_vars.rPC == 0x0038) quit = 1;
    };
    code(0x0038, {0x00});
    emZ80();
    EXPECT_EQ(readMem(0xBFFE), 0x01);  // 0x4001
    EXPECT_EQ(Z80_vars.cycles, 3 + 1);  // three HALT passes and the NOP at 0x0038
}

TEST_F(RunLoop, HaltWithInterruptsOffRepeatsAndFramesGoOn) {
    code(0x4000, {0x76});
    applyState("PC=4000 IFF=0");
    intrq = 1;  // ignored: interrupts are off
    hooks::onInterrupt = [] {
        if (hooks::interruptCalls == 2) quit = 1;
    };
    emZ80();
    const int passes = 2 * ifreq + 1;  // up to the second frame, and one more
    EXPECT_EQ(Z80_vars.rPC, 0x4000);
    EXPECT_EQ(Z80_vars.cycles, 1);
    EXPECT_EQ(Z80_vars.rR, passes & 0xFF);
    EXPECT_EQ(hooks::interruptCalls, 2);
}

TEST_F(RunLoop, InterruptWithTheStackInReadOnlyMemory) {
    code(0x4000, {0x00});
    code(0x0038, {0x3C});  // INC A
    applyState("PC=4000 SP=8002 IFF=1 [8000]=11,22 RO=2");
    intrq = 1;
    brkAddr = 0x0038;
    quitInMonitor();
    emZ80();
    EXPECT_EQ(Z80_vars.rSP, 0x8000);
    EXPECT_EQ(readMem(0x8000), 0x11);
    EXPECT_EQ(readMem(0x8001), 0x22);
    EXPECT_EQ(Z80_vars.rA, 1);  // the routine ran
    EXPECT_EQ(Z80_vars.rPC, 0x0039);
}

TEST_F(RunLoop, InterruptPushWrapsBelowZero) {
    code(0x4000, {0x00});
    applyState("PC=4000 SP=0001 IFF=1");
    intrq = 1;
    brkAddr = 0x0038;
    quitInMonitor();
    emZ80();
    EXPECT_EQ(readMem(0x0000), 0x40);
    EXPECT_EQ(readMem(0xFFFF), 0x00);
    EXPECT_EQ(Z80_vars.rSP, 0xFFFF);
}

TEST_F(RunLoop, BreakpointUsesTheLow16Bits) {
    code(0x4000, {0x00, 0x00, 0x00});
    applyState("PC=4000");
    brkAddr = 0x14002;
    std::vector<uint16_t> stops;
    hooks::onDebug = [&stops] {
        stops.push_back(Z80_vars.rPC);
        quit = 1;
    };
    emZ80();
    EXPECT_EQ(stops, (std::vector<uint16_t>{0x4002}));
}

TEST_F(RunLoop, NoBreakpointNeverStopsEvenAtFFFF) {
    code(0xFFFF, {0x00});
    applyState("PC=FFFF");
    brkAddr = -1;
    hooks::onInterrupt = [] { quit = 1; };
    emZ80();
    EXPECT_EQ(hooks::debugCalls, 0);
    EXPECT_EQ(hooks::interruptCalls, 1);
}

TEST_F(RunLoop, QuitFromTheFrameHandlerRunsOneMoreInstruction) {
    code(0x4000, {0x3C, 0x3C, 0x3C});  // INC A x3
    applyState("PC=4000");
    Z80_vars.cycles = ifreq;
    hooks::onInterrupt = [] { quit = 0x0180; };
    int result = emZ80();
    EXPECT_EQ(Z80_vars.rA, 1);
    EXPECT_EQ(Z80_vars.rPC, 0x4001);
    EXPECT_EQ(result, -128);  // the low byte of quit, signed
}

TEST_F(RunLoop, TheFrameHandlerMayMoveThePC) {
    code(0x4000, {0x00});
    code(0x5000, {0x3E, 0x77});  // LD A,77
    applyState("PC=4000");
    Z80_vars.cycles = ifreq;
    hooks::onInterrupt = [] {
        Z80_vars.rPC = 0x5000;
        quit = 1;
    };
    emZ80();
    EXPECT_EQ(Z80_vars.rA, 0x77);
    EXPECT_EQ(Z80_vars.rPC, 0x5002);
}

TEST_F(RunLoop, UndefinedEdEntersTheMonitorTwoBytesOn) {
    code(0x4000, {0xED, 0x00, 0x00});
    applyState("PC=4000");
    std::vector<uint16_t> stops;
    hooks::onDebug = [&stops] {
        stops.push_back(Z80_vars.rPC);
        trace = 0;
        quit = 1;
    };
    emZ80();
    EXPECT_EQ(stops, (std::vector<uint16_t>{0x4002}));
}

TEST_F(RunLoop, LdirRepeatsOneTransferPerPassAndLetsInterruptsIn) {
    code(0x4000, {0xED, 0xB0});                  // LDIR
    code(0x0038, {0xD3, 0xFE});                  // OUT (FE),A: ends the run
    applyState("PC=4000 SP=C000 IFF=1 HL=8000 DE=9000 BC=0003 [8000]=11,22,33");
    brkAddr = 0x4000;
    std::vector<uint16_t> cyclesSeen;
    hooks::onDebug = [&cyclesSeen] {
        cyclesSeen.push_back(Z80_vars.cycles);
        if (cyclesSeen.size() == 2) intrq = 1;   // pending during the second transfer
    };
    hooks::onPort = [](const hooks::PortEvent&) { quit = 1; };
    emZ80();
    EXPECT_EQ(cyclesSeen, (std::vector<uint16_t>{0, 5}));
    EXPECT_EQ(Z80_vars.rBC, 1);                  // two transfers done
    EXPECT_EQ(readMem(0x9001), 0x22);
    EXPECT_EQ(readMem(0x9002), 0x00);
    EXPECT_EQ(readMem(0xBFFE), 0x00);            // return to the LDIR itself
    EXPECT_EQ(readMem(0xBFFF), 0x40);
}

TEST_F(RunLoop, DiTakesEffectAtOnce) {
    code(0x4000, {0xF3, 0x00, 0x00});  // DI; NOP; NOP
    applyState("PC=4000 IFF=1");
    trace = 1;
    hooks::onDebug = [] {
        intrq = 1;  // raised before every instruction
        if (Z80_vars.rPC == 0x4002) quit = 1;
    };
    emZ80();
    // The line rose just before DI ran; by the next pass interrupts were off.
    EXPECT_EQ(Z80_vars.rIFF, 0);
    EXPECT_EQ(Z80_vars.rSP, 0);  // nothing pushed
    EXPECT_EQ(Z80_vars.rPC, 0x4003);
}

TEST_F(RunLoop, CyclesWrapAt16Bits) {
    code(0x4000, {0x01, 0x00, 0x00});  // LD BC,nn
    applyState("PC=4000");
    Z80_vars.cycles = 0xFFFE;
    EmInstr();
    EXPECT_EQ(Z80_vars.cycles, 1);
}

// DD 18 FD (JR to itself behind a DD prefix) costs no cycles, so the budget
// is never reached; the frame handler comes all the same, every
// kStallInstructions instructions, and finds the cycle count untouched.
TEST_F(RunLoop, ALoopThatCostsNoCyclesStillGetsItsFrames) {
    code(0x4000, {0xDD, 0x18, 0xFD});  // JR $ behind DD: 0 cycles
    applyState("PC=4000");
    Z80_vars.cycles = 100;
    std::vector<uint16_t> cyclesSeen;
    hooks::onInterrupt = [&cyclesSeen] {
        cyclesSeen.push_back(Z80_vars.cycles);
        if (cyclesSeen.size() == 2) quit = 1;
    };
    emZ80();
    EXPECT_EQ(cyclesSeen, (std::vector<uint16_t>{100, 100}));
    EXPECT_EQ(Z80_vars.rPC, 0x4000);
    EXPECT_EQ(Z80_vars.cycles, 100);
}

// NOPs (1 cycle each) for more than kStallInstructions instructions: every
// frame comes from the budget, none from the count, which starts again at
// each frame (a frame from the count would find cycles between 1 and ifreq).
TEST_F(RunLoop, RealInstructionsGetTheirFramesFromTheBudgetAlone) {
    applyState("PC=4000");  // memory is all NOPs
    const int frames = static_cast<int>(kStallInstructions / ifreq) + 100;
    std::vector<uint16_t> offBudget;
    hooks::onInterrupt = [&offBudget, frames] {
        if (Z80_vars.cycles != 0) offBudget.push_back(Z80_vars.cycles);
        if (hooks::interruptCalls == frames) quit = 1;
    };
    emZ80();
    EXPECT_EQ(hooks::interruptCalls, frames);
    EXPECT_EQ(offBudget, std::vector<uint16_t>{});
}

// ---- Stored form ----------------------------------------------------------------------

TEST(RegisterBlock, StoredLayout) {
    uint8_t block[kZ80VarsSize];
    for (int i = 0; i < kZ80VarsSize; ++i) block[i] = static_cast<uint8_t>(0x40 + i);
    setZ80regs(block);
    const Z80Regs& r = Z80_vars;
    EXPECT_EQ(r.cycles, 0x4140);
    EXPECT_EQ(r.imode, 0x45444342u);
    EXPECT_EQ(r.rA, 0x46);
    EXPECT_EQ(r.rF, 0x47);
    EXPECT_EQ(r.rBC, 0x4948);  // C at offset 8
    EXPECT_EQ(r.rDE, 0x4B4A);
    EXPECT_EQ(r.rHL, 0x4D4C);
    EXPECT_EQ(r.rIX, 0x4F4E);
    EXPECT_EQ(r.rIY, 0x5150);
    EXPECT_EQ(r.rPC, 0x5352);
    EXPECT_EQ(r.rSP, 0x5554);
    EXPECT_EQ(r.rsFA, 0x5756);  // A' at offset 22, F' at 23
    EXPECT_EQ(r.rsBC, 0x5958);
    EXPECT_EQ(r.rsDE, 0x5B5A);
    EXPECT_EQ(r.rsHL, 0x5D5C);
    EXPECT_EQ(r.rI, 0x5E);
    EXPECT_EQ(r.rR, 0x5F);
    EXPECT_EQ(r.rIFF, 0x60);
    uint8_t back[kZ80VarsSize];
    getZ80regs(back);
    for (int i = 0; i < kZ80VarsSize; ++i) EXPECT_EQ(back[i], block[i]) << "byte " << i;
}

TEST(RegisterBlock, ExchangeSwapsTheStoredPairsAsTheyAre) {
    resetMachine();
    uint8_t block[kZ80VarsSize] = {};
    block[6] = 0x12;   // A
    block[7] = 0x34;   // F
    block[22] = 0x56;  // A'
    block[23] = 0x78;  // F'
    block[18] = 0x00;  // PC = 0x4000
    block[19] = 0x40;
    setZ80regs(block);
    writeMem(0x4000, 0x08);  // EX AF,AF'
    EmInstr();
    getZ80regs(block);
    EXPECT_EQ(block[6], 0x56);
    EXPECT_EQ(block[7], 0x78);
    EXPECT_EQ(block[22], 0x12);
    EXPECT_EQ(block[23], 0x34);
}

TEST(RegisterBlock, ResetClearsAll33Bytes) {
    uint8_t block[kZ80VarsSize];
    for (uint8_t& b : block) b = 0xFF;
    setZ80regs(block);
    resetZ80();
    getZ80regs(block);
    for (int i = 0; i < kZ80VarsSize; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
}

}  // namespace
