#include "shell/automation.h"

#include <cstdint>
#include <cstring>

#include "base/state_io.h"
#include "machine/keyboard.h"
#include "media/autorun.h"
#include "shell/input_log.h"
#include "shell/settings.h"
#include "video/vdp.h"

namespace {

constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kEnter = 0x1C;

struct Stroke {
    uint8_t code;   // PC set-1 scan code of the key, 0: not typeable
    bool shift;     // left Shift held with it
};

// The PC key (US layout, as the SVI's keys are placed on it) for each
// printable character.
Stroke strokeFor(char c) {
    static const char plainKeys[] = "1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./ ";
    static const char shiftKeys[] = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>? ";
    static const uint8_t codes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
                                    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                                    0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x39};
    static_assert(sizeof plainKeys - 1 == sizeof codes && sizeof shiftKeys - 1 == sizeof codes);
    if (c == '\n' || c == '\r') return {kEnter, false};
    if (const char* p = std::strchr(plainKeys, c); p && c) return {codes[p - plainKeys], false};
    if (const char* p = std::strchr(shiftKeys, c); p && c) return {codes[p - shiftKeys], true};
    return {0, false};
}

const char* text = "";   // what is left to type
bool escapes = true;     // "\n" in text types Enter (not so in a paste)
const char* waiting;     // a text held back until autorun has typed its commands
bool waitingEscapes;     // escapes for the waiting text
char pasted[kPasteSize]; // the last paste, line ends made '\n'

// Ctrl, Shift or Alt held by the user, not by the typing.
bool userModifierHeld() {
    for (int code : {0x1D, 0x2A, 0x36, 0x38})
        if (hostKey(code)) return true;
    return false;
}
int nextFrame;           // frame at which the next key goes down
Stroke held;             // the key down now, code 0 if none
int releaseFrame;

// Both keys of the stroke through the keyboard's door.
void press(const Stroke& s) {
    inputKeyDown(s.code);
    if (s.shift) inputKeyDown(kLeftShift);
}

void release() {
    if (!held.code) return;
    inputKeyUp(held.code);
    if (held.shift) inputKeyUp(kLeftShift);
    held = {};
}

// Types t from frame first on (or from now, if that has passed).
void typeFrom(const char* t, int first) {
    release();
    text = t;
    nextFrame = frames > first ? frames : first;
}

}  // namespace

namespace {

void typeAfterAutorun(const char* t, bool withEscapes, int first) {
    waiting = nullptr;
    if (autoRunPending()) {
        typeFrom("", 0);
        waiting = t;
        waitingEscapes = withEscapes;
        return;
    }
    typeFrom(t, first);
    escapes = withEscapes;
}

}  // namespace

void startTyping(const char* t) { typeAfterAutorun(t, true, kTypeStartFrame); }

void typePaste(const char* t) {
    size_t n = 0;
    for (const char* p = t; *p && n < sizeof pasted - 1; ++p) {
        if (*p == '\r' && p[1] == '\n') continue;   // the '\n' follows
        pasted[n++] = *p == '\r' ? '\n' : *p;
    }
    pasted[n] = 0;
    typeAfterAutorun(pasted, false, frames);
}

bool typingDone() { return !*text && !held.code; }

void autoTypeFrame() {
    if (const char* command = autoRunFrame(!typingDone())) {
        typeFrom(command, frames);
        escapes = true;
    } else if (waiting && !autoRunPending() && typingDone()) {
        typeFrom(waiting, waitingEscapes ? kTypeStartFrame : frames);
        escapes = waitingEscapes;
        waiting = nullptr;
    }
    if (held.code && frames >= releaseFrame) {
        release();
        nextFrame = frames + kTypeGapFrames;
    }
    if (held.code) {
        // Keep the key down even if the host cleared the table meanwhile.
        press(held);
        return;
    }
    if (!*text || frames < nextFrame || userModifierHeld()) return;
    char c = *text++;
    if (escapes && c == '\\' && *text == 'n') {
        c = '\n';
        ++text;
    }
    Stroke s = strokeFor(c);
    if (!s.code) return;  // not on the SVI keyboard: skipped
    held = s;
    releaseFrame = frames + kTypeHoldFrames;
    press(held);
}

namespace {

constexpr int32_t kMostFrames = 1 << 30;   // about 248 days of frames: room to count on

// Texts put back from a saved progress: what was left to type and what
// waited for autorun, as they were.
char restoredText[kPasteSize + 256];
char restoredWaiting[kPasteSize + 256];

void saveText(StateWriter& w, const char* t) {
    const size_t n = t ? std::strlen(t) : 0;
    w.u32(t ? static_cast<uint32_t>(n) + 1 : 0);   // 0: none, else the length + 1
    if (t) w.bytes(reinterpret_cast<const uint8_t*>(t), n);
}

// A text of at most sizeof restoredText - 1 characters, without a NUL.
bool readText(StateReader& r, char (&into)[sizeof restoredText], bool& given, const char* what) {
    const uint32_t n = r.u32();
    given = n != 0;
    if (!given) return r.ok();
    r.atMost<uint32_t>(n - 1, sizeof into - 1, what);
    if (!r.ok()) return false;
    const uint8_t* p = r.bytes(n - 1);
    if (!r.ok()) return false;
    if (std::memchr(p, 0, n - 1)) {
        r.damaged(what);
        return false;
    }
    std::memcpy(into, p, n - 1);
    into[n - 1] = 0;
    return true;
}

}  // namespace

void saveRunProgress(StateWriter& w) {
    w.i32(frames);
    saveText(w, text);
    w.flag(escapes);
    saveText(w, waiting);
    w.flag(waitingEscapes);
    w.i32(nextFrame);
    w.u8(held.code);
    w.flag(held.shift);
    w.i32(releaseFrame);
    saveAutoRunProgress(w);
}

bool loadRunProgress(StateReader& r) {
    char left[sizeof restoredText], wait[sizeof restoredWaiting];
    bool hasText = false, hasWaiting = false;
    const int32_t frame = r.i32();
    r.range<int32_t>(frame, 0, kMostFrames, "the frame count");
    if (!readText(r, left, hasText, "the text left to type")) return false;
    if (!hasText) r.damaged("the text left to type");   // always a text, if an empty one
    const bool esc = r.flag("the typing's escapes");
    if (!readText(r, wait, hasWaiting, "the text waiting for autorun")) return false;
    const bool waitEsc = r.flag("the waiting text's escapes");
    const int32_t next = r.i32();
    const uint8_t code = r.u8();
    r.atMost<uint8_t>(code, 0x7F, "the key the typing holds");
    const bool shift = r.flag("the typing's Shift");
    const int32_t release = r.i32();
    if (!r.ok()) return false;
    // Autorun's part last: once it is taken, nothing can fail.
    if (!loadAutoRunProgress(r)) return false;
    frames = frame;
    std::memcpy(restoredText, left, sizeof left);
    text = hasText ? restoredText : "";
    escapes = esc;
    std::memcpy(restoredWaiting, wait, sizeof wait);
    waiting = hasWaiting ? restoredWaiting : nullptr;
    waitingEscapes = waitEsc;
    nextFrame = next;
    held = {code, shift};
    releaseFrame = release;
    return true;
}
