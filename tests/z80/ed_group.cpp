// The ED group: I/O through C, 16-bit arithmetic with carry, NEG, the
// returns, IM, I and R, RRD/RLD, the block instructions, the tape traps and
// the undefined slots.
#include <set>

#include "machine/memory.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/harness.h"
#include "z80/reference.h"
#include "z80/z80.h"

namespace {

// IN= lists the bytes the device supplies, and IN:34=80 or OUT:34=12 expects a transfer with that
// port and value. With BC=1234 the port is 34, so B plays no part in the address. A third number
// counts the calls of the core: LDIR does one transfer per call and leaves PC on itself until BC
// is 0, so three passes cost 5 + 5 + 4 = 14 cycles and 6 counts of R. CPIR, INIR and OTIR finish
// within one call: three bytes cost 4 + 3 * 5 = 19 and R moves by 2.
const CpuCase kEdGroup[] = {
    // what                    bytes            before                                  after                                   cyc R
    {"IN B,(C) port is C",    {0xED, 0x40},    "BC=1234 IN=80 F=.......C",             "BC=8034 F=S......C IN:34=80",           3, 2},
    {"IN C,(C)",              {0xED, 0x48},    "BC=1234 IN=00",                        "BC=1200 F=.Z...P.. IN:34=00",           3, 2},
    {"IN D,(C)",              {0xED, 0x50},    "C=10 IN=0F",                           "D=0F F=.....P.. IN:10=0F",              3, 2},
    {"IN E,(C)",              {0xED, 0x58},    "C=10 IN=01 F=SZ5H3PN.",                "E=01 F=........ IN:10=01",              3, 2},
    {"IN H,(C)",              {0xED, 0x60},    "C=10 IN=FF HL=1234",                   "HL=FF34 F=S....P.. IN:10=FF",           3, 2},
    {"IN L,(C)",              {0xED, 0x68},    "C=10 IN=7F HL=1234",                   "HL=127F F=........ IN:10=7F",           3, 2},
    {"IN A,(C) result 28",    {0xED, 0x78},    "A=55 C=10 IN=28 F=SZ5H3PNC",           "A=28 F=.....P.C IN:10=28",              3, 2},
    {"IN (C) flags only",     {0xED, 0x70},    "C=10 IN=00 F=SZ5H3PNC",                "F=.Z...P.C IN:10=00",                   3, 2},
    {"OUT (C),B port is C",   {0xED, 0x41},    "BC=1234",                              "OUT:34=12",                             3, 2},
    {"OUT (C),C",             {0xED, 0x49},    "BC=1234",                              "OUT:34=34",                             3, 2},
    {"OUT (C),D",             {0xED, 0x51},    "C=10 D=AA",                            "OUT:10=AA",                             3, 2},
    {"OUT (C),E",             {0xED, 0x59},    "C=10 E=BB",                            "OUT:10=BB",                             3, 2},
    {"OUT (C),H",             {0xED, 0x61},    "C=10 HL=CCDD",                         "OUT:10=CC",                             3, 2},
    {"OUT (C),L",             {0xED, 0x69},    "C=10 HL=CCDD",                         "OUT:10=DD",                             3, 2},
    {"OUT (C),A",             {0xED, 0x79},    "C=10 A=EE F=FF",                       "OUT:10=EE",                             3, 2},
    {"OUT (C),0",             {0xED, 0x71},    "C=10 A=FF",                            "OUT:10=00",                             0, 2},

    {"SBC HL,DE equal",       {0xED, 0x52},    "HL=1234 DE=1234",                      "HL=0000 F=.Z....N.",                    4, 2},
    {"SBC HL,BC nibble borrow", {0xED, 0x42},  "HL=0010 BC=0001",                      "HL=000F F=...H..N.",                    4, 2},
    {"SBC HL,HL borrow in",   {0xED, 0x62},    "HL=1234 F=.......C",                   "HL=FFFF F=S..H..NC",                    4, 2},
    {"SBC HL,SP overflow",    {0xED, 0x72},    "HL=8000 SP=0001",                      "HL=7FFF F=...H.VN.",                    4, 2},
    {"SBC HL,BC no H from bit 11", {0xED, 0x42}, "HL=1000 BC=0010",                    "HL=0FF0 F=......N.",                    4, 2},
    {"ADC HL,BC nibble carry", {0xED, 0x4A},   "HL=000F BC=0001",                      "HL=0010 F=...H....",                    4, 2},
    {"ADC HL,BC no H from bit 11", {0xED, 0x4A}, "HL=0FF0 BC=0010",                    "HL=1000 F=........",                    4, 2},
    {"ADC HL,DE overflow",    {0xED, 0x5A},    "HL=7FFF DE=0001",                      "HL=8000 F=S..H.V..",                    4, 2},
    {"ADC HL,HL carry in",    {0xED, 0x6A},    "HL=8000 F=.......C",                   "HL=0001 F=.....V.C",                    4, 2},
    {"ADC HL,SP to zero",     {0xED, 0x7A},    "HL=FFFF SP=0001 F=..5.3...",           "HL=0000 F=.Z.H...C",                    4, 2},
    {"LD (nn),BC",            {0xED, 0x43, 0x00, 0xC0}, "BC=1234",                     "[C000]=34,12",                          6, 2},
    {"LD (nn),DE",            {0xED, 0x53, 0x00, 0xC0}, "DE=5678",                     "[C000]=78,56",                          6, 2},
    {"LD (nn),HL",            {0xED, 0x63, 0x00, 0xC0}, "HL=9ABC",                     "[C000]=BC,9A",                          6, 2},
    {"LD (nn),SP at FFFF",    {0xED, 0x73, 0xFF, 0xFF}, "SP=DEF0",                     "[FFFF]=F0 [0000]=DE",                   6, 2},
    {"LD BC,(nn)",            {0xED, 0x4B, 0x00, 0xC0}, "[C000]=34,12",                "BC=1234",                               6, 2},
    {"LD DE,(nn)",            {0xED, 0x5B, 0x00, 0xC0}, "[C000]=78,56",                "DE=5678",                               6, 2},
    {"LD HL,(nn)",            {0xED, 0x6B, 0x00, 0xC0}, "[C000]=BC,9A",                "HL=9ABC",                               6, 2},
    {"LD SP,(nn)",            {0xED, 0x7B, 0x00, 0xC0}, "[C000]=F0,DE",                "SP=DEF0",                               6, 2},

    {"NEG 80",                {0xED, 0x44},    "A=80",                                 "A=80 F=S....VNC",                       2, 2},
    {"NEG 00",                {0xED, 0x44},    "A=00 F=..5.3..C",                      "F=.Z....N.",                            2, 2},
    {"NEG 01",                {0xED, 0x44},    "A=01",                                 "A=FF F=S..H..NC",                       2, 2},
    {"NEG 10",                {0xED, 0x44},    "A=10",                                 "A=F0 F=S.....NC",                       2, 2},
    {"NEG repeat 4C",         {0xED, 0x4C},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 54",         {0xED, 0x54},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 5C",         {0xED, 0x5C},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 64",         {0xED, 0x64},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 6C",         {0xED, 0x6C},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 74",         {0xED, 0x74},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"NEG repeat 7C",         {0xED, 0x7C},    "A=01",                                 "A=FF F=S..H..NC",                       0, 2},
    {"RETN, IFF stays 0",     {0xED, 0x45},    "SP=C000 [C000]=34,12",                 "PC=1234 SP=C002",                       2, 2},
    {"RETN, IFF stays 1",     {0xED, 0x45},    "SP=C000 [C000]=34,12 IFF=1",           "PC=1234 SP=C002",                       2, 2},
    {"RETI, IFF stays 0",     {0xED, 0x4D},    "SP=C000 [C000]=34,12",                 "PC=1234 SP=C002",                       4, 2},
    {"RETI, IFF stays 1",     {0xED, 0x4D},    "SP=C000 [C000]=34,12 IFF=1",           "PC=1234 SP=C002",                       4, 2},
    {"IM 0",                  {0xED, 0x46},    "IM=2",                                 "IM=0",                                  2, 2},
    {"IM 1",                  {0xED, 0x56},    "",                                     "IM=1",                                  2, 2},
    {"IM 2",                  {0xED, 0x5E},    "",                                     "IM=2",                                  2, 2},
    {"LD I,A",                {0xED, 0x47},    "A=5A F=FF",                            "I=5A",                                  2, 2},
    {"LD R,A all 8 bits",     {0xED, 0x4F},    "A=FF",                                 "R=FF",                                  2, 2},
    {"LD R,A then LD A,R",    {0xED, 0x4F, 0xED, 0x5F}, "A=FF F=SZ5H3PN.",             "A=01 R=01 F=........",                  4, 0, 2},
    {"LD A,I interrupts on",  {0xED, 0x57},    "I=80 IFF=1 F=.......C",                "A=80 F=S....P.C",                       2, 2},
    {"LD A,I interrupts off", {0xED, 0x57},    "A=55 F=SZ5H3PNC",                      "A=00 F=.Z.....C",                       2, 2},
    {"LD A,R low 7 bits",     {0xED, 0x5F},    "R=85 IFF=1",                           "A=07 F=.....P..",                       2, 2},
    {"LD A,R bit 7 dropped",  {0xED, 0x5F},    "R=7E",                                 "A=00 F=.Z......",                       2, 2},
    {"RRD",                   {0xED, 0x67},    "A=12 HL=C000 [C000]=34",               "A=14 [C000]=23 F=.....P..",             5, 2},
    {"RLD",                   {0xED, 0x6F},    "A=12 HL=C000 [C000]=34",               "A=13 [C000]=42 F=........",             5, 2},
    {"RRD keeps C",           {0xED, 0x67},    "A=80 HL=C000 [C000]=05 F=.......C",    "A=85 [C000]=00 F=S......C",             5, 2},
    {"RLD read-only",         {0xED, 0x6F},    "A=12 HL=8000 [8000]=34 RO=2",          "A=13 F=........",                       5, 2},

    {"LDI",                   {0xED, 0xA0},    "HL=8000 DE=9000 BC=0002 [8000]=AB F=SZ5H3.NC",
                                               "[9000]=AB HL=8001 DE=9001 BC=0001 F=SZ5.3P.C",                                  4, 2},
    {"LDI last",              {0xED, 0xA0},    "HL=8000 DE=9000 BC=0001 [8000]=CD F=.....P..",
                                               "[9000]=CD HL=8001 DE=9001 BC=0000 F=........",                                  4, 2},
    {"LDI wraps",             {0xED, 0xA0},    "HL=FFFF DE=FFFF BC=0002 [FFFF]=CD",    "HL=0000 DE=0000 BC=0001 F=.....P..",    4, 2},
    {"LDI to read-only",      {0xED, 0xA0},    "HL=C000 DE=8000 BC=0005 [C000]=AB RO=2", "HL=C001 DE=8001 BC=0004 F=.....P..",  4, 2},
    {"LDD",                   {0xED, 0xA8},    "HL=8000 DE=9000 BC=0002 [8000]=AB",    "[9000]=AB HL=7FFF DE=8FFF BC=0001 F=.....P..", 4, 2},
    {"LDIR one transfer",     {0xED, 0xB0},    "HL=8000 DE=9000 BC=0002 [8000]=11,22",
                                               "[9000]=11 HL=8001 DE=9001 BC=0001 PC=4000 F=.....P..",                          5, 2},
    {"LDIR three passes",     {0xED, 0xB0},    "HL=8000 DE=9000 BC=0003 [8000]=11,22,33",
                                               "[9000]=11,22,33 HL=8003 DE=9003 BC=0000 F=........",                            14, 6, 3},
    {"LDIR BC=0 is 65536",    {0xED, 0xB0},    "HL=8000 DE=9000 BC=0000 [8000]=11",
                                               "[9000]=11 HL=8001 DE=9001 BC=FFFF PC=4000 F=.....P..",                          5, 2},
    {"LDDR two passes",       {0xED, 0xB8},    "HL=8001 DE=9001 BC=0002 [8000]=11,22",
                                               "[9000]=11,22 HL=7FFF DE=8FFF BC=0000 F=........",                               9, 4, 2},
    {"CPI match",             {0xED, 0xA1},    "A=05 HL=8000 BC=0002 [8000]=05 F=..5.3..C",
                                               "HL=8001 BC=0001 F=.Z...PNC",                                                    4, 2},
    {"CPI last, no match",    {0xED, 0xA1},    "A=10 HL=8000 BC=0001 [8000]=01",       "HL=8001 BC=0000 F=...H..N.",            4, 2},
    {"CPD",                   {0xED, 0xA9},    "A=00 HL=8000 BC=0003 [8000]=01",       "HL=7FFF BC=0002 F=S..H.PN.",            4, 2},
    {"CPIR finds third byte", {0xED, 0xB1},    "A=33 HL=8000 BC=0005 [8000]=11,22,33,44",
                                               "HL=8003 BC=0002 F=.Z...PN.",                                                    19, 2},
    {"CPIR no match",         {0xED, 0xB1},    "A=FF HL=8000 BC=0003 [8000]=00,01,02 F=.......C",
                                               "HL=8003 BC=0000 F=S.....NC",                                                    19, 2},
    {"CPIR match at last",    {0xED, 0xB1},    "A=11 HL=8000 BC=0001 [8000]=11",       "HL=8001 BC=0000 F=.Z....N.",            9, 2},
    {"CPDR finds second byte", {0xED, 0xB9},   "A=22 HL=8001 BC=0004 [8000]=22,11",    "HL=7FFF BC=0002 F=.Z...PN.",            14, 2},
    {"INI",                   {0xED, 0xA2},    "HL=8000 BC=0210 IN=5A F=SZ5H3PNC",
                                               "[8000]=5A HL=8001 BC=0110 F=.......C IN:10=5A",                                 4, 2},
    {"INI last",              {0xED, 0xA2},    "HL=8000 BC=0110 IN=5A",                "[8000]=5A HL=8001 BC=0010 F=.Z...... IN:10=5A", 4, 2},
    {"INI to read-only",      {0xED, 0xA2},    "HL=8000 BC=0210 IN=5A RO=2",           "HL=8001 BC=0110 IN:10=5A",              4, 2},
    {"IND",                   {0xED, 0xAA},    "HL=8000 BC=0310 IN=77",                "[8000]=77 HL=7FFF BC=0210 IN:10=77",    4, 2},
    {"INIR",                  {0xED, 0xB2},    "HL=8000 BC=0310 IN=01,02,03 F=.......C",
                                               "[8000]=01,02,03 HL=8003 BC=0010 F=.Z.....C IN:10=01 IN:10=02 IN:10=03",          19, 2},
    {"INDR",                  {0xED, 0xBA},    "HL=8001 BC=0210 IN=0A,0B",
                                               "[8000]=0B,0A HL=7FFF BC=0010 F=.Z...... IN:10=0A IN:10=0B",                     14, 2},
    {"OUTI",                  {0xED, 0xA3},    "HL=8000 BC=0110 [8000]=77 F=SZ5H3PNC", "HL=8001 BC=0010 F=.Z.....C OUT:10=77",  4, 2},
    {"OUTD",                  {0xED, 0xAB},    "HL=8001 BC=0210 [8001]=66 F=..5.3...", "HL=8000 BC=0110 F=........ OUT:10=66",  4, 2},
    {"OTIR",                  {0xED, 0xB3},    "HL=8000 BC=0310 [8000]=01,02,03",
                                               "HL=8003 BC=0010 F=.Z...... OUT:10=01 OUT:10=02 OUT:10=03",                      19, 2},
    {"OTDR",                  {0xED, 0xBB},    "HL=8001 BC=0220 [8000]=0A,0B",
                                               "HL=7FFF BC=0020 F=.Z...... OUT:20=0B OUT:20=0A",                                14, 2},
    {"ED 4E undefined",       {0xED, 0x4E},    "IM=1",                                 "TRACE=1",                               0, 2},
    {"ED 55 undefined",       {0xED, 0x55},    "SP=C000 [C000]=34,12",                 "TRACE=1",                               0, 2},
    {"ED 77 undefined",       {0xED, 0x77},    "",                                     "TRACE=1",                               0, 2},
};

// Runs the rows through the same CpuCases harness as the CB table, one named test per row.
INSTANTIATE_TEST_SUITE_P(EdGroup, CpuCases, testing::ValuesIn(kEdGroup), caseName);

// ---- The undefined ED slots ---------------------------------------------------------

std::set<int> undefinedEd() {
    // A set keeps the count honest: a slot that falls into two ranges is still counted once, which
    // the size check in the test relies on.
    std::set<int> s;
    // Both ends are included, so range(0x75, 0x77) adds three slots.
    auto range = [&s](int from, int to) {
        for (int op = from; op <= to; ++op) s.insert(op);
    };
    range(0x00, 0x3F);
    // Single gaps among the working slots from 0x40 to 0x74. The repeated NEG opcodes such as 0x4C
    // and 0x54 are left out on purpose, because the table above expects them to negate A.
    for (int op : {0x4E, 0x55, 0x5D, 0x65, 0x66, 0x6D, 0x6E}) s.insert(op);
    // Stops short of 0x78, which is IN A,(C), and starts after 0x74, a repeated NEG.
    range(0x75, 0x77);
    range(0x7D, 0x7F);
    range(0x80, 0x9F);
    // Block instructions fill the first four slots of each group of eight from 0xA0 to 0xBF. This
    // range and the next three are the unused second halves.
    range(0xA4, 0xA7);
    range(0xAC, 0xAF);
    range(0xB4, 0xB7);
    range(0xBC, 0xBF);
    // Ends at 0xFC because 0xFD, 0xFE and 0xFF are the tape traps.
    range(0xC0, 0xFC);
    return s;
}

// A state where every register and the bytes around HL, SP and the block
// pointers hold something, so that any change shows.
void busyState() {
    // The pointers stay clear of 0x4000, where the tests put their code. The stack holds 0x4100,
    // so a wrongly executed return would show in both PC and SP.
    applyState("A=3C F=A5 BC=0102 DE=C010 HL=C020 IX=C030 IY=C040 SP=C050 I=12 IFF=1 IM=1 "
               "AF'=1122 BC'=3344 DE'=5566 HL'=7788 [C020]=5A [C050]=00,41");
}

TEST(EdSlots, UndefinedOnesEnterTheMonitorAndChangeNothing) {
    const std::set<int> undefined = undefinedEd();
    // Checks the list itself before using it: 64 + 7 + 3 + 3 + 32 + 16 + 61 = 186 slots, the same
    // as 256 - 67 - 3. An instruction added to the core has to change both sides.
    EXPECT_EQ(undefined.size(), 256u - 67u - 3u);  // 67 instructions and 3 tape traps
    for (int op = 0; op < 256; ++op) {
        resetMachine();
        // Comes after the reset, which would otherwise wipe the values set here.
        busyState();
        writeMem(0x4000, 0xED);
        writeMem(0x4001, static_cast<uint8_t>(op));
        Z80_vars.rPC = 0x4000;
        // Taken with PC at the instruction, so it is the state the slot must preserve apart from
        // PC and R.
        Z80Regs before = Z80_vars;
        EmInstr();
        SCOPED_TRACE(testing::Message() << "ED " << std::hex << op);
        // Defined slots run too, but here they only have to stay out of the monitor. Their effects
        // are covered by the table and the tests below.
        if (!undefined.count(op)) {
            EXPECT_EQ(trace, 0);
            continue;
        }
        EXPECT_EQ(trace, 1);
        EXPECT_EQ(Z80_vars.rPC, 0x4002);
        // Entering the monitor charges no time, although both opcode bytes were fetched and R
        // counts them.
        EXPECT_EQ(Z80_vars.cycles, 0);
        EXPECT_EQ(Z80_vars.rR, 2);
        // Starts from the state before and changes only the two expected fields, so one comparison
        // covers the remaining registers, the alternate set included.
        Z80Regs want = before;
        want.rPC = 0x4002;
        want.rR = 2;
        expectSameBlock(Z80_vars, want);
        // The register comparison cannot see memory, so the byte at HL and the list of port events
        // are checked separately.
        EXPECT_EQ(readMem(0xC020), 0x5A);
        EXPECT_EQ(hooks::ports.size(), 0u);
    }
}

// ---- Block I/O: what the devices see at each byte ----------------------------------------

struct Seen {
    // B at the moment of the port access, taken from the high byte of BC.
    uint8_t b;
    uint16_t hl;
};

TEST(BlockIO, BHoldsItsOldValueDuringEachTransfer) {
    for (uint8_t op : {0xA2, 0xA3}) {  // INI, OUTI
        resetMachine();
        // One setup serves both directions: INI takes 0x42 from the device, OUTI takes 0x99 from
        // memory.
        applyState("HL=8000 BC=0510 [8000]=99 IN=42");
        writeMem(0x4000, 0xED);
        writeMem(0x4001, op);
        Z80_vars.rPC = 0x4000;
        std::vector<Seen> seen;
        // The hook runs while the instruction is in progress and reads the live registers. The
        // final state alone could not show whether B was decremented before or after the transfer.
        hooks::onPort = [&seen](const hooks::PortEvent&) { seen.push_back({uint8_t(Z80_vars.rBC >> 8), Z80_vars.rHL}); };
        EmInstr();
        // Must stop the test on failure, because the next lines index the first entry.
        ASSERT_EQ(seen.size(), 1u);
        // B is still 5 and HL still at the start during the access; the decrement to 4 shows only
        // in the final BC.
        EXPECT_EQ(seen[0].b, 5);
        EXPECT_EQ(seen[0].hl, 0x8000);
        // Only the high byte counts down: 0x0510 becomes 0x0410, and the port number in C is kept.
        EXPECT_EQ(Z80_vars.rBC, 0x0410);
    }
}

TEST(BlockIO, RepeatedFormsKeepHLAndBCurrentAtEveryByte) {
    for (uint8_t op : {0xB2, 0xB3, 0xBA, 0xBB}) {  // INIR, OTIR, INDR, OTDR
        resetMachine();
        // Three transfers through port 0x10, all within the single call of the core below.
        applyState("HL=8000 BC=0310");
        writeMem(0x4000, 0xED);
        writeMem(0x4001, op);
        Z80_vars.rPC = 0x4000;
        std::vector<Seen> seen;
        hooks::onPort = [&seen](const hooks::PortEvent&) { seen.push_back({uint8_t(Z80_vars.rBC >> 8), Z80_vars.rHL}); };
        EmInstr();
        // Bit 3 of the opcode selects the direction: it is set in 0xBA and 0xBB and clear in 0xB2
        // and 0xB3.
        int step = (op & 0x08) ? -1 : 1;
        ASSERT_EQ(seen.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // The devices must see B as 3, 2, 1, so the core has to store the counter back between
            // bytes and not just once at the end.
            EXPECT_EQ(seen[i].b, 3 - i);
            // Going down, HL reads 0x8000, 0x7FFF, 0x7FFE; going up, 0x8000, 0x8001, 0x8002.
            EXPECT_EQ(seen[i].hl, 0x8000 + step * i);
        }
    }
}

TEST(BlockIO, RepeatedFormsKeepThePortOfTheStart) {
    // A device that changes C during INIR does not move the transfer.
    resetMachine();
    // B=2 gives a second transfer after the hook has changed C, which is the one that matters
    // here.
    applyState("HL=8000 BC=0210");
    writeMem(0x4000, 0xED);
    writeMem(0x4001, 0xB2);
    Z80_vars.rPC = 0x4000;
    // Replaces only the low byte of BC. Touching B as well would disturb the count of transfers.
    hooks::onPort = [](const hooks::PortEvent&) { Z80_vars.rBC = static_cast<uint16_t>((Z80_vars.rBC & 0xFF00) | 0x77); };
    EmInstr();
    ASSERT_EQ(hooks::ports.size(), 2u);
    EXPECT_EQ(hooks::ports[0].port, 0x10);
    // The second access still uses 0x10 and not 0x77, so the port has to be read from C once,
    // before the loop.
    EXPECT_EQ(hooks::ports[1].port, 0x10);
}

TEST(BlockIO, BZeroRepeats256Times) {
    for (uint8_t op : {0xB2, 0xB3}) {  // INIR, OTIR
        resetMachine();
        // B=0 is the longest run: it is decremented before the test for zero, so it wraps to 255
        // and reaches 0 only after 256 bytes. F starts with all bits set to show which ones the
        // instruction clears.
        applyState("HL=8000 BC=0010 F=FF");
        writeMem(0x4000, 0xED);
        writeMem(0x4001, op);
        Z80_vars.rPC = 0x4000;
        EmInstr();
        EXPECT_EQ(hooks::ports.size(), 256u);
        // B has gone full circle back to 0 and C is unchanged, so BC ends as it began.
        EXPECT_EQ(Z80_vars.rBC, 0x0010);
        // 256 bytes further on: 0x8000 + 0x100.
        EXPECT_EQ(Z80_vars.rHL, 0x8100);
        // Z is set because B ended at 0, the carry survives from the start, and the other six bits
        // are cleared.
        EXPECT_EQ(Z80_vars.rF, fgZ | fgC);
        // 4 + 1280 = 1284: a base of 4 and 5 for each byte.
        EXPECT_EQ(Z80_vars.cycles, 4 + 5 * 256);
        // R moves by 2 however many bytes are transferred, as the repeats happen inside one
        // execution.
        EXPECT_EQ(Z80_vars.rR, 2);
        EXPECT_EQ(Z80_vars.rPC, 0x4002);
    }
}

TEST(BlockIO, CpirWithBCZeroSearches65536Bytes) {
    // No byte equals A: the search runs through all of memory once.
    resetMachine();
    // BC=0 stands for 65536 bytes. Starting right behind the instruction means its own two bytes
    // are compared last, after the address has wrapped past 0xFFFF.
    applyState("A=01 HL=4002 BC=0000");
    writeMem(0x4000, 0xED);
    writeMem(0x4001, 0xB1);
    writeMem(0x4002, 0x00);  // and the two code bytes are not 01 either
    Z80_vars.rPC = 0x4000;
    EmInstr();
    EXPECT_EQ(Z80_vars.rBC, 0);
    // HL has passed through all 65536 addresses and is back where it started.
    EXPECT_EQ(Z80_vars.rHL, 0x4002);
    // The counter holds 16 bits. The total of 327684 is five full turns plus 4, so the cast leaves
    // 4.
    EXPECT_EQ(Z80_vars.cycles, static_cast<uint16_t>(4 + 5 * 65536));
    // Z is clear because nothing matched, and P/V is clear because BC ran out.
    EXPECT_EQ(Z80_vars.rF & (fgZ | fgP), 0);
}

// ---- Tape traps ---------------------------------------------------------------------------

struct TapeCase {
    const char* what;
    uint8_t op;      // FD, FE or FF
    // The low byte carries data and 0x100 signals failure, which the expected F shows as a set
    // carry.
    int result;      // what the tape function returns
    uint8_t a, f;    // A and F after
    uint16_t pc;     // where execution continues
    // 0xC002 when the trap has popped the return address, 0xC000 when it leaves the stack alone.
    uint16_t sp;
};

// Find and read act like a subroutine that returns: they pop 0x1234 and continue there. Write goes
// on at 0x20ED with the stack as it was. Only read replaces A, with the low byte of the result, so
// 0x05A gives 0x5A and the failure value 0x100 gives 0x00. Find and write keep A at 0x3C.
const TapeCase kTapeCases[] = {
    // the return address 0x1234 is on the stack at 0xC000
    {"find sync mark: found", 0xFD, 0x000, 0x3C, 0x00, 0x1234, 0xC002},
    {"find sync mark: none", 0xFD, 0x100, 0x3C, 0x01, 0x1234, 0xC002},
    {"read byte", 0xFE, 0x05A, 0x5A, 0x00, 0x1234, 0xC002},
    {"read byte: failure", 0xFE, 0x100, 0x00, 0x01, 0x1234, 0xC002},
    {"write byte", 0xFF, 0x000, 0x3C, 0x00, 0x20ED, 0xC000},
    {"write byte: no tape", 0xFF, 0x100, 0x3C, 0x01, 0x20ED, 0xC000},
};

TEST(TapeTraps, ResultsAndReturn) {
    for (const TapeCase& c : kTapeCases) {
        SCOPED_TRACE(c.what);
        resetMachine();
        // F starts as 0xFF while the rows expect exactly 0x00 or 0x01, so the trap has to rewrite
        // all of F and not merely the carry.
        applyState("A=3C F=FF BC=1111 DE=2222 HL=3333 IX=4444 IY=5555 SP=C000 [C000]=34,12 "
                   "AF'=6677 BC'=8899 DE'=AABB HL'=CCDD I=0E IFF=1 IM=2");
        writeMem(0x4000, 0xED);
        writeMem(0x4001, c.op);
        Z80_vars.rPC = 0x4000;
        // All three functions get the value of the row, so the loop need not know which one the
        // opcode calls.
        hooks::tapeFindProgResult = hooks::tapeReadResult = hooks::tapeWriteResult = c.result;
        hooks::tapeCycles = 1000;
        // A copy of the full state, in which only the fields a trap may change are replaced.
        // Anything else that moves, such as the alternate registers or IFF, fails the comparison.
        Z80Regs want = Z80_vars;
        want.rA = c.a;
        want.rF = c.f;
        want.rPC = c.pc;
        want.rSP = c.sp;
        want.rR = 2;
        want.cycles = 1000;  // the trap itself costs 0; the tape adds its own
        EmInstr();
        expectSameBlock(Z80_vars, want);
        // Popping the address moves SP but must leave the stack bytes in place.
        EXPECT_EQ(readMem(0xC000), 0x34);
        EXPECT_EQ(readMem(0xBFFF), 0x00);  // no push
        // Only the write trap hands a byte to the tape: A, exactly once, even in the row where the
        // tape reports failure.
        if (c.op == 0xFF) {
            ASSERT_EQ(hooks::tapeWrites.size(), 1u);
            EXPECT_EQ(hooks::tapeWrites[0], 0x3C);
        }
    }
}

TEST(TapeTraps, TapeSeesTheBlockAndItsChangesStay) {
    resetMachine();
    // The stack holds 00,50, low byte first, so the trap returns to 0x5000.
    applyState("A=41 HL=1234 SP=C000 [C000]=00,50");
    writeMem(0x4000, 0xED);
    writeMem(0x4001, 0xFE);
    Z80_vars.rPC = 0x4000;
    uint16_t pcSeen = 0, hlSeen = 0;
    hooks::tapeReadResult = 0x07;
    // Looks at the register block from inside the tape function, then changes it, to show that the
    // core works on the shared block and not on private copies.
    hooks::onTape = [&] {
        pcSeen = Z80_vars.rPC;
        hlSeen = Z80_vars.rHL;
        Z80_vars.rHL = 0x9999;  // a tape routine may move things; the core does not undo it
    };
    EmInstr();
    // While the tape function runs, PC is already past both opcode bytes, and the return address
    // has not been popped yet.
    EXPECT_EQ(pcSeen, 0x4002);
    EXPECT_EQ(hlSeen, 0x1234);
    // The value written by the hook survives, so the core must not restore HL from a copy made
    // before the call.
    EXPECT_EQ(Z80_vars.rHL, 0x9999);
    // The result 0x07 is stored in A after the tape function has returned, replacing 0x41.
    EXPECT_EQ(Z80_vars.rA, 0x07);
    EXPECT_EQ(Z80_vars.rPC, 0x5000);
    // One trap makes one read; a second call would consume another byte of the tape.
    EXPECT_EQ(hooks::tapeReadCalls, 1);
}

TEST(TapeTraps, CyclesWrapAt16Bits) {
    resetMachine();
    applyState("SP=C000");
    writeMem(0x4000, 0xED);
    writeMem(0x4001, 0xFD);
    Z80_vars.rPC = 0x4000;
    // Set after the reset and close to the limit, so that the tape time carries the counter over
    // it.
    Z80_vars.cycles = 0xFF00;
    hooks::tapeCycles = 0x0200;
    EmInstr();
    // 0xFF00 + 0x0200 = 0x10100, of which the 16-bit counter keeps 0x0100. The sum must wrap and
    // not stop at 0xFFFF.
    EXPECT_EQ(Z80_vars.cycles, 0x0100);
    EXPECT_EQ(hooks::tapeFindProgCalls, 1);
}

}  // namespace
