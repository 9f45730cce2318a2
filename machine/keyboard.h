// SVI keyboard matrix, the two joysticks on host keys and the PSG port inputs.
#pragma once

#include <cstdint>

// The host key-state table, one entry per PC scan code (set 1): bit 0 while
// the key is held and was sent without the E0 prefix, bit 1 while it is
// held and was sent with it.  The host fills it; the keyboard scan, the
// joysticks and the hot keys read it.
extern uint8_t hostKeys[128];

extern uint8_t keyMatrix[16];   // rows 0-10 used, active low

void scanKeyboard();            // rows 0-10 of keyMatrix from hostKeys, once per frame
int PSGin(int reg);             // value read from PSG register reg through port 0x90
int joystickFire(int j);        // 1 while joystick j (1 or 2) has its fire key held
void updateCapsLock();          // host lamps from bit 5 of PSG register 15
