// 8-bit and 16-bit arithmetic, logic, INC/DEC, the accumulator rotates,
// DAA, CPL, SCF and CCF.  The cases pick values that tell this core's rules
// apart from the published chip's (bits 5 and 3 never from a result, H of
// ADD HL, CCF, CPL, DAA); the sweeps run every operation on every operand
// kind against the reference model.
#include <vector>

#include "machine/memory.h"
#include "z80/harness.h"
#include "z80/reference.h"

namespace {

// F is spelled S Z 5 H 3 P/V N C, with a dot for a clear flag. 8-bit arithmetic and logic rows
// clear bits 5 and 3 whatever the result: INC C from 27 to 28 ends with F empty. The 16-bit ADD
// rows clear H and N, take C from the carry out of bit 15 and keep the rest, so 0FFF+0001 shows no
// H. R counts opcode bytes including a prefix, hence 2 on DD and FD rows. Rows with a third number
// hold two instructions and add up their cycles: ADD A,n at 2 plus DAA at 1 gives 3.
const CpuCase kArithmetic[] = {
    // what                    bytes                 before                       after                    cyc  R
    {"ADD A,n overflow",      {0xC6, 0x01},         "A=7F",                      "A=80 F=S..H.V..",        2, 1},
    {"ADD A,B carry",         {0x80},               "A=FF B=01",                 "A=00 F=.Z.H...C",        1, 1},
    {"ADD A,(HL)",            {0x86},               "A=80 HL=C000 [C000]=80",    "A=00 F=.Z...V.C",        2, 1},
    {"ADD A,A",               {0x87},               "A=44 F=..5.3...",           "A=88 F=S....V..",        1, 1},
    {"ADD A,(IX+d)",          {0xDD, 0x86, 0x05},   "A=01 IX=C000 [C005]=0F",    "A=10 F=...H....",        5, 2},
    {"ADD A,IXH",             {0xDD, 0x84},         "A=01 IX=0F00",              "A=10 F=...H....",        0, 2},
    {"ADD A,IYL",             {0xFD, 0x85},         "A=10 IY=00F0",              "A=00 F=.Z.....C",        0, 2},
    {"ADC A,n carry in",      {0xCE, 0x0F},         "A=00 F=.......C",           "A=10 F=...H....",        2, 1},
    {"ADC A,B",               {0x88},               "A=7F F=.......C",           "A=80 F=S..H.V..",        1, 1},
    {"ADC A,(HL)",            {0x8E},               "A=FF HL=C000 F=.......C",   "A=00 F=.Z.H...C",        2, 1},
    {"ADC A,IXL carry in",    {0xDD, 0x8D},         "A=20 IX=0010 F=.......C",   "A=31 F=........",        0, 2},
    {"SUB A",                 {0x97},               "A=5A F=SZ5H3PNC",           "A=00 F=.Z....N.",        1, 1},
    {"SUB n",                 {0xD6, 0x01},         "A=80",                      "A=7F F=...H.VN.",        2, 1},
    {"SUB B borrow",          {0x90},               "A=00 B=01",                 "A=FF F=S..H..NC",        1, 1},
    {"SUB (IX+d)",            {0xDD, 0x96, 0xFF},   "A=01 IX=C001 [C000]=01",    "A=00 F=.Z....N.",        5, 2},
    {"SUB IYH",               {0xFD, 0x94},         "A=10 IY=1000",              "A=00 F=.Z....N.",        0, 2},
    {"SBC A,n borrow in",     {0xDE, 0x00},         "A=00 F=.......C",           "A=FF F=S..H..NC",        2, 1},
    {"SBC A,A",               {0x9F},               "A=42 F=.......C",           "A=FF F=S..H..NC",        1, 1},
    {"SBC A,(HL)",            {0x9E},               "A=80 HL=C000 F=.......C",   "A=7F F=...H.VN.",        2, 1},
    {"SBC A,IXH borrow in",   {0xDD, 0x9C},         "A=20 IX=1000 F=.......C",   "A=0F F=...H..N.",        0, 2},
    {"CP n equal",            {0xFE, 0x28},         "A=28 F=SZ5H3PNC",           "F=.Z....N.",             2, 1},
    {"CP n bits 5 3 not copied", {0xFE, 0xFF},      "A=00",                      "F=...H..NC",             2, 1},
    {"CP (HL)",               {0xBE},               "A=10 HL=C000 [C000]=20",    "F=S.....NC",             2, 1},
    {"CP (IY+d) overflow",    {0xFD, 0xBE, 0x00},   "A=7F IY=C000 [C000]=80",    "F=S....VNC",             5, 2},
    {"CP IXL",                {0xDD, 0xBD},         "A=00 IX=0001",              "F=S..H..NC",             0, 2},
    {"AND A",                 {0xA7},               "A=81 F=.......C",           "F=S..H.P..",             1, 1},
    {"AND n zero",            {0xE6, 0x0F},         "A=F0",                      "A=00 F=.Z.H.P..",        2, 1},
    {"AND (HL) result 28",    {0xA6},               "A=FF HL=C000 [C000]=28",    "A=28 F=...H.P..",        2, 1},
    {"AND (IX+d)",            {0xDD, 0xA6, 0x01},   "A=01 IX=C000 [C001]=03",    "A=01 F=...H....",        5, 2},
    {"AND IYH",               {0xFD, 0xA4},         "A=0F IY=3C00",              "A=0C F=...H.P..",        0, 2},
    {"XOR A",                 {0xAF},               "A=5A F=SZ5H3PNC",           "A=00 F=.Z...P..",        1, 1},
    {"XOR n",                 {0xEE, 0xFF},         "A=0F",                      "A=F0 F=S....P..",        2, 1},
    {"XOR (HL)",              {0xAE},               "A=01 HL=C000 [C000]=02",    "A=03 F=.....P..",        2, 1},
    {"XOR IXH",               {0xDD, 0xAC},         "A=00 IX=8000",              "A=80 F=S.......",        0, 2},
    {"OR B zero",             {0xB0},               "F=.......C",                "F=.Z...P..",             1, 1},
    {"OR n",                  {0xF6, 0x80},         "A=01",                      "A=81 F=S....P..",        2, 1},
    {"OR (IY+d)",             {0xFD, 0xB6, 0xFF},   "IY=C001 [C000]=07",         "A=07 F=........",        5, 2},
    {"OR IXL",                {0xDD, 0xB5},         "A=02 IX=0001",              "A=03 F=.....P..",        0, 2},

    {"INC A keeps C",         {0x3C},               "A=FF F=.......C",           "A=00 F=.Z.H...C",        1, 1},
    {"INC B overflow",        {0x04},               "B=7F",                      "B=80 F=S..H.V..",        1, 1},
    {"INC C result 28",       {0x0C},               "C=27",                      "C=28 F=........",        1, 1},
    {"INC D",                 {0x14},               "D=0F F=SZ5H3PNC",           "D=10 F=...H...C",        1, 1},
    {"INC E",                 {0x1C},               "E=00",                      "E=01 F=........",        1, 1},
    {"INC H",                 {0x24},               "HL=FF34",                   "HL=0034 F=.Z.H....",     1, 1},
    {"INC L",                 {0x2C},               "HL=12FF",                   "HL=1200 F=.Z.H....",     1, 1},
    {"INC (HL)",              {0x34},               "HL=C000 [C000]=FF",         "[C000]=00 F=.Z.H....",   3, 1},
    {"INC (HL) read-only",    {0x34},               "HL=8000 [8000]=7F RO=2",    "F=S..H.V..",             3, 1},
    {"INC (IX+d)",            {0xDD, 0x34, 0x10},   "IX=C000 [C010]=0F",         "[C010]=10 F=...H....",   6, 2},
    {"INC IXH",               {0xDD, 0x24},         "IX=FF00",                   "IX=0000 F=.Z.H....",     0, 2},
    {"INC IYL",               {0xFD, 0x2C},         "IY=127F",                   "IY=1280 F=S..H.V..",     0, 2},
    {"DEC A overflow",        {0x3D},               "A=80",                      "A=7F F=...H.VN.",        1, 1},
    {"DEC B keeps C",         {0x05},               "B=01 F=.......C",           "B=00 F=.Z....NC",        1, 1},
    {"DEC C",                 {0x0D},               "C=00",                      "C=FF F=S..H..N.",        1, 1},
    {"DEC D result 28",       {0x15},               "D=29",                      "D=28 F=......N.",        1, 1},
    {"DEC E",                 {0x1D},               "E=10",                      "E=0F F=...H..N.",        1, 1},
    {"DEC H",                 {0x25},               "HL=0134",                   "HL=0034 F=.Z....N.",     1, 1},
    {"DEC L",                 {0x2D},               "HL=1201",                   "HL=1200 F=.Z....N.",     1, 1},
    {"DEC (HL)",              {0x35},               "HL=C000",                   "[C000]=FF F=S..H..N.",   3, 1},
    {"DEC (IY+d)",            {0xFD, 0x35, 0xFE},   "IY=C002 [C000]=01",         "[C000]=00 F=.Z....N.",   6, 2},
    {"DEC IXL",               {0xDD, 0x2D},         "IX=1200",                   "IX=12FF F=S..H..N.",     0, 2},
    {"DEC IYH",               {0xFD, 0x25},         "IY=8000",                   "IY=7F00 F=...H.VN.",     0, 2},

    {"ADD HL,DE no H",        {0x19},               "HL=0FFF DE=0001",           "HL=1000 F=........",     3, 1},
    {"ADD HL,DE wraps",       {0x19},               "HL=FFFF DE=0001 F=SZ5H3PNC", "HL=0000 F=SZ5.3P.C",    3, 1},
    {"ADD HL,BC Z kept",      {0x09},               "HL=8000 BC=8000",           "HL=0000 F=.......C",     3, 1},
    {"ADD HL,HL",             {0x29},               "HL=4000 F=......N.",        "HL=8000 F=........",     3, 1},
    {"ADD HL,SP",             {0x39},               "HL=0001 SP=FFFF F=.Z......", "HL=0000 F=.Z.....C",    3, 1},
    {"ADD IX,BC no H",        {0xDD, 0x09},         "IX=0FFF BC=0001 F=...H..N.", "IX=1000 F=........",    4, 2},
    {"ADD IX,DE",             {0xDD, 0x19},         "IX=F000 DE=1000 F=S.5.3...", "IX=0000 F=S.5.3..C",    4, 2},
    {"ADD IX,IX",             {0xDD, 0x29},         "IX=8001 HL=1111",           "IX=0002 F=.......C",     4, 2},
    {"ADD IX,SP",             {0xDD, 0x39},         "IX=1000 SP=0234",           "IX=1234",                4, 2},
    {"ADD IY,BC",             {0xFD, 0x09},         "IY=1000 BC=0234",           "IY=1234",                4, 2},
    {"ADD IY,IY",             {0xFD, 0x29},         "IY=1234",                   "IY=2468",                4, 2},

    {"RLCA",                  {0x07},               "A=81 F=SZ5H3PNC",           "A=03 F=SZ5.3P.C",        1, 1},
    {"RRCA",                  {0x0F},               "A=01",                      "A=80 F=.......C",        1, 1},
    {"RRCA no carry",         {0x0F},               "A=02 F=SZ5H3PNC",           "A=01 F=SZ5.3P..",        1, 1},
    {"RLA to zero keeps Z",   {0x17},               "A=80",                      "A=00 F=.......C",        1, 1},
    {"RLA carry in",          {0x17},               "A=01 F=.......C",           "A=03 F=........",        1, 1},
    {"RRA",                   {0x1F},               "A=01",                      "A=00 F=.......C",        1, 1},
    {"RRA carry in",          {0x1F},               "A=00 F=.......C",           "A=80 F=........",        1, 1},
    {"SCF",                   {0x37},               "",                          "F=.......C",             1, 1},
    {"SCF keeps S Z P 5 3",   {0x37},               "F=SZ5H3PN.",                "F=SZ5.3P.C",             1, 1},
    {"CCF H and C clear",     {0x3F},               "",                          "F=...H...C",             1, 1},
    {"CCF H and C set",       {0x3F},               "F=...H...C",                "F=........",             1, 1},
    {"CCF clears N",          {0x3F},               "F=SZ5H3PNC",                "F=SZ5.3P..",             1, 1},
    {"CPL leaves F",          {0x2F},               "A=5A F=S.5.3..C",           "A=A5",                   1, 1},
    {"CPL after ADD",         {0xC6, 0x01, 0x2F},   "A=7F",                      "A=7F F=S..H.V..",        3, 2, 2},
    {"DAA after 15+27",       {0xC6, 0x27, 0x27},   "A=15",                      "A=42 F=...H.P..",        3, 2, 2},
    {"DAA after 99+01",       {0xC6, 0x01, 0x27},   "A=99",                      "A=00 F=.Z.H.P.C",        3, 2, 2},
    {"DAA sub, H kept",       {0x27},               "A=1F F=...H..N.",           "A=19 F=...H..N.",        1, 1},
    {"DAA sub, low borrow",   {0x27},               "A=02 F=...H..N.",           "A=FC F=S..H.PNC",        1, 1},
    {"DAA add, A above 99",   {0x27},               "A=FA",                      "A=60 F=...H.P.C",        1, 1},
    {"DAA add, carry in",     {0x27},               "A=00 F=.......C",           "A=60 F=.....P.C",        1, 1},
    {"DAA sub, carry in",     {0x27},               "A=00 F=......NC",           "A=A0 F=S....PNC",        1, 1},
    {"DAA clears bits 5 3",   {0x27},               "A=28 F=..5.3...",           "F=.....P..",             1, 1},
};

// Each row becomes a test of its own, so a failing row does not hide the others. The sweeps below
// differ: they use ASSERT inside one test and end at the first mismatch.
INSTANTIATE_TEST_SUITE_P(Arithmetic, CpuCases, testing::ValuesIn(kArithmetic), caseName);

// ---- Every operation on every operand kind, against the reference model --------

// Where an 8-bit operand lives: the opcode's register field and prefix, and
// how to put a value there.
struct Operand {
    // Used in the failure trace only; the opcode is built from prefix and field.
    const char* name;
    uint8_t prefix;  // 0, 0xDD or 0xFD
    // Goes into bits 2-0 of an ALU opcode but into bits 5-3 of INC and DEC. With a prefix, 4 and 5
    // mean the high and low half of IX or IY instead of H and L.
    int field;       // register field 0-7 (6: memory)
    // True for the two indexed memory forms. It adds one byte to the instruction and selects the
    // indexed cost in costOf.
    bool displaced;  // a d byte follows the opcode
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. For memory operands it also loads HL, IX or IY with the address, so it has to run
    // after the reset and before the instruction.
    void (*place)(uint8_t v);
};

// Replaces one half of a 16-bit register and keeps the other: with 0x1234 and v = 0xAB, high gives
// 0xAB34 and low gives 0x12AB. The member pointer lets one function serve BC, DE, HL, IX and IY.
void put(uint16_t Z80Regs::*pair, bool high, uint8_t v) {
    uint16_t& w = Z80_vars.*pair;
    // The shift binds tighter than the OR and works on int, so nothing is lost before the cast
    // back to 16 bits.
    w = high ? static_cast<uint16_t>((w & 0xFF) | v << 8) : static_cast<uint16_t>((w & 0xFF00) | v);
}

// Memory operands sit at 0xC000; (IX+d) and (IY+d) reach it with d = -16.
const Operand kOperands[] = {
    {"B", 0, 0, false, [](uint8_t v) { put(&Z80Regs::rBC, true, v); }},
    {"C", 0, 1, false, [](uint8_t v) { put(&Z80Regs::rBC, false, v); }},
    {"D", 0, 2, false, [](uint8_t v) { put(&Z80Regs::rDE, true, v); }},
    {"E", 0, 3, false, [](uint8_t v) { put(&Z80Regs::rDE, false, v); }},
    {"H", 0, 4, false, [](uint8_t v) { put(&Z80Regs::rHL, true, v); }},
    {"L", 0, 5, false, [](uint8_t v) { put(&Z80Regs::rHL, false, v); }},
    {"(HL)", 0, 6, false, [](uint8_t v) { Z80_vars.rHL = 0xC000; writeMem(0xC000, v); }},
    {"A", 0, 7, false, [](uint8_t v) { Z80_vars.rA = v; }},
    {"(IX+d)", 0xDD, 6, true, [](uint8_t v) { Z80_vars.rIX = 0xC010; writeMem(0xC000, v); }},
    {"(IY+d)", 0xFD, 6, true, [](uint8_t v) { Z80_vars.rIY = 0xC010; writeMem(0xC000, v); }},
    {"IXH", 0xDD, 4, false, [](uint8_t v) { put(&Z80Regs::rIX, true, v); }},
    {"IXL", 0xDD, 5, false, [](uint8_t v) { put(&Z80Regs::rIX, false, v); }},
    {"IYH", 0xFD, 4, false, [](uint8_t v) { put(&Z80Regs::rIY, true, v); }},
    {"IYL", 0xFD, 5, false, [](uint8_t v) { put(&Z80Regs::rIY, false, v); }},
};

// The counterpart of Operand::place. The ALU sweep calls it before the instruction to get the
// right-hand operand for the model; the INC/DEC sweep calls it afterwards to fetch the result.
uint8_t readOperand(const Operand& o) {
    switch (o.field) {
        case 0: return Z80_vars.rBC >> 8;
        case 1: return Z80_vars.rBC & 0xFF;
        case 2: return Z80_vars.rDE >> 8;
        case 3: return Z80_vars.rDE & 0xFF;
        // The prefix picks the register pair here just as it does for the instruction, so IXH, IYH
        // and H share field 4.
        case 4: return (o.prefix == 0xDD ? Z80_vars.rIX : o.prefix == 0xFD ? Z80_vars.rIY : Z80_vars.rHL) >> 8;
        case 5: return (o.prefix == 0xDD ? Z80_vars.rIX : o.prefix == 0xFD ? Z80_vars.rIY : Z80_vars.rHL) & 0xFF;
        // A fixed address serves (HL), (IX+d) and (IY+d), because place points all three at
        // 0xC000. The read does not depend on what the instruction left in the pointer register.
        case 6: return readMem(0xC000);
        default: return Z80_vars.rA;
    }
}

// Places the instruction at 0x4000: [prefix] opcode [d] [n].
void placeCode(uint8_t prefix, uint8_t opcode, bool displaced, int immediate = -1) {
    // The code sits well away from the operand byte at 0xC000, so an INC or DEC of memory cannot
    // overwrite the instruction under test.
    uint16_t pc = 0x4000;
    if (prefix) writeMem(pc++, prefix);
    writeMem(pc++, opcode);
    // 0xF0 is -16 as a signed byte, and 0xC010 - 16 = 0xC000. This must match the index values set
    // in kOperands.
    if (displaced) writeMem(pc++, 0xF0);
    // -1 stands for no immediate, which leaves 0 usable as a real operand; ImmediateForms passes
    // it.
    if (immediate >= 0) writeMem(pc++, static_cast<uint8_t>(immediate));
    // Execution starts at the prefix when there is one, not at the opcode.
    Z80_vars.rPC = 0x4000;
}

// Neighbouring values sit on either side of the flag boundaries: 0x0F+0x01 carries out of bit 3,
// 0x7F+0x01 overflows to 0x80, and 0xFF+0x01 gives zero with carry. The second row adds mixed bit
// patterns for the logic operations and parity. Sixteen values give 256 pairs per operation and
// operand.
const uint8_t kValues[] = {0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xFF,
                           0x09, 0x99, 0x5A, 0xA5, 0x3C, 0x66, 0x90, 0xF1};
// The order is that of opcode bits 5-3, so the loop variable op serves as index here, as part of
// the opcode and as the model's selector.
const char* const kAluNames[] = {"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};

// Cost of an ALU or INC/DEC form by operand kind.
int costOf(const Operand& o, int registerCost, int memoryCost, int indexedCost) {
    // Must come before the prefix test: (IX+d) and (IY+d) have a prefix too and would otherwise be
    // expected to cost 0.
    if (o.displaced) return indexedCost;
    if (o.prefix) return 0;  // the index halves
    // By this point the operand has no prefix, so field 6 can only be (HL).
    return o.field == 6 ? memoryCost : registerCost;
}

// Runs 8 operations on 14 operands with 256 value pairs and two flag states, 57344 instructions in
// all, and compares A, F, cycles, R and PC after each.
TEST(AluSweep, EveryOperationOnEveryOperand) {
    for (int op = 0; op < 8; ++op) {
        for (const Operand& o : kOperands) {
            for (uint8_t a : kValues) {
                for (uint8_t b : kValues) {
                    // With F at 0x00 and at 0xFF, ADC and SBC see both carry states, and a flag
                    // that an operation fails to write shows up in one of the two runs.
                    for (uint8_t fin : {uint8_t{0x00}, uint8_t{0xFF}}) {
                        // A fresh machine for each combination: cycles and R are compared as
                        // absolute counts, so they must start from zero.
                        resetMachine();
                        o.place(b);
                        // When the operand is A itself, writing a here would destroy the value
                        // just placed. ADD A,A with b = 0x7F therefore runs as 0x7F + 0x7F, and a
                        // has no effect.
                        if (o.field != 7) Z80_vars.rA = a;
                        // Both inputs are taken from the machine before it runs, because the
                        // instruction overwrites A. For operand A this gives left equal to right.
                        uint8_t left = Z80_vars.rA, right = readOperand(o);
                        Z80_vars.rF = fin;
                        // For example SBC A,IXH: 0x80 | 3 << 3 | 4 = 0x9C after the prefix 0xDD,
                        // the same bytes as the row in kArithmetic.
                        placeCode(o.prefix, static_cast<uint8_t>(0x80 | op << 3 | o.field), o.displaced);
                        // One call carries out the whole instruction, prefix included, as the
                        // checks on R and PC below require.
                        EmInstr();
                        ref::Result want = ref::alu(op, left, right, fin);
                        // Has to precede the assertions to be attached to them. The int
                        // conversions print numbers; a uint8_t would be streamed as a character.
                        SCOPED_TRACE(testing::Message() << kAluNames[op] << " " << o.name << " a=" << int{left}
                                                        << " b=" << int{right} << " f=" << int{fin});
                        // Covers CP as well, where the value to match is the accumulator left
                        // unchanged.
                        ASSERT_EQ(Z80_vars.rA, want.value);
                        ASSERT_EQ(Z80_vars.rF, want.f);
                        ASSERT_EQ(Z80_vars.cycles, costOf(o, 1, 2, 5));
                        // The prefix and the opcode each add one to R; the displacement byte does
                        // not.
                        ASSERT_EQ(Z80_vars.rR, o.prefix ? 2 : 1);
                        // One byte for the opcode plus one each for a prefix and a displacement: B
                        // ends at 0x4001, IXH at 0x4002 and (IX+d) at 0x4003.
                        ASSERT_EQ(Z80_vars.rPC, 0x4001 + (o.prefix ? 1 : 0) + (o.displaced ? 1 : 0));
                    }
                }
            }
        }
    }
}

// Same comparison for the forms whose operand follows the opcode. There is no operand to place, so
// A can be set straight away and n goes both into the code and to the model.
TEST(AluSweep, ImmediateForms) {
    for (int op = 0; op < 8; ++op) {
        for (uint8_t a : kValues) {
            for (uint8_t n : kValues) {
                for (uint8_t fin : {uint8_t{0x00}, uint8_t{0xFF}}) {
                    resetMachine();
                    Z80_vars.rA = a;
                    Z80_vars.rF = fin;
                    // The operation sits in bits 5-3 again: SUB n is 0xC6 | 2 << 3 = 0xD6 and CP n
                    // is 0xC6 | 7 << 3 = 0xFE.
                    placeCode(0, static_cast<uint8_t>(0xC6 | op << 3), false, n);
                    EmInstr();
                    ref::Result want = ref::alu(op, a, n, fin);
                    SCOPED_TRACE(testing::Message() << kAluNames[op] << " n a=" << int{a} << " n=" << int{n});
                    ASSERT_EQ(Z80_vars.rA, want.value);
                    ASSERT_EQ(Z80_vars.rF, want.f);
                    ASSERT_EQ(Z80_vars.cycles, 2);
                    ASSERT_EQ(Z80_vars.rPC, 0x4002);
                }
            }
        }
    }
}

// These take a single operand, so all 256 values are affordable: with 14 operands, two directions
// and two flag states that makes 14336 runs.
TEST(AluSweep, IncAndDecOnEveryOperand) {
    for (int dec = 0; dec < 2; ++dec) {
        for (const Operand& o : kOperands) {
            for (int v = 0; v < 256; ++v) {
                // INC and DEC keep C from before and rewrite the other flags, so the model needs
                // the incoming F and both states of C have to be tried.
                for (uint8_t fin : {uint8_t{0x00}, uint8_t{0xFF}}) {
                    resetMachine();
                    o.place(static_cast<uint8_t>(v));
                    Z80_vars.rF = fin;
                    // Bit 0 selects DEC and the operand field moves up to bits 5-3: INC (HL) is
                    // 0x04 | 6 << 3 = 0x34, and DEC IXL is 0xDD followed by 0x2D.
                    placeCode(o.prefix, static_cast<uint8_t>(0x04 | o.field << 3 | dec), o.displaced);
                    EmInstr();
                    ref::Result want = dec ? ref::dec(static_cast<uint8_t>(v), fin)
                                           : ref::inc(static_cast<uint8_t>(v), fin);
                    SCOPED_TRACE(testing::Message() << (dec ? "DEC " : "INC ") << o.name << " v=" << v);
                    // The result goes back to where the operand came from, so it is read there and
                    // not from A.
                    ASSERT_EQ(readOperand(o), want.value);
                    ASSERT_EQ(Z80_vars.rF, want.f);
                    // Memory forms cost one cycle more than in the ALU sweep, 3 against 2 and 6
                    // against 5, while register forms stay at 1 and the index halves at 0.
                    ASSERT_EQ(Z80_vars.cycles, costOf(o, 1, 3, 6));
                }
            }
        }
    }
}

// DAA depends on A and on the C, N and H flags left by the previous operation, so setting F
// directly reaches combinations that no single addition or subtraction would leave behind.
TEST(AluSweep, DaaOnEveryAccumulatorAndFlagCombination) {
    for (int a = 0; a < 256; ++a) {
        // The first eight values are every combination of C (0x01), N (0x02) and H (0x10). 0xED
        // and 0xFF repeat two of them, C alone and all three, with S, Z, P and bits 5 and 3 set,
        // to show that these do not influence the result and are not carried over.
        for (uint8_t fin : {0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13, 0xED, 0xFF}) {
            resetMachine();
            Z80_vars.rA = static_cast<uint8_t>(a);
            Z80_vars.rF = fin;
            placeCode(0, 0x27, false);
            EmInstr();
            // Two results to check by hand: 0xFA with F = 0 adds 0x66 and gives 0x60 with carry,
            // and 0x02 with N and H set subtracts 6 and gives 0xFC with carry.
            ref::Result want = ref::daa(static_cast<uint8_t>(a), fin);
            SCOPED_TRACE(testing::Message() << "DAA a=" << a << " f=" << int{fin});
            ASSERT_EQ(Z80_vars.rA, want.value);
            ASSERT_EQ(Z80_vars.rF, want.f);
        }
    }
}

}  // namespace
