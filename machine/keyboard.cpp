// SVI keyboard matrix, joysticks on host keys, PSG port A and the caps lamp.
#include "machine/keyboard.h"

#include <cstring>

#include "base/state_io.h"
#include "sound/ay.h"

uint8_t hostKeys[128];
uint8_t keyMatrix[16];
uint32_t keyRowReads;
int32_t j1v, j1h, j2v, j2h;
uint8_t capsLock;
int16_t joy1 = 1, joy2 = 2;
int16_t joyDis[2];

namespace {

// The waiting releases of quick taps (see keyUp).
uint8_t downSinceRead[128];   // held bits that went down since the frame last read the keys
uint8_t upWaiting[128];       // held bits whose release waits for that read

// Controller bits per joystick: as joystick() last set them, and as the
// last scan took them over.
uint8_t padSet[2], padBits[2];

// The table entry and the held bit of a door key.
int codeOf(int key) { return key & 0x7F; }
uint8_t bitOf(int key) { return (key & kKeyE0Entry) ? kKeyE0 : kKeyPlain; }

// An extended key: the E0 held bit of that scan code is tested.
constexpr int32_t e0(int32_t code) { return kKeyE0Entry | code; }

}  // namespace

// Host key of each SVI key, by matrix row and bit (values above 0xFF are
// E0 keys; 0x00 is a position with no key).
const int32_t keyTransTbl[88] = {
    //       bit 7     bit 6     bit 5     bit 4     bit 3     bit 2     bit 1     bit 0
    /*  0 */ 0x08,     0x07,     0x06,     0x05,     0x04,     0x03,     0x02,     0x0B,      // 7 6 5 4 3 2 1 0
    /*  1 */ 0x35,     0x34,     0x0D,     0x33,     0x28,     0x27,     0x0A,     0x09,      // / . = , ' ; 9 8
    /*  2 */ 0x22,     0x21,     0x12,     0x20,     0x2E,     0x30,     0x1E,     0x0C,      // G F E D C B A -
    /*  3 */ 0x18,     0x31,     0x32,     0x26,     0x25,     0x24,     0x17,     0x23,      // O N M L K J I H
    /*  4 */ 0x11,     0x2F,     0x16,     0x14,     0x1F,     0x13,     0x10,     0x19,      // W V U T S R Q P
    /*  5 */ e0(0x48), 0x0E,     0x1B,     0x56,     0x1A,     0x2C,     0x15,     0x2D,      // Up BS ] 102nd [ Z Y X
    /*  6 */ e0(0x4B), 0x1C,     0x46,     0x01,     e0(0x79), 0x38,     0x1D,     0x2A,      // Left Enter ScrLk Esc RAlt LAlt LCtrl LShift
    /*  7 */ e0(0x50), e0(0x52), e0(0x47), 0x3F,     0x3E,     0x3D,     0x3C,     0x3B,      // Down Ins Home F5 F4 F3 F2 F1
    /*  8 */ e0(0x4D), 0x00,     e0(0x51), e0(0x49), 0x3A,     e0(0x53), 0x0F,     0x39,      // Right (none) PgDn PgUp Caps Del Tab Space
    /*  9 */ 0x47,     0x4D,     0x4C,     0x4B,     0x51,     0x50,     0x4F,     0x52,      // keypad 7 6 5 4 3 2 1 0
    /* 10 */ 0x53,     0x00,     e0(0x35), 0x37,     0x4A,     0x4E,     0x49,     0x48,      // keypad . (none) / * - + 9 8
};

// Joystick key sets by type, scan codes and the held bit tested:
//                                fire       up         down       left       right
const int32_t joyKey[15] = {
    /* 0 none               */    0x00,      0x00,      0x00,      0x00,      0x00,
    /* 1 Space, grey arrows */    0x39,      0x48,      0x50,      0x4B,      0x4D,
    /* 2 keypad 0, 8 2 4 6  */    0x52,      0x48,      0x50,      0x4B,      0x4D,
};
const int32_t joyKeyM[15] = {
    /* 0 none               */    0,         0,         0,         0,         0,
    /* 1 Space, grey arrows */    kKeyPlain, kKeyE0,    kKeyE0,    kKeyE0,    kKeyE0,
    /* 2 keypad 0, 8 2 4 6  */    kKeyPlain, kKeyPlain, kKeyPlain, kKeyPlain, kKeyPlain,
};
// The same keys as matrix positions, row * 16 + bit.
const int32_t joyKeyDis[10] = {
    /* set 0 */ 0x80, 0x57, 0x77, 0x67, 0x87,   // Space, Up, Down, Left, Right
    /* set 1 */ 0x90, 0xA0, 0x92, 0x94, 0x96,   // keypad 0, 8, 2, 4, 6
};

namespace {

constexpr int kRightShift = 0x36;    // plain: acts as the Shift key (6, 0)
constexpr int kEnter = 0x1C;         // with E0 (keypad Enter): acts as Enter (6, 6)

}  // namespace

void keyDown(int key) {
    const int code = codeOf(key);
    const uint8_t bit = bitOf(key);
    hostKeys[code] |= bit;
    downSinceRead[code] |= bit;
    upWaiting[code] &= static_cast<uint8_t>(~bit);
}

void keyUp(int key) {
    const int code = codeOf(key);
    const uint8_t bit = bitOf(key);
    if (downSinceRead[code] & bit) {
        upWaiting[code] |= bit;
    } else {
        hostKeys[code] &= static_cast<uint8_t>(~bit);
    }
}

void hostKeysRead() {
    for (int code = 0; code < 128; ++code) hostKeys[code] &= static_cast<uint8_t>(~upWaiting[code]);
    std::memset(upWaiting, 0, sizeof upWaiting);
    std::memset(downSinceRead, 0, sizeof downSinceRead);
}

void releaseAllKeys() {
    std::memset(hostKeys, 0, sizeof hostKeys);
    std::memset(upWaiting, 0, sizeof upWaiting);
    std::memset(downSinceRead, 0, sizeof downSinceRead);
}

void joystick(int n, uint8_t bits) {
    if (n == 1 || n == 2) padSet[n - 1] = bits;
}

void resetKeyboard() {
    releaseAllKeys();
    padSet[0] = padSet[1] = padBits[0] = padBits[1] = 0;
    std::memset(keyMatrix, 0, sizeof keyMatrix);
    j1v = j1h = j2v = j2h = 0;
    updateCapsLock();
}

namespace {

bool held(int32_t entry) {
    const int code = entry & 0xFF;
    if (code == 0) return false;
    return (hostKey(code) & ((entry & kKeyE0Entry) ? kKeyE0 : kKeyPlain)) != 0;
}

// The joystick type as an index into joyKey; anything that option
// processing did not leave in 0-2 reads as no joystick.
int stickType(int16_t type) { return (type >= 0 && type <= 2) ? type : 0; }

// Fire, up, down, left or right (k = 0-4) of a joystick of this type,
// held on its keys or on the controller (pad: its bits from the last scan).
bool joyHeld(int type, uint8_t pad, int k) {
    const int e = 5 * type + k;
    const uint8_t padBit = k == 0 ? kJoyFire : static_cast<uint8_t>(1 << (k - 1));
    return (hostKey(joyKey[e]) & joyKeyM[e]) != 0 || (pad & padBit) != 0;
}

// One axis of a joystick: the bits it pulls low in register 14.  With both
// opposite directions held, the one held alone at the last read where they
// were not both held reads as released.
int axisBits(bool a, bool b, int aBit, int bBit, int32_t& remembered) {
    const int pressed = (a ? aBit : 0) + (b ? bBit : 0);
    if (a && b) return pressed - remembered;
    remembered = pressed;
    return pressed;
}

// The bits joystick of this type pulls low; shift 0 for joystick 1 (bits
// 0-3: up, down, left, right), 4 for joystick 2 (bits 4-7).
int stickBits(int type, uint8_t pad, int shift, int32_t& vert, int32_t& horiz) {
    return axisBits(joyHeld(type, pad, 1), joyHeld(type, pad, 2), 1 << shift, 2 << shift, vert) +
           axisBits(joyHeld(type, pad, 3), joyHeld(type, pad, 4), 4 << shift, 8 << shift, horiz);
}

}  // namespace

void scanKeyboard() {
    padBits[0] = padSet[0];
    padBits[1] = padSet[1];
    for (int r = 0; r <= 10; ++r) {
        int value = 0;
        for (int j = 0; j < 8; ++j) value = value * 2 + (held(keyTransTbl[8 * r + j]) ? 1 : 0);
        keyMatrix[r] = static_cast<uint8_t>(~value);
    }
    if (hostKey(kRightShift) & kKeyPlain) keyMatrix[6] &= static_cast<uint8_t>(~0x01);
    if (hostKey(kEnter) & kKeyE0) keyMatrix[6] &= static_cast<uint8_t>(~0x40);
    for (int s = 0; s < 2; ++s) {
        if (!joyDis[s]) continue;
        for (int k = 0; k < 5; ++k) {
            const int32_t d = joyKeyDis[5 * s + k];
            keyMatrix[d >> 4] |= static_cast<uint8_t>(1 << (d & 15));
        }
    }
}

int PSGin(int reg) {
    int v = AYReadReg(reg) & 0xFF;
    if (reg == 14) {
        v = 0xFF;
        if (joy1 >= 1 || padBits[0]) v -= stickBits(stickType(joy1), padBits[0], 0, j1v, j1h);
        if (joy2 >= 1 || padBits[1]) v -= stickBits(stickType(joy2), padBits[1], 4, j2v, j2h);
    }
    return v;
}

int joystickFire(int j) {
    if (j != 1 && j != 2) return 0;
    return joyHeld(stickType(j == 1 ? joy1 : joy2), padBits[j - 1], 0) ? 1 : 0;
}

namespace {
void (*capsLamp)(bool lit);   // where the lamp's state goes, nullptr: nowhere
}  // namespace

void setCapsLampOutput(void (*show)(bool lit)) { capsLamp = show; }

void updateCapsLock() {
    capsLock = static_cast<uint8_t>(AYReadReg(15) & 0x20);
    if (capsLamp) capsLamp(capsLock != 0);
}

void saveKeyboardState(StateWriter& w) {
    w.bytes(hostKeys, sizeof hostKeys);
    w.bytes(downSinceRead, sizeof downSinceRead);
    w.bytes(upWaiting, sizeof upWaiting);
    w.bytes(padSet, sizeof padSet);
    w.bytes(padBits, sizeof padBits);
    w.bytes(keyMatrix, sizeof keyMatrix);
    for (int32_t v : {j1v, j1h, j2v, j2h}) w.i32(v);
}

namespace {

// n bytes of the part into to, each holding no bits beyond mask.
void readBits(StateReader& r, uint8_t* to, size_t n, uint8_t mask, const char* what) {
    const uint8_t* from = r.bytes(n);
    if (!from) return;
    std::memcpy(to, from, n);
    for (size_t i = 0; i < n; ++i)
        if (to[i] & ~mask) r.damaged(what);
}

}  // namespace

void readKeyboardState(StateReader& r, KeyboardState& s) {
    constexpr uint8_t kHeld = kKeyPlain | kKeyE0;
    constexpr uint8_t kPad = kJoyUp | kJoyDown | kJoyLeft | kJoyRight | kJoyFire;
    readBits(r, s.keys, sizeof s.keys, kHeld, "the key-state table");
    readBits(r, s.down, sizeof s.down, kHeld, "the keys down since the last scan");
    readBits(r, s.up, sizeof s.up, kHeld, "the releases waiting for the scan");
    readBits(r, s.padSet, sizeof s.padSet, kPad, "the controller bits");
    readBits(r, s.padBits, sizeof s.padBits, kPad, "the controller bits");
    readBits(r, s.matrix, sizeof s.matrix, 0xFF, "");
    // Each remembered state holds only its axis's two direction bits.
    const int shifts[4] = {0, 2, 4, 6};
    int32_t* const fields[4] = {&s.j1v, &s.j1h, &s.j2v, &s.j2h};
    for (int k = 0; k < 4; ++k) {
        *fields[k] = r.i32();
        if (*fields[k] & ~(3 << shifts[k])) r.damaged("a joystick's remembered direction");
    }
}

void loadKeyboardState(const KeyboardState& s) {
    std::memcpy(hostKeys, s.keys, sizeof hostKeys);
    std::memcpy(downSinceRead, s.down, sizeof downSinceRead);
    std::memcpy(upWaiting, s.up, sizeof upWaiting);
    std::memcpy(padSet, s.padSet, sizeof padSet);
    std::memcpy(padBits, s.padBits, sizeof padBits);
    std::memcpy(keyMatrix, s.matrix, sizeof keyMatrix);
    j1v = s.j1v;
    j1h = s.j1h;
    j2v = s.j2v;
    j2h = s.j2h;
}
