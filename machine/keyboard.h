// SVI keyboard matrix, the two joysticks on host keys and the PSG port inputs.
//
// Emulates: the 11 x 8 keyboard matrix that the SVI reads through its
// parallel port (row select on port 0x96, row read on port 0x99), the two
// joysticks (directions on PSG port A = register 14, read through port
// 0x90; fire buttons on parallel port A = port 0x98) and the Caps Lock lamp
// driven by bit 5 of PSG port B (register 15).
//
// The host keyboard is seen by position as a table of PC set-1 scan codes
// (`hostKeys`), each with two held bits: bit 0 for the key sent without
// the E0 prefix, bit 1 for the key sent with it (grey arrows, Insert,
// Delete, Home, Page Up/Down, keypad Enter, keypad /, and right Alt, which
// is kept under code 0x79 rather than 0x38).
//
// Leaves out: the matrix is rebuilt once per frame, so the Z80 sees key
// changes at frame granularity; no key rollover or ghosting is modelled.
// Joystick types 3 and 4 exist only before option processing (they become
// 1 and 2 plus a `joyDis` flag).
//
// Smallest use: the host sets hostKeys (setHostKey from its event thread);
// the frame handler calls scanKeyboard() once per frame; the port map reads
// keyMatrix, PSGin(14) and joystickFire(1 / 2).
#pragma once

#include <atomic>
#include <cstdint>

extern uint8_t hostKeys[128];   // host key states by set-1 scan code: bit 0 plain, bit 1 E0

// Host key bits.
constexpr uint8_t kKeyPlain = 0x01;  // held, sent without the E0 prefix
constexpr uint8_t kKeyE0 = 0x02;     // held, sent with the E0 prefix

// A single-byte snapshot of one key's state, and its update.  The host may
// write the table from another thread; every access is one relaxed atomic
// byte, so a key may change between two reads but never tears.
inline uint8_t hostKey(int code) {
    return std::atomic_ref<uint8_t>(hostKeys[code & 0x7F]).load(std::memory_order_relaxed);
}
inline void setHostKey(int code, uint8_t state) {
    std::atomic_ref<uint8_t>(hostKeys[code & 0x7F]).store(state, std::memory_order_relaxed);
}

extern uint8_t keyMatrix[16];   // rows 0-10 from the scan, 11-15 never scanned; active low
extern uint32_t keyRowReads;    // reads of a keyboard row (port 0x99) since start; wraps

// Host key of each matrix position: entry 8r + j is row r, bit 7 - j.  Low
// 8 bits the scan code (0: no key), 0x100 set: the E0 bit is tested.
constexpr int kKeyE0Entry = 0x100;
extern const int32_t keyTransTbl[88];

// Joystick key sets: for type t (0-2) entries 5t + 0..4 are fire, up, down,
// left, right; joyKey holds the scan code and joyKeyM the held bit tested.
extern const int32_t joyKey[15];
extern const int32_t joyKeyM[15];
// The matrix positions (row * 16 + bit) of key set 0 and 1, released by the
// scan while joyDis[set] is on.
extern const int32_t joyKeyDis[10];

// Remembered direction states per joystick axis for opposite directions
// held together: the direction bits of that axis held alone at the last
// register-14 read where not both were held (0 at start-up, never reset).
extern int32_t j1v, j1h;        // joystick 1: vertical (0-3), horizontal (0, 4, 8, 12)
extern int32_t j2v, j2h;        // joystick 2: vertical (0, 0x10, 0x20, 0x30), horizontal (0-0xC0)

extern uint8_t capsLock;        // caps-lock bit last sent to the host lamps: 0 or 0x20

// A game controller on SVI joystick n (1 or 2): the bits it holds, ORed
// with the keys of the joystick's type from the next scanKeyboard() on.
constexpr uint8_t kJoyUp = 0x01, kJoyDown = 0x02, kJoyLeft = 0x04, kJoyRight = 0x08, kJoyFire = 0x10;
void joystick(int n, uint8_t bits);

void scanKeyboard();            // rows 0-10 of keyMatrix from hostKeys, once per frame
int PSGin(int reg);             // value read from PSG register reg through port 0x90
int joystickFire(int j);        // 1 while joystick j (1 or 2) has its fire key held
void updateCapsLock();          // host lamps from bit 5 of PSG register 15
