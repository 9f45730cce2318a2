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
// One input door: key presses come in through keyDown / keyUp only, and a
// game controller through joystick(); nothing else writes the key-state
// table.  A key pressed and released before the frame has read the keys
// (a quick tap, or a key sent by a tool) is still seen held by one frame:
// its release waits for hostKeysRead().
//
// Leaves out: the matrix is rebuilt once per frame, so the Z80 sees key
// changes at frame granularity; no key rollover or ghosting is modelled.
// The joystick directions are worked out when register 14 is read, from
// the key table and the controller bits, both of which change only between
// frames, so they too change at frame granularity.  Joystick types 3 and 4
// exist only before option processing (they become 1 and 2 plus a
// `joyDis` flag).
//
// Smallest use: keyDown / keyUp as keys go down and up, joystick(n, bits)
// for a controller; once per frame scanKeyboard() and then hostKeysRead();
// the port map reads keyMatrix, PSGin(14) and joystickFire(1 / 2).
#pragma once

#include <cstdint>

extern uint8_t hostKeys[128];   // host key states by set-1 scan code: bit 0 plain, bit 1 E0

// Host key bits.
constexpr uint8_t kKeyPlain = 0x01;  // held, sent without the E0 prefix
constexpr uint8_t kKeyE0 = 0x02;     // held, sent with the E0 prefix

// A host key as the door takes it: the set-1 scan code, plus kKeyE0Entry
// (0x100) for a key sent with the E0 prefix.
void keyDown(int key);
void keyUp(int key);            // a key down since the last hostKeysRead stays held until then
void releaseAllKeys();          // every key up at once, nothing waiting
void hostKeysRead();            // the frame has read the keys: waiting releases happen now

// The state of one key, both held bits.
inline uint8_t hostKey(int code) { return hostKeys[code & 0x7F]; }

// A game controller on SVI joystick n (1 or 2): the bits it holds, ORed
// with the keys of the joystick's type from the next scanKeyboard() on.
constexpr uint8_t kJoyUp = 0x01, kJoyDown = 0x02, kJoyLeft = 0x04, kJoyRight = 0x08, kJoyFire = 0x10;
void joystick(int n, uint8_t bits);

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
// register-14 read where not both were held (0 after a reset).
extern int32_t j1v, j1h;        // joystick 1: vertical (0-3), horizontal (0, 4, 8, 12)
extern int32_t j2v, j2h;        // joystick 2: vertical (0, 0x10, 0x20, 0x30), horizontal (0-0xC0)

// The joystick options (-joy1, -joy2).
extern int16_t joy1, joy2;    // joystick types 0-2 (0-4 before option processing)
extern int16_t joyDis[2];     // key set 0 / 1 withheld from the SVI keyboard

extern uint8_t capsLock;        // caps-lock bit last sent to the lamp: 0 or 0x20

// Everything above back to its power-on state: no key held or waiting, no
// controller bits, the matrix and the remembered directions 0, the caps
// bit from PSG register 15.
void resetKeyboard();

void scanKeyboard();            // rows 0-10 of keyMatrix from hostKeys, once per frame
int PSGin(int reg);             // value read from PSG register reg through port 0x90
int joystickFire(int j);        // 1 while joystick j (1 or 2) has its fire key held
void updateCapsLock();          // capsLock and the lamp from bit 5 of PSG register 15
// Who shows the Caps Lock lamp: called with the new state by updateCapsLock
// (the shell names the host's lamp, host/lamps.h); nullptr: nobody.
void setCapsLampOutput(void (*show)(bool lit));

// ---- The keyboard in a full machine state (media/state.h) ---------------------
// Its part is what the door holds and what the scan and the register-14
// reads made of it: the key-state table, the keys down since the frame
// last read them and the releases waiting for that read (128 bytes each),
// the controller bits as set and as taken over by the last scan (2 + 2),
// keyMatrix (16) and the remembered directions j1v, j1h, j2v, j2h (32 bits
// each): 420 bytes.  The Caps Lock lamp follows PSG register 15.
class StateWriter;
class StateReader;
struct KeyboardState {
    uint8_t keys[128], down[128], up[128];
    uint8_t padSet[2], padBits[2];
    uint8_t matrix[16];
    int32_t j1v, j1h, j2v, j2h;
};
void saveKeyboardState(StateWriter& w);
void readKeyboardState(StateReader& r, KeyboardState& s);
void loadKeyboardState(const KeyboardState& s);
