#include "host/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Standard output and input.  Colours and cursor positions are ANSI
// sequences, written only when standard output is a terminal.
class TerminalConsole final : public Console {
public:
    void clear() override { ansi("\x1b[2J\x1b[H"); }
    void gotoxy(int col, int row) override {
        char seq[32];
        std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
        ansi(seq);
    }
    void setColors(int fg, int bg) override {
        static const int ansiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        char seq[32];
        std::snprintf(seq, sizeof seq, "\x1b[%d;%d;%dm", fg >= 8 ? 1 : 22, 30 + ansiOf[fg & 7],
                      40 + ansiOf[bg & 7]);
        ansi(seq);
    }
    void write(const char* text) override { std::fputs(text, stdout); }
    void flush() override { std::fflush(stdout); }
    int getKey() override {
        std::fflush(stdout);
        unsigned char c;
        if (!isatty(STDIN_FILENO)) return read(STDIN_FILENO, &c, 1) == 1 ? c : kKeyEsc;
        termios saved;
        tcgetattr(STDIN_FILENO, &saved);
        termios raw = saved;
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        ssize_t n = read(STDIN_FILENO, &c, 1);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        return n == 1 ? c : kKeyEsc;
    }
    bool readLine(char* buffer, int size) override {
        std::fflush(stdout);
        int n = 0;
        for (;;) {
            unsigned char c;
            if (read(STDIN_FILENO, &c, 1) != 1) {
                buffer[n] = 0;
                return n > 0;
            }
            if (c == '\n' || c == '\r') break;
            if (n < size - 1) buffer[n++] = static_cast<char>(c);
        }
        buffer[n] = 0;
        return true;
    }
    void discardKeys() override {
        if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
    }

private:
    static void ansi(const char* seq) {
        if (isatty(STDOUT_FILENO)) std::fputs(seq, stdout);
    }
};

TerminalConsole terminal;
Console* current = &terminal;

}  // namespace

Console& console() { return *current; }
Console& terminalConsole() { return terminal; }
void setConsole(Console* c) { current = c ? c : &terminal; }

void vcprintf(const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    current->write(text);
}

void cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
}
