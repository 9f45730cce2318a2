#include "shell/input.h"

#include <cstring>

#include "host/host.h"
#include "host/key_queue.h"
#include "host/lamps.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/drop.h"
#include "shell/input_log.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// PC set-1 scan codes of the hot keys.
constexpr int kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 87, kF12 = 88;
constexpr int kEnd = 0x4F;    // with E0: the grey End key, which no SVI key sits on
constexpr int kFastKey = 43;  // held: no pacing (the backslash key of a US keyboard)

// F6 rewinds in every frame it is held, and says so once per press.
void rewindKey() {
    static int lastFrame = -2;   // the frame F6 last rewound in
    inputRewindTape();
    if (frames != lastFrame + 1) notice(tapeStatus ? "Tape rewound" : "No tape to rewind");
    lastFrame = frames;
}

// F7: the program the next load finds, or that there is none.
void windKey() {
    inputWindTape();
    if (!tapeStatus) notice("No tape to wind");
    else if (int program = tapeProgramAt()) notice("Tape at program %d", program);
    else notice("Tape at its end");
}

void enterMonitorNext() { trace = 1; }
// Whatever the menu changed in the machine goes into the frame's inputs.
void openMenu() {
    mainmenu();
    recordMachineState();
}
void quickSaveKey() {
    if (imgName[0]) quickSave();
}
void quitRun() { quit = 1; }

// Which of Ctrl and Shift a hot key wants held with it: exactly these, or
// any (the keys that act whatever else is held).
constexpr uint8_t kNoMods = 0, kShift = 1, kCtrl = 2, kAnyMods = 0xFF;
constexpr int kCtrlKey = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36;   // Ctrl: either, by its E0 bit

struct HotKey {
    int code;            // PC set-1 scan code, sent without E0
    uint8_t mods;        // Ctrl and Shift held with it
    bool oncePerPress;   // false: acts in every frame while held
    bool changesMachine; // acts on the machine: not while a replay (or a frame run again) feeds it
    void (*action)();
};

// In the order they act within a frame.  Shift+F11 is kept free.
constexpr HotKey kHotKeys[] = {
    {kF6, kAnyMods, false, true, rewindKey},
    {kF7, kAnyMods, true, true, windKey},
    {kF8, kAnyMods, true, false, switchScreen},
    {kF9, kAnyMods, false, true, enterMonitorNext},
    {kF10, kAnyMods, false, true, openMenu},
    {kF11, kNoMods, true, false, quickSaveKey},
    {kF11, kCtrl, true, false, askStateSave},
    {kF11, kCtrl | kShift, true, true, askStateLoad},
    {kF12, kAnyMods, false, false, quitRun},
};

// The host's keys as the session sees them, apart from the machine's key
// table, so that keys a replay gives the machine never act as hot keys:
// by set-1 scan code, the held bits of machine/keyboard.h.
uint8_t liveKeys[128];
bool pressed[128];   // plain keys pressed since the hot keys last looked, by scan code
uint8_t livePads[2]; // each gamepad's bits as the host last gave them

bool held(int code) { return liveKeys[code & 0x7F] & kKeyPlain; }

uint8_t modsHeld() {
    const bool shift = (liveKeys[kLeftShift] | liveKeys[kRightShift]) & kKeyPlain;
    return static_cast<uint8_t>((liveKeys[kCtrlKey] ? kCtrl : 0) | (shift ? kShift : 0));
}
uint8_t bitOf(int key) { return (key & kKeyE0Entry) ? kKeyE0 : kKeyPlain; }

// A new press of a once-per-press key, taken.
bool takePress(int code) {
    const bool fresh = pressed[code] && held(code);
    pressed[code] = false;
    return fresh;
}

void press(int key) {
    liveKeys[key & 0x7F] |= bitOf(key);
    inputKeyDown(key);
    if (!(key & kKeyE0Entry)) pressed[key & 0x7F] = true;
}

void release(int key) {
    liveKeys[key & 0x7F] &= static_cast<uint8_t>(~bitOf(key));
    inputKeyUp(key);
}

void onKey(int key, bool down) { queueKeyEvent(key, down); }

void onReleaseAll() {
    dropKeyEvents();
    inputReleaseAllKeys();
    std::memset(liveKeys, 0, sizeof liveKeys);
    std::memset(pressed, 0, sizeof pressed);
}

void onPad(int n, uint8_t bits) {
    if (n == 1 || n == 2) livePads[n - 1] = bits;
    inputJoystick(n, bits);
}

// The host's pad bits are the joystick bits of the machine.
static_assert(kPadUp == kJoyUp && kPadDown == kJoyDown && kPadLeft == kJoyLeft && kPadRight == kJoyRight &&
              kPadFire == kJoyFire);

}  // namespace

void takeKeyEvents() { applyKeyEvents(press, release); }

void connectInput() {
    hostSetKeyHandlers(onKey, onReleaseAll);
    hostSetPadHandler(onPad);
    hostSetDropHandler(takeDrop);
    setCapsLampOutput(setKeyboardLamps);
}

// A press is taken once, where the key's first row of the table comes,
// and serves the row its modifiers choose.
void hotKeys() {
    const bool live = liveInputReachesMachine();
    const uint8_t mods = modsHeld();
    bool taken[128] = {}, fresh[128] = {};
    for (const HotKey& k : kHotKeys) {
        if (k.oncePerPress && !taken[k.code]) {
            taken[k.code] = true;
            fresh[k.code] = takePress(k.code);
        }
        const bool acts = k.oncePerPress ? fresh[k.code] : held(k.code);
        if (acts && (k.mods == kAnyMods || k.mods == mods) && (live || !k.changesMachine)) k.action();
    }
    if (hostQuitRequested()) quit = 1;
}

void handLiveInputOver() {
    inputReleaseAllKeys();
    for (int code = 0; code < 128; ++code) {
        if (liveKeys[code] & kKeyPlain) inputKeyDown(code);
        if (liveKeys[code] & kKeyE0) inputKeyDown(code | kKeyE0Entry);
    }
    for (int n = 1; n <= 2; ++n) inputJoystick(n, livePads[n - 1]);
}

bool fastKeyHeld() { return liveKeys[kFastKey] != 0; }
bool rewindKeyHeld() { return liveKeys[kEnd] & kKeyE0; }
bool quitKeyHeld() { return held(kF12) || keyPressWaiting(kF12); }
