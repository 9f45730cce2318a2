// The page's keyboard as PC keys.  A browser names each key by its
// position (KeyboardEvent.code: "KeyA" is the key where a US keyboard has
// A, whatever the user's layout), so every key that the SVI matrix, the
// joysticks and the hot keys name is found where a PC keyboard has it, as
// with SDL's scancodes in host/keys.cpp.  Values above 0xFF are keys sent
// with the E0 prefix; Pause is 0x45 with E0 and Right Alt 0x79 with E0, as
// there.
#include <cstdint>
#include <cstring>

#include "host/console.h"
#include "host/web/web_host.h"

namespace {

struct KeyPair {
    const char* code;   // KeyboardEvent.code
    uint16_t pc;        // PC set-1 scan code, + 0x100 for E0
};

constexpr KeyPair kKeys[] = {
    // The main block, row by row as a PC keyboard has it.
    {"Escape", 0x01},       {"Digit1", 0x02},       {"Digit2", 0x03},       {"Digit3", 0x04},
    {"Digit4", 0x05},       {"Digit5", 0x06},       {"Digit6", 0x07},       {"Digit7", 0x08},
    {"Digit8", 0x09},       {"Digit9", 0x0A},       {"Digit0", 0x0B},       {"Minus", 0x0C},
    {"Equal", 0x0D},        {"Backspace", 0x0E},    {"Tab", 0x0F},          {"KeyQ", 0x10},
    {"KeyW", 0x11},         {"KeyE", 0x12},         {"KeyR", 0x13},         {"KeyT", 0x14},
    {"KeyY", 0x15},         {"KeyU", 0x16},         {"KeyI", 0x17},         {"KeyO", 0x18},
    {"KeyP", 0x19},         {"BracketLeft", 0x1A},  {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"ControlLeft", 0x1D},  {"KeyA", 0x1E},         {"KeyS", 0x1F},         {"KeyD", 0x20},
    {"KeyF", 0x21},         {"KeyG", 0x22},         {"KeyH", 0x23},         {"KeyJ", 0x24},
    {"KeyK", 0x25},         {"KeyL", 0x26},         {"Semicolon", 0x27},    {"Quote", 0x28},
    {"Backquote", 0x29},    {"ShiftLeft", 0x2A},    {"Backslash", 0x2B},    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},         {"KeyC", 0x2E},         {"KeyV", 0x2F},         {"KeyB", 0x30},
    {"KeyN", 0x31},         {"KeyM", 0x32},         {"Comma", 0x33},        {"Period", 0x34},
    {"Slash", 0x35},        {"ShiftRight", 0x36},   {"AltLeft", 0x38},      {"Space", 0x39},
    {"CapsLock", 0x3A},     {"IntlBackslash", 0x56},
    // The function keys.
    {"F1", 0x3B},           {"F2", 0x3C},           {"F3", 0x3D},           {"F4", 0x3E},
    {"F5", 0x3F},           {"F6", 0x40},           {"F7", 0x41},           {"F8", 0x42},
    {"F9", 0x43},           {"F10", 0x44},          {"F11", 0x57},          {"F12", 0x58},
    {"F13", 0x64},          {"F14", 0x65},          {"F15", 0x66},          {"F16", 0x67},
    {"F17", 0x68},          {"F18", 0x69},          {"F19", 0x6A},          {"F20", 0x6B},
    {"F21", 0x6C},          {"F22", 0x6D},          {"F23", 0x6E},          {"F24", 0x76},
    // The keypad.
    {"NumLock", 0x45},      {"ScrollLock", 0x46},   {"NumpadMultiply", 0x37}, {"Numpad7", 0x47},
    {"Numpad8", 0x48},      {"Numpad9", 0x49},      {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},      {"Numpad6", 0x4D},      {"NumpadAdd", 0x4E},    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},      {"Numpad3", 0x51},      {"Numpad0", 0x52},      {"NumpadDecimal", 0x53},
    {"NumpadEqual", 0x59},  {"NumpadEnter", 0x11C}, {"NumpadDivide", 0x135},
    // The Japanese keys.
    {"IntlRo", 0x73},       {"KanaMode", 0x70},     {"IntlYen", 0x7D},      {"Convert", 0x79},
    {"NonConvert", 0x7B},
    // The keys sent with E0: the grey block, the right-hand modifiers.
    {"ControlRight", 0x11D}, {"PrintScreen", 0x137}, {"AltRight", 0x179},   {"Pause", 0x145},
    {"Home", 0x147},        {"ArrowUp", 0x148},     {"PageUp", 0x149},      {"ArrowLeft", 0x14B},
    {"ArrowRight", 0x14D},  {"End", 0x14F},         {"ArrowDown", 0x150},   {"PageDown", 0x151},
    {"Insert", 0x152},      {"Delete", 0x153},      {"MetaLeft", 0x15B},    {"MetaRight", 0x15C},
    {"OSLeft", 0x15B},      {"OSRight", 0x15C},     {"ContextMenu", 0x15D},
};

// Keys without a character that the text console reports by their PC key:
// F1-F24, Print Screen, the cursor block and Menu (not Scroll Lock or
// Pause), as the window console does.
bool reportedByScanCode(const char* code, int pc) {
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') return true;
    switch (pc) {
    case 0x137: case 0x152: case 0x147: case 0x149: case 0x153: case 0x14F: case 0x151:
    case 0x14D: case 0x14B: case 0x150: case 0x148: case 0x15D:
        return true;
    default: return false;
    }
}

}  // namespace

int webPcKey(const char* code) {
    if (!code) return 0;
    for (const KeyPair& k : kKeys)
        if (std::strcmp(k.code, code) == 0) return k.pc;
    return 0;
}

int webConsoleScanKey(const char* code) {
    const int pc = webPcKey(code);
    return pc && reportedByScanCode(code, pc) ? kKeyScanBase + pc : 0;
}
