// -cpu 1: the published NMOS Z80.  Case tables per instruction group with
// all eight flag bits and T-states; DAA over every input against the
// published correction tables; the WZ register behind BIT n,(HL); the
// interrupt rules (EI delay, HALT, IM 2, RETN); the frame budget in
// T-states and the register block's stored form.
#include <vector>

#include "machine/memory.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/bus.h"
#include "z80/harness.h"
#include "z80/nmos_reference.h"

namespace {

// Runs the rows of the case tables below on the NMOS CPU. The CPU choice is global and outlasts a
// test, so TearDown puts kCpuOwn back for the suites that run after this one.
class NmosCases : public CpuCases {
protected:
    void SetUp() override {
        selectCpu(kCpuNmos);
        // This override replaces the base class's SetUp, so the reset has to be called by hand.
        // Without it a row would start from the registers and memory the row before it left.
        CpuCases::SetUp();
    }
    void TearDown() override { selectCpu(kCpuOwn); }
};
// The one test body for the tables. A row with a third number at its end makes that many EmInstr
// calls, and its cycles and R increments are the sums: OR n (7) and then SCF (4) give 11 T-states
// and 2 increments.
TEST_P(NmosCases, Runs) { runCase(GetParam()); }

// Bits 5 and 3 come from the result, CP's from the operand.
const CpuCase kAlu[] = {
    // what                     bytes                before                       after                    T   R
    {"ADD A,n overflow",       {0xC6, 0x01},        "A=7F",                      "A=80 F=S..H.V..",        7, 1},
    {"ADD A,B result 28",      {0x80},              "A=20 B=08",                 "A=28 F=..5.3...",        4, 1},
    {"ADD A,(IX+d)",           {0xDD, 0x86, 0x05},  "A=01 IX=C000 [C005]=27",    "A=28 F=..5.3...",       19, 2},
    {"ADD A,IXH",              {0xDD, 0x84},        "A=10 IX=1800",              "A=28 F=..5.3...",        8, 2},
    {"ADC A,n carry in",       {0xCE, 0x0F},        "A=00 F=.......C",           "A=10 F=...H....",        7, 1},
    {"SUB n",                  {0xD6, 0x12},        "A=3A",                      "A=28 F=..5.3.N.",        7, 1},
    {"SBC A,n borrow in",      {0xDE, 0x00},        "A=00 F=.......C",           "A=FF F=S.5H3.NC",        7, 1},
    {"CP n: 5, 3 of operand",  {0xFE, 0x28},        "A=00",                      "F=S.5H3.NC",             7, 1},
    {"CP (HL): 5, 3 of operand", {0xBE},            "A=28 HL=C000 [C000]=00",    "F=......N.",             7, 1},
    {"AND n",                  {0xE6, 0x28},        "A=FF",                      "A=28 F=..5H3P..",        7, 1},
    {"XOR A",                  {0xAF},              "A=5A F=SZ5H3PNC",           "A=00 F=.Z...P..",        4, 1},
    {"OR n",                   {0xF6, 0x20},        "A=08",                      "A=28 F=..5.3P..",        7, 1},
    {"INC A",                  {0x3C},              "A=27",                      "A=28 F=..5.3...",        4, 1},
    {"INC (HL) overflow",      {0x34},              "HL=C000 [C000]=7F",         "[C000]=80 F=S..H.V..",  11, 1},
    {"DEC B keeps C",          {0x05},              "B=29 F=.......C",           "B=28 F=..5.3.NC",        4, 1},
    {"INC (IX+d)",             {0xDD, 0x34, 0x01},  "IX=C000 [C001]=FF",         "[C001]=00 F=.Z.H....",  23, 2},
    {"INC IXL",                {0xDD, 0x2C},        "IX=00FF",                   "IX=0000 F=.Z.H....",     8, 2},
    {"NEG",                    {0xED, 0x44},        "A=01",                      "A=FF F=S.5H3.NC",        8, 2},
    {"NEG 80",                 {0xED, 0x44},        "A=80",                      "A=80 F=S....VNC",        8, 2},
    {"NEG repeat ED 4C",       {0xED, 0x4C},        "A=D8",                      "A=28 F=..5H3.NC",        8, 2},
};
// Many rows aim at the value 28 because it has both bit 5 (20) and bit 3 (08) set. The CP n row
// tells operand from result: 00 - 28 is D8, whose bit 5 is 0, yet F shows both bits, as the
// operand has them. NEG 80 gives 80 again with V and C set, and no H because the low nibble is 0.
INSTANTIATE_TEST_SUITE_P(Alu, NmosCases, testing::ValuesIn(kAlu), caseName);

// Rotates, shifts, BIT, SCF / CCF with the Q latch, CPL.
const CpuCase kBitsAndCarry[] = {
    {"RLCA",                   {0x07},              "A=94",                      "A=29 F=..5.3..C",        4, 1},
    {"RRA keeps S Z P",        {0x1F},              "A=01 F=SZ5H3PNC",           "A=80 F=SZ...P.C",        4, 1},
    {"RLC B",                  {0xCB, 0x00},        "B=80",                      "B=01 F=.......C",        8, 2},
    {"SRL A",                  {0xCB, 0x3F},        "A=51",                      "A=28 F=..5.3P.C",        8, 2},
    {"SLL (HL)",               {0xCB, 0x36},        "HL=C000 [C000]=14",         "[C000]=29 F=..5.3...",  15, 2},
    {"BIT 7,A set",            {0xCB, 0x7F},        "A=80 F=.......C",           "F=S..H...C",             8, 2},
    {"BIT 0,A clear: Z and P", {0xCB, 0x47},        "A=28",                      "F=.Z5H3P..",             8, 2},
    {"BIT 3,B set",            {0xCB, 0x58},        "B=08 F=.Z...PN.",           "F=...H3...",             8, 2},
    {"SET 5,(HL)",             {0xCB, 0xEE},        "HL=C000",                   "[C000]=20",             15, 2},
    {"BIT 0,(HL) cost",        {0xCB, 0x46},        "HL=C000 [C000]=01",         "F=...H....",            12, 2},
    {"SCF after OR: A alone",  {0xF6, 0x00, 0x37}, "A=00",                   "F=.Z...P.C PC=4003",    11, 2, 2},
    {"SCF after a flag result: A", {0xFE, 0x28, 0x37}, "A=00",                   "F=S......C PC=4003",    11, 2, 2},
    {"SCF after LD: F or A",   {0x3E, 0x00, 0x37},  "F=..5.3...",                "F=..5.3..C PC=4003",    11, 2, 2},
    // A DD or FD prefix sets no flags and leaves Q as it was.
    {"DD SCF after a flag result: A", {0xFE, 0x28, 0xDD, 0x37}, "A=00",          "F=S......C PC=4004",    15, 3, 2},
    {"FD CCF after a flag result: A", {0xFE, 0x28, 0xFD, 0x3F}, "A=00",          "F=S..H.... PC=4004",    15, 3, 2},
    {"DD DD SCF after a flag result", {0xFE, 0x28, 0xDD, 0xDD, 0x37}, "A=00",    "F=S......C PC=4005",    19, 4, 2},
    {"FD SCF after LD: F or A", {0x3E, 0x00, 0xFD, 0x37}, "F=..5.3...",          "F=..5.3..C PC=4004",    15, 3, 2},
    {"SCF after LD, A 28",     {0x3E, 0x28, 0x37},  "",                          "A=28 F=..5.3..C PC=4003", 11, 2, 2},
    {"CCF after a flag result", {0xFE, 0x28, 0x3F}, "A=00",                      "F=S..H.... PC=4003",    11, 2, 2},
    {"SCF after POP AF: F or A", {0xF1, 0x37},      "SP=C000 [C000]=28,00",      "SP=C002 F=..5.3..C PC=4002", 14, 2, 2},
    {"CCF after LD",           {0x3E, 0x00, 0x3F},  "F=..5.3..C",                "F=..5H3... PC=4003",    11, 2, 2},
    {"CPL",                    {0x2F},              "A=D7 F=.......C",           "A=28 F=..5H3.NC",        4, 1},
};
// The two-step rows show the Q latch. CP 28 leaves bits 5 and 3 set in F but A stays 00; SCF right
// after it takes the bits from A alone, so both go out. After LD, which writes no flags, they come
// from F or A and stay set. POP AF counts like LD here, although it loads F. CCF moves the old
// carry into H, which is why H is set where CP had borrowed.
INSTANTIATE_TEST_SUITE_P(BitsAndCarry, NmosCases, testing::ValuesIn(kBitsAndCarry), caseName);

// 16-bit arithmetic (H from bit 11, bits 5, 3 of the high byte), the ED
// group's flags and the special registers.
const CpuCase kEd[] = {
    {"ADD HL,BC H from bit 11", {0x09},             "HL=0FFF BC=0001 F=SZ...P.C", "HL=1000 F=SZ.H.P..",   11, 1},
    {"ADD HL,HL",              {0x29},              "HL=1400",                   "HL=2800 F=..5.3...",    11, 1},
    {"ADD IX,BC",              {0xDD, 0x09},        "IX=FFFF BC=0001",           "IX=0000 F=...H...C",    15, 2},
    {"ADC HL,BC",              {0xED, 0x4A},        "HL=0FFF BC=0001",           "HL=1000 F=...H....",    15, 2},
    {"ADC HL,DE overflow",     {0xED, 0x5A},        "HL=7FFF F=.......C",        "HL=8000 F=S..H.V..",    15, 2},
    {"SBC HL,DE",              {0xED, 0x52},        "HL=2900 DE=0100",           "HL=2800 F=..5.3.N.",    15, 2},
    {"IN B,(C)",               {0xED, 0x40},        "BC=0012 IN=28",             "BC=2812 F=..5.3P.. IN:12=28", 12, 2},
    {"IN (C) flags only",      {0xED, 0x70},        "BC=0012 IN=80 F=.......C",  "F=S......C IN:12=80",   12, 2},
    {"OUT (C),0",              {0xED, 0x71},        "BC=0012",                   "OUT:12=00",             12, 2},
    {"LD A,I: P/V = IFF2",     {0xED, 0x57},        "I=28 IFF2=1",               "A=28 F=..5.3P..",        9, 2},
    {"LD A,R: all 8 bits",     {0xED, 0x5F},        "R=80",                      "A=82 F=S.......",        9, 2},
    {"R keeps bit 7",          {0x00},              "R=FF",                      "R=80",                   4, 1},
    {"RRD",                    {0xED, 0x67},        "A=20 HL=C000 [C000]=08",    "A=28 [C000]=00 F=..5.3P..", 18, 2},
    {"RETN: IFF1 := IFF2",     {0xED, 0x45},        "SP=C000 [C000]=34,12 IFF2=1", "PC=1234 SP=C002 IFF=1", 14, 2},
    {"RETI: IFF1 := IFF2",     {0xED, 0x4D},        "SP=C000 [C000]=34,12 IFF=1", "PC=1234 SP=C002 IFF=0", 14, 2},
    {"RETN repeat ED 55",      {0xED, 0x55},        "SP=C000 [C000]=34,12 IFF2=1", "PC=1234 SP=C002 IFF=1", 14, 2},
    {"IM 2 repeat ED 7E",      {0xED, 0x7E},        "",                          "IM=2",                   8, 2},
    {"undefined ED 00: NOP",   {0xED, 0x00},        "",                          "",                       8, 2},
    {"ED 77: NOP",             {0xED, 0x77},        "",                          "",                       8, 2},
};
// The starting values make a wrong rule show. RETN starts with only IFF2 set and RETI with only
// IFF set, so copying the wrong way fails. LD A,R reads 82 from R=80 because both opcode fetches
// count before the read. R=FF goes to 80: the low seven bits wrap and bit 7 stays. ADD HL,BC keeps
// S, Z and P/V, while ADC and SBC set them anew.
INSTANTIATE_TEST_SUITE_P(Ed, NmosCases, testing::ValuesIn(kEd), caseName);

// Block instructions: LDI's bits 5, 3 from A + byte, CPI's from A - byte - H,
// the I/O group's H, C, P from k; the repeating forms go back by PC - 2.
const CpuCase kBlock[] = {
    {"LDI: bit 3 of A+n",      {0xED, 0xA0},        "A=08 HL=C000 DE=D000 BC=0002 [C000]=20",
                                                    "HL=C001 DE=D001 BC=0001 [D000]=20 F=....3V..", 16, 2},
    {"LDD: bit 1 of A+n",      {0xED, 0xA8},        "A=02 HL=C000 DE=D000 BC=0001",
                                                    "HL=BFFF DE=CFFF BC=0000 F=..5.....",          16, 2},
    {"LDIR repeats by PC-2",   {0xED, 0xB0},        "HL=C000 DE=D000 BC=0002 [C000]=11",
                                                    "HL=C001 DE=D001 BC=0001 [D000]=11 F=.....V.. PC=4000", 21, 2},
    {"LDIR two steps",         {0xED, 0xB0},        "HL=C000 DE=D000 BC=0002 [C000]=11,22",
                                                    "HL=C002 DE=D002 BC=0000 [D000]=11,22 F=..5.....", 37, 4, 2},
    {"CPI",                    {0xED, 0xA1},        "A=30 HL=C000 BC=0001 [C000]=08",
                                                    "HL=C001 BC=0000 F=..5H..N.",                  16, 2},
    {"CPIR repeats by PC-2",   {0xED, 0xB1},        "A=01 HL=C000 BC=0002",
                                                    "HL=C001 BC=0001 F=.....VN. PC=4000",          21, 2},
    {"CPIR found",             {0xED, 0xB1},        "A=00 HL=C000 BC=0002",
                                                    "HL=C001 BC=0001 F=.Z...VN.",                  16, 2},
    {"INI: k > 255",           {0xED, 0xA2},        "BC=0210 HL=C000 IN=F0",
                                                    "BC=0110 HL=C001 [C000]=F0 F=...H.PNC IN:10=F0", 16, 2},
    {"INIR repeats",           {0xED, 0xB2},        "BC=0210 HL=C000 IN=01",
                                                    "BC=0110 HL=C001 [C000]=01 F=........ PC=4000 IN:10=01", 21, 2},
    {"OUTI: B before the output", {0xED, 0xA3},     "BC=0110 HL=C000 [C000]=80",
                                                    "BC=0010 HL=C001 F=.Z....N. OUT:10=80",        16, 2},
    {"OTDR last byte",         {0xED, 0xBB},        "BC=0110 HL=C000 [C000]=7F",
                                                    "BC=0010 HL=BFFF F=.Z.H.P.C OUT:10=7F",        16, 2},
};
// LDI: A + byte is 08 + 20 = 28, bit 3 is set and goes to bit 3 of F, while bit 1 is 0 and leaves
// bit 5 clear. CPI: 30 - 08 = 28 with a half borrow, so 27 is looked at, and its bit 1 sets bit 5.
// INI: k = F0 + (10 + 1) = 101, over 255, so H and C are set; N is bit 7 of the byte. For the
// output forms k is the byte plus L after its step: 7F + FF = 17E in the OTDR row.
INSTANTIATE_TEST_SUITE_P(Block, NmosCases, testing::ValuesIn(kBlock), caseName);

// A round that goes back onto the instruction: bits 5 and 3 of F from the
// high byte of its address; the I/O forms' P/V flipped by the parity of
// B's low 3 bits (C 0) or of B - 1 (C 1, N 1) / B + 1 (C 1, N 0), H then
// from B's low nibble.  The last round keeps the one-step rules.
const CpuCase kRoundGoingBack[] = {
    {"LDIR at 11D4: 5, 3 of 11", {0xED, 0xB0},      "PC=11D4 A=DE BC=D0E4 HL=C000 DE=D000 [C000]=2E F=SZ.H3P..",
                                                    "PC=11D4 BC=D0E3 HL=C001 DE=D001 [D000]=2E F=SZ...V..", 21, 2},
    {"LDDR at 2800: 5, 3 of 28", {0xED, 0xB8},      "PC=2800 BC=0002 HL=C000 DE=D000",
                                                    "PC=2800 BC=0001 HL=BFFF DE=CFFF F=..5.3V..",  21, 2},
    {"LDIR last round at 2800: A + n", {0xED, 0xB0}, "PC=2800 A=08 BC=0001 HL=C000 DE=D000",
                                                    "BC=0000 HL=C001 DE=D001 F=....3...",          16, 2},
    {"CPIR at 0800 going on: 5, 3 of 08", {0xED, 0xB1}, "PC=0800 A=01 BC=0002 HL=C000",
                                                    "PC=0800 BC=0001 HL=C001 F=....3VN.",          21, 2},
    {"CPDR last round at 2800: A - n - H", {0xED, 0xB9}, "PC=2800 A=09 BC=0001 HL=C000",
                                                    "BC=0000 HL=BFFF F=....3.N.",                  16, 2},
    {"INIR going on, C 1 N 1: B - 1 flips P/V, H", {0xED, 0xB2}, "BC=1110 HL=C000 IN=F0",
                                                    "BC=1010 HL=C001 [C000]=F0 F=...H..NC PC=4000 IN:10=F0", 21, 2},
    {"INDR going on, C 1 N 1: H 0 from B", {0xED, 0xBA}, "BC=1210 HL=C000 IN=F1",
                                                    "BC=1110 HL=BFFF [C000]=F1 F=.....PNC PC=4000 IN:10=F1", 21, 2},
    {"OTIR at 2000 going on, C 1 N 0: B + 1, H", {0xED, 0xB3}, "PC=2000 BC=1010 HL=C080 [C080]=7F",
                                                    "PC=2000 BC=0F10 HL=C081 F=..5H.P.C OUT:10=7F", 21, 2},
    {"OTDR going on, C 1 N 1: B - 1 flips P/V", {0xED, 0xBB}, "BC=0310 HL=C0F1 [C0F1]=90",
                                                    "BC=0210 HL=C0F0 F=.....PNC PC=4000 OUT:10=90", 21, 2},
};
// LDIR at 11D4: A + byte is DE + 2E, low byte 0C, which would set bit 3, but 11 has neither bit,
// so both are clear. INIR with IN=F0: B becomes 10 and k is 101, so C and N are set and P/V starts
// as 1. The low three bits of B - 1 = 0F are 7, an odd number of ones, which flips P/V to 0. B's
// low nibble is 0, so H is 1 (with N 1); in the INDR row it is 1, so H is 0.
INSTANTIATE_TEST_SUITE_P(RoundGoingBack, NmosCases, testing::ValuesIn(kRoundGoingBack), caseName);

// The published T-states of the other groups, taken and not taken.
const CpuCase kTiming[] = {
    {"JR e",                   {0x18, 0x02},        "",                          "PC=4004",               12, 1},
    {"JR NZ taken",            {0x20, 0x02},        "",                          "PC=4004",               12, 1},
    {"JR Z not taken",         {0x28, 0x02},        "",                          "",                       7, 1},
    {"DJNZ taken",             {0x10, 0xFE},        "B=02",                      "B=01 PC=4000",          13, 1},
    {"DJNZ not taken",         {0x10, 0xFE},        "B=01",                      "B=00",                   8, 1},
    {"CALL nn",                {0xCD, 0x00, 0x50},  "SP=C000",                   "PC=5000 SP=BFFE [BFFE]=03,40", 17, 1},
    {"CALL Z not taken",       {0xCC, 0x00, 0x50},  "",                          "",                      10, 1},
    {"CALL NZ taken",          {0xC4, 0x00, 0x50},  "SP=C000",                   "PC=5000 SP=BFFE [BFFE]=03,40", 17, 1},
    {"RET",                    {0xC9},              "SP=C000 [C000]=00,50",      "PC=5000 SP=C002",       10, 1},
    {"RET NZ taken",           {0xC0},              "SP=C000 [C000]=00,50",      "PC=5000 SP=C002",       11, 1},
    {"RET Z not taken",        {0xC8},              "",                           "",                      5, 1},
    {"RST 38",                 {0xFF},              "SP=C000",                   "PC=0038 SP=BFFE [BFFE]=01,40", 11, 1},
    {"JP nn",                  {0xC3, 0x00, 0x50},  "",                          "PC=5000",               10, 1},
    {"EX (SP),HL",             {0xE3},              "SP=C000 HL=1234 [C000]=78,56", "HL=5678 [C000]=34,12", 19, 1},
    {"LD (nn),HL",             {0x22, 0x00, 0xC0},  "HL=1234",                   "[C000]=34,12",          16, 1},
    {"LD A,(nn)",              {0x3A, 0x00, 0xC0},  "[C000]=5A",                 "A=5A",                  13, 1},
    {"PUSH BC",                {0xC5},              "SP=C000 BC=1234",           "SP=BFFE [BFFE]=34,12",  11, 1},
    {"IN A,(n)",               {0xDB, 0x12},        "IN=34",                     "A=34 IN:12=34",         11, 1},
    {"OUT (n),A",              {0xD3, 0x12},        "A=34",                      "OUT:12=34",             11, 1},
    // Halted, PC is past the HALT; each step after it is a NOP that runs
    // nothing at PC.
    {"HALT: PC past it",       {0x76},              "",                          "",                       4, 1},
    {"HALT then a pass",       {0x76, 0x3C},        "",                          "PC=4001",                8, 2, 2},
    {"DD HALT: PC past both",  {0xDD, 0x76},        "",                          "",                       8, 2},
    {"LD I,A",                 {0xED, 0x47},        "A=12",                      "I=12",                   9, 2},
    {"LD (nn),BC",             {0xED, 0x43, 0x00, 0xC0}, "BC=1234",              "[C000]=34,12",          20, 2},
    {"DD 00: NOP under a prefix", {0xDD, 0x00},     "",                          "",                       8, 2},
    {"DD DD 21: the last prefix", {0xDD, 0xDD, 0x21, 0x34, 0x12}, "",            "IX=1234",               18, 3},
    {"LD IX,nn",               {0xDD, 0x21, 0x34, 0x12}, "",                     "IX=1234",               14, 2},
    {"LD (IX+d),n",            {0xDD, 0x36, 0x01, 0x55}, "IX=C000",              "[C001]=55",             19, 2},
    {"EX (SP),IX",             {0xDD, 0xE3},        "SP=C000 IX=1234 [C000]=78,56", "IX=5678 [C000]=34,12", 23, 2},
    {"POP IX",                 {0xDD, 0xE1},        "SP=C000 [C000]=34,12",      "IX=1234 SP=C002",       14, 2},
    {"JP (IX)",                {0xDD, 0xE9},        "IX=5000",                   "PC=5000",                8, 2},
    {"LD SP,IY",               {0xFD, 0xF9},        "IY=5000",                   "SP=5000",               10, 2},
    {"RLC (IX+d)",             {0xDD, 0xCB, 0x01, 0x06}, "IX=C000 [C001]=80",    "[C001]=01 F=.......C",  23, 2},
    {"BIT 0,(IX+d): 5, 3 of IX+d", {0xDD, 0xCB, 0x00, 0x46}, "IX=2800",          "F=.Z5H3P..",            20, 2},
    {"DD CB d 00: RLC (IX+d),B", {0xDD, 0xCB, 0x01, 0x00}, "IX=C000 [C001]=80",  "[C001]=01 B=01 F=.......C", 23, 2},
    {"FD CB d 86 copy forms: RES 0,(IY+d)", {0xFD, 0xCB, 0xFF, 0x86}, "IY=C001 [C000]=FF", "[C000]=FE", 23, 2},
    {"FD CB d 87: RES 0,(IY+d),A", {0xFD, 0xCB, 0x00, 0x87}, "IY=C000 [C000]=FF", "[C000]=FE A=FE",      23, 2},
    {"DD CB d 40: BIT 0,(IX+d)", {0xDD, 0xCB, 0x00, 0x40}, "IX=C000 [C000]=01",  "F=...H....",            20, 2},
    {"DI",                     {0xF3},              "IFF=1 IFF2=1",              "IFF=0 IFF2=0",           4, 1},
    {"EI",                     {0xFB},              "",                          "IFF=1 IFF2=1",           4, 1},
};
// A DD or FD prefix costs 4 T-states and one R increment: LD IX,nn takes 14, and with a second DD
// 18. The DD CB forms count 2 for R, since the displacement and the last byte are not opcode
// fetches. Displacements are signed: DJNZ with FE goes back 2 from 4002, and IY=C001 with FF
// reaches C000. In the HALT pass row the 3C behind the HALT is not run, so A stays 0 and PC stays
// at 4001.
INSTANTIATE_TEST_SUITE_P(Timing, NmosCases, testing::ValuesIn(kTiming), caseName);

// ---- DAA over every input ---------------------------------------------------------

using nmosref::daaAmount;
using nmosref::daaCarry;
using nmosref::daaHalf;

// Runs DAA for 256 values of A times the 8 settings of N, H and C, 2048 in all. The expected
// amount, half carry and carry come from nmosref; the other flags are worked out here from the
// result.
TEST(NmosDaa, EveryInputMatchesThePublishedTables) {
    resetMachine();
    selectCpu(kCpuNmos);
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int nhc = 0; nhc < 8; ++nhc) {
            // nhc counts from 0 to 7 and its three bits stand for N (4), H (2) and C (1).
            bool n = nhc & 4, h = nhc & 2, c = nhc & 1;
            int hi = a >> 4, lo = a & 0x0F;
            int amount = daaAmount(c, hi, h, lo);
            // The mask keeps the result a byte in both directions. With A=3C and N, H, C clear the
            // amount is 06 and r is 42.
            int r = (n ? a - amount : a + amount) & 0xFF;
            // P/V is parity here: an even number of ones sets it, and zero ones count as even, so
            // result 00 has both Z and P/V.
            int ones = 0;
            for (int b = 0; b < 8; ++b) ones += (r >> b) & 1;
            // A8 copies S and bits 5 and 3 straight from the result. For r = 42 none of them is
            // set, two ones give P/V, and the half carry out of C + 6 gives H, so F is 14.
            int f = (r & 0xA8) | (r == 0 ? 0x40 : 0) | (daaHalf(n, h, lo) ? 0x10 : 0) |
                    (ones % 2 == 0 ? 0x04 : 0) | (n ? 0x02 : 0) | (daaCarry(c, hi, lo) ? 0x01 : 0);

            // The DAA of the round before moved PC on, so it is set back to the opcode.
            Z80_vars.rPC = 0x4000;
            writeMem(0x4000, 0x27);  // DAA
            Z80_vars.rA = static_cast<uint8_t>(a);
            // S, Z, P/V and bits 5 and 3 start as 0. DAA has to produce them itself for the
            // whole-byte comparison to hold.
            Z80_vars.rF = static_cast<uint8_t>((n ? 0x02 : 0) | (h ? 0x10 : 0) | (c ? 0x01 : 0));
            EmInstr();
            if (Z80_vars.rA != r || Z80_vars.rF != f) {
                // Every mismatch is counted but only the first ten are printed, so a broken table
                // does not flood the log. The check after the loops reports the total.
                if (++wrong <= 10)
                    ADD_FAILURE() << "DAA with A=" << a << " N=" << n << " H=" << h << " C=" << c
                                  << ": A=" << int{Z80_vars.rA} << " F=" << int{Z80_vars.rF}
                                  << ", expected A=" << r << " F=" << f;
            }
        }
    EXPECT_EQ(wrong, 0);
    // There is no fixture to do this. The failures above do not end the test, so this line is
    // reached even when they occur.
    selectCpu(kCpuOwn);
}

// ---- WZ (MEMPTR) -------------------------------------------------------------------

struct WzCase {
    const char* what;
    std::vector<uint8_t> code;
    // A state line as in CpuCase, but there is no after line: these cases check WZ and nothing
    // else.
    const char* before;
    uint16_t wz;  // WZ after the instruction
};
// Found by googletest through the argument type. It makes a failing case show its text in place of
// the raw bytes of the struct.
void PrintTo(const WzCase& c, std::ostream* os) { *os << c.what; }

class NmosWz : public testing::TestWithParam<WzCase> {
protected:
    void SetUp() override {
        selectCpu(kCpuNmos);
        // Sets WZ to 0 among the other registers. The CPI row counts on it: its expected 0001 is
        // that 0 plus 1.
        resetMachine();
    }
    void TearDown() override { selectCpu(kCpuOwn); }
};

// Most addresses end in FF so that adding 1 must carry into the high byte: 27FF gives 2800. The
// stores of A are different: the low byte goes up without a carry and A becomes the high byte, so
// LD (10FF),A with A=28 also gives 2800, and not 1100. JP Z with Z clear shows that a jump not
// taken still loads WZ. JR at 4000 gives 4002 + 10 = 4012.
const WzCase kWz[] = {
    {"LD A,(nn): nn + 1",            {0x3A, 0xFF, 0x27},       "",                       0x2800},
    {"LD (nn),A: low of nn + 1, A",  {0x32, 0xFF, 0x10},       "A=28",                   0x2800},
    {"LD A,(BC): BC + 1",            {0x0A},                   "BC=27FF",                0x2800},
    {"LD (DE),A: low of DE + 1, A",  {0x12},                   "A=08 DE=1000",           0x0801},
    {"LD HL,(nn): nn + 1",           {0x2A, 0x00, 0xC0},       "",                       0xC001},
    {"LD (nn),DE: nn + 1",           {0xED, 0x53, 0x00, 0xC0}, "",                       0xC001},
    {"JP nn",                        {0xC3, 0x34, 0x12},       "",                       0x1234},
    {"JP Z,nn not taken",            {0xCA, 0x34, 0x12},       "",                       0x1234},
    {"CALL nn",                      {0xCD, 0x34, 0x12},       "SP=C000",                0x1234},
    {"RET",                          {0xC9},                   "SP=C000 [C000]=34,12",   0x1234},
    {"RST 28",                       {0xEF},                   "SP=C000",                0x0028},
    {"JR e",                         {0x18, 0x10},             "",                       0x4012},
    {"DJNZ taken",                   {0x10, 0xFE},             "B=02",                   0x4000},
    {"EX (SP),HL: the word read",    {0xE3},                   "SP=C000 [C000]=00,28",   0x2800},
    {"ADD HL,BC: HL + 1",            {0x09},                   "HL=27FF BC=0001",        0x2800},
    {"SBC HL,DE: HL + 1",            {0xED, 0x52},             "HL=1234",                0x1235},
    {"IN A,(n): A n + 1",            {0xDB, 0xFF},             "A=27",                   0x2800},
    {"OUT (n),A: low of n + 1, A",   {0xD3, 0xFF},             "A=28",                   0x2800},
    {"IN r,(C): BC + 1",             {0xED, 0x78},             "BC=27FF",                0x2800},
    {"RLD: HL + 1",                  {0xED, 0x6F},             "HL=C000",                0xC001},
    {"CPI: WZ + 1",                  {0xED, 0xA1},             "HL=C000 BC=0005",        0x0001},
    {"LDIR going round: PC + 1",     {0xED, 0xB0},             "HL=C000 DE=D000 BC=0002", 0x4001},
    {"LD A,(IX+d): IX + d",          {0xDD, 0x7E, 0xFF},       "IX=2801",                0x2800},
    {"BIT 0,(IY+d): IY + d",         {0xFD, 0xCB, 0x10, 0x46}, "IY=27F0",                0x2800},
};

TEST_P(NmosWz, InstructionsLeaveTheirAddressInWz) {
    const WzCase& c = GetParam();
    applyState(c.before);
    Z80_vars.rPC = 0x4000;
    for (size_t i = 0; i < c.code.size(); ++i) writeMem(static_cast<uint16_t>(0x4000 + i), c.code[i]);
    // One call is one round of a repeating instruction, so the LDIR row, with BC=2, stops while it
    // is still going round.
    EmInstr();
    EXPECT_EQ(Z80_vars.rWZ, c.wz);
}
// No name generator is given, so googletest numbers the cases; PrintTo tells which row a number
// is.
INSTANTIATE_TEST_SUITE_P(Producers, NmosWz, testing::ValuesIn(kWz));

// BIT n,(HL) shows bits 13 and 11 of WZ as bits 5 and 3 of F.
TEST(NmosWzBit, BitOfHLTakesBits5And3FromWz) {
    struct Case {
        uint16_t wz;
        // The bits 5 and 3 expected in F, already in place: bit 13 of WZ becomes 20 and bit 11
        // becomes 08.
        uint8_t xy;
    };
    // Both bits, each one alone, and then D7FF, which has every bit but 13 and 11 set and so shows
    // that no other bit of WZ gets into F.
    for (Case c : {Case{0x2800, 0x28}, Case{0x0800, 0x08}, Case{0x2000, 0x20}, Case{0xD7FF, 0x00}}) {
        selectCpu(kCpuNmos);
        resetMachine();
        Z80_vars.rPC = 0x4000;
        Z80_vars.rHL = 0xC000;
        // Must come after resetMachine, which clears the registers.
        Z80_vars.rWZ = c.wz;
        writeMem(0x4000, 0xCB);
        writeMem(0x4001, 0x46);  // BIT 0,(HL)
        // With bit 0 set, Z and P/V stay clear, so F is H (10) plus the two bits from WZ and
        // nothing else.
        writeMem(0xC000, 0x01);
        EmInstr();
        EXPECT_EQ(Z80_vars.rF, 0x10 | c.xy) << "WZ " << c.wz;
        EXPECT_EQ(Z80_vars.rWZ, c.wz) << "BIT leaves WZ alone";
    }
    // The instruction before sets WZ: LD A,(27FF), then BIT 0,(HL).
    resetMachine();
    // PC serves as the write pointer in the loop below and has to be put back to 4000 before the
    // first step.
    Z80_vars.rPC = 0x4000;
    Z80_vars.rHL = 0xC000;
    // 3A FF 27 reads from 27FF and leaves 2800 in WZ, which has both bits set. After the reset
    // C000 holds 0 again, so this time the tested bit is clear.
    for (uint8_t b : {0x3A, 0xFF, 0x27, 0xCB, 0x46}) writeMem(static_cast<uint16_t>(Z80_vars.rPC++), b);
    Z80_vars.rPC = 0x4000;
    EmInstr();
    EmInstr();
    EXPECT_EQ(Z80_vars.rF, 0x10 | 0x40 | 0x04 | 0x28);  // bit 0 of 0: Z and P, H, and 5 3 from 0x28
    selectCpu(kCpuOwn);
}

// ---- Interrupts, HALT, the frame budget ----------------------------------------------

class NmosRunLoop : public testing::Test {
protected:
    void SetUp() override {
        selectCpu(kCpuNmos);
        resetMachine();
    }
    void TearDown() override {
        selectCpu(kCpuOwn);
        // A run that does not reach its stop address gives the test a block of zeros from runTo.
        // This check then tells the cause behind the odd register values.
        EXPECT_FALSE(hooks::stoppedByLimit) << "the run did not end by itself";
    }
    static void code(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) writeMem(at++, b);
    }
    // Runs until PC reaches `stop`; returns the registers seen there.
    static Z80Regs runTo(uint16_t stop) {
        brkAddr = stop;
        Z80Regs seen{};
        // The registers are copied at the moment of the call, since the loop may still change
        // Z80_vars before it returns. The hook refers to the local seen, so it must not be called
        // after runTo has returned; resetMachine resets the hooks before the next test runs.
        hooks::onDebug = [&seen] {
            seen = Z80_vars;
            quit = 1;
        };
        emZ80();
        return seen;
    }
    static uint16_t stackWord(const Z80Regs& r) {
        // The low byte lies at SP. The cast makes the second address wrap, so with SP=FFFF the
        // high byte is read from 0000.
        return static_cast<uint16_t>(readMem(r.rSP) | readMem(static_cast<uint16_t>(r.rSP + 1)) << 8);
    }
};

TEST_F(NmosRunLoop, NoInterruptRightAfterEi) {
    code(0x4000, {0xFB, 0x3C, 0x3C});  // EI; INC A; INC A
    applyState("PC=4000 SP=C000");
    // The line is active from the start, but IFF is 0 until the EI, so the interrupt cannot come
    // before it. EI at 4000 and the first INC A at 4001 run, and then the acknowledge pushes 4002;
    // A=1 shows that the second INC A did not run.
    intrq = 1;
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(seen.rA, 1) << "the instruction after EI runs first";
    EXPECT_EQ(stackWord(seen), 0x4002);
    EXPECT_EQ(seen.rIFF, 0);
    EXPECT_EQ(seen.rIFF2, 0);
}

TEST_F(NmosRunLoop, ARowOfEisHoldsTheInterruptOff) {
    code(0x4000, {0xFB, 0xFB, 0xFB, 0x3C});  // EI; EI; EI; INC A
    applyState("PC=4000 SP=C000");
    // Each EI starts the delay afresh. If only the first one did, the interrupt would come after
    // the second EI, with 4002 on the stack and A still 0. Here it waits for the INC A at 4003 and
    // pushes 4004.
    intrq = 1;
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(seen.rA, 1);
    EXPECT_EQ(stackWord(seen), 0x4004);
}

TEST_F(NmosRunLoop, HaltRunsNopsUntilTheInterrupt) {
    code(0x4000, {0x76});  // HALT
    applyState("PC=4000 SP=C000 IFF=1 IFF2=1 IM=1");
    // Two snapshots are needed: atFrame is taken inside the frame end hook, while the CPU is still
    // halted, and seen is taken later at 0038, where the halt has ended.
    Z80Regs atFrame{};
    hooks::onInterrupt = [&atFrame] {  // the frame end raises the line
        atFrame = Z80_vars;
        // The line stays low until this hook runs, so nothing but the end of the frame can wake
        // the CPU.
        intrq = 1;
    };
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(hooks::interruptCalls, 1);
    EXPECT_EQ(atFrame.rPC, 0x4001) << "halted, PC is past the HALT";
    EXPECT_EQ(atFrame.halted, 1);
    EXPECT_EQ(seen.halted, 0) << "the interrupt ends the halt";
    EXPECT_EQ(stackWord(seen), 0x4001) << "the return address is after the HALT";
    // 17898 HALT passes of 4 T-states reach the budget of 71590 with 2 over;
    // the acknowledge adds 13 and one more M1.
    EXPECT_EQ(seen.cycles, 2u + 13u);
    // R starts at 0 and goes up by one for each pass and once for the acknowledge. 17899 wraps in
    // its low seven bits to 107, and bit 7 stays 0.
    EXPECT_EQ(seen.rR, (17898 + 1) % 128);
}

TEST_F(NmosRunLoop, AnInterruptBeforeAnUnexecutedHaltReturnsToIt) {
    code(0x4000, {0x00, 0x76});  // NOP; HALT: the interrupt comes before the HALT runs
    // IFF is set by the state line, not by an EI, so there is no delay and the waiting interrupt
    // is taken before the first instruction. The address pushed is that of the HALT itself, so the
    // HALT still runs after a return; a HALT that had run would have pushed 4002.
    applyState("PC=4001 SP=C000 IFF=1 IFF2=1 IM=1");
    intrq = 1;
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(stackWord(seen), 0x4001);
}

// EI holds the raised line off for one instruction: the HALT after it runs
// one pass (it does not wait out the frame), then the interrupt is taken.
TEST_F(NmosRunLoop, EiThenHaltTakesTheInterruptAfterOnePass) {
    code(0x4000, {0xFB, 0x76});  // EI; HALT
    applyState("PC=4000 SP=C000 IM=1");
    intrq = 1;
    Z80Regs seen = runTo(0x0038);
    // No frame end was reached, so the interrupt came from the line alone and the halt did not use
    // up the rest of the budget.
    EXPECT_EQ(hooks::interruptCalls, 0);
    EXPECT_EQ(seen.cycles, 4u + 4u + 13u);  // EI, one HALT pass, the acknowledge
    EXPECT_EQ(stackWord(seen), 0x4002);
}

TEST_F(NmosRunLoop, InterruptModesAndTheirCost) {
    struct Case {
        int mode;
        uint16_t target;
        uint32_t cost;
    };
    // Modes 0 and 1 both end at 0038 for 13 T-states. Mode 2 costs 6 more because it also reads
    // the two bytes of the target address from memory.
    for (Case c : {Case{0, 0x0038, 13}, Case{1, 0x0038, 13}, Case{2, 0x1234, 19}}) {
        // The loop runs three machines inside one test, so the reset that SetUp did is repeated
        // for each. Otherwise the second round would start with the cycles, the stack and the
        // hooks of the first.
        selectCpu(kCpuNmos);
        resetMachine();
        code(0x4000, {0x00});
        // With I=80 the vector is read from 80FF and 8100, so it crosses a page of 256 bytes; low
        // byte first it gives 1234.
        code(0x80FF, {0x34, 0x12});  // IM 2: the vector at I * 256 + 0xFF (the data bus)
        // R=7F makes the one increment of the acknowledge wrap the low seven bits to 0. An
        // increment of the whole byte would show as 80.
        applyState("PC=4000 SP=C000 IFF=1 IFF2=1 I=80 R=7F");
        Z80_vars.imode = static_cast<uint32_t>(c.mode);
        intrq = 1;
        Z80Regs seen = runTo(c.target);
        EXPECT_EQ(seen.rPC, c.target) << "IM " << c.mode;
        EXPECT_EQ(seen.cycles, c.cost) << "IM " << c.mode;
        // No instruction ran before the acknowledge, so the return address is the starting PC.
        EXPECT_EQ(stackWord(seen), 0x4000) << "IM " << c.mode;
        EXPECT_EQ(seen.rIFF | seen.rIFF2, 0) << "IM " << c.mode;
        EXPECT_EQ(seen.rR, 0x00) << "the acknowledge is an M1; R keeps bit 7 (0 here)";
        EXPECT_EQ(seen.rWZ, c.target);
    }
}

TEST_F(NmosRunLoop, RetnFromTheInterruptKeepsInterruptsOff) {
    // The acknowledge cleared IFF2 too, so RETN (IFF1 := IFF2) returns with
    // interrupts off although the line is still active.
    code(0x4000, {0xFB, 0x00, 0x00, 0x00});  // EI; NOP; NOP; NOP
    // The acknowledge comes after the NOP at 4001 and pushes 4002. RETN goes back there, and the
    // NOP at 4002 leads to the stop at 4003. Had RETN turned interrupts on, the line, which is
    // still active, would be taken again at 4002 and the run would not get to 4003.
    code(0x0038, {0x3E, 0x55, 0xED, 0x45});  // LD A,55; RETN
    applyState("PC=4000 SP=C000");
    intrq = 1;
    Z80Regs seen = runTo(0x4003);
    EXPECT_EQ(seen.rA, 0x55) << "the routine ran";
    EXPECT_EQ(seen.rSP, 0xC000);
    EXPECT_EQ(seen.rIFF, 0);
    EXPECT_EQ(seen.rIFF2, 0);
}

TEST_F(NmosRunLoop, LdAIInterruptedLeavesPvClear) {
    code(0x4000, {0xFB, 0xED, 0x57});  // EI; LD A,I: the interrupt comes right after
    applyState("PC=4000 SP=C000 F=........");
    intrq = 1;
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(stackWord(seen), 0x4003);
    EXPECT_EQ(seen.rF & fgP, 0) << "the NMOS chip's LD A,I race";
}

TEST_F(NmosRunLoop, LdirIsInterruptedBetweenItsSteps) {
    code(0x4000, {0xFB, 0xED, 0xB0});  // EI; LDIR
    applyState("PC=4000 SP=C000 HL=C000 DE=D000 BC=0003");
    intrq = 1;
    // The delay after EI covers one round of LDIR, not the whole copy. That round takes 21
    // T-states, lowers BC from 3 to 2 and puts PC back to 4001, where the copy goes on after a
    // return.
    Z80Regs seen = runTo(0x0038);
    EXPECT_EQ(stackWord(seen), 0x4001) << "back to the LDIR";
    EXPECT_EQ(seen.rBC, 2);
    EXPECT_EQ(seen.cycles, 4u + 21u + 13u);
}

TEST_F(NmosRunLoop, FrameBudgetIsTheClockOverFifty) {
    code(0x4000, {0x01, 0x34, 0x12, 0x00});  // LD BC,nn (10 T); NOP
    Z80_vars.rPC = 0x4000;
    // One T-state short of the budget. LD BC,nn adds 10, which makes 71599; the budget is taken
    // off and the 9 left over count towards the next frame.
    Z80_vars.cycles = kTStatesPerFrame - 1;
    std::vector<uint32_t> seen;
    hooks::onInterrupt = [&seen] {
        seen.push_back(Z80_vars.cycles);
        // Setting quit inside the hook does not stop the loop at once: the NOP behind the LD still
        // runs, and so the final count is 9 + 4 = 13.
        quit = 1;
    };
    emZ80();
    EXPECT_EQ(kTStatesPerFrame, 71590u);
    // Has to stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 9u);
    EXPECT_EQ(Z80_vars.cycles, 13u);
}

// The stored block has no halt flag: a halted machine is stored with PC on
// its HALT, and loaded it runs the HALT again (and halts, PC past it).
TEST(NmosBlock, AHaltedMachineIsStoredOnItsHaltAndHaltsAgainWhenLoaded) {
    selectCpu(kCpuNmos);
    resetMachine();
    writeMem(0x4000, 0x76);  // HALT
    writeMem(0x4001, 0x3C);  // INC A: never run
    Z80_vars.rPC = 0x4000;
    EmInstr();
    ASSERT_EQ(Z80_vars.halted, 1);
    ASSERT_EQ(Z80_vars.rPC, 0x4001);
    uint8_t block[kZ80VarsSize];
    getZ80regs(block);
    // Bytes 18 and 19 hold PC, low byte first. The CPU's own PC is 4001 at this point, so the
    // block gets the address one lower because of the halt.
    EXPECT_EQ(block[18] | block[19] << 8, 0x4000) << "PC in the block: the HALT's own address";
    EXPECT_EQ(Z80_vars.rPC, 0x4001) << "storing changes nothing";
    setZ80regs(block);
    EXPECT_EQ(Z80_vars.halted, 0);
    EXPECT_EQ(Z80_vars.rPC, 0x4000);
    // The first step runs the HALT again and the second is an idle pass. If the halt had been
    // lost, the second step would have run the INC A at 4001 and A would be 1.
    EmInstr();
    EmInstr();
    EXPECT_EQ(Z80_vars.halted, 1);
    EXPECT_EQ(Z80_vars.rPC, 0x4001);
    EXPECT_EQ(Z80_vars.rA, 0);
    selectCpu(kCpuOwn);
}

TEST(NmosBlock, StoredFormKeepsItsSizeAndScalesTheCycles) {
    selectCpu(kCpuNmos);
    resetMachine();
    Z80_vars.cycles = kTStatesPerFrame / 2;
    Z80_vars.rIFF = 1;
    // IFF and IFF2 differ, and WZ is not 0, so that the values checked after the load can only
    // come from the load itself and not from registers it left alone.
    Z80_vars.rIFF2 = 0;
    Z80_vars.rWZ = 0x1234;
    uint8_t block[kZ80VarsSize];
    getZ80regs(block);
    // Bytes 0 and 1 hold the cycle counter, low byte first. The stored count uses the scale of
    // ifreq per frame, so half of 71590 T-states becomes half of ifreq.
    EXPECT_EQ(block[0] | block[1] << 8, ifreq / 2) << "half a frame, in machine cycles";
    setZ80regs(block);
    // A machine cycle is coarser than a T-state, so the way there and back can lose a few
    // T-states; hence the tolerance of 5.
    EXPECT_NEAR(static_cast<double>(Z80_vars.cycles), kTStatesPerFrame / 2.0, 5.0);
    EXPECT_EQ(Z80_vars.rIFF2, 1) << "IFF2 = IFF on load";
    EXPECT_EQ(Z80_vars.rWZ, 0) << "WZ = 0 on load";
    // A block from the other mode means the same point of the frame.
    selectCpu(kCpuOwn);
    // The same bytes are loaded with the other CPU selected. Its counter already runs in the
    // stored unit, so the count is taken over exactly, with no tolerance.
    setZ80regs(block);
    EXPECT_EQ(Z80_vars.cycles, ifreq / 2u);
}

}  // namespace
