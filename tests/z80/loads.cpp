// Loads, exchanges and the stack: every operand kind, the index forms, the
// 16-bit wraps and the read-only pages.  No flag changes except POP AF.
#include <cstdio>
#include <string>

#include "machine/memory.h"
#include "z80/harness.h"

namespace {

// Checks loads, exchanges, stack moves and 16-bit INC and DEC in two ways, with costs counted in
// machine cycles. The table holds chosen edge cases, such as words that straddle FFFF and 0000 or
// writes to a read-only page, and states for each what changes, the cycles and the R increments.
// The sweeps further down build 8-bit load opcodes from their bit fields, run one EmInstr on each
// and compare a snapshot of the machine with a small model of the move. Both start from a reset
// machine, so no case depends on the one before it.
const CpuCase kLoads[] = {
    // what                  bytes                   before                          after                          cyc  R
    {"LD B,n",              {0x06, 0x5A},           "",                              "B=5A",                         2, 1},
    {"LD A,n",              {0x3E, 0xA5},           "F=FF",                          "A=A5",                         2, 1},
    {"LD D,L",              {0x55},                 "L=9C F=FF",                     "D=9C",                         1, 1},
    {"LD H,A",              {0x67},                 "A=12 HL=3456",                  "HL=1256",                      1, 1},
    {"LD A,A",              {0x7F},                 "A=12 F=FF",                     "",                             1, 1},
    {"LD E,(HL)",           {0x5E},                 "HL=8123 [8123]=77",             "E=77",                         2, 1},
    {"LD H,(HL)",           {0x66},                 "HL=8123 [8123]=77",             "HL=7723",                      2, 1},
    {"LD (HL),C",           {0x71},                 "HL=8123 C=44",                  "[8123]=44",                    2, 1},
    {"LD (HL),L",           {0x75},                 "HL=8123",                       "[8123]=23",                    2, 1},
    {"LD (HL),n",           {0x36, 0x99},           "HL=C000",                       "[C000]=99",                    3, 1},
    {"LD (HL),n read-only", {0x36, 0x99},           "HL=8000 [8000]=11 RO=2",        "",                             3, 1},
    {"LD A,(BC)",           {0x0A},                 "BC=1234 [1234]=AB",             "A=AB",                         2, 1},
    {"LD A,(DE)",           {0x1A},                 "DE=FFFF [FFFF]=CD",             "A=CD",                         2, 1},
    {"LD A,(nn)",           {0x3A, 0x34, 0x12},     "[1234]=EF",                     "A=EF",                         4, 1},
    {"LD (BC),A",           {0x02},                 "A=11 BC=2000",                  "[2000]=11",                    2, 1},
    {"LD (DE),A",           {0x12},                 "A=22 DE=0000",                  "[0000]=22",                    2, 1},
    {"LD (nn),A",           {0x32, 0x00, 0x90},     "A=5F",                          "[9000]=5F",                    4, 1},
    {"LD (nn),A read-only", {0x32, 0x00, 0x90},     "A=5F RO=2",                     "",                             4, 1},

    {"LD BC,nn",            {0x01, 0x34, 0x12},     "",                              "BC=1234",                      3, 1},
    {"LD DE,nn",            {0x11, 0x78, 0x56},     "",                              "DE=5678",                      3, 1},
    {"LD HL,nn",            {0x21, 0xBC, 0x9A},     "",                              "HL=9ABC",                      3, 1},
    {"LD SP,nn",            {0x31, 0xFF, 0xFF},     "",                              "SP=FFFF",                      3, 1},
    {"LD (nn),HL at FFFF",  {0x22, 0xFF, 0xFF},     "HL=BEEF",                       "[FFFF]=EF [0000]=BE",          5, 1},
    {"LD HL,(nn) at FFFF",  {0x2A, 0xFF, 0xFF},     "[FFFF]=34 [0000]=12",           "HL=1234",                      5, 1},
    {"LD SP,HL",            {0xF9},                 "HL=8000",                       "SP=8000",                      1, 1},
    {"PUSH BC",             {0xC5},                 "BC=1234 SP=C000",               "SP=BFFE [BFFE]=34,12",         3, 1},
    {"PUSH DE",             {0xD5},                 "DE=5678 SP=0001",               "SP=FFFF [FFFF]=78 [0000]=56",  3, 1},
    {"PUSH HL",             {0xE5},                 "HL=9ABC SP=C000",               "SP=BFFE [BFFE]=BC,9A",         3, 1},
    {"PUSH AF",             {0xF5},                 "A=12 F=D7 SP=C000",             "SP=BFFE [BFFE]=D7,12",         3, 1},
    {"PUSH BC read-only",   {0xC5},                 "BC=1234 SP=8002 RO=2",          "SP=8000",                      3, 1},
    {"POP BC",              {0xC1},                 "SP=BFFE [BFFE]=34,12",          "BC=1234 SP=C000",              3, 1},
    {"POP DE at FFFF",      {0xD1},                 "SP=FFFF [FFFF]=34 [0000]=12",   "DE=1234 SP=0001",              3, 1},
    {"POP HL",              {0xE1},                 "SP=BFFE [BFFE]=BC,9A",          "HL=9ABC SP=C000",              3, 1},
    {"POP AF keeps bits 5 3", {0xF1},               "SP=C000 [C000]=28,99",          "A=99 F=..5.3... SP=C002",      3, 1},
    {"PUSH AF, POP BC",     {0xF5, 0xC1},           "A=12 F=D7 SP=C000",             "BC=12D7 [BFFE]=D7,12",         6, 2, 2},

    {"EX DE,HL",            {0xEB},                 "DE=1111 HL=2222",               "DE=2222 HL=1111",              1, 1},
    {"EX AF,AF'",           {0x08},                 "A=12 F=34 AF'=5678",            "A=56 F=78 AF'=1234",           1, 1},
    {"EXX",                 {0xD9},                 "BC=1 DE=2 HL=3 BC'=4 DE'=5 HL'=6 A=7",
                                                    "BC=4 DE=5 HL=6 BC'=1 DE'=2 HL'=3",                             1, 1},
    {"EX (SP),HL",          {0xE3},                 "HL=1234 SP=C000 [C000]=78,56",  "HL=5678 [C000]=34,12",         5, 1},
    {"EX (SP),HL at FFFF",  {0xE3},                 "HL=1234 SP=FFFF [FFFF]=78 [0000]=56",
                                                    "HL=5678 [FFFF]=34 [0000]=12",                                  5, 1},
    {"INC BC",              {0x03},                 "BC=FFFF F=FF",                  "BC=0000",                      1, 1},
    {"INC DE",              {0x13},                 "DE=00FF",                       "DE=0100",                      1, 1},
    {"INC HL",              {0x23},                 "HL=7FFF",                       "HL=8000",                      1, 1},
    {"INC SP",              {0x33},                 "SP=FFFF",                       "SP=0000",                      1, 1},
    {"DEC BC",              {0x0B},                 "BC=0000",                       "BC=FFFF",                      1, 1},
    {"DEC DE",              {0x1B},                 "DE=0100",                       "DE=00FF",                      1, 1},
    {"DEC HL",              {0x2B},                 "HL=8000",                       "HL=7FFF",                      1, 1},
    {"DEC SP",              {0x3B},                 "SP=0000 F=00",                  "SP=FFFF",                      1, 1},

    // Index registers.
    {"LD IX,nn",            {0xDD, 0x21, 0x34, 0x12}, "",                            "IX=1234",                      4, 2},
    {"LD IY,nn",            {0xFD, 0x21, 0x78, 0x56}, "",                            "IY=5678",                      4, 2},
    {"LD A,IXH",            {0xDD, 0x7C},           "IX=1234",                       "A=12",                         0, 2},
    {"LD A,IXL",            {0xDD, 0x7D},           "IX=1234",                       "A=34",                         0, 2},
    {"LD A,IYH",            {0xFD, 0x7C},           "IY=5678",                       "A=56",                         0, 2},
    {"LD B,IXH",            {0xDD, 0x44},           "IX=1234",                       "B=12",                         0, 2},
    {"LD C,IXL",            {0xDD, 0x4D},           "IX=1234",                       "C=34",                         0, 2},
    {"LD D,IYH",            {0xFD, 0x54},           "IY=5678",                       "D=56",                         0, 2},
    {"LD E,IYL",            {0xFD, 0x5D},           "IY=5678",                       "E=78",                         0, 2},
    {"LD IXH,B",            {0xDD, 0x60},           "IX=1234 B=AA",                  "IX=AA34",                      0, 2},
    {"LD IXL,C",            {0xDD, 0x69},           "IX=1234 C=BB",                  "IX=12BB",                      0, 2},
    {"LD IXH,IXH",          {0xDD, 0x64},           "IX=1234 HL=5678",               "",                             0, 2},
    {"LD IXH,IXL",          {0xDD, 0x65},           "IX=1234",                       "IX=3434",                      0, 2},
    {"LD IXL,IXH",          {0xDD, 0x6C},           "IX=1234",                       "IX=1212",                      0, 2},
    {"LD IYH,A",            {0xFD, 0x67},           "IY=5678 A=CC",                  "IY=CC78",                      0, 2},
    {"LD IYL,A",            {0xFD, 0x6F},           "IY=5678 A=CC",                  "IY=56CC",                      0, 2},
    {"LD IYL,IYH",          {0xFD, 0x6C},           "IY=5678",                       "IY=5656",                      0, 2},
    {"LD IXH,n",            {0xDD, 0x26, 0x9A},     "IX=1234",                       "IX=9A34",                      0, 2},
    {"LD IYL,n",            {0xFD, 0x2E, 0x9A},     "IY=5678",                       "IY=569A",                      0, 2},
    {"LD A,(IX+d) IX=FFFF d=1",  {0xDD, 0x7E, 0x01}, "IX=FFFF [0000]=5A",            "A=5A",                         5, 2},
    {"LD A,(IX+d) IX=0000 d=80", {0xDD, 0x7E, 0x80}, "IX=0000 [FF80]=A5",            "A=A5",                         5, 2},
    {"LD B,(IY+d)",         {0xFD, 0x46, 0xFE},     "IY=C002 [C000]=66",             "B=66",                         5, 2},
    {"LD H,(IX+d) real H",  {0xDD, 0x66, 0x02},     "IX=C000 [C002]=99 HL=1234",     "HL=9934",                      5, 2},
    {"LD L,(IY+d) real L",  {0xFD, 0x6E, 0x7F},     "IY=C000 [C07F]=99 HL=1234",     "HL=1299",                      5, 2},
    {"LD (IX+d),n",         {0xDD, 0x36, 0x05, 0x07}, "IX=C000",                     "[C005]=07",                    5, 2},
    {"LD (IY+d),n",         {0xFD, 0x36, 0xFE, 0x07}, "IY=C000",                     "[BFFE]=07",                    5, 2},
    {"LD (IX+d),H real H",  {0xDD, 0x74, 0xFF},     "IX=C001 H=77",                  "[C000]=77",                    5, 2},
    {"LD (IY+d),A",         {0xFD, 0x77, 0x00},     "IY=C000 A=88",                  "[C000]=88",                    5, 2},
    {"LD (IX+d),E read-only", {0xDD, 0x73, 0x00},   "IX=8000 E=88 RO=2",             "",                             5, 2},
    {"LD (nn),IX",          {0xDD, 0x22, 0x00, 0xC0}, "IX=1234",                     "[C000]=34,12",                 6, 2},
    {"LD IY,(nn)",          {0xFD, 0x2A, 0xFF, 0xFF}, "[FFFF]=34 [0000]=12",         "IY=1234",                      6, 2},
    {"INC IX",              {0xDD, 0x23},           "IX=FFFF",                       "IX=0000",                      2, 2},
    {"DEC IY",              {0xFD, 0x2B},           "IY=0000",                       "IY=FFFF",                      2, 2},
    {"PUSH IX",             {0xDD, 0xE5},           "IX=1234 SP=C000",               "SP=BFFE [BFFE]=34,12",         4, 2},
    {"POP IY",              {0xFD, 0xE1},           "SP=BFFE [BFFE]=34,12",          "IY=1234 SP=C000",              3, 2},
    {"EX (SP),IX",          {0xDD, 0xE3},           "IX=1234 SP=C000 [C000]=78,56",  "IX=5678 [C000]=34,12",         6, 2},
    {"EX (SP),IX twice",    {0xDD, 0xE3, 0xDD, 0xE3}, "IX=1234 SP=C000 [C000]=78,56", "",                           12, 4, 2},
    {"EX (SP),IY",          {0xFD, 0xE3},           "IY=1234 SP=C000 [C000]=78,56",  "IY=5678 [C000]=34,12",         6, 2},
    {"LD SP,IX",            {0xDD, 0xF9},           "IX=1234",                       "SP=1234",                      2, 2},
    {"LD SP,IY",            {0xFD, 0xF9},           "IY=5678",                       "SP=5678",                      2, 2},
    {"EX DE,HL under DD",   {0xDD, 0xEB},           "DE=1111 HL=2222 IX=3333",       "DE=2222 HL=1111",              0, 2},
    {"LD B,C under DD",     {0xDD, 0x41},           "C=42",                          "B=42",                         0, 2},
};

// Each row becomes a test of its own under CpuCases, whose SetUp resets the machine first, so rows
// can be added or moved freely. gtest needs the names from caseName to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Loads, CpuCases, testing::ValuesIn(kLoads), caseName);

}  // namespace

// ---- Every 8-bit load slot, with and without an index prefix ---------------------

namespace {

// Distinct values in every register and at the memory operand; the slot's
// destination must get the source's value and nothing else may change.
// Field numbers: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 6 memory, 7 A.  Under DD or FD,
// H and L mean the index halves unless the other operand is memory.
struct Machine {
    // The index is the three-bit register field of the opcode, so entry 6, the memory operand's
    // number, is a gap: load and show pass over it, and capture keeps whatever the model had
    // there.
    uint8_t regs[8];   // B C D E H L - A
    // They stand for IX under DD and for IY under FD. With no prefix, load does not set them and
    // capture copies them from the model.
    uint8_t ixh, ixl;  // halves of the prefix's index register
    // Kept as a value without an address, because the address depends on the form: C000 for the
    // plain ones, index + 3 for the prefixed ones. load and capture must agree on it.
    uint8_t memory;    // the byte at (HL) or (X+d)
    bool operator==(const Machine&) const = default;
};

// Turns a state into text so that one failed EXPECT_EQ shows all registers by name side by side.
// Entry 6 of regs is left out; the memory operand appears as m.
std::string show(const Machine& m) {
    // The text has a fixed length of 41 characters plus the terminator, since a byte never needs
    // more than two hex digits. Check the size again when adding fields.
    char buf[80];
    std::snprintf(buf, sizeof buf, "B%02X C%02X D%02X E%02X H%02X L%02X A%02X XH%02X XL%02X m%02X", m.regs[0],
                  m.regs[1], m.regs[2], m.regs[3], m.regs[4], m.regs[5], m.regs[7], m.ixh, m.ixl, m.memory);
    return buf;
}

// Resets the machine and puts the model's values into it. The reset also means that code bytes
// must be written after this call, not before it.
void load(const Machine& m, uint8_t prefix) {
    resetMachine();
    Z80_vars.rBC = static_cast<uint16_t>(m.regs[0] << 8 | m.regs[1]);
    Z80_vars.rDE = static_cast<uint16_t>(m.regs[2] << 8 | m.regs[3]);
    // The plain forms need HL as the pointer to the operand, so regs[4] and regs[5] of the model
    // are not used here. The tests correct their expected H and L to C0 and 00 for this reason.
    Z80_vars.rHL = 0xC000;  // (HL) for the plain forms
    Z80_vars.rA = m.regs[7];
    // With the halves C2 and 10 used by the sweeps the index is C210, which puts the operand at
    // C213, well away from the code at 4000.
    uint16_t index = static_cast<uint16_t>(m.ixh << 8 | m.ixl);
    if (prefix == 0xDD) Z80_vars.rIX = index;
    if (prefix == 0xFD) Z80_vars.rIY = index;
    if (prefix) {
        // Under a prefix HL is free to hold values of its own. They differ from the index halves,
        // so an instruction that takes H where it should take IXH gives a visibly wrong result.
        Z80_vars.rHL = static_cast<uint16_t>(m.regs[4] << 8 | m.regs[5]);
        writeMem(static_cast<uint16_t>(index + 3), m.memory);  // d = 3
    } else {
        writeMem(0xC000, m.memory);
    }
}

// Reads the machine back into the model's form. It starts from a copy of `like`, so the parts that
// are not read back, such as the index halves without a prefix, compare equal to the starting
// state.
Machine capture(const Machine& like, uint8_t prefix) {
    Machine m = like;
    m.regs[0] = Z80_vars.rBC >> 8;
    m.regs[1] = Z80_vars.rBC & 0xFF;
    m.regs[2] = Z80_vars.rDE >> 8;
    m.regs[3] = Z80_vars.rDE & 0xFF;
    m.regs[4] = Z80_vars.rHL >> 8;
    m.regs[5] = Z80_vars.rHL & 0xFF;
    m.regs[7] = Z80_vars.rA;
    if (prefix) {
        uint16_t index = prefix == 0xDD ? Z80_vars.rIX : Z80_vars.rIY;
        m.ixh = static_cast<uint8_t>(index >> 8);
        m.ixl = static_cast<uint8_t>(index);
    }
    // The address comes from the starting index, not from the one just read back. After DD 26 E7
    // (LD IXH,n) IX is E710, but the operand still lies at C213, where load put it.
    uint16_t at = prefix ? static_cast<uint16_t>(like.ixh << 8 | like.ixl) + 3 : 0xC000;
    m.memory = readMem(static_cast<uint16_t>(at));
    return m;
}

// Maps an opcode's register field to its place in the model. It returns a reference, so the same
// rule serves to read the source and to write the destination. Field 6 is tested first, which
// keeps the unused regs[6] out of reach.
uint8_t& slot(Machine& m, int field, bool halves) {
    if (field == 6) return m.memory;
    if (halves && field == 4) return m.ixh;
    if (halves && field == 5) return m.ixl;
    return m.regs[field];
}

// Runs the 63 loads of the block 40 to 7F without a prefix, under DD and under FD. The expected
// state is the starting state with one slot copied to another, so any side effect on another
// register in the model shows up as well.
TEST(LoadSweep, EveryRegisterToRegisterSlot) {
    // The values differ from one another, and so tell which source was read. The 0 is the unused
    // entry 6.
    const Machine start{{0x11, 0x22, 0x33, 0x44, 0xC1, 0x55, 0, 0x77}, 0xC2, 0x10, 0x99};
    // 00 stands for no prefix; it is tested as false and is not written to memory.
    for (uint8_t prefix : {0x00, 0xDD, 0xFD}) {
        for (int op = 0x40; op < 0x80; ++op) {
            // 76 sits where LD (HL),(HL) would be, but it is HALT.
            if (op == 0x76) continue;
            // For example 66 is 01 100 110 in binary: destination 4 (H), source 6 (memory), so LD
            // H,(HL).
            int dst = (op >> 3) & 7, src = op & 7;
            // A memory operand on either side switches the halves off for the other side too: DD
            // 65 is LD IXH,IXL, while DD 66 d loads the real H from (IX+d).
            bool halves = prefix && dst != 6 && src != 6;
            SCOPED_TRACE(testing::Message() << std::hex << int{prefix} << " " << op);
            load(start, prefix);
            // pc is both the cursor for writing the code and, once the bytes are in place, the
            // expected PC after the instruction.
            uint16_t pc = 0x4000;
            if (prefix) writeMem(pc++, prefix);
            writeMem(pc++, static_cast<uint8_t>(op));
            // Prefixed memory forms carry a displacement byte after the opcode. The 3 must match
            // the offset that load and capture use.
            if (prefix && (dst == 6 || src == 6)) writeMem(pc++, 3);
            Z80_vars.rPC = 0x4000;
            // One call has to run prefix and opcode together, since the checks below expect PC
            // past all the bytes.
            EmInstr();
            Machine want = start;
            if (!prefix) {
                want.regs[4] = 0xC0;  // HL = C000 for the plain forms
                want.regs[5] = 0x00;
            }
            // Read after the correction of H and L above, so that plain LD B,H expects C0 and not
            // the C1 of the starting state.
            uint8_t value = slot(want, src, halves);
            slot(want, dst, halves) = value;
            Machine got = capture(start, prefix);
            EXPECT_EQ(show(got), show(want));
            EXPECT_EQ(Z80_vars.rPC, pc);
            // Prefixed register forms add no cycles in this mode and prefixed memory forms add 5;
            // the plain forms cost 1 and 2. The counter starts from 0 after the reset in load, so
            // it can be compared directly.
            int cost = prefix ? ((dst == 6 || src == 6) ? 5 : 0) : ((dst == 6 || src == 6) ? 2 : 1);
            EXPECT_EQ(Z80_vars.cycles, cost);
        }
    }
}

// The same method for LD r,n: eight destinations, each without a prefix and under DD and FD.
TEST(LoadSweep, EveryImmediateLoad) {
    const Machine start{{0x11, 0x22, 0x33, 0x44, 0xC1, 0x55, 0, 0x77}, 0xC2, 0x10, 0x99};
    for (uint8_t prefix : {0x00, 0xDD, 0xFD}) {
        for (int field = 0; field < 8; ++field) {
            // The shift binds tighter than the OR: field 4 gives 26 (LD H,n) and field 6 gives 36
            // (LD (HL),n).
            int op = 0x06 | field << 3;
            SCOPED_TRACE(testing::Message() << std::hex << int{prefix} << " " << op);
            load(start, prefix);
            uint16_t pc = 0x4000;
            if (prefix) writeMem(pc++, prefix);
            writeMem(pc++, static_cast<uint8_t>(op));
            // The displacement comes before the immediate byte: DD 36 03 E7 stores E7 at IX + 3.
            // The other way round, E7 would be taken as the offset.
            if (prefix && field == 6) writeMem(pc++, 3);
            // E7 occurs nowhere in the starting state, so a load that does nothing cannot pass.
            writeMem(pc++, 0xE7);
            Z80_vars.rPC = 0x4000;
            EmInstr();
            Machine want = start;
            if (!prefix) {
                // HL is the pointer C000 in the plain forms, as load sets it.
                want.regs[4] = 0xC0;
                want.regs[5] = 0x00;
            }
            // The prefix alone decides about the halves here, as there is no second operand that
            // could be memory. For field 6 slot returns the memory byte before it looks at the
            // flag.
            slot(want, field, prefix != 0) = 0xE7;
            Machine got = capture(start, prefix);
            EXPECT_EQ(show(got), show(want));
            EXPECT_EQ(Z80_vars.rPC, pc);
            // Prefixed loads into a register or an index half add 0 cycles, the prefixed memory
            // form 5; the plain forms cost 2, or 3 with (HL).
            int cost = prefix ? (field == 6 ? 5 : 0) : (field == 6 ? 3 : 2);
            EXPECT_EQ(Z80_vars.cycles, cost);
        }
    }
}

}  // namespace
