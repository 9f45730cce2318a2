// Runs Z80 instructions from a written-down machine state and checks the
// state they leave.  A state is a line of NAME=VALUE tokens (hex):
//   A F B C D E H L I R IFF IFF2 IM IXH IXL     byte registers (IM: imode)
//   IYH IYL
//   BC DE HL IX IY SP PC AF' BC' DE' HL'         word registers (AF' = A'F')
//   WZ                                           -cpu 1's WZ (not compared)
//   F=SZ.H.VNC                                   F bit by bit, '.' for 0
//                                                (order S Z 5 H 3 P/V N C)
//   [4000]=12,34                                 bytes at 0x4000, 0x4001
// Before the instruction only:
//   RO=2           page 2 (0x8000-0xBFFF) is read-only
//   IN=80,12       the values doIn returns in turn
// After it only:
//   OUT:12=34      doOut(0x12, 0x34) happened (in order with IN: events)
//   IN:56=78       doIn(0x56) happened and returned 0x78
//   TRACE=1        the monitor was asked for (trace set)
//
// Everything not named keeps its value: all registers start at 0, PC at
// 0x4000 with the instruction bytes there, memory 0 and writable (64 KB of
// RAM).  The check compares every register, all 64 KB of memory, the port
// events, trace, the cycles added and the R increments.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "z80/z80.h"

struct CpuCase {
    const char* what;            // the instruction, as a data sheet writes it
    std::vector<uint8_t> code;   // its bytes, placed at PC
    const char* before;          // state before (see above)
    const char* after;           // what changed
    int cycles;                  // machine cycles added (T-states with -cpu 1)
    int r;                       // R increments
    int steps = 1;               // EmInstr calls
};
void PrintTo(const CpuCase& c, std::ostream* os);

// Fresh machine: 64 KB of RAM in the page table, registers, run flags and
// the test doubles reset.
void resetMachine();

// Applies a state line to the machine (before-only tokens included).
void applyState(const char* state);

// Runs one case and reports every difference.
void runCase(const CpuCase& c);

// Test-name generator for parameterised suites of CpuCase.
std::string caseName(const testing::TestParamInfo<CpuCase>& info);

// Suites of cases: TEST_P(Name, Runs) { runCase(GetParam()); }
class CpuCases : public testing::TestWithParam<CpuCase> {
protected:
    void SetUp() override { resetMachine(); }
};

// Compares two register blocks in their stored form, byte by byte from
// offset `from` (2 skips the cycle counter).
void expectSameBlock(const Z80Regs& got, const Z80Regs& want, int from = 0);

// Reads a 32 KB program of roms/ into a bank; false if it cannot.
bool loadRom(const std::string& path, uint8_t* bank);

// Flags by letter for tests that compute them: "SZ.H.VNC" style.
uint8_t flagsOf(const char* bits);

// A register of a state line, by its name there ("A", "BC", "AF'", "WZ"):
// its width and how it is read and written in a register block.
struct RegisterField {
    const char* name;
    int bits;  // 8 or 16
    int (*get)(const Z80Regs&);
    void (*set)(Z80Regs&, int);
};
const RegisterField* registerNamed(const std::string& name);  // nullptr: no such register
