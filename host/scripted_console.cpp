/*
 * Queued keys leave in order through nextKey, while write copies output to the transcript before
 * the grid gets it.
 */
#include "host/scripted_console.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Asks after the end of the script before the program counts as stuck.
constexpr int kMaxReadsPastEnd = 1000;
}  // namespace

void ScriptedConsole::type(const std::string& text) {
    // Without the cast, byte 0xE9 would queue as -23 where char is signed, not 233.
    for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

void ScriptedConsole::typeLine(const std::string& line) {
    type(line);
    keys_.push_back(kKeyEnter);
}

void ScriptedConsole::pushKey(int key) { keys_.push_back(key); }

void ScriptedConsole::write(const char* text) {
    transcript_ += text;
    GridConsole::write(text);
}

int ScriptedConsole::nextKey() {
    if (look_) look_(*this);
    if (keys_.empty()) {
        // Empty asks 1 to 1000 return -1 and the 1001st aborts; keys queued in between do not
        // reset the count.
        if (++readsPastEnd_ > kMaxReadsPastEnd) {
            std::fprintf(stderr, "scripted console: input asked for %d times after the end of "
                         "the script; the program is stuck in a loop\n", kMaxReadsPastEnd);
            std::abort();
        }
        return -1;
    }
    int key = keys_.front();
    keys_.pop_front();
    ++keysRead_;
    return key;
}
