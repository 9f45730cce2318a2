// The run loop with no breakpoint and no trace, in both modes: after each
// instruction that can change what the checks between two instructions
// decide (a port access or tape trap whose callee changes the interrupt
// line, quit or trace; EI; RETN; LD A,I; an undefined opcode), the checks
// decide it before the next instruction, exactly as after any other
// instruction.  Two NOPs run first, so the instruction under test follows
// instructions that changed nothing.  An interrupt is seen by the routine
// at 0x0038, whose OUT (EE),A ends the run.
#include <vector>

#include "machine/memory.h"
#include "shell/run_loop.h"
#include "support/cpu_hooks.h"
#include "z80/bus.h"
#include "z80/harness.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kCode = 0x4002;      // the instruction under test, after two NOPs
constexpr uint8_t kActPort = 0x10;      // the port (or tape) call that acts
constexpr uint8_t kRoutinePort = 0xEE;  // the interrupt routine's OUT

enum class Act { RaiseLine, Quit, Trace };   // what the callee does
enum class Next { Interrupt, Quit, Monitor };  // how the run goes on

struct RecheckCase {
    const char* what;
    int mode;                   // kCpuOwn or kCpuNmos
    std::vector<uint8_t> code;  // at kCode
    const char* before;         // besides PC=4000 SP=C000
    bool line;                  // intrq at the start
    Act act;                    // at a call of kActPort or of the tape
    Next next;
    uint16_t pc;                // Interrupt: the address it pushed; otherwise PC at the stop
    uint8_t flagsSet = 0;       // F bits set when the routine runs
};

void PrintTo(const RecheckCase& c, std::ostream* os) { *os << c.what << " (cpu " << c.mode << ")"; }

const RecheckCase kCases[] = {
    // what                            mode      code                      before                        line   act            next             pc
    {"EI, line up",                    kCpuOwn,  {0xFB, 0x00, 0x00},       "IFF=0",                      true,  Act::Quit,      Next::Interrupt, 0x4003},
    {"EI, line up",                    kCpuNmos, {0xFB, 0x00, 0x00},       "IFF=0",                      true,  Act::Quit,      Next::Interrupt, 0x4004},
    {"OUT raises the line",            kCpuOwn,  {0xD3, kActPort, 0x00},   "IFF=1",                      false, Act::RaiseLine, Next::Interrupt, 0x4004},
    {"OUT raises the line",            kCpuNmos, {0xD3, kActPort, 0x00},   "IFF=1 IFF2=1",               false, Act::RaiseLine, Next::Interrupt, 0x4004},
    {"IN sets quit",                   kCpuOwn,  {0xDB, kActPort, 0x00},   "",                           false, Act::Quit,      Next::Quit,      0x4004},
    {"IN sets quit",                   kCpuNmos, {0xDB, kActPort, 0x00},   "",                           false, Act::Quit,      Next::Quit,      0x4004},
    {"OUT (C),A sets trace",           kCpuOwn,  {0xED, 0x79, 0x00},       "C=10",                       false, Act::Trace,     Next::Monitor,   0x4004},
    {"OUT (C),A sets trace",           kCpuNmos, {0xED, 0x79, 0x00},       "C=10",                       false, Act::Trace,     Next::Monitor,   0x4004},
    {"OTIR raises the line",           kCpuOwn,  {0xED, 0xB3, 0x00},       "BC=0110 HL=C000 IFF=1",      false, Act::RaiseLine, Next::Interrupt, 0x4004},
    {"OUTI raises the line",           kCpuNmos, {0xED, 0xA3, 0x00},       "BC=0110 HL=C000 IFF=1 IFF2=1", false, Act::RaiseLine, Next::Interrupt, 0x4004},
    // The chip's repeating forms: every round is a step of its own, gone
    // back onto the instruction, so the checks act before the second round.
    {"OTIR raises the line",           kCpuNmos, {0xED, 0xB3, 0x00},       "BC=0310 HL=C000 IFF=1 IFF2=1", false, Act::RaiseLine, Next::Interrupt, 0x4002},
    {"INIR sets quit",                 kCpuNmos, {0xED, 0xB2, 0x00},       "BC=0310 HL=C000",            false, Act::Quit,      Next::Quit,      0x4002},
    {"OTDR sets trace",                kCpuNmos, {0xED, 0xBB, 0x00},       "BC=0310 HL=C000",            false, Act::Trace,     Next::Monitor,   0x4002},
    {"tape write sets quit",           kCpuOwn,  {0xED, 0xFF},             "",                           false, Act::Quit,      Next::Quit,      0x20ED},
    {"tape write sets quit",           kCpuNmos, {0xED, 0xFF},             "",                           false, Act::Quit,      Next::Quit,      0x20ED},
    {"tape read sets trace",           kCpuOwn,  {0xED, 0xFE},             "SP=BFFE [BFFE]=00,50",       false, Act::Trace,     Next::Monitor,   0x5000},
    {"undefined opcode",               kCpuOwn,  {0xED, 0x00, 0x00},       "",                           false, Act::Quit,      Next::Monitor,   0x4004},
    // IFF1 := IFF2 with the line up: the interrupt comes at the address returned to.
    {"RETN enables",                   kCpuNmos, {0xED, 0x45},             "SP=BFFE [BFFE]=00,50 IFF=0 IFF2=1", true, Act::Quit, Next::Interrupt, 0x5000},
    // The mark LD A,I leaves is for the very next check only: an interrupt
    // two instructions later leaves P/V as LD A,I set it.
    {"LD A,I mark is for one check",   kCpuNmos, {0xED, 0x57, 0x00, 0xD3, kActPort, 0x00}, "IFF=1 IFF2=1 F=........",
                                                                                                     false, Act::RaiseLine, Next::Interrupt, 0x4007, fgP},
};

class QuietRun : public testing::TestWithParam<RecheckCase> {
protected:
    void TearDown() override { selectCpu(kCpuOwn); }
};

TEST_P(QuietRun, TheChecksActAfterTheInstruction) {
    const RecheckCase& c = GetParam();
    selectCpu(c.mode);
    resetMachine();
    for (size_t i = 0; i < c.code.size(); ++i) writeMem(static_cast<uint16_t>(kCode + i), c.code[i]);
    writeMem(0x0038, 0xD3);
    writeMem(0x0039, kRoutinePort);
    applyState("PC=4000 SP=C000");
    applyState(c.before);
    intrq = c.line;

    auto act = [&c] {
        if (c.act == Act::RaiseLine) intrq = 1;
        if (c.act == Act::Quit) quit = 1;
        if (c.act == Act::Trace) trace = 1;
    };
    Z80Regs atRoutine{};
    bool routineRan = false;
    hooks::onPort = [&](const hooks::PortEvent& e) {
        if (e.port == kActPort) act();
        if (e.port == kRoutinePort) {
            atRoutine = Z80_vars;
            routineRan = true;
            quit = 1;
        }
    };
    hooks::onTape = act;
    uint16_t monitorPC = 0;
    hooks::onDebug = [&monitorPC] {
        monitorPC = Z80_vars.rPC;
        quit = 1;
    };
    hooks::onInterrupt = [] { quit = 1; };  // a frame: the run went wrong
    emZ80();

    EXPECT_EQ(hooks::interruptCalls, 0);
    EXPECT_EQ(routineRan, c.next == Next::Interrupt);
    EXPECT_EQ(hooks::debugCalls, c.next == Next::Monitor ? 1 : 0);
    switch (c.next) {
        case Next::Interrupt: {
            uint16_t pushed = static_cast<uint16_t>(readMem(atRoutine.rSP) | readMem(static_cast<uint16_t>(atRoutine.rSP + 1)) << 8);
            EXPECT_EQ(pushed, c.pc);
            EXPECT_EQ(atRoutine.rF & c.flagsSet, c.flagsSet);
            break;
        }
        case Next::Quit: EXPECT_EQ(Z80_vars.rPC, c.pc); break;
        case Next::Monitor: EXPECT_EQ(monitorPC, c.pc); break;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, QuietRun, testing::ValuesIn(kCases));

}  // namespace
