// The 80 x 25 cell console (as the window and the scripted console share
// it): writing, wrapping, scrolling, colours, cursor, and line input with
// echo and Backspace editing, driven through the scripted console.
#include <gtest/gtest.h>

#include <string>

#include "host/scripted_console.h"

namespace {

// Writing ------------------------------------------------------------------

TEST(GridConsole, WritesAtTheCursorInTheCurrentColours) {
    ScriptedConsole c;
    c.gotoxy(5, 3);
    c.setColors(kWhite, kBlue);
    c.write("Hi");
    // rowText leaves out the blanks after the last character, but keeps the four before column 5.
    EXPECT_EQ(c.rowText(3), "    Hi");
    EXPECT_EQ(c.cell(5, 3).ch, 'H');
    EXPECT_EQ(c.cell(6, 3).fg, kWhite);
    EXPECT_EQ(c.cell(6, 3).bg, kBlue);
    EXPECT_EQ(c.cell(7, 3).bg, kBlack);   // untouched cells keep theirs
    EXPECT_EQ(c.cursorCol(), 7);
    EXPECT_EQ(c.cursorRow(), 3);
}

// The colours are set before clear(), which must use them for the blank cells. The sampled rows
// and columns take in the corners and the middle of the grid.
TEST(GridConsole, ClearFillsWithTheBackgroundAndHomesTheCursor) {
    ScriptedConsole c;
    c.write("text");
    c.setColors(kLightGrey, kBlue);
    c.clear();
    for (int row : {1, 13, 25})
        for (int col : {1, 40, 80}) {
            EXPECT_EQ(c.cell(col, row).ch, ' ');
            EXPECT_EQ(c.cell(col, row).bg, kBlue);
        }
    EXPECT_EQ(c.cursorCol(), 1);
    EXPECT_EQ(c.cursorRow(), 1);
}

// One row of the control character table; name becomes the last part of the test's name, so it
// must be unique and hold no spaces.
struct ControlCase {
    const char* name;
    const char* text;    // written from column 1 of row 2
    int col, row;        // cursor afterwards
    const char* row2;    // what row 2 reads
};

class ControlCharacters : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlCharacters, MoveTheCursor) {
    const ControlCase& k = GetParam();
    ScriptedConsole c;
    c.gotoxy(1, 2);
    c.write(k.text);
    EXPECT_EQ(c.cursorCol(), k.col);
    EXPECT_EQ(c.cursorRow(), k.row);
    EXPECT_EQ(c.rowText(2), k.row2);
}

// Tab stops count from column 1: after "ab" the cursor is at 3, the tab takes it to 9, X lands
// there and the cursor ends at 10. In "abc\b\bX" the cursor goes from 4 back to 2, so X replaces b
// and c stays.
INSTANTIATE_TEST_SUITE_P(
    GridConsole, ControlCharacters,
    ::testing::Values(ControlCase{"NewLineGoesToColumnOneBelow", "abc\n", 1, 3, "abc"},
                      ControlCase{"ReturnGoesToColumnOne", "abc\rX", 2, 2, "Xbc"},
                      ControlCase{"BackspaceMovesLeftWithoutErasing", "abc\b\bX", 3, 2, "aXc"},
                      ControlCase{"BackspaceStopsAtColumnOne", "\b\bX", 2, 2, "X"},
                      ControlCase{"TabGoesToTheNextMultipleOfEight", "ab\tX", 10, 2, "ab      X"},
                      ControlCase{"BellShowsNothing", "a\ab", 3, 2, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions outside the grid are moved to the nearest edge, not ignored: 0 becomes 1, column 200
// becomes 80 and row 30 becomes 25.
TEST(GridConsole, GotoxyKeepsTheCursorOnTheGrid) {
    ScriptedConsole c;
    c.gotoxy(0, 0);
    EXPECT_EQ(c.cursorCol(), 1);
    EXPECT_EQ(c.cursorRow(), 1);
    c.gotoxy(200, 30);
    EXPECT_EQ(c.cursorCol(), 80);
    EXPECT_EQ(c.cursorRow(), 25);
}

TEST(GridConsole, LongTextWrapsToTheNextRow) {
    ScriptedConsole c;
    c.write(std::string(85, 'x').c_str());
    EXPECT_EQ(c.rowText(1), std::string(80, 'x'));
    EXPECT_EQ(c.rowText(2), "xxxxx");
    EXPECT_EQ(c.cursorCol(), 6);
    EXPECT_EQ(c.cursorRow(), 2);
}

// The wrap waits for the next character: after 80 characters the cursor still stands in column 80.
// A line end there moves down one row, so "next" is in row 2 and not row 3, and a full row 25
// leaves "top" in place.
TEST(GridConsole, AFullRowAndItsLineEndTakeOneRow) {
    ScriptedConsole c;
    c.write((std::string(80, '-') + "\nnext").c_str());
    EXPECT_EQ(c.rowText(2), "next");
    // Filling the last row does not scroll the screen by itself.
    ScriptedConsole d;
    d.write("top");
    d.gotoxy(1, 25);
    d.write(std::string(80, '=').c_str());
    EXPECT_EQ(d.rowText(1), "top");
    EXPECT_EQ(d.cursorCol(), 80);
    EXPECT_EQ(d.cursorRow(), 25);
}

// Each row is placed with gotoxy, so nothing scrolls until the line end written in row 25. That
// one moves the rows up by one and "row 1" is lost. Column 80 lies beyond "new", so its red
// background comes from the blank fill and not from the text.
TEST(GridConsole, BelowTheLastRowTheScreenScrollsUp) {
    ScriptedConsole c;
    for (int row = 1; row <= 25; ++row) {
        c.gotoxy(1, row);
        c.write(("row " + std::to_string(row)).c_str());
    }
    c.setColors(kWhite, kRed);
    c.write("\nnew");
    EXPECT_EQ(c.rowText(1), "row 2");
    EXPECT_EQ(c.rowText(24), "row 25");
    EXPECT_EQ(c.rowText(25), "new");
    EXPECT_EQ(c.cell(80, 25).bg, kRed);    // the new row is blank in the current colours
    EXPECT_EQ(c.cell(80, 24).bg, kBlack);
    EXPECT_EQ(c.cursorRow(), 25);
}

// The bytes are not read as UTF-8: four bytes take four cells and leave the cursor at 5. The cell
// must hold them unsigned, as a signed 0xB3 would compare as -77.
TEST(GridConsole, UpperBytesAreCodePage437CharactersOfOneColumnEach) {
    ScriptedConsole c;
    c.write("\xB3\xC4\xDB|");
    EXPECT_EQ(c.cell(1, 1).ch, 0xB3);
    EXPECT_EQ(c.cell(3, 1).ch, 0xDB);
    EXPECT_EQ(c.cell(4, 1).ch, '|');
    EXPECT_EQ(c.cursorCol(), 5);
}

// Input ------------------------------------------------------------------

TEST(GridConsole, GetKeyHandsOutKeysInOrderThenEscAtTheEnd) {
    ScriptedConsole c;
    c.type("y");
    c.pushKey(kKeyEnter);
    EXPECT_EQ(c.getKey(), 'y');
    EXPECT_EQ(c.getKey(), kKeyEnter);
    // A script that has run out answers ESC, so a caller waiting for that key can finish.
    EXPECT_EQ(c.getKey(), kKeyEsc);
    EXPECT_EQ(c.rowText(1), "");   // no echo
}

struct LineCase {
    const char* name;
    std::string keys;   // bytes typed (8 Backspace, 13 Enter, 27 ESC)
    // Counts the terminator too: a size of 4 leaves room for three characters.
    int size;           // buffer size given to readLine
    bool result;
    std::string line;   // what readLine returns
    std::string shown;  // row 1 afterwards (the echo)
};

class LineInput : public ::testing::TestWithParam<LineCase> {};

// The buffer is compared even when readLine returns false, so it must hold a terminated string in
// that case as well. The size check comes first because readLine may write up to k.size bytes into
// the 64.
TEST_P(LineInput, EditsAndEchoes) {
    const LineCase& k = GetParam();
    ScriptedConsole c;
    c.type(k.keys);
    char buffer[64];
    ASSERT_LE(k.size, static_cast<int>(sizeof buffer));
    EXPECT_EQ(c.readLine(buffer, k.size), k.result);
    EXPECT_EQ(std::string(buffer), k.line);
    EXPECT_EQ(c.rowText(1), k.shown);
}

// ESC has two meanings: on an empty line it ends the input and is returned as the line, after text
// it erases the text and reading goes on until Enter. Keys beyond the buffer size are dropped
// without echo, yet Enter still ends the line. When the script runs out, typed text counts as a
// line, and no text gives false.
INSTANTIATE_TEST_SUITE_P(
    GridConsole, LineInput,
    ::testing::Values(
        LineCase{"EnterEndsTheLine", "d100\r", 64, true, "d100", "d100"},
        LineCase{"BackspaceRemovesTheLastCharacter", "ab\bc\r", 64, true, "ac", "ac"},
        LineCase{"BackspaceOnAnEmptyLineDoesNothing", "\b\bx\r", 64, true, "x", "x"},
        LineCase{"TextStopsAtTheBufferSize", "abcdef\r", 4, true, "abc", "abc"},
        LineCase{"EscOnAnEmptyLineIsTheLineEsc", "\x1b", 64, true, "\x1b", ""},
        LineCase{"EscAfterTextErasesIt", "abc\x1bxy\r", 64, true, "xy", "xy"},
        LineCase{"ControlKeysAreNotTyped", "a\x01\x7f\tb\r", 64, true, "ab", "ab"},
        LineCase{"EndOfInputGivesWhatWasTyped", "par", 64, true, "par", "par"},
        LineCase{"EndOfInputOnAnEmptyLineIsFalse", "", 64, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt fills columns 5 to 8, so the echo starts at column 9, in the colours set after the
// prompt. Enter puts the cursor in column 1 of row 18.
TEST(GridConsole, LineInputEchoesAtTheCursorAndEndsOnTheNextRow) {
    ScriptedConsole c;
    c.gotoxy(5, 17);
    c.write("--> ");
    c.setColors(kYellow, kBlack);
    c.typeLine("9");
    char buffer[256];
    ASSERT_TRUE(c.readLine(buffer, sizeof buffer));
    EXPECT_EQ(c.rowText(17), "    --> 9");
    EXPECT_EQ(c.cell(9, 17).fg, kYellow);
    EXPECT_EQ(c.cursorCol(), 1);
    EXPECT_EQ(c.cursorRow(), 18);
}

// From column 78, a, b and c fill row 1 and d wraps to row 2. The three Backspaces take away d, c
// and b, so X lands in column 79. Unlike a written backspace, which stops at column 1, editing
// must cross back to the row above.
TEST(GridConsole, BackspaceGoesBackOverAWrappedLine) {
    ScriptedConsole c;
    c.gotoxy(78, 1);
    c.type("abcd\b\b\bX\r");
    char buffer[64];
    ASSERT_TRUE(c.readLine(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "aX");
    EXPECT_EQ(c.rowText(1), std::string(77, ' ') + "aX");
    EXPECT_EQ(c.rowText(2), "");
}

// A size of 0 has no room even for the terminator, so the buffer must stay untouched.
TEST(GridConsole, ARefusedBufferReadsNothing) {
    ScriptedConsole c;
    c.typeLine("x");
    char buffer[1] = {'q'};
    EXPECT_FALSE(c.readLine(buffer, 0));
    EXPECT_EQ(buffer[0], 'q');
}

// The script --------------------------------------------------------------

TEST(ScriptedConsole, TranscriptHoldsWhatWasWrittenAndEchoed) {
    // The transcript keeps the backspace as it was echoed, not the edited line, and Enter appears
    // as a line end. typeLine adds that Enter, which makes five keys from four typed bytes.
    ScriptedConsole c;
    c.typeLine("ab\bc");
    c.write("--> ");
    char buffer[16];
    ASSERT_TRUE(c.readLine(buffer, sizeof buffer));
    c.write("done\n");
    EXPECT_EQ(c.transcript(), "--> ab\bc\ndone\n");
    EXPECT_TRUE(c.scriptDone());
    EXPECT_EQ(c.keysRead(), 5);
}

// Scripted keys are queued ahead of time, so a discard is counted but must not drop them;
// otherwise a program that empties the keyboard before asking would lose its answers.
TEST(ScriptedConsole, DiscardingKeepsTheScript) {
    ScriptedConsole c;
    c.type("1");
    c.discardKeys();
    EXPECT_EQ(c.discards(), 1);
    EXPECT_EQ(c.getKey(), '1');
}

// The ESC given after the script's end does not stop a loop that ignores it, so the console ends
// the process with a message. EXPECT_DEATH runs the block in a child process and looks for the
// text in its error output.
TEST(ScriptedConsole, AProgramThatKeepsAskingAfterTheEndIsStopped) {
    EXPECT_DEATH(
        {
            ScriptedConsole c;
            for (;;) c.getKey();
        },
        "stuck in a loop");
}

TEST(ScriptedConsole, CanStandInForTheConsole) {
    ScriptedConsole c;
    setConsole(&c);
    cprintf("%d frames", 42);
    // Must come before c goes out of scope, or the global console would point at a destroyed
    // object. Null brings back the terminal console.
    setConsole(nullptr);
    EXPECT_EQ(c.transcript(), "42 frames");
    EXPECT_EQ(&console(), &terminalConsole());
}

}  // namespace
