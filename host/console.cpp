#include "host/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
    void write(const char* text) override {
        std::fputs(text, stdout);
        written_ += text;
        if (written_.size() <= kKept) return;
        size_t cut = written_.find('\n', written_.size() - kKept);
        written_.erase(0, cut == std::string::npos ? written_.size() - kKept : cut + 1);
    }
    void flush() override { std::fflush(stdout); }
    int getKey() override {
        std::fflush(stdout);
        unsigned char c;
        if (!isatty(STDIN_FILENO)) return readByte(c) ? c : kKeyEsc;
        termios saved;
        tcgetattr(STDIN_FILENO, &saved);
        termios raw = saved;
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        bool got = readByte(c);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        return got ? c : kKeyEsc;
    }
    bool readLine(char* buffer, int size) override {
        std::fflush(stdout);
        int n = 0;
        for (;;) {
            unsigned char c;
            if (!readByte(c)) {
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

    bool inputEnded() const override { return ended_; }
    const std::string& written() const { return written_; }

private:
    static constexpr size_t kKept = 16384;   // bytes of written_ kept, about
    std::string written_;   // what was written, its last kKept bytes from a line start
    bool readByte(unsigned char& c) {
        if (read(STDIN_FILENO, &c, 1) == 1) return true;
        ended_ = true;
        return false;
    }
    bool ended_ = false;   // a read found the end of standard input
    static void ansi(const char* seq) {
        if (isatty(STDOUT_FILENO)) std::fputs(seq, stdout);
    }
};

TerminalConsole terminal;
Console* current = &terminal;

}  // namespace

Console& console() { return *current; }
bool inputIsTerminal() { return isatty(STDIN_FILENO); }
const std::string& terminalOutput() { return terminal.written(); }
Console& terminalConsole() { return terminal; }
void setConsole(Console* c) { current = c ? c : &terminal; }

// A line names a file by its whole path, which may be longer than the
// buffer on the stack: then it is formatted again at its length.
void vcprintf(const char* format, va_list args) {
    char text[1024];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(text, sizeof text, format, args);
    // n leaves out the NUL: 1023 characters still fit, 1024 take the longer path.
    if (n >= static_cast<int>(sizeof text)) {
        std::string longer(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(longer.data(), longer.size(), format, again);
        current->write(longer.c_str());
    } else if (n >= 0) {
        current->write(text);
    }
    va_end(again);
}

void cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
}
