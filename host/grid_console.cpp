/*
 * Turns text into cells and cursor moves, and builds line input on the same grid. write() acts on
 * control bytes and hands the rest to put(); readLine() echoes through put() and erases through
 * backOver(). Keys come from the subclass's nextKey(), and the grid is shown before each wait for
 * one.
 */
#include "host/grid_console.h"

#include <algorithm>
#include <cstring>

GridConsole::GridConsole() { clear(); }

void GridConsole::clear() {
    for (auto& row : cells_)
        for (ConsoleCell& c : row) c = {' ', fg_, bg_};
    col_ = row_ = 1;
    wrapPending_ = false;
}

void GridConsole::gotoxy(int col, int row) {
    col_ = std::clamp(col, 1, kConsoleCols);
    row_ = std::clamp(row, 1, kConsoleRows);
    wrapPending_ = false;
}

void GridConsole::setColors(int fg, int bg) {
    fg_ = static_cast<uint8_t>(fg & 15);
    bg_ = static_cast<uint8_t>(bg & 15);
}

void GridConsole::newLine() {
    col_ = 1;
    wrapPending_ = false;
    if (row_ < kConsoleRows) {
        ++row_;
        return;
    }
    // The cursor stays on row 25 while rows 2 to 25 move up; source and target overlap, hence
    // memmove.
    std::memmove(cells_[0], cells_[1], sizeof cells_ - sizeof cells_[0]);
    for (ConsoleCell& c : cells_[kConsoleRows - 1]) c = {' ', fg_, bg_};
}

void GridConsole::put(uint8_t ch) {
    if (wrapPending_) newLine();
    cells_[row_ - 1][col_ - 1] = {ch, fg_, bg_};
    if (col_ < kConsoleCols)
        ++col_;
    else
        wrapPending_ = true;
}

void GridConsole::write(const char* text) {
    for (const char* p = text; *p; ++p) {
        uint8_t ch = static_cast<uint8_t>(*p);
        switch (ch) {
        case '\n': newLine(); break;
        case '\r': col_ = 1; wrapPending_ = false; break;
        case '\b':
            if (wrapPending_) wrapPending_ = false;
            else if (col_ > 1) --col_;
            break;
        case '\t':
            // Puts at least one space: from column 9 it runs to column 17. From column 73 on, the
            // pending wrap ends it at the row's end.
            do put(' '); while (!wrapPending_ && (col_ - 1) % 8 != 0);
            break;
        case '\a': break;
        default: put(ch);
        }
    }
}

std::string GridConsole::rowText(int row) const {
    std::string text;
    for (const ConsoleCell& c : cells_[row - 1]) text += static_cast<char>(c.ch);
    // For a blank row the search gives npos, and npos + 1 is 0, so everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void GridConsole::backOver() {
    // The cursor still stands on the character in column 80, so it is blanked without moving.
    if (wrapPending_) {
        wrapPending_ = false;
    } else if (col_ > 1) {
        --col_;
    } else if (row_ > 1) {
        --row_;
        col_ = kConsoleCols;
    }
    cells_[row_ - 1][col_ - 1] = {' ', fg_, bg_};
}

int GridConsole::getKey() {
    show(true);
    int key = nextKey();
    if (key < 0) ended_ = true;
    // The caller sees the end of input as ESC; inputEnded() tells the two apart.
    return key < 0 ? kKeyEsc : key;
}

bool GridConsole::readLine(char* buffer, int size) {
    if (size < 1) return false;
    int n = 0;
    for (;;) {
        show(true);
        int key = nextKey();
        if (key < 0) {
            ended_ = true;
            buffer[n] = 0;
            endLine();
            return n > 0;
        }
        if (key == kKeyEnter || key == '\n') break;
        if (key == kKeyEsc && n == 0) {
            if (size > 1) buffer[n++] = static_cast<char>(kKeyEsc);
            break;
        }
        if (key == kKeyEsc || key == kKeyBackspace) {
            for (int erase = key == kKeyEsc ? n : std::min(n, 1); erase > 0; --erase, --n) {
                backOver();
                echoed("\b");
            }
            continue;
        }
        // One byte stays free for the NUL: size 4 takes three characters.
        if (key < 0x20 || key > 0xFF || key == 0x7F || n >= size - 1) continue;
        buffer[n++] = static_cast<char>(key);
        put(static_cast<uint8_t>(key));
        const char typed[2] = {static_cast<char>(key), 0};
        echoed(typed);
    }
    buffer[n] = 0;
    endLine();
    return true;
}

void GridConsole::endLine() {
    newLine();
    echoed("\n");
    show(false);
}
