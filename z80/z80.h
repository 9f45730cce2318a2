// Zilog Z80 processor core, in one of two modes chosen by selectCpu:
//
// 0  this core's own rules (the default): time is counted in machine cycles
//    (M-cycles), 16550 of them per video frame, and the core follows its
//    own flag, timing and interrupt rules where they differ from the
//    published chip; the instruction headers (z80/ops_*.h, z80/alu.h) say
//    where.  It leaves out the second interrupt flip-flop, interrupt modes
//    0 and 2 (every interrupt restarts at 0x0038), bits 5 and 3 of F as
//    copies of results (they are 0 after every flag-setting instruction).
// 1  the published NMOS Z80, undocumented behaviour included: every flag
//    bit, the internal WZ register and the Q latch behind SCF / CCF, R on
//    every M1 with bit 7 kept, IFF1 / IFF2, EI's one-instruction delay,
//    HALT running NOPs with PC past it, interrupt modes 0 / 1 / 2 with
//    the data bus reading 0xFF on this machine (IM 0 runs RST 38, IM 2
//    vectors through I * 256 + 0xFF), and T-states: 3579545 / 50 of them
//    per frame, every repeating block instruction going round by PC - 2.
// Both leave out the non-maskable interrupt, wait states and timing inside
// an instruction.
//
// The CPU knows nothing of the SVI beyond the page table (machine/memory.h)
// and its seams (z80/bus.h): doIn / doOut, the three tape traps ED FD /
// ED FE / ED FF and the interrupt request line.  All registers live in
// Z80_vars at all times: whoever the core calls, and whoever runs between
// two calls of runZ80, may read and change any of them, PC included, and
// the core carries on from what it finds.
//
// Smallest use: selectCpu(mode), resetZ80(), then call runZ80() and act on
// why it stopped (the shell's emZ80 runs the frame handler or the monitor
// and calls it again, until `quit`); or call EmInstr() to execute exactly
// one whole instruction.
#pragma once

#include <cstdint>

// The register block.  Its 33-byte stored form (machine images, autorun
// snapshots, the monitor) is produced by getZ80regs / setZ80regs:
//   0 cycles(2)  2 imode(4)  6 A  7 F  8 BC  10 DE  12 HL  14 IX  16 IY
//   18 PC  20 SP  22 A',F'  24 BC'  26 DE'  28 HL'  30 I  31 R  32 IFF
// all little-endian; the accumulator pair is stored A first (rsFA too).
// In mode 1 the 16-bit cycles field holds the T-states of the frame scaled
// to the 16550 machine cycles of mode 0 (t * 16550 / 71590, rounded down),
// and loading scales it back, so an image means the same point of the frame
// in either mode (a few T-states of it are lost).  The state of mode 1 that
// the block lacks is derived on load: IFF2 = IFF, WZ = 0, Q = 0, not halted.
// A machine halted in mode 1 is stored with PC on its HALT (the block has
// no halt flag), so that it halts again when loaded, in either mode.
struct Z80Regs {
    uint32_t cycles;  // mode 0: machine cycles since the last frame-handler call
                      // (mod 65536); mode 1: T-states since then
    uint32_t imode;   // 0-2, mode of the last IM instruction; mode 0 consults it nowhere
    uint8_t rA;       // accumulator
    uint8_t rF;       // flags: fgS fgZ - fgH - fgP/fgV fgN fgC
    uint16_t rBC;     // B high, C low
    uint16_t rDE;     // D high, E low
    uint16_t rHL;     // H high, L low
    uint16_t rIX;     // index register IX (IXH high byte, IXL low)
    uint16_t rIY;     // index register IY (IYH high byte, IYL low)
    uint16_t rPC;     // program counter
    uint16_t rSP;     // stack pointer
    uint16_t rsFA;    // alternate pair: A' in the low byte, F' in the high byte
    uint16_t rsBC;    // alternate BC'
    uint16_t rsDE;    // alternate DE'
    uint16_t rsHL;    // alternate HL'
    uint8_t rI;       // interrupt vector register, used by LD A,I / LD I,A only
    uint8_t rR;       // refresh counter, +1 per opcode fetch, all 8 bits
    uint8_t rIFF;     // interrupt flip-flop (IFF1 in mode 1), 0 or 1
    // Mode 1 only; not stored:
    uint8_t rIFF2;    // IFF2, 0 or 1: what LD A,I / LD A,R show and RETN restores
    uint16_t rWZ;     // the internal WZ register (MEMPTR)
    uint32_t qStamp;  // cycles when flags were last set (for Q); kNoFlagResult: none
    uint8_t after;    // kAfterEI, kAfterLdAIR: what the last instruction was, for
                      // the run loop's interrupt check (which clears it)
    uint8_t halted;   // 1 from a HALT until an interrupt is accepted, else 0.  PC
                      // then holds the address after the HALT (the chip has
                      // fetched that byte and runs NOPs instead: each step is
                      // 4 T-states and one R, PC unchanged), which is also the
                      // interrupt's return address.  (Mode 0 keeps no flag:
                      // there a HALT keeps PC on itself and runs again.)
};
extern Z80Regs Z80_vars;

constexpr int kZ80VarsSize = 33;    // bytes of the stored register block
constexpr uint16_t ifreq = 16550;   // machine cycles per frame (0x40A6)
constexpr uint32_t kTStatesPerFrame = 3579545 / 50;  // mode 1: the 3.579545 MHz clock / 50
// With the exact chips (-chips 1) the frame is the video chip's: 313 lines
// of 228 T-states (342 pixel clocks at 3/2 of the processor's clock), the
// interrupt coming as its last active line is drawn.  Mode 1 then counts a
// frame of kChipFrameTStates T-states instead of kTStatesPerFrame; mode 0
// keeps its 16550 machine cycles, which the chips see scaled to the same
// frame.
constexpr uint32_t kChipLineTStates = 228;
constexpr uint32_t kChipLines = 313;
constexpr uint32_t kChipFrameTStates = kChipLineTStates * kChipLines;   // 71,364
extern bool chipFrame;          // set by the machine's reset from -chips: the frame above
inline uint32_t nmosFrame() { return chipFrame ? kChipFrameTStates : kTStatesPerFrame; }   // mode 1's frame
// The point of the frame on the chips' clock, in T-states since the frame
// began: mode 1's own count, mode 0's machine cycles scaled to
// kChipFrameTStates.  May pass the frame's length by a few T-states at its
// very end (the last instruction), never by a frame.
uint32_t chipTime();
constexpr uint8_t kAfterEI = 1, kAfterLdAIR = 2;  // bits of Z80Regs::after
constexpr uint32_t kNoFlagResult = 0x80000000;      // a qStamp no instruction ends at

constexpr int kCpuOwn = 0, kCpuNmos = 1;  // the modes of selectCpu
extern int16_t cpu;             // the -cpu option: the mode the machine's reset selects
void selectCpu(int mode);       // kCpuOwn or kCpuNmos; takes effect at the next instruction
int cpuMode();                  // the mode selected
uint32_t frameBudget();         // ifreq in mode 0, kTStatesPerFrame in mode 1 (kChipFrameTStates with chipFrame)
// Adds a cost given in machine cycles of mode 0 (the tape traps), scaled
// to T-states in mode 1 so that it takes the same share of a frame.
void addMachineCycles(int n);
// Mode 0: some prefixed instructions cost 0 cycles in the tables (DD 18 e, a JR
// behind a DD prefix, among them), so a loop of them (DD 18 FD jumps to
// itself) would never reach the frame budget, and the frame handler with
// the hot keys, the window and -frames would never run again.  A frame of
// instructions that cost a cycle or more holds at most 16550 of them;
// after this many without the budget being reached, runZ80 stops for the
// frame as if it had been, and leaves `cycles` alone.
constexpr uint32_t kStallInstructions = 10'000'000;

// Flag bits.
constexpr uint8_t fgS = 0x80, fgZ = 0x40, fgH = 0x10, fgP = 0x04, fgV = 0x04, fgN = 0x02,
                  fgC = 0x01;

void resetZ80();                          // all 33 bytes of the block become 0; runZ80 starts afresh
void setZ80regs(const uint8_t* block);    // 33 bytes in stored form -> Z80_vars
void getZ80regs(uint8_t* block);          // Z80_vars -> 33 bytes in stored form

// The run flags, shared by the run loop, the frame handler and the monitor.
extern int16_t quit;      // non-zero: the run loop ends after this instruction
extern int16_t trace;     // 1: enter the monitor; 2: single-stepping
extern int brkAddr;       // breakpoint address, -1: none (the machine's "brk";
                          // POSIX already uses that name)

// Why runZ80 returned.
enum class Z80Stop {
    Frame,     // the frame budget was reached (frameBudget() cycles are taken off),
               // or, in mode 0, kStallInstructions went by without it
    Monitor,   // trace is set or PC is at brkAddr: the monitor is due
    Quit,      // quit was set by the instruction just executed (or before it)
};

// Runs instructions; between two of them it checks, in this order, the
// frame budget, interrupt acceptance and the monitor, and after each one
// quit.  A stop returns at once; the next call resumes right after the
// check that stopped the last one, so the frame handler and the monitor
// see the machine exactly where a call from inside the loop would.
// A HALT waiting for an interrupt that cannot come before the frame budget
// (and no monitor due, quit clear) is not stepped pass by pass: its passes
// up to the budget are added at once, with the same cycles, R and stall
// count as stepping them.
Z80Stop runZ80();
void EmInstr();   // fetches and executes exactly one whole instruction

// ---- The processor in a full machine state (media/state.h) -------------------
// Its part holds every field of Z80_vars, mode 1's IFF2, WZ, Q stamp and
// `after` included, with the cycles as the selected mode counts them (not
// scaled: a state fits only its own mode), and where the run loop goes on:
// the check after the last stop and the stall guard's count.  48 bytes:
//    0 cycles(4)  4 imode(4)  8 A  9 F  10 BC  12 DE  14 HL  16 IX  18 IY
//   20 PC  22 SP  24 A',F'  26 BC'  28 DE'  30 HL'  32 I  33 R  34 IFF
//   35 IFF2  36 WZ  38 qStamp(4)  42 after  43 resume point  44 stall count(4)
// little-endian, the alternate pair as in the register block.
class StateWriter;
class StateReader;
constexpr int kZ80StateSize = 48;
struct Z80State {
    Z80Regs regs;
    uint8_t resume;        // where the next runZ80 goes on: 0 the frame check,
                           // 1 the interrupt check, 2 the instruction
    uint32_t sinceFrame;   // instructions since the last frame stop (mode 0's stall guard)
};
void saveZ80State(StateWriter& w);
// Reads the part into s, checking the fields that could stall the core
// (cycles beyond four frames' budget, a resume point or stall count out of
// range); such a field marks r damaged.  Z80_vars is not touched.
void readZ80State(StateReader& r, Z80State& s);
void loadZ80State(const Z80State& s);   // between two calls of runZ80
