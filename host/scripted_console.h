// A console that plays its keys from a script, for tests of the main menu
// and the monitor.  Keys and lines are queued before the code under test
// runs; it reads them as if typed when it asks.  What it printed is kept
// twice: in the 80 x 25 cell grid (with colours and cursor) and as a
// transcript of every byte written, echoes included.
//
// At the end of the script getKey returns ESC and readLine returns false,
// as the terminal does at the end of its input.  A program that keeps
// asking long after that is stuck in a loop: the console stops the test
// program with a message rather than let it hang.
//
//   ScriptedConsole script;
//   script.typeLine("d100");
//   setConsole(&script);
//   ... run the code ...
//   EXPECT_EQ(script.rowText(3), "0100  ...");
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "host/grid_console.h"

class ScriptedConsole final : public GridConsole {
public:
    void type(const std::string& text);          // one key per byte
    void typeLine(const std::string& line);      // the text, then Enter
    void pushKey(int key);                       // one key code (kKeyEsc, kKeyScanBase + ...)
    // Called each time the program asks for a key (getKey, and each key of
    // readLine), before it gets one: what the screen shows while it waits.
    void onKeyAsked(std::function<void(const ScriptedConsole&)> look) { look_ = std::move(look); }

    void write(const char* text) override;

    const std::string& transcript() const { return transcript_; }
    bool scriptDone() const { return keys_.empty(); }
    int keysRead() const { return keysRead_; }      // keys handed out so far
    int discards() const { return discards_; }      // calls of discardKeys

protected:
    int nextKey() override;
    // Keys of the script stand for keys typed when asked, not typed
    // ahead, so discarding drops none of them; it is only counted.
    void dropKeys() override { ++discards_; }
    void echoed(const char* text) override { transcript_ += text; }

private:
    std::deque<int> keys_;     // what is still to be typed
    std::string transcript_;   // every byte written
    int keysRead_ = 0;
    int readsPastEnd_ = 0;     // asks after the script ran out
    int discards_ = 0;
    std::function<void(const ScriptedConsole&)> look_;
};
