/*
 * Runs table-driven Z80 instruction cases, whose start and end states are short lines of key=value
 * tokens in hex. For each case the machine is reset, the before line and the code bytes are
 * loaded, and an expected machine is built from the loaded state plus the after line. The
 * instructions are then stepped, and registers, cycles, all 64K of memory, port events and the
 * trace flag are compared. One register table serves both the parser and the comparison. The work
 * goes through the global Z80_vars, memory banks and hooks, so a case depends on the reset that
 * comes first.
 */
#include "z80/harness.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "machine/memory.h"
#include "shell/settings.h"
#include "support/cpu_hooks.h"
#include "z80/z80.h"

namespace {

// Replaces one half of a pair and keeps the other: hi(0x1234, 0xAB) gives 0xAB34, lo(0x1234, 0xAB)
// gives 0x12AB.
uint16_t hi(uint16_t w, int v) { return static_cast<uint16_t>((w & 0x00FF) | (v & 0xFF) << 8); }
uint16_t lo(uint16_t w, int v) { return static_cast<uint16_t>((w & 0xFF00) | (v & 0xFF)); }

const RegisterField kRegisters[] = {
    {"A", 8, [](const Z80Regs& r) { return int{r.rA}; }, [](Z80Regs& r, int v) { r.rA = uint8_t(v); }},
    {"F", 8, [](const Z80Regs& r) { return int{r.rF}; }, [](Z80Regs& r, int v) { r.rF = uint8_t(v); }},
    {"B", 8, [](const Z80Regs& r) { return r.rBC >> 8; }, [](Z80Regs& r, int v) { r.rBC = hi(r.rBC, v); }},
    {"C", 8, [](const Z80Regs& r) { return r.rBC & 0xFF; }, [](Z80Regs& r, int v) { r.rBC = lo(r.rBC, v); }},
    {"D", 8, [](const Z80Regs& r) { return r.rDE >> 8; }, [](Z80Regs& r, int v) { r.rDE = hi(r.rDE, v); }},
    {"E", 8, [](const Z80Regs& r) { return r.rDE & 0xFF; }, [](Z80Regs& r, int v) { r.rDE = lo(r.rDE, v); }},
    {"H", 8, [](const Z80Regs& r) { return r.rHL >> 8; }, [](Z80Regs& r, int v) { r.rHL = hi(r.rHL, v); }},
    {"L", 8, [](const Z80Regs& r) { return r.rHL & 0xFF; }, [](Z80Regs& r, int v) { r.rHL = lo(r.rHL, v); }},
    {"IXH", 8, [](const Z80Regs& r) { return r.rIX >> 8; }, [](Z80Regs& r, int v) { r.rIX = hi(r.rIX, v); }},
    {"IXL", 8, [](const Z80Regs& r) { return r.rIX & 0xFF; }, [](Z80Regs& r, int v) { r.rIX = lo(r.rIX, v); }},
    {"IYH", 8, [](const Z80Regs& r) { return r.rIY >> 8; }, [](Z80Regs& r, int v) { r.rIY = hi(r.rIY, v); }},
    {"IYL", 8, [](const Z80Regs& r) { return r.rIY & 0xFF; }, [](Z80Regs& r, int v) { r.rIY = lo(r.rIY, v); }},
    {"I", 8, [](const Z80Regs& r) { return int{r.rI}; }, [](Z80Regs& r, int v) { r.rI = uint8_t(v); }},
    {"R", 8, [](const Z80Regs& r) { return int{r.rR}; }, [](Z80Regs& r, int v) { r.rR = uint8_t(v); }},
    {"IFF", 8, [](const Z80Regs& r) { return int{r.rIFF}; }, [](Z80Regs& r, int v) { r.rIFF = uint8_t(v); }},
    {"IFF2", 8, [](const Z80Regs& r) { return int{r.rIFF2}; }, [](Z80Regs& r, int v) { r.rIFF2 = uint8_t(v); }},
    {"IM", 8, [](const Z80Regs& r) { return int(r.imode); }, [](Z80Regs& r, int v) { r.imode = uint32_t(v); }},
    {"BC", 16, [](const Z80Regs& r) { return int{r.rBC}; }, [](Z80Regs& r, int v) { r.rBC = uint16_t(v); }},
    {"DE", 16, [](const Z80Regs& r) { return int{r.rDE}; }, [](Z80Regs& r, int v) { r.rDE = uint16_t(v); }},
    {"HL", 16, [](const Z80Regs& r) { return int{r.rHL}; }, [](Z80Regs& r, int v) { r.rHL = uint16_t(v); }},
    {"IX", 16, [](const Z80Regs& r) { return int{r.rIX}; }, [](Z80Regs& r, int v) { r.rIX = uint16_t(v); }},
    {"IY", 16, [](const Z80Regs& r) { return int{r.rIY}; }, [](Z80Regs& r, int v) { r.rIY = uint16_t(v); }},
    {"SP", 16, [](const Z80Regs& r) { return int{r.rSP}; }, [](Z80Regs& r, int v) { r.rSP = uint16_t(v); }},
    {"PC", 16, [](const Z80Regs& r) { return int{r.rPC}; }, [](Z80Regs& r, int v) { r.rPC = uint16_t(v); }},
    // The alternate accumulator pair is stored A' low, F' high; written here
    // in the Z80's order, A' high.
    {"AF'", 16, [](const Z80Regs& r) { return (r.rsFA & 0xFF) << 8 | r.rsFA >> 8; },
     [](Z80Regs& r, int v) { r.rsFA = uint16_t((v & 0xFF) << 8 | (v >> 8 & 0xFF)); }},
    {"BC'", 16, [](const Z80Regs& r) { return int{r.rsBC}; }, [](Z80Regs& r, int v) { r.rsBC = uint16_t(v); }},
    {"DE'", 16, [](const Z80Regs& r) { return int{r.rsDE}; }, [](Z80Regs& r, int v) { r.rsDE = uint16_t(v); }},
    {"HL'", 16, [](const Z80Regs& r) { return int{r.rsHL}; }, [](Z80Regs& r, int v) { r.rsHL = uint16_t(v); }},
    {"WZ", 16, [](const Z80Regs& r) { return int{r.rWZ}; }, [](Z80Regs& r, int v) { r.rWZ = uint16_t(v); }},
};

// The registers compared after a case (no halves: the pairs cover them).
const char* const kCompared[] = {"A", "F", "BC", "DE", "HL", "IX", "IY", "SP", "PC", "AF'",
                                 "BC'", "DE'", "HL'", "I", "R", "IFF", "IFF2", "IM"};

// An unknown name fails the test but does not stop it: the first entry, A, stands in so that
// callers always get a valid reference.
const RegisterField& reg(const std::string& name) {
    if (const RegisterField* r = registerNamed(name)) return *r;
    ADD_FAILURE() << "unknown register " << name;
    return kRegisters[0];
}

// Parsing stops at the first character that is no hex digit, and text without digits gives 0;
// neither is reported.
int hex(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 16)); }

std::vector<int> hexList(const std::string& s) {
    std::vector<int> v;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) v.push_back(hex(item));
    return v;
}

struct Expected {
    Z80Regs regs;
    std::vector<std::pair<uint16_t, uint8_t>> memory;
    std::vector<hooks::PortEvent> ports;
    int trace = 0;
};

// A before line is parsed twice: first for registers alone, because PC decides where the code
// goes, then in full once the code is in place.
enum class Pass { registers, before, after };

// Applies one state line: registers always; in the before pass also memory,
// read-only pages (last, so the bytes above still land) and doIn values; in
// the after pass memory and events go to the expectations.
void parse(const char* state, Pass pass, Z80Regs& regs, Expected* expected = nullptr) {
    std::stringstream in(state ? state : "");
    std::vector<int> readOnly;
    for (std::string token; in >> token;) {
        // The assertion returns from parse only: the tokens after a malformed one and the pending
        // read-only pages are not applied, and the caller carries on.
        size_t eq = token.find('=');
        ASSERT_NE(eq, std::string::npos) << token;
        std::string key = token.substr(0, eq), value = token.substr(eq + 1);
        bool before = pass == Pass::before, after = pass == Pass::after;
        // In "[4000]=12,34" the conversion stops at the bracket, so 0x12 belongs to 0x4000 and
        // 0x34 to 0x4001; addresses wrap from 0xFFFF to 0.
        if (key[0] == '[') {
            int address = hex(key.substr(1));
            for (int v : hexList(value)) {
                uint16_t a = static_cast<uint16_t>(address++);
                if (after) expected->memory.push_back({a, static_cast<uint8_t>(v)});
                if (before) writeMem(a, static_cast<uint8_t>(v));
            }
        } else if (key == "RO") {
            if (before) readOnly.push_back(hex(value));
        } else if (key == "IN") {
            // Queued in one pass only; the registers pass reads the same line and would otherwise
            // queue each value twice. A bare IN feeds the program, while "IN:port" below is an
            // expected event.
            if (before)
                for (int v : hexList(value)) hooks::inputs.push_back(v);
        } else if (key.rfind("OUT:", 0) == 0 || key.rfind("IN:", 0) == 0) {
            bool out = key[0] == 'O';
            int port = hex(key.substr(key.find(':') + 1));
            if (after) expected->ports.push_back({out, static_cast<uint8_t>(port), static_cast<uint8_t>(hex(value))});
        } else if (key == "TRACE") {
            if (after) expected->trace = hex(value);
        } else if (key == "F" && value.size() == 8) {
            // Eight characters are a flag picture such as ".Z...V.C" (0x45); a shorter value falls
            // through to the table as hex.
            regs.rF = flagsOf(value.c_str());
        } else {
            // Applied in every pass, in token order, so a later half overrides part of an earlier
            // pair: BC=1234 B=56 leaves 0x5634.
            reg(key).set(regs, hex(value));
        }
    }
    for (int page : readOnly) BankROM[page & 3] = 1;
}

std::string show(int v, int bits) {
    char buf[8];
    std::snprintf(buf, sizeof buf, bits == 8 ? "%02X" : "%04X", v);
    return buf;
}

std::string showFlags(int f) {
    std::string s = "SZ5H3VNC";
    for (int b = 0; b < 8; ++b)
        if (!(f & (0x80 >> b))) s[b] = '.';
    return s;
}

}  // namespace

const RegisterField* registerNamed(const std::string& name) {
    for (const RegisterField& r : kRegisters)
        if (name == r.name) return &r;
    return nullptr;
}

// Goes by position alone, bit 7 first: any character but '.' sets its bit, whatever the letter,
// and a string that ends early leaves the remaining low bits 0.
uint8_t flagsOf(const char* bits) {
    uint8_t f = 0;
    for (int b = 0; b < 8 && bits[b]; ++b)
        if (bits[b] != '.') f = static_cast<uint8_t>(f | 0x80 >> b);
    return f;
}

// getZ80regs works on the global Z80_vars, so both states pass through it in turn and the caller's
// registers are put back afterwards. The want argument must not be Z80_vars itself, since storing
// got there would overwrite it. Bytes before index from are not compared.
void expectSameBlock(const Z80Regs& got, const Z80Regs& want, int from) {
    uint8_t g[kZ80VarsSize], w[kZ80VarsSize];
    const Z80Regs keep = Z80_vars;
    Z80_vars = got;
    getZ80regs(g);
    Z80_vars = want;
    getZ80regs(w);
    Z80_vars = keep;
    for (int i = from; i < kZ80VarsSize; ++i) EXPECT_EQ(g[i], w[i]) << "register block byte " << i;
}

// Succeeds only when a full bank was read; a short file returns false with its bytes already in
// the bank, and anything past kBankSize in a longer one is ignored.
bool loadRom(const std::string& path, uint8_t* bank) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = std::fread(bank, 1, kBankSize, f);
    std::fclose(f);
    return n == static_cast<size_t>(kBankSize);
}

void PrintTo(const CpuCase& c, std::ostream* os) { *os << c.what << " [" << c.before << "]"; }

void resetMachine() {
    std::memset(lowerBanks[2], 0, kBankSize);
    std::memset(upperBanks[0], 0, kBankSize);
    std::memset(EmptyBank, 0xFF, kPageSize);
    BankSelect[0] = Bank21;
    BankSelect[1] = Bank21 + kPageSize;
    BankSelect[2] = Bank02;
    BankSelect[3] = Bank02 + kPageSize;
    // Read-only marks left by an earlier case's RO token would otherwise carry over.
    for (uint8_t& ro : BankROM) ro = 0;
    resetSettings();
    hooks::reset();
    resetZ80();
}

// Adds to the current machine without resetting it or loading code.
void applyState(const char* state) { parse(state, Pass::before, Z80_vars); }

void runCase(const CpuCase& c) {
    resetMachine();
    // Only a default: a PC token in the before line moves the code with it.
    Z80_vars.rPC = 0x4000;
    parse(c.before, Pass::registers, Z80_vars);
    for (size_t i = 0; i < c.code.size(); ++i)
        writeMem(static_cast<uint16_t>(Z80_vars.rPC + i), c.code[i]);
    // Comes after the code, so memory tokens may overlay it and an RO token can cover the page
    // that holds it.
    parse(c.before, Pass::before, Z80_vars);
    // Taken before the first step, so a stray write anywhere shows up, not just at the addresses
    // the case names.
    std::vector<uint8_t> memWant(0x10000);
    for (int a = 0; a < 0x10000; ++a) memWant[a] = readMem(static_cast<uint16_t>(a));
    const Z80Regs start = Z80_vars;

    Expected want;
    want.regs = start;
    // Without tokens in the after line, PC is expected just past the code and R advanced by c.r.
    // That sum is plain 8-bit, 0x7F + 1 giving 0x80, so a jump or an R that keeps bit 7 across the
    // wrap must be named there.
    want.regs.rPC = static_cast<uint16_t>(start.rPC + c.code.size());
    want.regs.rR = static_cast<uint8_t>(start.rR + c.r);
    parse(c.after, Pass::after, want.regs, &want);
    for (auto [a, v] : want.memory) memWant[a] = v;

    for (int i = 0; i < c.steps; ++i) EmInstr();

    // The difference is taken in 16 bits, so the starting count does not matter.
    EXPECT_EQ(static_cast<uint16_t>(Z80_vars.cycles - start.cycles), c.cycles) << "machine cycles";
    for (const char* name : kCompared) {
        const RegisterField& r = reg(name);
        int got = r.get(Z80_vars), exp = r.get(want.regs);
        if (std::string(name) == "F")
            EXPECT_EQ(showFlags(got), showFlags(exp)) << "F";
        else
            EXPECT_EQ(show(got, r.bits), show(exp, r.bits)) << name;
    }
    for (int a = 0; a < 0x10000; ++a) {
        uint8_t got = readMem(static_cast<uint16_t>(a));
        if (got != memWant[a])
            ADD_FAILURE() << "memory " << show(a, 16) << ": " << show(got, 8) << ", expected "
                          << show(memWant[a], 8);
    }
    EXPECT_EQ(hooks::ports.size(), want.ports.size()) << "port events";
    // Stops at the shorter list; missing or surplus events are reported by the size check alone.
    for (size_t i = 0; i < std::min(hooks::ports.size(), want.ports.size()); ++i) {
        const hooks::PortEvent &g = hooks::ports[i], &w = want.ports[i];
        EXPECT_EQ(g, w) << "port event " << i << ": got " << (g.out ? "OUT:" : "IN:")
                        << show(g.port, 8) << "=" << show(g.value, 8);
    }
    EXPECT_EQ(trace, want.trace) << "trace";
}

// GoogleTest wants unique names of letters, digits and underscores. The index keeps equal titles
// apart, and its leading digit ends the trimming of underscores: "LD A,(HL)" at index 3 becomes
// "3_LD_A_mHL".
std::string caseName(const testing::TestParamInfo<CpuCase>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* p = info.param.what; *p; ++p) {
        char ch = *p;
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        else if (ch == '\'') name += 'p';
        else if (ch == '(' || ch == '[') name += 'm';
        else if (ch == '+') name += "plus";
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (name.back() == '_') name.pop_back();
    return name;
}

TEST_P(CpuCases, Runs) { runCase(GetParam()); }
