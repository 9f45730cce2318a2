// The text console: 80 x 25 cells, the 16 PC text colours, cursor
// positioning, formatted output, a key without echo and line input.
//
// Three implementations: the terminal (standard output and input) before
// the emulator's window opens and after it closes, the text layer drawn in
// the emulator's window for the main menu and the monitor, and a scripted
// console for tests.  `console()` is the one in use.
#pragma once

#include <cstdarg>
#include <string>

enum PcColor {
    kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
    kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
    kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

constexpr int kKeyEsc = 27;
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
// getKey of the window console: a key without a character (a function or
// cursor key) reads as kKeyScanBase plus its PC set-1 scan code, plus
// 0x100 more when the key is sent with the E0 prefix.
constexpr int kKeyScanBase = 0x200;

class Console {
public:
    virtual ~Console() = default;
    virtual void clear() = 0;
    virtual void gotoxy(int col, int row) = 0;     // 1-based, column 1..80, row 1..25
    virtual void setColors(int fg, int bg) = 0;    // PC text colours 0-15
    virtual void write(const char* text) = 0;
    virtual void flush() = 0;
    virtual int getKey() = 0;                      // waits; no echo; 27 for ESC
    // Reads one line of at most size - 1 characters (echoed); the line end
    // is not stored.  Returns false at end of input.
    virtual bool readLine(char* buffer, int size) = 0;
    virtual void discardKeys() = 0;                // drop keys typed ahead
    // True once a read found the end of the input (a pipe or /dev/null
    // that has ended, a window that was closed).
    virtual bool inputEnded() const { return false; }
};

Console& console();
void setConsole(Console* c);   // nullptr: back to the terminal
Console& terminalConsole();

// Whether standard input is a terminal: false when svi was started from a
// desktop's launcher or with its input from a pipe or a file.
bool inputIsTerminal();
// What the terminal console has written since the program started (its
// last 16 KB, from the start of a line): the start-up report.
const std::string& terminalOutput();

void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vcprintf(const char* format, va_list args);
