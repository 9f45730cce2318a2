// The monitor driven through a scripted console: what it prints, what each
// command changes, and the display switches around it.
#include "debugger/monitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "debugger/flat_ram.h"
#include "host/grid_console.h"
#include "host/host.h"
#include "host/scripted_console.h"
#include "host/sdl_host.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "support/run_svi.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Plays typed lines and keys into the monitor through a scripted console, then checks the
// transcript, the screen cells and the globals the monitor leaves behind, such as trace, brkAddr,
// quit and emuActive. A test queues its input first and then calls enter, the run loop or a single
// command function. The machine state is global, so SetUp puts it back before each test; derived
// fixtures call it first and then add their own memory pattern, register values or working folder.
class Monitor : public testing::Test {
protected:
    // Runs once per test suite, and the derived fixtures inherit it, so hostInit is called again
    // for each of them within one process.
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }

    void SetUp() override {
        resetSettings();
        snd = 0;
        useFlatRam();
        Z80_vars = Z80Regs{};
        // RAM is all zeros at this point, so a test that pokes nothing sees the prompt "[0100]
        // nop".
        Z80_vars.rPC = 0x0100;
        bank1 = bank2 = 0;
        std::memset(VDP, 0, sizeof VDP);
        std::memset(VRAM, 0, sizeof VRAM);
        intrq = 0;
        lastdump = 0;
        setConsole(&script);
    }
    // The console is a member of the fixture, so it is detached before the fixture is destroyed.
    void TearDown() override { setConsole(nullptr); }

    // Runs the monitor as the run loop does, with trace = 1 (hot key).
    void enter(int16_t how = 1) {
        // 1 stands for an entry from the running machine, 2 for coming back after a single step;
        // the display is handled differently for the two.
        trace = how;
        enterMonitor();
    }

    // The transcript from the first byte after the echo of the command
    // line cmd to the end of the next prompt line "[...".
    std::string after(const std::string& cmd) const {
        const std::string& t = script.transcript();
        // The line feeds on both sides make the whole line match, so looking for "d" does not stop
        // at "d100".
        size_t at = t.find("\n" + cmd + "\n");
        // Returned as text instead of failing here, so that the caller's comparison fails and
        // shows which command was missing.
        if (at == std::string::npos) return "<" + cmd + " not found>";
        // Skips the command and the two line feeds around it.
        at += cmd.size() + 2;
        size_t prompt = t.find("\n[", at);
        if (prompt == std::string::npos) return t.substr(at);
        // The length runs through the line feed that ends the prompt line, so the expected texts
        // end in "nop\n".
        return t.substr(at, t.find('\n', prompt + 1) + 1 - at);
    }

    ScriptedConsole script;
};

// ---- State display --------------------------------------------------------

// Opened from the running machine the monitor starts on a clear text
// layer (the menu's lines would otherwise stay under it); a single step
// keeps what is shown and goes on below it.
TEST_F(Monitor, OpensOnAClearTextLayer) {
    // A background other than black makes it visible whether the monitor sets its own colours
    // before clearing.
    script.setColors(kWhite, kBlue);
    for (int row = 1; row <= 25; ++row) {
        script.gotoxy(1, row);
        script.write("MAIN MENU left over");
    }
    script.typeLine("");   // one step
    enter();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(script.rowText(row).find("left over"), std::string::npos) << "row " << row;
        // Column 70 lies right of the text written above, so this looks at the cleared area and
        // not at overwritten characters.
        EXPECT_EQ(script.cell(70, row).bg, kBlack) << "row " << row;
    }
    // The state display begins with a line feed, which leaves row 1 empty.
    EXPECT_EQ(script.rowText(2).substr(0, 3), "AF=");
    script.typeLine("g");
    enter(2);   // after the step
    EXPECT_EQ(script.rowText(2).substr(0, 3), "AF=");
    // The first display fills rows 2 to 5 including the prompt, the empty command is echoed on row
    // 6, and the leading line feed of the second display leaves row 7 empty.
    EXPECT_EQ(script.rowText(8).substr(0, 3), "AF=") << "the step's state follows below";
}


struct StateCase {
    const char* what;
    Z80Regs regs;
    int bank1, bank2;
    uint8_t rom0, rom3;   // page 0 and page 3 read-only
    uint8_t irq;
    // The test reads the first two entries, so each case needs at least two, low byte first.
    std::vector<uint8_t> stack;   // bytes at SP
    // Without the echo of the command, which the test appends.
    const char* shown;            // the three lines and the prompt
};

// Monitor already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MonitorState : public Monitor, public testing::WithParamInterface<StateCase> {};

// The register pairs get fixed values that all differ, so a swapped pair shows in the text. PC
// must stay 0100, where the test puts its instruction.
Z80Regs regs(uint8_t a, uint8_t f, uint16_t sp, uint16_t cycles, uint8_t iff) {
    Z80Regs r{};
    r.rA = a;
    r.rF = f;
    r.rBC = 0x3456;
    r.rDE = 0x789A;
    r.rHL = 0xBCDE;
    r.rIX = 0x1111;
    r.rIY = 0x2222;
    r.rSP = sp;
    r.rPC = 0x0100;
    r.cycles = cycles;
    r.rIFF = iff;
    return r;
}

TEST_P(MonitorState, ShowsRegistersBanksCyclesAndInstruction) {
    const StateCase& c = GetParam();
    Z80_vars = c.regs;
    // Needs the registers assigned above, because SP decides where the bytes go. 34 12 is
    // displayed as 1234.
    poke(Z80_vars.rSP, {c.stack[0], c.stack[1]});
    poke(0x0100, {0x3E, 0x3F});   // ld a,3Fh
    bank1 = c.bank1;
    bank2 = c.bank2;
    // The pages become read-only only now, after the pokes, which need them writable.
    BankROM[0] = c.rom0;
    BankROM[3] = c.rom3;
    intrq = c.irq;
    script.typeLine("g");
    enter();
    EXPECT_EQ(script.transcript(), std::string(c.shown) + "g\n");
}

// CTI counts down from 16550: 550 cycles leave 16000, while 16550 and 16600 both show 0. In BK
// each bank number is followed by a fixed 1 or 2, so banks 2 and 3 read 21,32, and the pair in
// brackets tells page 0 and page 3. Flags come from single bits of F: 41h has bits 0 and 6, CF and
// ZF; 84h has bits 2 and 7, PV and MI. FFh shows that the other four bits add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorState,
    testing::Values(
        StateCase{"CarryAndZero", regs(0x12, 0x41, 0x8000, 550, 1), 0, 0, 1, 0, 0x20, {0x34, 0x12},
                  "\nAF=1241 BC=3456 DE=789A HL=BCDE   IFF=1  CF ZF "
                  "\nIX=1111 IY=2222 SP=8000 PC=0100   (SP)=1234\n"
                  "BK=01,02 (ROM,RAM)   CTI=16000    IRQ\n"
                  "[0100]  ld a,3Fh\n"},
        // The stack word at FFFF takes its high byte from 0000; a frame
        // already overdue shows no cycles left.
        StateCase{"ParitySignOverdue", regs(0xFF, 0x84, 0xFFFF, 16600, 0), 2, 3, 0, 1, 0, {0xCD, 0xAB},
                  "\nAF=FF84 BC=3456 DE=789A HL=BCDE   IFF=0  PV MI "
                  "\nIX=1111 IY=2222 SP=FFFF PC=0100   (SP)=ABCD\n"
                  "BK=21,32 (RAM,ROM)   CTI=    0  \n"
                  "[0100]  ld a,3Fh\n"},
        StateCase{"AllFlagsFrameDue", regs(0x00, 0xFF, 0x9000, 16550, 0), 1, 2, 1, 1, 0, {0x00, 0x00},
                  "\nAF=00FF BC=3456 DE=789A HL=BCDE   IFF=0  CF PV ZF MI "
                  "\nIX=1111 IY=2222 SP=9000 PC=0100   (SP)=0000\n"
                  "BK=11,22 (ROM,ROM)   CTI=    0  \n"
                  "[0100]  ld a,3Fh\n"}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.what); });

// ---- Leaving and staying ----------------------------------------------------

TEST_F(Monitor, GoWithoutAddressRunsWithNoBreakpoint) {
    // An old breakpoint is set so that -1 afterwards proves the command removed it.
    brkAddr = 0x0500;
    script.typeLine("g");
    enter();
    EXPECT_EQ(trace, 0);
    EXPECT_EQ(brkAddr, -1);
    EXPECT_EQ(emuActive, 1);
    EXPECT_EQ(quit, 0);
    EXPECT_FALSE(textLayerShown());   // the picture is back
}

TEST_F(Monitor, GoWithAddressSetsTheBreakpoint) {
    script.typeLine("g 12 34");   // spaces are removed
    enter();
    EXPECT_EQ(trace, 0);
    EXPECT_EQ(brkAddr, 0x1234);
    EXPECT_EQ(emuActive, 1);
}

TEST_F(Monitor, GoWithBadAddressSetsNoBreakpoint) {
    script.typeLine("gxyz");
    enter();
    // -1 means no breakpoint and is also what htoi returns for text that is not hexadecimal.
    EXPECT_EQ(brkAddr, -1);
    EXPECT_EQ(trace, 0);
}

TEST_F(Monitor, StepOverRunsToTheInstructionAfterCall) {
    poke(0x0100, {0xCD, 0x34, 0x12});   // call 1234h
    script.typeLine("p");
    enter();
    // The call is three bytes long: 0100 + 3 = 0103.
    EXPECT_EQ(brkAddr, 0x0103);
    EXPECT_EQ(trace, 0);
    EXPECT_EQ(emuActive, 1);
    EXPECT_FALSE(textLayerShown());
}

TEST_F(Monitor, StepOverAConditionalCallSingleSteps) {
    poke(0x0100, {0xC4, 0x34, 0x12});   // call nz,1234h
    script.typeLine("p");
    enter();
    EXPECT_EQ(brkAddr, -1);
    // Only the unconditional call above gets a breakpoint; here the monitor comes back after one
    // instruction, as for an empty line.
    EXPECT_EQ(trace, 2);
    EXPECT_EQ(emuActive, 1);
}

TEST_F(Monitor, AnyOtherLineStepsOneInstructionInTheTextConsole) {
    for (const char* line : {"", "x", "   "}) {
        SCOPED_TRACE(line);
        // The previous round left the text layer up. Going back to the picture makes the check at
        // the end show that this entry switched to the console.
        setEmuMode(1);
        brkAddr = 0x0500;   // every command clears the breakpoint
        script.typeLine(line);
        enter(1);
        EXPECT_EQ(trace, 2);
        EXPECT_EQ(brkAddr, -1);
        EXPECT_EQ(emuActive, 1);
        EXPECT_TRUE(textLayerShown());   // the console stays for the next step
    }
}

TEST_F(Monitor, SteppingDoesNotSwitchTheDisplayAgain) {
    setEmuMode(1);          // the picture is shown
    script.typeLine("");
    enter(2);               // re-entered after a step
    // The same start with trace = 1 would bring up the text layer; with 2 the monitor leaves the
    // display as it finds it.
    EXPECT_FALSE(textLayerShown());
    EXPECT_EQ(trace, 2);
}

TEST_F(Monitor, QuitEscapeAndEndOfInputEndTheEmulation) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        // The round before ended with quit set, which would otherwise let this one pass without
        // doing anything.
        quit = 0;
        if (how == 0) script.typeLine("q");
        if (how == 1) script.pushKey(kKeyEsc);
        // how == 2: the script has run out
        enter();
        EXPECT_EQ(quit, 1);
        EXPECT_EQ(emuActive, 1);
        EXPECT_FALSE(textLayerShown());
    }
}

TEST_F(Monitor, LinesAreCutAfter79Characters) {
    // g, 78 zeros, then 1234: only "g" and the zeros are read.
    script.typeLine("g" + std::string(78, '0') + "1234");
    enter();
    // The 79 characters are the g and 78 zeros, hence address 0. Had the rest been read too, the
    // result would be 1234, since leading zeros do not change the value.
    EXPECT_EQ(brkAddr, 0);
}

TEST_F(Monitor, StepsThroughAProgramWithTheRunLoop) {
    // The instructions start at 0100, 0102 and 0104, which are the three places where the monitor
    // should stop.
    poke(0x0100, {0x3E, 0x3F, 0x06, 0x01, 0x00});   // ld a,3Fh; ld b,01h; nop
    Z80_vars.rSP = 0xF000;
    setEmuMode(1);
    // The first empty line runs ld a, the second ld b, and q is typed at the nop.
    for (const char* line : {"", "", "q"}) script.typeLine(line);
    trace = 1;   // as the hot key leaves it
    emZ80();
    const std::string& t = script.transcript();
    EXPECT_NE(t.find("PC=0100   (SP)=0000\n"), std::string::npos);
    // The state after one step: A is loaded and F is still 00, because ld changes no flags.
    EXPECT_NE(t.find("\nAF=3F00 BC=0000 DE=0000 HL=0000   IFF=0  \n"
                     "IX=0000 IY=0000 SP=F000 PC=0102   (SP)=0000\n"), std::string::npos);
    EXPECT_NE(t.find("[0102]  ld b,01h\n"), std::string::npos);
    // B is the high byte of BC, so ld b,01h shows as 0100.
    EXPECT_NE(t.find("\nAF=3F00 BC=0100 "), std::string::npos);
    EXPECT_NE(t.find("[0104]  nop\nq\n"), std::string::npos);
    EXPECT_EQ(quit, 1);
    // The nop at 0104 is one byte long, which puts PC at 0105.
    EXPECT_EQ(Z80_vars.rPC, 0x0105);   // the instruction after q still runs
    EXPECT_FALSE(textLayerShown());
}

// Stepping onto an undefined opcode asks for the monitor again (as the
// hot key does): the step's own lines stay on the screen.
TEST_F(Monitor, SteppingOntoAnUndefinedOpcodeKeepsTheScreen) {
    poke(0x0100, {0x00, 0xED, 0x00, 0x00});   // nop; an undefined ED 00; nop
    Z80_vars.rSP = 0xF000;
    setEmuMode(1);
    for (const char* line : {"", "", "q"}) script.typeLine(line);
    trace = 1;
    emZ80();
    EXPECT_EQ(script.rowText(2).substr(0, 3), "AF=") << "opened on a fresh screen";
    EXPECT_NE(script.transcript().find("[0101]  "), std::string::npos);
    bool stepShown = false;
    for (int row = 1; row <= 25; ++row) stepShown |= script.rowText(row).find("[0101]") == 0;
    EXPECT_TRUE(stepShown) << "the line of the step onto ED 00 is still on the screen";
    EXPECT_EQ(quit, 1);
}

TEST_F(Monitor, GoAndStepOverStopAgainWhereTheyShould) {
    poke(0x0100, {0xCD, 0x00, 0x02, 0x00, 0x00});   // call 0200h; nop; nop
    poke(0x0200, {0x3C, 0xC9});                     // inc a; ret
    Z80_vars.rSP = 0xF000;
    setEmuMode(1);
    // p runs the call up to 0103, g0104 runs the nop there and stops at the next one, and q ends
    // the run.
    for (const char* line : {"p", "g0104", "q"}) script.typeLine(line);
    trace = 1;
    emZ80();
    const std::string& t = script.transcript();
    size_t over = t.find("[0103]  nop\n"), go = t.find("[0104]  nop\n");
    ASSERT_NE(over, std::string::npos);
    ASSERT_NE(go, std::string::npos);
    // Registers are printed above the prompt, so the state belonging to the stop at 0103 lies
    // before its instruction line. A = 01 can only come from the inc a in the subroutine.
    EXPECT_NE(t.substr(0, over).find("AF=0100 "), std::string::npos);   // the call ran
    EXPECT_LT(over, go);
    EXPECT_EQ(t.find("[0200]"), std::string::npos);   // never stopped inside it
    EXPECT_EQ(quit, 1);
}

// ---- Commands in upper case, the list of commands --------------------------------

// What a command did: the lines after it and the state it left.
struct Outcome {
    std::string shown;
    int16_t trace, quit;
    int32_t brk;
    uint8_t vdp7;
    uint16_t lastdump;
    bool operator==(const Outcome&) const = default;
};

struct CaseCommand {
    const char* lower;
    const char* upper;
};

class MonitorUpperCase : public Monitor, public testing::WithParamInterface<CaseCommand> {
protected:
    Outcome outcomeOf(const char* line) {
        ScriptedConsole console;
        setConsole(&console);
        poke(0x0100, {0xCD, 0x34, 0x12});   // call 1234h, for p
        VDP[7] = 0;
        lastdump = 0;
        quit = 0;
        brkAddr = -1;
        console.typeLine(line);   // then the end of the script, which quits
        enter();
        const std::string& t = console.transcript();
        size_t at = t.find(std::string("\n") + line + "\n");
        Outcome o{at == std::string::npos ? "<not found>" : t.substr(at + std::strlen(line) + 2),
                  trace, quit, brkAddr, VDP[7], lastdump};
        setConsole(&script);
        return o;
    }
};

TEST_P(MonitorUpperCase, IsTheSameCommandAsInLowerCase) {
    const Outcome lower = outcomeOf(GetParam().lower);
    const Outcome upper = outcomeOf(GetParam().upper);
    EXPECT_EQ(upper.shown, lower.shown);
    EXPECT_TRUE(upper == lower) << "trace " << upper.trace << "/" << lower.trace << ", quit " << upper.quit << "/"
                                << lower.quit << ", brk " << upper.brk << "/" << lower.brk;
    EXPECT_NE(upper.trace, 2) << "no single step";
}

INSTANTIATE_TEST_SUITE_P(, MonitorUpperCase,
                         testing::Values(CaseCommand{"d 100", "D 100"}, CaseCommand{"d", "D"},
                                         CaseCommand{"d ff0a", "D FF0A"}, CaseCommand{"h v7f4", "H V7f4"},
                                         CaseCommand{"h v7f4", "h V7f4"}, CaseCommand{"g 103", "G 103"},
                                         CaseCommand{"p", "P"}, CaseCommand{"q", "Q"}, CaseCommand{"c", "C"},
                                         CaseCommand{"s", "S"}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.upper; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// "?" lists the commands, one a line within the console's 80 columns, and
// is no step: the prompt comes again for the same instruction.
TEST_F(Monitor, QuestionMarkListsTheCommandsOneALine) {
    script.typeLine("?");
    script.typeLine("g");
    enter();
    const std::string list = after("?");
    EXPECT_EQ(trace, 0);
    EXPECT_EQ(quit, 0);
    ASSERT_TRUE(list.ends_with("\n[0100]  nop\n")) << list;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = list.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(list.substr(at, nl - at));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    for (const char* command : {"Enter ", "p ", "g ", "d ", "h ", "s ", "v ", "c ", "q, ESC ", "? "}) {
        int found = 0;
        for (const std::string& line : lines) found += line.rfind(std::string("  ") + command, 0) == 0;
        EXPECT_EQ(found, 1) << command;
    }
    EXPECT_EQ(script.transcript().find("AF="), script.transcript().rfind("AF=")) << "the state was shown once";
}

// A console that keeps the 25 rows it showed each time a key was asked for.
class WatchedConsole final : public GridConsole {
public:
    std::deque<int> keys;
    std::vector<std::vector<std::string>> shown;

protected:
    int nextKey() override {
        std::vector<std::string> rows;
        for (int row = 1; row <= kConsoleRows; ++row) rows.push_back(rowText(row));
        shown.push_back(rows);
        if (keys.empty()) return -1;
        int key = keys.front();
        keys.pop_front();
        return key;
    }
    void dropKeys() override {}
};

// The text screen's 24 rows fit the console with the line under them: while
// the monitor waits, its first row and its last are both on the screen.
TEST_F(Monitor, TextScreenFitsTheConsole) {
    VDP[1] = 0x10;   // 40 columns
    const char* first = "\x34\x2F\x30";    // TOP as screen codes (character - 0x20)
    const char* last = "\x22\x2F\x34";     // BOT
    std::memcpy(VRAM, first, 3);
    std::memcpy(VRAM + 23 * 40, last, 3);
    WatchedConsole watched;
    for (char c : std::string("s\r g\r")) watched.keys.push_back(c);   // the space: any key
    setConsole(&watched);
    enter();
    setConsole(&script);
    bool fits = false;
    for (const auto& rows : watched.shown)
        for (int row = 0; row + 23 < kConsoleRows; ++row)
            fits |= rows[static_cast<size_t>(row)] == "TOP" && rows[static_cast<size_t>(row) + 23] == "BOT";
    EXPECT_TRUE(fits) << "no screen showed rows 1 and 24 of the SVI's text screen together";
    EXPECT_EQ(trace, 0) << "g was read after the key";
}

// ---- Memory dump ------------------------------------------------------------

class MonitorDump : public Monitor {
protected:
    void SetUp() override {
        Monitor::SetUp();
        // Each byte holds the low half of its own address, so the expected rows can be worked out
        // from the address. 0100 holds 00, which keeps the prompt at "nop".
        for (int i = 0; i < 0x10000; ++i) poke(static_cast<uint16_t>(i), {static_cast<uint8_t>(i)});
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        // Text after the last line feed is dropped; the pieces come without their line feeds.
        for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(text.substr(at, nl - at));
        return out;
    }
};

TEST_F(MonitorDump, DumpWithoutAddressGoesOnWhereTheLastEnded) {
    for (const char* line : {"d100", "d", "d", "g"}) script.typeLine(line);
    enter();
    const std::string& t = script.transcript();
    // The third search starts one byte after the second hit, or it would find the same line again.
    size_t first = t.find("d100\n"), second = t.find("\nd\n", first), third = t.find("\nd\n", second + 1);
    ASSERT_NE(third, std::string::npos);
    // Adding 5 skips "d100\n"; the end includes the line feed before the next command, because
    // lines drops an unfinished row.
    auto dump1 = lines(t.substr(first + 5, second + 1 - first - 5));
    auto dump2 = lines(t.substr(second + 3, third + 1 - second - 3));
    auto dump3 = lines(t.substr(third + 3));
    ASSERT_EQ(dump1.size(), 9u);   // eight rows and the prompt line again
    // Codes 00 to 0F are not printable and appear as 16 blanks after the two separating spaces.
    EXPECT_EQ(dump1[0], "0100  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F " + std::string(2 + 16, ' '));
    EXPECT_EQ(dump1[4], "0140  40 41 42 43 44 45 46 47  48 49 4A 4B 4C 4D 4E 4F   @ABCDEFGHIJKLMNO");
    EXPECT_EQ(dump1[7].substr(0, 6), "0170  ");
    EXPECT_EQ(dump1[8], "[0100]  nop");   // no register display after a dump
    EXPECT_EQ(dump2[0].substr(0, 6), "0180  ");
    EXPECT_EQ(dump3[0].substr(0, 6), "0200  ");
    // Each dump covers 80h bytes: 0100, 0180 and 0200 are the starts, and 0280 is where a fourth
    // would go on.
    EXPECT_EQ(lastdump, 0x0280);
}

TEST_F(MonitorDump, DumpWrapsAtFFFF) {
    script.typeLine("d fff8");
    script.typeLine("g");
    enter();
    const std::string& t = script.transcript();
    auto rows = lines(t.substr(t.find("d fff8\n") + 7));
    ASSERT_GE(rows.size(), 10u);
    // Rows begin at multiples of 16. The 25 blanks are eight skipped cells of three characters and
    // the one space between the two halves.
    EXPECT_EQ(rows[0], "FFF0  " + std::string(25, ' ') + "F8 F9 FA FB FC FD FE FF   " +
                           std::string(8, ' ') + "\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF");
    EXPECT_EQ(rows[1].substr(0, 6), "0000  ");
    EXPECT_EQ(rows[8], "0070  70 71 72 73 74 75 76 77  " + std::string(24, ' ') + "  pqrstuvw" +
                           std::string(8, ' '));
    EXPECT_EQ(rows[9], "[0100]  nop");
    // FFF8 + 80h is 10078h, which wraps to 0078. Because of the uneven start, the 80h bytes take
    // nine rows.
    EXPECT_EQ(lastdump, 0x0078);
}

TEST_F(MonitorDump, DumpEndingInTheFirstHalfOfARow) {
    memdump(0x0103);
    auto rows = lines(script.transcript());
    ASSERT_EQ(rows.size(), 9u);
    // Three skipped cells of three characters make the nine blanks.
    EXPECT_EQ(rows[0], "0100  " + std::string(9, ' ') + "03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F " +
                           std::string(2 + 16, ' '));
    // Three bytes remain for the last row: one blank for the gap in the middle and 13 empty cells
    // of three.
    EXPECT_EQ(rows[8], "0180  80 81 82 " + std::string(1 + 13 * 3, ' ') + "  \x80\x81\x82" +
                           std::string(13, ' '));
    EXPECT_EQ(lastdump, 0x0183);
}

TEST_F(MonitorDump, DumpOfABadAddressStartsAtZero) {
    // A dump without an address would go on from here, so starting at 0000 shows that a bad
    // address is not treated as a missing one.
    lastdump = 0x4000;
    script.typeLine("dzz");
    script.typeLine("g");
    enter();
    auto rows = lines(script.transcript().substr(script.transcript().find("dzz\n") + 4));
    EXPECT_EQ(rows[0].substr(0, 6), "0000  ");
    EXPECT_EQ(lastdump, 0x0080);
}

// ---- Hardware registers -----------------------------------------------------

class MonitorHardware : public Monitor {
protected:
    void SetUp() override {
        Monitor::SetUp();
        for (int i = 0; i < 8; ++i) VDP[i] = static_cast<uint8_t>(0xA0 + i);
        // The values differ per register and are small enough to pass the masks of registers 8-10
        // and 13 unchanged, so the table shows exactly what was written.
        for (int i = 0; i < 16; ++i) AYWriteReg(i, i + 1);
    }
    // Register numbers are decimal and values hexadecimal. The table also ends each expected
    // text's common part, so the tests append only what follows it.
    static constexpr const char* kTable =
        "\n"
        "VDP[0]=0xa0   PSG[00]=0x01  PSG[08]=0x09\n"
        "VDP[1]=0xa1   PSG[01]=0x02  PSG[09]=0x0a\n"
        "VDP[2]=0xa2   PSG[02]=0x03  PSG[10]=0x0b\n"
        "VDP[3]=0xa3   PSG[03]=0x04  PSG[11]=0x0c\n"
        "VDP[4]=0xa4   PSG[04]=0x05  PSG[12]=0x0d\n"
        "VDP[5]=0xa5   PSG[05]=0x06  PSG[13]=0x0e\n"
        "VDP[6]=0xa6   PSG[06]=0x07  PSG[14]=0x0f\n"
        "VDP[7]=0xa7   PSG[07]=0x08  PSG[15]=0x10\n"
        "\n";
};

TEST_F(MonitorHardware, ShowsVdpAndAllPsgRegisters) {
    script.typeLine("h");
    script.typeLine("g");
    enter();
    EXPECT_EQ(after("h"), std::string(kTable) + "[0100]  nop\n");
}

TEST_F(MonitorHardware, SetsAVdpRegisterDirectly) {
    // After the h come v, one digit for the register and then the value: register 7, value f4.
    script.typeLine("hv7f4");
    script.typeLine("g");
    enter();
    EXPECT_EQ(after("hv7f4"), std::string(kTable) + "Setting VDP[7] to f4\n\n[0100]  nop\n");
    EXPECT_EQ(VDP[7], 0xF4);
}

TEST_F(MonitorHardware, RefusesARegisterAbove7) {
    script.typeLine("hv8");
    script.typeLine("g");
    enter();
    EXPECT_EQ(after("hv8"), std::string(kTable) + "Not valid VDP register!\n\n[0100]  nop\n");
    // The refused command must not have changed any of the eight registers.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(VDP[i], 0xA0 + i);
}

TEST_F(MonitorHardware, ABadValueStoresFF) {
    // Called directly, so the argument lacks the h and the transcript holds no prompt. htoi gives
    // -1 for "zz", and its low byte is FF; the message repeats the text as typed.
    hardwareinfo("v3zz");
    EXPECT_EQ(VDP[3], 0xFF);
    EXPECT_EQ(script.transcript(), std::string(kTable) + "Setting VDP[3] to zz\n\n");
}

TEST_F(MonitorHardware, OtherArgumentsOnlyShow) {
    hardwareinfo("x12");
    EXPECT_EQ(script.transcript(), std::string(kTable) + "\n");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(VDP[i], 0xA0 + i);
}

// The 80-column card's registers, as CP/M leaves them, and its window.
TEST_F(Monitor, ShowsTheCol80CardsRegistersAndWindow) {
    resetCol80();
    const uint8_t values[16] = {107, 80, 88, 8, 38, 5, 24, 30, 0, 7, 0, 7, 0, 0, 0, 245};
    for (int r = 0; r < 16; ++r) {
        crtcSelect(static_cast<uint8_t>(r));
        crtcWrite(values[r]);
    }
    col80Out(0x58, 1);
    script.typeLine("c");
    script.typeLine("g");
    enter();
    resetCol80();
    EXPECT_EQ(after("c"),
              "80-column card, CRTC R0-R17:\n"
              "6B 50 58 08 26 05 18 1E 00\n"
              "07 00 07 00 00 00 F5 00 00\n"
              "window at F000: open\n"
              "[0100]  nop\n");
}

// ---- Text screen ------------------------------------------------------------

// Text mode (VDP register 1 bit 4) has 40 columns, the other modes 32;
// either way 24 rows, read from the start of video RAM.
struct ScreenCase {
    const char* what;
    uint8_t register1;
    int columns;
};

class MonitorTextScreen : public Monitor, public testing::WithParamInterface<ScreenCase> {};

TEST_P(MonitorTextScreen, ShowsCodesWithTheirColours) {
    const int cols = GetParam().columns;
    VDP[1] = GetParam().register1;
    struct Code { uint8_t code; uint8_t ch; bool inverse; };
    // Codes 00-5F and C1-DF appear as code + 20h, so 21h gives 41h, 'A'. Codes 60-C0 are inverse
    // and appear as code - 40h, so 81h gives 'A' as well. From E0 on, adding 20h would pass FFh
    // and wrap to control bytes: EA would become 0A, a line feed. The cases sit on the edges of
    // these ranges.
    const Code codes[] = {
        {0x21, 'A', false}, {0x81, 'A', true},  {0x00, ' ', false}, {0x3F, 0x5F, false},
        {0x40, 0x60, false}, {0x5F, 0x7F, false}, {0x60, ' ', true}, {0xC0, 0x80, true},
        {0xC1, 0xE1, false}, {0xDF, 0xFF, false},
        {0xE0, ' ', false}, {0xEA, ' ', false},   // would be control bytes: blanks
    };
    // On the last text row, which is still on the console afterwards.
    int n = 0;
    // Row 23 counted from 0 is row 24 on the console, which counts from 1.
    for (const Code& c : codes) VRAM[23 * cols + n++] = c.code;
    VRAM[0] = 0x21;   // the screen starts at the first byte of video RAM
    textscreen0();
    // 24 line feeds from row 1 end on row 25, so nothing has scrolled and the row tested is still
    // row 24.
    EXPECT_EQ(script.cursorRow(), 25);
    EXPECT_EQ(script.cursorCol(), 1);
    n = 0;
    for (const Code& c : codes) {
        SCOPED_TRACE(n);
        const ConsoleCell& cell = script.cell(1 + n++, 24);
        EXPECT_EQ(cell.ch, c.ch);
        EXPECT_EQ(cell.fg, c.inverse ? kBlack : kLightGrey);
        EXPECT_EQ(cell.bg, c.inverse ? kLightGrey : kBlack);
    }
    // The last cells drawn must not leave the inverse colours switched on for what the console
    // prints next.
    EXPECT_EQ(script.textColor(), kLightGrey);
    EXPECT_EQ(script.backColor(), kBlack);
    // 24 rows of the screen's width, each ended by a line feed.
    const std::string& t = script.transcript();
    // With 40 columns that is 24 * 41 = 984 bytes, with 32 columns 24 * 33 = 792.
    ASSERT_EQ(t.size(), 24u * static_cast<size_t>(cols + 1));
    EXPECT_EQ(t.substr(0, static_cast<size_t>(cols + 1)), "A" + std::string(static_cast<size_t>(cols - 1), ' ') + "\n");
}

// A screen all of inverse characters, shown twice so that the console
// scrolls: the highlight never runs past the screen's last column.
TEST_P(MonitorTextScreen, HighlightEndsWithTheScreen) {
    VDP[1] = GetParam().register1;
    // 4096 bytes cover both screen sizes, the larger being 24 * 40 = 960.
    std::memset(VRAM, 0x81, 0x1000);
    textscreen0();
    // The second output starts on row 25, so each of its line feeds scrolls and brings in a new
    // row, whose background must be black too.
    textscreen0();
    for (int row = 1; row <= 25; ++row)
        for (int col = GetParam().columns + 1; col <= 80; ++col)
            ASSERT_EQ(script.cell(col, row).bg, kBlack) << "row " << row << ", column " << col;
    // Proves that the highlight was drawn at all; without it an empty screen would pass the loop
    // above.
    EXPECT_EQ(script.cell(1, 24).bg, kLightGrey);
}

INSTANTIATE_TEST_SUITE_P(, MonitorTextScreen,
                         testing::Values(ScreenCase{"TextMode", 0x10, 40}, ScreenCase{"GraphicsModes", 0x00, 32}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- Video RAM dump ---------------------------------------------------------

class MonitorVram : public Monitor {
protected:
    void SetUp() override {
        Monitor::SetUp();
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        // The dump goes to a relative name, so the test moves into a temporary folder of its own.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // i * 7 alone repeats every 256 bytes. Adding the block number makes the blocks differ, so
        // a block written twice or in the wrong place is noticed: byte 0 is 0, byte 256 is 1.
        for (int i = 0; i < 16384; ++i) VRAM[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    void TearDown() override {
        // Leaves the temporary folder before its TempDir member is destroyed.
        ASSERT_EQ(chdir(home), 0);
        Monitor::TearDown();
    }
    TempDir dir;
    char home[PATH_MAX];
};

TEST_F(MonitorVram, WritesAllOfVideoRam) {
    script.typeLine("v");
    script.typeLine("g");
    enter();
    EXPECT_EQ(after("v"), "Dumping VRAM to VRAM.BIN...\n[0100]  nop\n");
    // The message spells the name in capitals, but the file itself is in lower case.
    std::string file = readFile(dir.file("vram.bin"));
    ASSERT_EQ(file.size(), 16384u);
    for (int i = 0; i < 16384; ++i)
        ASSERT_EQ(static_cast<uint8_t>(file[static_cast<size_t>(i)]), VRAM[i]) << i;
}

TEST_F(MonitorVram, SaysSoWhenTheFileCannotBeWritten) {
    // A folder of the same name blocks the write whatever the user's rights are, which a read-only
    // file would not do for root.
    ASSERT_EQ(mkdir(dir.file("vram.bin").c_str(), 0755), 0);   // a folder in the way
    vramdump();
    EXPECT_EQ(script.transcript(), "Dumping VRAM to VRAM.BIN...\nCannot write vram.bin: video RAM not saved.\n"
                                   "vram.bin: not a regular file but a folder\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("vram.bin").c_str(), &st), 0);
    // The failed dump must not have removed or replaced the folder.
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// ---- Text helpers -----------------------------------------------------------

TEST(MonitorText, HexValues) {
    struct Case { const char* text; int value; };
    // Empty text and text with any foreign character, even a leading space or sign, give -1.
    // Longer numbers keep their low 32 bits: 100001234 loses its leading 1 and gives 1234.
    const Case cases[] = {
        {"", -1},         {"0", 0},          {"1234", 0x1234},      {"aBcD", 0xABCD},
        {"12g", -1},      {" 12", -1},       {"-1", -1},            {"7fffffff", INT_MAX},
        {"80000000", INT_MIN}, {"100001234", 0x1234},   // wraps at 32 bits
        {"00000000000000000000000000ff", 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(htoi(c.text), c.value) << '"' << c.text << '"';
}

TEST(MonitorText, RemovesSpacesOnly) {
    // The tab is there to show that other white space stays.
    char line[] = " d 1\t0  0 ";
    remspc(line);
    EXPECT_STREQ(line, "d1\t00");
}

TEST(MonitorText, ReadsMemoryModulo64K) {
    useFlatRam();
    poke(0x0000, {0x5A});
    poke(0xFFFF, {0xA5});
    // 10000h wraps to 0000 and -1 to FFFF; the two bytes differ, so mixing up the ends would show.
    EXPECT_EQ(rdmem(0x10000), 0x5A);
    EXPECT_EQ(rdmem(-1), 0xA5);
}

}  // namespace
