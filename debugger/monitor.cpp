// The monitor dialogue: state display, command loop and the commands.
#include "debugger/monitor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "debugger/disasm.h"
#include "host/console.h"
#include "host/files.h"
#include "machine/memory.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/vdp.h"
#include "z80/z80.h"

uint16_t lastdump = 0;

namespace {

constexpr int kLineSize = 80;   // an input line: 79 characters and the NUL

// The value of a hex text; false for an empty text or any other character.
bool parseHex(const char* text, uint32_t& value) {
    value = 0;
    if (!*text) return false;
    for (; *text; ++text) {
        char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else return false;
        value = value << 4 | digit;   // unsigned: wraps at 32 bits
    }
    return true;
}

// AF=... IFF=. flags / IX=... (SP)=... / BK=.. CTI=... IRQ
void showState() {
    const Z80Regs& r = Z80_vars;
    cprintf("\nAF=%04X BC=%04X DE=%04X HL=%04X   IFF=%d  ", r.rA << 8 | r.rF, r.rBC, r.rDE,
            r.rHL, r.rIFF);
    if (r.rF & fgC) cprintf("CF ");
    if (r.rF & fgP) cprintf("PV ");
    if (r.rF & fgZ) cprintf("ZF ");
    if (r.rF & fgS) cprintf("MI ");
    cprintf("\nIX=%04X IY=%04X SP=%04X PC=%04X   ", r.rIX, r.rIY, r.rSP, r.rPC);
    cprintf("(SP)=%04X\n", rdmem(r.rSP) | rdmem(r.rSP + 1) << 8);
    // Cycles left before the frame handler runs (T-states with -cpu 1);
    // this core's 16-bit counter is compared as a signed value.
    long cycles = cpuMode() == kCpuNmos ? static_cast<long>(r.cycles) : static_cast<int16_t>(r.cycles);
    long budget = frameBudget();
    int cti = static_cast<int>(cycles <= budget ? budget - cycles : 0);
    cprintf("BK=%02d,%02d (R%cM,R%cM)   CTI=%5d  ", bank1 * 10 + 1, bank2 * 10 + 2,
            BankROM[0] ? 'O' : 'A', BankROM[3] ? 'O' : 'A', cti);
    cprintf(intrq ? "  IRQ\n" : "\n");
}

// What the last command asked for: the dialogue ends when it lets the
// machine run, with the picture back (leave) or for one instruction in the
// text console (singleStep).
bool running;
bool pictureBack;
bool stepped;   // the last visit ended in a single step: its console is still shown

void leave() {
    running = true;
    pictureBack = true;
    stepped = false;
}

void singleStep() {
    trace = 2;
    running = true;   // the text console stays; the monitor comes back after one instruction
    pictureBack = false;
    stepped = true;
}

// The commands, one a line, for "?".
void showCommands() {
    cprintf("Commands, one a line (spaces do not count, numbers are hexadecimal, D is d):\n"
            "  Enter      run one instruction (so does any other letter)\n"
            "  p          step over a call nn\n"
            "  g [ADDR]   resume (until PC reaches ADDR)\n"
            "  d [ADDR]   dump 128 bytes (from where the last dump ended)\n"
            "  h [vNXX]   show the VDP and PSG registers (vNXX sets VDP register N to XX)\n"
            "  s          show the SVI's text screen\n"
            "  v          write the video RAM to vram.bin\n"
            "  c          show the 80-column card's registers\n"
            "  q, ESC     end the emulation\n"
            "  ?          this list\n");
}

// The SVI's text screen on a clear console: its 24 rows from the top and a
// line under them, until a key, so that no row of it scrolls away before it
// was seen; the prompt then follows on that last line.
void showTextScreen() {
    console().setColors(kLightGrey, kBlack);
    console().clear();
    textscreen0();
    cprintf("(the SVI's text screen: press a key)");
    console().getKey();
    cprintf("\r%-40s\r", "");
}

// Runs the command in line (spaces removed); the rest after its letter is
// the argument.  A command letter in upper case is the same command.
void command(const char* line) {
    const char* arg = *line ? line + 1 : line;
    uint32_t value;
    switch (std::tolower(static_cast<unsigned char>(*line))) {
        case kKeyEsc:
        case 'q':
            quit = 1;
            leave();
            break;
        case 'g':
            trace = 0;
            brkAddr = htoi(arg);
            leave();
            break;
        case 'p':
            if (rdmem(Z80_vars.rPC) != 0xCD) {   // only CALL nn; CALL cc and RST are stepped
                singleStep();
                break;
            }
            trace = 0;
            leave();
            brkAddr = (Z80_vars.rPC + 3) & 0xFFFF;
            break;
        case 'd':
            if (!*arg) memdump(lastdump);
            else memdump(parseHex(arg, value) ? static_cast<int>(value & 0xFFFF) : 0);
            break;
        case 'h': hardwareinfo(arg); break;
        case 's': showTextScreen(); break;
        case 'v': vramdump(); break;
        case 'c': col80info(); break;
        case '?': showCommands(); break;
        default: singleStep(); break;
    }
}

}  // namespace

void remspc(char* text) {
    char* to = text;
    for (const char* from = text; *from; ++from)
        if (*from != ' ') *to++ = *from;
    *to = 0;
}

int htoi(const char* text) {
    uint32_t value;
    if (!parseHex(text, value)) return -1;
    return static_cast<int>(value);   // modulo 2^32, as C++20 defines it
}

bool monitorOpensAnew() { return trace != 2 && !stepped; }
void monitorScreenGone() { stepped = false; }

bool debug() {
    // A fresh text layer: nothing of the menu or an earlier visit stays
    // under the monitor's lines.  A single step goes on below them, also
    // when the instruction stepped was an undefined one (which asks for
    // the monitor as the hot key does).
    if (monitorOpensAnew()) {
        console().setColors(kLightGrey, kBlack);
        console().clear();
    }
    running = false;
    showState();
    char instruction[kDisasmLineSize];
    disassemble(Z80_vars.rPC, instruction, sizeof instruction);
    while (!running) {
        cprintf("[%04X]  %s\n", Z80_vars.rPC, instruction);
        char line[kLineSize];
        // At the end of input no command can come any more: end the run
        // as ESC would rather than ask for ever.
        if (!console().readLine(line, sizeof line)) {
            line[0] = 'q';
            line[1] = 0;
        }
        remspc(line);
        brkAddr = -1;
        command(line);
    }
    return pictureBack;
}

void memdump(int address) {
    // Every address is used modulo 0x10000, so the dump is the same for
    // any address with these low 16 bits (and a + dumpsize cannot overflow).
    int a = address & 0xFFFF;
    int end = a + dumpsize;
    char text[17] = "                ";
    for (int i = a & 0xFFF0; i < end; ++i) {
        int pos = i & 15;
        if (pos == 0) cprintf("%04X  ", i & 0xFFFF);
        if (i < a) {
            cprintf("   ");
            text[pos] = ' ';
        } else {
            uint8_t b = rdmem(i);
            cprintf("%02X ", b);
            text[pos] = b < 0x20 ? ' ' : static_cast<char>(b);
        }
        if (pos == 7) cprintf(" ");
        if (pos == 15) {
            cprintf("  %s\n", text);
            std::memset(text, ' ', 16);
        }
    }
    int k = end & 15;   // the first position of the last line not printed
    if (k) {
        if (k <= 7) cprintf(" ");
        for (int j = k; j <= 15; ++j) cprintf("   ");
        cprintf("  %s\n", text);
    }
    lastdump = static_cast<uint16_t>(end & 0xFFFF);
}

void hardwareinfo(const char* arg) {
    cprintf("\n");
    for (int i = 0; i < 8; ++i)
        cprintf("VDP[%d]=0x%02x   PSG[%02d]=0x%02x  PSG[%02d]=0x%02x\n", i, VDP[i], i,
                AYReadReg(i), i + 8, AYReadReg(i + 8));
    cprintf("\n");
    if (!*arg) return;
    if (arg[0] == 'v' || arg[0] == 'V') {
        if (arg[1] < '0' || arg[1] > '7') {
            cprintf("Not valid VDP register!\n");
        } else {
            int d = arg[1] - '0';
            // Straight into the register file: no port write, no side effects.
            VDP[d] = static_cast<uint8_t>(htoi(arg + 2) & 0xFF);
            cprintf("Setting VDP[%d] to %s\n", d, arg + 2);
        }
    }
    cprintf("\n");
}

// The text screen as the SVI shows it: 24 rows of 40 characters in text
// mode (VDP register 1, bit 4), of 32 in the other modes, read from the
// start of video RAM.  The colours go back to normal before each line end,
// so no highlight runs on to the console's edge.
void textscreen0() {
    const int columns = VDP[1] & 0x10 ? 40 : 32;
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < columns; ++col) {
            uint8_t code = VRAM[row * columns + col];
            // Codes 0x60-0xC0 are the inverse characters of the SVI's text screen.
            bool inverse = code >= 0x60 && code <= 0xC0;
            uint8_t ch = static_cast<uint8_t>(inverse ? code - 0x40 : code + 0x20);
            // Codes 0xE0-0xFF come out as control bytes, which would move the
            // cursor instead of showing a character: they show as blanks.
            if (ch < 0x20) ch = ' ';
            if (inverse) console().setColors(kBlack, kLightGrey);
            else console().setColors(kLightGrey, kBlack);
            const char text[2] = {static_cast<char>(ch), 0};
            console().write(text);
        }
        console().setColors(kLightGrey, kBlack);
        console().write("\n");
    }
}

void col80info() {
    cprintf("80-column card, CRTC R0-R17:\n");
    for (int r = 0; r < kCRTCRegisters; ++r) cprintf("%02X%s", crtcReg[r], r % 9 == 8 ? "\n" : " ");
    cprintf("window at F000: %s\n", windowOpen() ? "open" : "closed");
}

void vramdump() {
    cprintf("Dumping VRAM to VRAM.BIN...\n");
    if (!writeFileAtomic("vram.bin", VRAM, sizeof VRAM))
        cprintf("Cannot write vram.bin: video RAM not saved.\nvram.bin: %s\n", fileError());
}
