// The disassembler: bytes in memory in, one line of mnemonics out.
#include "debugger/disasm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/flat_ram.h"

namespace {

// Checks the exact line the disassembler produces for bytes poked into flat RAM. Tables of bytes
// and expected text drive one parameterised test, the 256 opcodes after ED are swept against an
// independently built expectation, and separate tests cover address wrap, short output buffers and
// reads through the page table. Each test maps flat RAM before it pokes, because the page table
// and the RAM behind it are globals that keep their contents from one test to the next.
std::string disasmAt(uint16_t pc) {
    char line[kDisasmLineSize];
    disassemble(pc, line, sizeof line);
    return line;
}

struct DisasmCase {
    std::vector<uint8_t> bytes;   // placed at 0x4000
    const char* text;
};

// One fixture serves all the tables below; each suite only adds its own list of cases.
class Disassembler : public testing::TestWithParam<DisasmCase> {
protected:
    // Clears the RAM before each case, so that the bytes of a longer instruction cannot leak into
    // a shorter one after it.
    void SetUp() override { useFlatRam(); }
};

TEST_P(Disassembler, ShowsTheInstruction) {
    const DisasmCase& c = GetParam();
    uint16_t address = 0x4000;
    // poke takes an initializer list, which a vector does not convert to, so the bytes go in one
    // at a time and the address advances here.
    for (uint8_t b : c.bytes) poke(address++, {b});
    EXPECT_EQ(disasmAt(0x4000), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Operands, Disassembler, testing::Values(
    DisasmCase{{0x3E, 0x3F}, "ld a,3Fh"},
    DisasmCase{{0xC3, 0x34, 0x12}, "jp 1234h"},
    DisasmCase{{0x36, 0x05}, "ld (hl),05h"},
    DisasmCase{{0x01, 0xCD, 0xAB}, "ld bc,ABCDh"},
    DisasmCase{{0x20, 0xFE}, "jr nz,FEh"},              // displacement as stored
    DisasmCase{{0x10, 0x80}, "djnz 80h"},
    DisasmCase{{0x08}, "ex af,af'"},
    DisasmCase{{0xFF}, "rst 38h"},
    DisasmCase{{0xC7}, "rst 00h"},
    DisasmCase{{0xDB, 0x98}, "in a,(98h)"},
    DisasmCase{{0xD3, 0x99}, "out (99h),a"},
    DisasmCase{{0x32, 0x00, 0x80}, "ld (8000h),a"},
    DisasmCase{{0x8F}, "adc a,a"},
    DisasmCase{{0x96}, "sub (hl)"},
    DisasmCase{{0x76}, "halt"},
    DisasmCase{{0xCB, 0x46}, "bit 0,(hl)"},
    DisasmCase{{0xCB, 0xFE}, "set 7,(hl)"},
    DisasmCase{{0xCB, 0x8F}, "res 1,a"},
    DisasmCase{{0xED, 0x43, 0x34, 0x12}, "ld (1234h),bc"},
    DisasmCase{{0xED, 0x7B, 0x00, 0xF0}, "ld sp,(F000h)"}));

// DD selects iX and FD iY. A displacement is shown as the raw byte, so FF reads +FFh and not -1.
// When a second prefix byte follows, the line names only that byte and the rest of the bytes do
// not matter.
INSTANTIATE_TEST_SUITE_P(IndexRegisters, Disassembler, testing::Values(
    DisasmCase{{0xDD, 0x36, 0x05, 0x3F}, "ld (iX+05h),3Fh"},   // displacement, then value
    DisasmCase{{0xFD, 0x21, 0x00, 0xC0}, "ld iY,C000h"},
    DisasmCase{{0xDD, 0xE9}, "ld pc,iX"},
    DisasmCase{{0xDD, 0x34, 0xFF}, "inc (iX+FFh)"},           // unsigned displacement
    DisasmCase{{0xFD, 0x22, 0x34, 0x12}, "ld (1234h),iY"},
    DisasmCase{{0xDD, 0x26, 0x12}, "ld iXh,12h"},
    DisasmCase{{0xFD, 0x65}, "ld iYh,iYl"},
    DisasmCase{{0xDD, 0x66, 0x05}, "ld h,(iX+05h)"},          // H and L stay plain here
    DisasmCase{{0xFD, 0x75, 0x06}, "ld (iY+06h),l"},
    DisasmCase{{0xDD, 0x7C}, "ld a,iXh"},
    DisasmCase{{0xFD, 0x29}, "add iY,iY"},
    DisasmCase{{0xDD, 0xE1}, "pop iX"},
    DisasmCase{{0xFD, 0xF9}, "ld sp,iY"},
    DisasmCase{{0xDD, 0xA6, 0x10}, "and (iX+10h)"},
    DisasmCase{{0xDD, 0x3E, 0x3F}, "ld a,3Fh"},               // no HL: as unprefixed
    DisasmCase{{0xFD, 0x00}, "nop"},
    DisasmCase{{0xDD, 0xCB, 0x05, 0x06}, "prefic cbh"},       // one prefix only
    DisasmCase{{0xDD, 0xDD, 0x21}, "prefic ddh"},
    DisasmCase{{0xFD, 0xED, 0x44}, "prefic edh"},
    DisasmCase{{0xDD, 0xFD, 0x21}, "prefic fdh"}));

// The entries that read otherwise than the usual mnemonic.
INSTANTIATE_TEST_SUITE_P(KeptAsTheyAre, Disassembler, testing::Values(
    DisasmCase{{0xC6, 0x12}, "add 12h"},
    DisasmCase{{0xCE, 0x12}, "adc 12h"},
    DisasmCase{{0xDE, 0x12}, "sbc 12h"},
    DisasmCase{{0xD6, 0x12}, "sub 12h"},
    DisasmCase{{0xE3}, "ex hl,(sp)"},
    DisasmCase{{0xE9}, "ld pc,hl"},
    DisasmCase{{0xCB, 0x06}, "rlc xhl"},
    DisasmCase{{0xCB, 0x0E}, "rrc xhl"},
    DisasmCase{{0xCB, 0x16}, "rl xhl"},
    DisasmCase{{0xCB, 0x1E}, "rr xhl"},
    DisasmCase{{0xCB, 0x26}, "sla xhl"},
    DisasmCase{{0xCB, 0x2E}, "sra xhl"},
    DisasmCase{{0xCB, 0x36}, "sll xhl"},
    DisasmCase{{0xCB, 0x3E}, "srl xhl"},
    DisasmCase{{0xCB, 0x30}, "sll b"},
    DisasmCase{{0xCB, 0x37}, "sll a"},
    DisasmCase{{0xED, 0x45}, "retN"},
    DisasmCase{{0xED, 0x70}, "in f,(c)"},
    DisasmCase{{0xED, 0x71}, "out (c),f"},
    DisasmCase{{0xED, 0xB3}, "Otir"},
    DisasmCase{{0xED, 0xBB}, "Otdr"},
    DisasmCase{{0xED, 0x4E}, "fuck"},
    DisasmCase{{0xED, 0x44}, "fuck44"},
    DisasmCase{{0xED, 0xFE}, "fuckfe"},
    DisasmCase{{0xDD, 0x10, 0x05}, "dJnz 05h"},
    DisasmCase{{0xDD, 0x7D}, "ld a,l"},
    DisasmCase{{0xDD, 0x84}, "add iXh"},
    DisasmCase{{0xFD, 0x85}, "add iYl"},
    DisasmCase{{0xDD, 0x86, 0x05}, "add (iX+05h)"},
    DisasmCase{{0xDD, 0x87}, "add a"},
    DisasmCase{{0xFD, 0x8C}, "adc iYh"},
    DisasmCase{{0xDD, 0x8F}, "adc,a"},
    DisasmCase{{0xFD, 0x9E, 0x80}, "sbc (iY+80h)"},
    DisasmCase{{0xDD, 0x98}, "sbc b"},
    DisasmCase{{0xDD, 0xC6, 0x12}, "add 12h"},
    DisasmCase{{0xFD, 0xCE, 0x12}, "adc 12h"},
    DisasmCase{{0xDD, 0xDE, 0x12}, "sbc 12h"},
    DisasmCase{{0xDD, 0xD3, 0x98}, "outa (98h)"},
    DisasmCase{{0xFD, 0xDB, 0x99}, "ina (99h)"},
    DisasmCase{{0xFD, 0xE3}, "ex iY,(sp)"},
    DisasmCase{{0xDD, 0xEB}, "ex de,iX"}));
// clang-format on

// What every ED opcode shows, worked out from the list of the opcodes that
// have a mnemonic; all others show the placeholder and their number.
std::string expectedED(int op) {
    // Index 6 is "f", not (hl): ED 70 gives (0x70 - 0x40) / 8 = 6 and so "in f,(c)".
    static const char* const reg8[8] = {"b", "c", "d", "e", "h", "l", "f", "a"};
    static const char* const reg16[4] = {"bc", "de", "hl", "sp"};
    char text[32];
    if (op >= 0x40 && op < 0x80) {
        // Eight-bit registers change every 8 opcodes, pairs every 16: ED 78 gives k8 = 7, "a", and
        // ED 7B gives k16 = 3, "sp".
        int k8 = (op - 0x40) / 8, k16 = (op - 0x40) / 16;
        // Within 40-7F the low digit alone decides the form for these eight columns; the others
        // have no common pattern and are looked up in the table below.
        switch (op & 0x0F) {
            case 0x0: case 0x8: std::snprintf(text, sizeof text, "in %s,(c)", reg8[k8]); return text;
            case 0x1: case 0x9: std::snprintf(text, sizeof text, "out (c),%s", reg8[k8]); return text;
            case 0x2: std::snprintf(text, sizeof text, "sbc hl,%s", reg16[k16]); return text;
            case 0xA: std::snprintf(text, sizeof text, "adc hl,%s", reg16[k16]); return text;
            // The # stands for the operand word, which this function does not know; the caller
            // puts the digits in its place.
            case 0x3: std::snprintf(text, sizeof text, "ld (#h),%s", reg16[k16]); return text;
            case 0xB: std::snprintf(text, sizeof text, "ld %s,(#h)", reg16[k16]); return text;
            default: break;
        }
    }
    struct Named { int op; const char* text; };
    // Only opcodes with a mnemonic outside the regular columns are listed; one that is missing
    // here is expected to show the placeholder.
    static const Named named[] = {
        {0x45, "retN"}, {0x46, "im 0"}, {0x47, "ld i,a"}, {0x4D, "reti"}, {0x4F, "ld r,a"},
        {0x56, "im 1"}, {0x57, "ld a,i"}, {0x5E, "im 2"}, {0x5F, "ld a,r"}, {0x67, "rrd"},
        {0x6F, "rld"},
        {0xA0, "ldi"}, {0xA1, "cpi"}, {0xA2, "ini"}, {0xA3, "outi"},
        {0xA8, "ldd"}, {0xA9, "cpd"}, {0xAA, "ind"}, {0xAB, "outd"},
        {0xB0, "ldir"}, {0xB1, "cpir"}, {0xB2, "inir"}, {0xB3, "Otir"},
        {0xB8, "lddr"}, {0xB9, "cpdr"}, {0xBA, "indr"}, {0xBB, "Otdr"},
    };
    for (const Named& n : named)
        if (n.op == op) return n.text;
    // This opcode shows the bare word, so it has to be caught before the numbered form below,
    // which would add 4e.
    if (op == 0x4E) return "fuck";
    // Two lower-case digits with a leading zero: opcode 05 ends in "05", opcode FE in "fe".
    std::snprintf(text, sizeof text, "fuck%02x", op);
    return text;
}

TEST(DisassemblerED, EveryOpcodeWithOrWithoutMnemonic) {
    useFlatRam();
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int op = 0; op < 256; ++op) {
        // The word operand of ld (nn),rr / ld rr,(nn) is 1234h.
        poke(0x8000, {0xED, static_cast<uint8_t>(op), 0x34, 0x12});
        std::string want = expectedED(op);
        // The bytes 34 12 are a little-endian word, hence 1234. Texts without # stay as they are.
        if (auto at = want.find('#'); at != std::string::npos) want.replace(at, 1, "1234");
        EXPECT_EQ(disasmAt(0x8000), want) << "ED " << std::hex << op;
    }
}

// RAM is cleared only once: each poke overwrites every byte its own instruction reads, so nothing
// of the previous one takes part.
TEST(DisassemblerWrap, OperandsAfterFFFFComeFromZero) {
    useFlatRam();
    poke(0xFFFF, {0xC3, 0x34, 0x12});   // jp 1234h with its word at 0000
    EXPECT_EQ(disasmAt(0xFFFF), "jp 1234h");
    // DD lies at FFFE, 36 at FFFF, the displacement 05 at 0000 and the value 3F at 0001.
    poke(0xFFFE, {0xDD, 0x36, 0x05, 0x3F});   // ld (ix+5),3Fh across the end
    EXPECT_EQ(disasmAt(0xFFFE), "ld (iX+05h),3Fh");
    poke(0xFFFF, {0xED, 0x4B, 0xCD, 0xAB});   // prefix at FFFF, opcode at 0000
    EXPECT_EQ(disasmAt(0xFFFF), "ld bc,(ABCDh)");
}

TEST(DisassemblerOutput, CutToTheBufferAndNeverOverrun) {
    useFlatRam();
    poke(0x0000, {0xDD, 0x36, 0x05, 0x3F});
    char small[8];
    // The fill makes a write past the given size visible.
    std::memset(small, 'x', sizeof small);
    // A size of 5 leaves room for four characters and the terminating zero, so small[5] is the
    // second byte beyond the limit's last index 4 plus none in between: the first one that must
    // stay untouched.
    disassemble(0x0000, small, 5);
    EXPECT_STREQ(small, "ld (");
    EXPECT_EQ(small[5], 'x');
    disassemble(0x0000, small, 0);   // nothing written at all
    // The 'l' is left from the call before; a lone terminating zero would already have replaced
    // it.
    EXPECT_EQ(small[0], 'l');
}

TEST(DisassemblerMemory, ReadsThroughThePageTable) {
    useFlatRam();
    // Static, because the page table still points here after the test has returned, until the next
    // useFlatRam.
    static uint8_t other[kPageSize];
    other[0x0123] = 0x3C;   // inc a
    // Page 2 covers 8000-BFFF, so 8123 is offset 0123 in it. Flat RAM holds 0 there and would read
    // "nop".
    BankSelect[2] = other;
    EXPECT_EQ(disasmAt(0x8123), "inc a");
}

}  // namespace
