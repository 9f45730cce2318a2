// A text console kept as a grid of 80 x 25 character cells, the way the
// PC's colour text screen holds it: a character byte and its two colours in
// every cell, a cursor, and line input with echo and Backspace editing.
//
// It leaves out where the keys come from and how the grid is shown: the
// window console (host/window_console.h) reads SDL's key events and draws
// the grid with a TrueType font, the scripted console (host/scripted_console.h)
// plays keys from a script for tests.  Characters are bytes of code page
// 437, the PC's text-mode character set, so every byte a program prints has
// its own glyph and a column per byte.
//
// Writing: '\n' goes to column 1 of the next row, '\r' to column 1, '\b' one
// column left, '\t' to the next multiple of 8 with spaces; any other byte is
// put at the cursor in the current colours.  After column 80 the cursor
// waits at the row's end and wraps when the next character comes, so a full
// row followed by '\n' takes one row, not two.  Below row 25 the grid
// scrolls up by one row; the new row is blank in the current colours.
#pragma once

#include <cstdint>
#include <string>

#include "host/console.h"

constexpr int kConsoleCols = 80;
constexpr int kConsoleRows = 25;

struct ConsoleCell {
    uint8_t ch;   // code page 437 character
    uint8_t fg;   // text colour, 0-15
    uint8_t bg;   // background colour, 0-15
};

class GridConsole : public Console {
public:
    GridConsole();

    void clear() override;
    void gotoxy(int col, int row) override;
    void setColors(int fg, int bg) override;
    void write(const char* text) override;
    void flush() override { show(false); }
    int getKey() override;
    // Line editing: printable characters are echoed until size - 1 are
    // typed, Backspace (8) removes the last one, Enter (13) ends the line.
    // ESC on an empty line returns the line "\x1b" (so a line-oriented
    // caller sees ESC as its first character); ESC after some text erases
    // it.  At the end of input the text typed so far is returned, and false
    // when there was none.
    bool readLine(char* buffer, int size) override;
    void discardKeys() override { dropKeys(); }
    bool inputEnded() const override { return ended_; }

    // What the grid holds, for the window's drawing and for tests.
    // Columns and rows count from 1.
    const ConsoleCell& cell(int col, int row) const { return cells_[row - 1][col - 1]; }
    std::string rowText(int row) const;   // the row's 80 characters, trailing blanks cut
    int cursorCol() const { return col_; }
    int cursorRow() const { return row_; }
    int textColor() const { return fg_; }
    int backColor() const { return bg_; }

protected:
    // The next key typed, waiting for one: a character byte, kKeyEsc,
    // kKeyEnter, kKeyBackspace, or kKeyScanBase + scan code for a key
    // without a character; -1 when no more input will come.
    virtual int nextKey() = 0;
    virtual void dropKeys() = 0;
    // The grid changed or input is wanted: show it now.  waiting is true
    // while a key is awaited (the cursor is worth showing).
    virtual void show(bool waiting) { (void)waiting; }
    // What line input echoed: a typed character, "\b" for one erased, "\n"
    // for the line's end.
    virtual void echoed(const char* text) { (void)text; }

private:
    void put(uint8_t ch);
    void newLine();
    void backOver();   // erases the character left of the cursor, cursor onto it
    void endLine();    // echo of the line end

    ConsoleCell cells_[kConsoleRows][kConsoleCols];   // [row - 1][col - 1]
    int col_ = 1;              // cursor column, 1-80
    int row_ = 1;              // cursor row, 1-25
    bool wrapPending_ = false; // a character went into column 80; the next one wraps
    uint8_t fg_ = kLightGrey;  // colours for what is written next, 0-15
    uint8_t bg_ = kBlack;
    bool ended_ = false;       // nextKey said no more input will come
};
