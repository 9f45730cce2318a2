// The host keyboard into the PC key-state table: SDL key events, pushed
// into SDL's queue as the window would deliver them, land on the set-1 scan
// code of the key's position with the plain or the E0 held bit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "machine/keyboard.h"
#include "support/sdl_events.h"

namespace {

constexpr int kPlain = 1, kE0 = 2;

struct KeyCase {
    SDL_Scancode sc;
    const char* name;
    int code;   // PC set-1 scan code
    int bit;    // kPlain or kE0
};

// Every host key the SVI keyboard matrix names (row by row, bit 7 first),
// then the keys that stand in for matrix keys, the hot keys and the
// unthrottle key.  The joystick keys are among the matrix keys.
const KeyCase kKeys[] = {
    {SDL_SCANCODE_7, "7", 0x08, kPlain}, {SDL_SCANCODE_6, "6", 0x07, kPlain},
    {SDL_SCANCODE_5, "5", 0x06, kPlain}, {SDL_SCANCODE_4, "4", 0x05, kPlain},
    {SDL_SCANCODE_3, "3", 0x04, kPlain}, {SDL_SCANCODE_2, "2", 0x03, kPlain},
    {SDL_SCANCODE_1, "1", 0x02, kPlain}, {SDL_SCANCODE_0, "0", 0x0B, kPlain},
    {SDL_SCANCODE_SLASH, "Slash", 0x35, kPlain}, {SDL_SCANCODE_PERIOD, "Period", 0x34, kPlain},
    {SDL_SCANCODE_EQUALS, "Equals", 0x0D, kPlain}, {SDL_SCANCODE_COMMA, "Comma", 0x33, kPlain},
    {SDL_SCANCODE_APOSTROPHE, "Apostrophe", 0x28, kPlain},
    {SDL_SCANCODE_SEMICOLON, "Semicolon", 0x27, kPlain},
    {SDL_SCANCODE_9, "9", 0x0A, kPlain}, {SDL_SCANCODE_8, "8", 0x09, kPlain},
    {SDL_SCANCODE_G, "G", 0x22, kPlain}, {SDL_SCANCODE_F, "F", 0x21, kPlain},
    {SDL_SCANCODE_E, "E", 0x12, kPlain}, {SDL_SCANCODE_D, "D", 0x20, kPlain},
    {SDL_SCANCODE_C, "C", 0x2E, kPlain}, {SDL_SCANCODE_B, "B", 0x30, kPlain},
    {SDL_SCANCODE_A, "A", 0x1E, kPlain}, {SDL_SCANCODE_MINUS, "Minus", 0x0C, kPlain},
    {SDL_SCANCODE_O, "O", 0x18, kPlain}, {SDL_SCANCODE_N, "N", 0x31, kPlain},
    {SDL_SCANCODE_M, "M", 0x32, kPlain}, {SDL_SCANCODE_L, "L", 0x26, kPlain},
    {SDL_SCANCODE_K, "K", 0x25, kPlain}, {SDL_SCANCODE_J, "J", 0x24, kPlain},
    {SDL_SCANCODE_I, "I", 0x17, kPlain}, {SDL_SCANCODE_H, "H", 0x23, kPlain},
    {SDL_SCANCODE_W, "W", 0x11, kPlain}, {SDL_SCANCODE_V, "V", 0x2F, kPlain},
    {SDL_SCANCODE_U, "U", 0x16, kPlain}, {SDL_SCANCODE_T, "T", 0x14, kPlain},
    {SDL_SCANCODE_S, "S", 0x1F, kPlain}, {SDL_SCANCODE_R, "R", 0x13, kPlain},
    {SDL_SCANCODE_Q, "Q", 0x10, kPlain}, {SDL_SCANCODE_P, "P", 0x19, kPlain},
    {SDL_SCANCODE_UP, "Up", 0x48, kE0}, {SDL_SCANCODE_BACKSPACE, "Backspace", 0x0E, kPlain},
    {SDL_SCANCODE_RIGHTBRACKET, "RightBracket", 0x1B, kPlain},
    {SDL_SCANCODE_NONUSBACKSLASH, "NonUsBackslash", 0x56, kPlain},
    {SDL_SCANCODE_LEFTBRACKET, "LeftBracket", 0x1A, kPlain},
    {SDL_SCANCODE_Z, "Z", 0x2C, kPlain}, {SDL_SCANCODE_Y, "Y", 0x15, kPlain},
    {SDL_SCANCODE_X, "X", 0x2D, kPlain},
    {SDL_SCANCODE_LEFT, "Left", 0x4B, kE0}, {SDL_SCANCODE_RETURN, "Return", 0x1C, kPlain},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock", 0x46, kPlain},
    {SDL_SCANCODE_ESCAPE, "Escape", 0x01, kPlain}, {SDL_SCANCODE_RALT, "RightAlt", 0x79, kE0},
    {SDL_SCANCODE_LALT, "LeftAlt", 0x38, kPlain}, {SDL_SCANCODE_LCTRL, "LeftCtrl", 0x1D, kPlain},
    {SDL_SCANCODE_LSHIFT, "LeftShift", 0x2A, kPlain},
    {SDL_SCANCODE_DOWN, "Down", 0x50, kE0}, {SDL_SCANCODE_INSERT, "Insert", 0x52, kE0},
    {SDL_SCANCODE_HOME, "Home", 0x47, kE0}, {SDL_SCANCODE_F5, "F5", 0x3F, kPlain},
    {SDL_SCANCODE_F4, "F4", 0x3E, kPlain}, {SDL_SCANCODE_F3, "F3", 0x3D, kPlain},
    {SDL_SCANCODE_F2, "F2", 0x3C, kPlain}, {SDL_SCANCODE_F1, "F1", 0x3B, kPlain},
    {SDL_SCANCODE_RIGHT, "Right", 0x4D, kE0}, {SDL_SCANCODE_PAGEDOWN, "PageDown", 0x51, kE0},
    {SDL_SCANCODE_PAGEUP, "PageUp", 0x49, kE0}, {SDL_SCANCODE_CAPSLOCK, "CapsLock", 0x3A, kPlain},
    {SDL_SCANCODE_DELETE, "Delete", 0x53, kE0}, {SDL_SCANCODE_TAB, "Tab", 0x0F, kPlain},
    {SDL_SCANCODE_SPACE, "Space", 0x39, kPlain},
    {SDL_SCANCODE_KP_7, "Keypad7", 0x47, kPlain}, {SDL_SCANCODE_KP_6, "Keypad6", 0x4D, kPlain},
    {SDL_SCANCODE_KP_5, "Keypad5", 0x4C, kPlain}, {SDL_SCANCODE_KP_4, "Keypad4", 0x4B, kPlain},
    {SDL_SCANCODE_KP_3, "Keypad3", 0x51, kPlain}, {SDL_SCANCODE_KP_2, "Keypad2", 0x50, kPlain},
    {SDL_SCANCODE_KP_1, "Keypad1", 0x4F, kPlain}, {SDL_SCANCODE_KP_0, "Keypad0", 0x52, kPlain},
    {SDL_SCANCODE_KP_PERIOD, "KeypadPeriod", 0x53, kPlain},
    {SDL_SCANCODE_KP_DIVIDE, "KeypadDivide", 0x35, kE0},
    {SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply", 0x37, kPlain},
    {SDL_SCANCODE_KP_MINUS, "KeypadMinus", 0x4A, kPlain},
    {SDL_SCANCODE_KP_PLUS, "KeypadPlus", 0x4E, kPlain},
    {SDL_SCANCODE_KP_9, "Keypad9", 0x49, kPlain}, {SDL_SCANCODE_KP_8, "Keypad8", 0x48, kPlain},
    // Right Shift acts as Shift, keypad Enter as Enter.
    {SDL_SCANCODE_RSHIFT, "RightShift", 0x36, kPlain},
    {SDL_SCANCODE_KP_ENTER, "KeypadEnter", 0x1C, kE0},
    // The hot keys, and the unthrottle key by both its names.
    {SDL_SCANCODE_F6, "F6", 0x40, kPlain}, {SDL_SCANCODE_F7, "F7", 0x41, kPlain},
    {SDL_SCANCODE_F9, "F9", 0x43, kPlain}, {SDL_SCANCODE_F10, "F10", 0x44, kPlain},
    {SDL_SCANCODE_F11, "F11", 0x57, kPlain}, {SDL_SCANCODE_F12, "F12", 0x58, kPlain},
    // Pause sends no set-1 code of its own: 0x45 with E0, which no other key sends.
    {SDL_SCANCODE_PAUSE, "Pause", 0x45, kE0},
    {SDL_SCANCODE_BACKSLASH, "Backslash", 0x2B, kPlain},
    {SDL_SCANCODE_NONUSHASH, "NonUsHash", 0x2B, kPlain},
};

void push(SDL_Scancode sc, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    pushKeyEvent(sc, down, repeat, mod);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    pushSdlEvent(e);
}

// The entries that are not 0, as "code:bits" for readable failures.
std::string heldEntries() {
    std::string held;
    for (int code = 0; code < 128; ++code)
        if (hostKeys[code]) held += std::to_string(code) + ":" + std::to_string(hostKeys[code]) + " ";
    return held;
}

std::string entry(int code, int bits) { return std::to_string(code) + ":" + std::to_string(bits) + " "; }

class HostKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hostInit()) << hostError();
        hostClearKeys();
    }
    void TearDown() override { hostShutdown(); }
};

class EveryKey : public HostKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EveryKey, PressSetsItsHeldBitAndReleaseClearsIt) {
    const KeyCase& k = GetParam();
    push(k.sc, true);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), entry(k.code, k.bit));
    hostKeysRead();   // a frame has seen it held
    push(k.sc, false);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), "");
}

// A key that goes down and up again before any frame has read the keys
// stays held until one has: a quick tap still reaches the machine.
TEST_F(HostKeys, ATapStaysHeldUntilAFrameHasReadTheKeys) {
    push(SDL_SCANCODE_A, true);
    push(SDL_SCANCODE_A, false);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), entry(0x1E, kPlain));
    hostKeysRead();
    EXPECT_EQ(heldEntries(), "");
    push(SDL_SCANCODE_A, true);
    push(SDL_SCANCODE_A, false);
    push(SDL_SCANCODE_A, true);   // down again before the read: held on
    hostPumpEvents();
    hostKeysRead();
    EXPECT_EQ(heldEntries(), entry(0x1E, kPlain));
}

INSTANTIATE_TEST_SUITE_P(HostKeys, EveryKey, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostKeys, PlainAndE0KeysOfOneCodeAreHeldApart) {
    push(SDL_SCANCODE_KP_8, true);   // 0x48 plain
    push(SDL_SCANCODE_UP, true);     // 0x48 with E0
    hostPumpEvents();
    EXPECT_EQ(hostKeys[0x48], kPlain | kE0);
    hostKeysRead();
    push(SDL_SCANCODE_UP, false);
    hostPumpEvents();
    EXPECT_EQ(hostKeys[0x48], kPlain);
    push(SDL_SCANCODE_RCTRL, true);  // 0x1D with E0 beside left Ctrl's plain bit
    push(SDL_SCANCODE_LCTRL, true);
    push(SDL_SCANCODE_LCTRL, false);
    hostPumpEvents();
    hostKeysRead();
    EXPECT_EQ(hostKeys[0x1D], kE0);
}

TEST_F(HostKeys, RepeatsDoNotPressAgainAKeyReleasedByTheFrameHandler) {
    push(SDL_SCANCODE_F7, true);
    hostPumpEvents();
    ASSERT_EQ(hostKeys[0x41], kPlain);
    hostKeys[0x41] &= ~kPlain;   // acted on once per press
    push(SDL_SCANCODE_F7, true, /*repeat=*/true);
    push(SDL_SCANCODE_F7, true, /*repeat=*/true);
    hostPumpEvents();
    EXPECT_EQ(hostKeys[0x41], 0);
    push(SDL_SCANCODE_F7, false);
    push(SDL_SCANCODE_F7, true);   // the next press counts again
    hostPumpEvents();
    EXPECT_EQ(hostKeys[0x41], kPlain);
}

TEST_F(HostKeys, LosingTheFocusReleasesEveryKey) {
    push(SDL_SCANCODE_A, true);
    push(SDL_SCANCODE_UP, true);
    push(SDL_SCANCODE_RSHIFT, true);
    hostPumpEvents();
    ASSERT_NE(heldEntries(), "");
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), "");
}

TEST_F(HostKeys, ClearingReleasesHeldKeysAndDropsPendingOnes) {
    push(SDL_SCANCODE_Q, true);
    hostPumpEvents();
    push(SDL_SCANCODE_W, true);   // still in SDL's queue
    hostClearKeys();
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), "");
}

TEST_F(HostKeys, AltEnterIsTheWindowsAndPressesNoSviEnter) {
    push(SDL_SCANCODE_LALT, true);
    push(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), entry(0x38, kPlain));
}

TEST_F(HostKeys, KeysWithoutAPcCodeAreIgnored) {
    push(SDL_SCANCODE_POWER, true);
    push(SDL_SCANCODE_AUDIOPLAY, true);
    push(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1), true);
    hostPumpEvents();
    EXPECT_EQ(heldEntries(), "");
}

TEST_F(HostKeys, ClosingTheWindowAsksToQuit) {
    EXPECT_FALSE(hostQuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    pushSdlEvent(e);
    hostPumpEvents();
    EXPECT_TRUE(hostQuitRequested());
}

TEST_F(HostKeys, WaitingASliceKeepsTheKeysComing) {
    push(SDL_SCANCODE_F12, true);
    hostWaitSlice();
    EXPECT_EQ(hostKeys[0x58], kPlain);
}

}  // namespace
