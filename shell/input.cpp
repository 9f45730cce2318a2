#include "shell/input.h"

#include <cstring>

#include "host/host.h"
#include "host/key_queue.h"
#include "host/lamps.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "machine/ports.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/drop.h"
#include "shell/frame.h"
#include "shell/input_log.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// PC set-1 scan codes of the hot keys.
constexpr int kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 87, kF12 = 88;
constexpr int kPause = kKeyE0Entry | 0x45;   // the Pause key, as the host gives it (host/keys.cpp)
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

// F8: which picture the window shows now, so that full screen tells too.
void screenKey() {
    switchScreen();
    if (!col80Card) notice("No 80-column card to switch to (-col80 1 plugs one in)");
    else notice(col80Shown() ? "The 80-column card's screen" : "The video chip's picture");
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
// The machine changed between two frames by a hot key: it gets the keys
// as they are held now, and its state goes into the frame's inputs.
void machineChangedByKey() {
    handLiveInputOver();
    recordMachineState();
}
void quickLoadKey() {
    if (imgName[0] && quickLoad()) machineChangedByKey();
}
void resetKey() {
    resetMachine();
    machineChangedByKey();
}
void quitRun() { quit = 1; }

bool paused;   // Pause stopped the machine; the frame handler waits in hotKeys

void showPause() {
    hostShowSpeed(paused ? "Paused" : "");
    showTitle();
}
void pauseKey() {
    paused = !paused;
    if (paused) notice("Paused: press Pause to go on");
    else notice("Going on");
    showPause();
}

// Which of Ctrl and Shift a hot key wants held with it: exactly these, any
// (the keys that act whatever else is held), or anything but Shift (the
// keys whose Shift row does another thing).
constexpr uint8_t kNoMods = 0, kShift = 1, kCtrl = 2, kNotShift = 0xFE, kAnyMods = 0xFF;
constexpr int kCtrlKey = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36;   // Ctrl: either, by its E0 bit

struct HotKey {
    const char* keys;    // as the help and the README's table name them
    const char* does;    // what it does, as the help says it (at most 60 characters)
    int code;            // PC set-1 scan code, + kKeyE0Entry for an E0 key; 0: served elsewhere
    uint8_t mods;        // Ctrl and Shift held with it
    bool oncePerPress;   // false: acts in every frame while held
    bool changesMachine; // acts on the machine: not while a replay (or a frame run again) feeds it
    void (*action)();
};

// In the order they act within a frame, then the keys served elsewhere:
// the frame's waits (\), the rewind (End) and the window (Alt+Enter,
// Ctrl+Shift+V).  The help (Shift+F10) lists them all in this order, and
// the README's table of hot keys mirrors it.
constexpr HotKey kHotKeys[] = {
    {"F6", "rewind the tape to its start", kF6, kAnyMods, false, true, rewindKey},
    {"F7", "wind the tape to the next program", kF7, kAnyMods, true, true, windKey},
    {"F8", "switch to the other picture (with the 80-column card)", kF8, kAnyMods, true, false, screenKey},
    {"F9", "enter the machine-code monitor", kF9, kAnyMods, false, true, enterMonitorNext},
    {"F10", "open the main menu", kF10, kNotShift, false, true, openMenu},
    {"Shift+F10", "list these hot keys (until any key is pressed)", kF10, kShift, true, false, showHotKeyHelp},
    {"F11", "quick save of the machine to the image file", kF11, kNoMods, true, false, quickSaveKey},
    {"Shift+F11", "quick load: the machine back from the image file", kF11, kShift, true, true, quickLoadKey},
    {"Ctrl+F11", "save the full machine state to the state file", kF11, kCtrl, true, false, askStateSave},
    {"Ctrl+Shift+F11", "load the full machine state back", kF11, kCtrl | kShift, true, true, askStateLoad},
    {"Shift+F12", "reset: the machine as at power-on, its media kept", kF12, kShift, true, true, resetKey},
    {"F12", "quit", kF12, kNotShift, false, false, quitRun},
    {"Pause", "pause the machine and its sound; Pause again goes on", kPause, kAnyMods, true, false, pauseKey},
    {"\\", "held: run as fast as possible", 0, kAnyMods, false, false, nullptr},
    {"End", "held: run the machine backwards, frame by frame", 0, kAnyMods, false, false, nullptr},
    {"Alt+Enter", "window / full screen", 0, kAnyMods, true, false, nullptr},
    {"Ctrl+Shift+V", "type the clipboard's text on the SVI keyboard", 0, kAnyMods, true, false, nullptr},
};

// The host's keys as the session sees them, apart from the machine's key
// table, so that keys a replay gives the machine never act as hot keys:
// by set-1 scan code, the held bits of machine/keyboard.h.
uint8_t liveKeys[128];
uint8_t pressed[128];   // held bits of keys pressed since the hot keys last looked, by scan code
// Keys whose press a row with Ctrl or Shift took: their rows that act while
// held wait for the key's release (Shift let go before F12 does not quit).
uint8_t pressUsed[128];
uint8_t livePads[2];    // each gamepad's bits as the host last gave them

uint8_t bitOf(int key) { return (key & kKeyE0Entry) ? kKeyE0 : kKeyPlain; }
bool held(int key) { return liveKeys[key & 0x7F] & bitOf(key); }

uint8_t modsHeld() {
    const bool shift = (liveKeys[kLeftShift] | liveKeys[kRightShift]) & kKeyPlain;
    return static_cast<uint8_t>((liveKeys[kCtrlKey] ? kCtrl : 0) | (shift ? kShift : 0));
}

bool modsFit(uint8_t wanted, uint8_t mods) {
    return wanted == kAnyMods || wanted == mods || (wanted == kNotShift && !(mods & kShift));
}

// A new press of a once-per-press key, taken.
bool takePress(int key) {
    const bool fresh = (pressed[key & 0x7F] & bitOf(key)) && held(key);
    pressed[key & 0x7F] &= static_cast<uint8_t>(~bitOf(key));
    return fresh;
}

void press(int key) {
    liveKeys[key & 0x7F] |= bitOf(key);
    inputKeyDown(key);
    pressed[key & 0x7F] |= bitOf(key);
}

void release(int key) {
    liveKeys[key & 0x7F] &= static_cast<uint8_t>(~bitOf(key));
    pressUsed[key & 0x7F] &= static_cast<uint8_t>(~bitOf(key));
    inputKeyUp(key);
}

void onKey(int key, bool down) { queueKeyEvent(key, down); }

void onReleaseAll() {
    dropKeyEvents();
    inputReleaseAllKeys();
    std::memset(liveKeys, 0, sizeof liveKeys);
    std::memset(pressed, 0, sizeof pressed);
    std::memset(pressUsed, 0, sizeof pressUsed);
}

void onPad(int n, uint8_t bits) {
    if (n == 1 || n == 2) livePads[n - 1] = bits;
    inputJoystick(n, bits);
}

// The host's pad bits are the joystick bits of the machine.
static_assert(kPadUp == kJoyUp && kPadDown == kJoyDown && kPadLeft == kJoyLeft && kPadRight == kJoyRight &&
              kPadFire == kJoyFire);

// A press is taken once, where the key's first row of the table comes,
// and serves the row its modifiers choose.
void serveHotKeys() {
    const bool live = liveInputReachesMachine();
    const uint8_t mods = modsHeld();
    bool taken[2][128] = {}, fresh[2][128] = {};
    for (const HotKey& k : kHotKeys) {
        if (!k.code) continue;
        const int code = k.code & 0x7F, e0 = (k.code & kKeyE0Entry) ? 1 : 0;
        if (k.oncePerPress && !taken[e0][code]) {
            taken[e0][code] = true;
            fresh[e0][code] = takePress(k.code);
        }
        const bool acts = k.oncePerPress ? fresh[e0][code] : held(k.code) && !(pressUsed[code] & bitOf(k.code));
        if (!acts || !modsFit(k.mods, mods) || (!live && k.changesMachine)) continue;
        if (k.oncePerPress && k.mods != kAnyMods) pressUsed[code] |= bitOf(k.code);
        k.action();
    }
    if (hostQuitRequested()) quit = 1;
}

// While paused the frame handler stays here: the window's events flow, the
// keys are taken (and go to the machine as they come, held when it goes
// on) and the hot keys act, until Pause goes on, the run ends or the
// monitor is asked for (which ends the pause too).
void stayPaused() {
    while (paused && !quit && !trace) {
        hostWaitSlice();
        takeKeyEvents();
        serveHotKeys();
        hostPresentAgain();   // the notices come and go
    }
    if (!paused) return;
    paused = false;
    showPause();
}

// Holding the fast key says so, and then the speed the meter measured in
// each second since (in the window only: a line a second would fill the
// terminal).
void fastForwardNotice() {
    static bool wasHeld;
    static int reading;   // the meter's reading last told
    const bool now = fastKeyHeld();
    if (now && !wasHeld) {
        notice("Fast forward");
        reading = speedMeterReadings();
    } else if (now && speedMeterReadings() != reading) {
        reading = speedMeterReadings();
        windowNotice("Fast forward: %d %%", curFPS * 2);
    }
    wasHeld = now;
}

}  // namespace

void takeKeyEvents() { applyKeyEvents(press, release); }

void connectInput() {
    hostSetKeyHandlers(onKey, onReleaseAll);
    hostSetPadHandler(onPad);
    hostSetDropHandler(takeDrop);
    setCapsLampOutput(setKeyboardLamps);
}

void hotKeys() {
    if (!hotKeysOn) return;
    serveHotKeys();
    fastForwardNotice();
    if (paused) stayPaused();
}

bool machinePaused() { return paused; }

std::vector<HotKeyLine> hotKeyLines() {
    std::vector<HotKeyLine> lines;
    for (const HotKey& k : kHotKeys) lines.push_back({k.keys, k.does});
    return lines;
}

void handLiveInputOver() {
    inputReleaseAllKeys();
    for (int code = 0; code < 128; ++code) {
        if (liveKeys[code] & kKeyPlain) inputKeyDown(code);
        if (liveKeys[code] & kKeyE0) inputKeyDown(code | kKeyE0Entry);
    }
    for (int n = 1; n <= 2; ++n) inputJoystick(n, livePads[n - 1]);
}

bool fastKeyHeld() { return hotKeysOn && liveKeys[kFastKey] != 0; }
bool rewindKeyHeld() { return hotKeysOn && (liveKeys[kEnd] & kKeyE0); }
bool quitKeyHeld() { return hotKeysOn && (held(kF12) || keyPressWaiting(kF12)); }
