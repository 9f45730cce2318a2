// Autorun: the tape's first program decides the commands, the screen and
// the keyboard reads tell when BASIC waits for them.
#include "media/autorun.h"

#include <cstdint>
#include <cstdio>

#include "base/state_io.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "media/tape.h"
#include "video/vdp.h"

namespace {

constexpr int kCols = 40;             // a row of the text screen
constexpr int kRows = 24;
constexpr uint8_t kBlank = 0x00;      // screen codes: ASCII minus 0x20
constexpr uint8_t kO = 'O' - 0x20;
constexpr uint8_t kK = 'k' - 0x20;
constexpr uint8_t kCursor = 0xBF;     // the solid block

// What is typed for each kind of program, at one prompt each.
const char* const kBasicCommands[] = {"cload\n", "run\n", nullptr};
const char* const kBinaryCommands[] = {"bload\"cas:\",r\n", nullptr};

const char* const* commands;   // the commands of the program found, nullptr: none
int next;                      // the command typed at the next prompt
bool typingLast;               // the last command has been handed out
int waited;                    // frames waited for the prompt (0-kGiveUpFrames)
int stable;                    // frames in a row the prompt has stood still
int lastRow;                   // its row in the frame before, -1: none
uint32_t lastReads;            // keyRowReads at the frame before

bool textMode() {
    bool m1 = VDP[1] & 0x10, m2 = VDP[1] & 0x08, m3 = VDP[0] & 0x02, shown = VDP[1] & 0x40;
    return m1 && !m2 && !m3 && shown;
}

// The row holds exactly the two codes a, b at column 0 or 1 and blanks.
bool rowHolds(const uint8_t* row, uint8_t a, uint8_t b) {
    int at = row[0] == kBlank ? 1 : 0;
    if (row[at] != a || (b != kBlank && row[at + 1] != b)) return false;
    for (int c = at + (b != kBlank ? 2 : 1); c < kCols; ++c)
        if (row[c] != kBlank) return false;
    return true;
}

void disarm() {
    commands = nullptr;
    typingLast = false;
}

}  // namespace

int promptRow() {
    if (!textMode()) return -1;
    const uint8_t* names = VRAM + (VDP[2] & 0x0F) * 0x400;
    for (int r = 0; r + 1 < kRows; ++r)
        if (rowHolds(names + r * kCols, kO, kK) && rowHolds(names + (r + 1) * kCols, kCursor, kBlank)) return r;
    return -1;
}

namespace {

char nothingToStart[kNameSize + 96];   // why the last autoRunProg armed nothing, "" when it did

// The line for a tape whose first file is no program: what is on it.
void sayNothingToStart() {
    const char* what = !tapeStatus || tapeLen == 0 ? "the tape is empty"
                       : !tapeProgramAt()          ? "nothing on it begins with a sync mark"
                                                   : "its first file is not a program";
    std::snprintf(nothingToStart, sizeof nothingToStart, "%s holds no program to start: %s; BASIC boots as usual",
                  getTapeName(), what);
}

}  // namespace

void autoRunProg() {
    disarm();
    nothingToStart[0] = 0;
    int kind = tapeFirstProg();
    if (kind == 0) return sayNothingToStart();
    resetHardware();
    commands = kind == 1 ? kBasicCommands : kBinaryCommands;
    next = 0;
    waited = 0;
    stable = 0;
    lastRow = -1;
    lastReads = keyRowReads;
}

bool autoRunPending() { return commands != nullptr; }

void saveAutoRunProgress(StateWriter& w) {
    w.u8(commands == kBasicCommands ? 1 : commands == kBinaryCommands ? 2 : 0);
    w.i32(next);
    w.flag(typingLast);
    w.i32(waited);
    w.i32(stable);
    w.i32(lastRow);
    // The keyboard's count of row reads is the run's, not the machine's:
    // what counts is whether the rows were read since the last frame.
    w.u32(keyRowReads - lastReads);
}

bool loadAutoRunProgress(StateReader& r) {
    const uint8_t kind = r.u8();
    r.atMost<uint8_t>(kind, 2, "autorun's commands");
    const int32_t n = r.i32();
    r.range<int32_t>(n, 0, 2, "autorun's next command");
    const bool last = r.flag("autorun's last command");
    const int32_t w = r.i32(), st = r.i32(), row = r.i32();
    r.range<int32_t>(w, 0, kGiveUpFrames + 1, "autorun's wait");
    r.range<int32_t>(st, 0, kStableFrames, "autorun's prompt count");
    r.range<int32_t>(row, -1, kRows - 1, "autorun's prompt row");
    const uint32_t readsSince = r.u32();
    if (kind && n > (kind == 1 ? 2 : 1)) r.damaged("autorun's next command");
    if (!r.ok()) return false;
    commands = kind == 1 ? kBasicCommands : kind == 2 ? kBinaryCommands : nullptr;
    next = n;
    typingLast = last;
    waited = w;
    stable = st;
    lastRow = row;
    lastReads = keyRowReads - readsSince;
    return true;
}
const char* autoRunNothingToStart() { return nothingToStart; }

const char* autoRunFrame(bool typing) {
    if (!commands) return nullptr;
    bool reading = keyRowReads != lastReads;
    lastReads = keyRowReads;
    if (typing) {
        stable = 0;
        lastRow = -1;
        return nullptr;
    }
    if (typingLast) {
        disarm();
        return nullptr;
    }
    if (++waited > kGiveUpFrames) {
        notice("Autorun gave up: BASIC showed no prompt within %d seconds", kGiveUpFrames / 50);
        disarm();
        return nullptr;
    }
    int row = promptRow();
    stable = (row >= 0 && reading && row == lastRow) ? stable + 1 : (row >= 0 && reading ? 1 : 0);
    lastRow = row;
    if (stable < kStableFrames) return nullptr;
    const char* command = commands[next++];
    typingLast = commands[next] == nullptr;
    waited = 0;
    stable = 0;
    lastRow = -1;
    return command;
}
