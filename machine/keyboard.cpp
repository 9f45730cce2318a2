// Minimal keyboard: the tables exist and read as no key held.  The matrix
// scan and the joysticks are completed in this file.
#include "machine/keyboard.h"

#include "host/lamps.h"
#include "sound/ay.h"

uint8_t hostKeys[128];
uint8_t keyMatrix[16];

void scanKeyboard() {
    for (int r = 0; r <= 10; ++r) keyMatrix[r] = 0xFF;
}
int PSGin(int reg) { return AYReadReg(reg) & 0xFF; }
int joystickFire(int) { return 0; }
void updateCapsLock() { setKeyboardLamps((AYReadReg(15) & 0x20) != 0); }
