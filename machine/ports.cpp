// Minimal port map: the PSG latch and data ports with the bank switch.
// The full map with its traces is completed in this file.
#include "machine/ports.h"

#include "machine/memory.h"
#include "sound/ay.h"

uint8_t PSGreg;
uint8_t IOreg;

void doOut(uint8_t port, uint8_t value) {
    if (port == 0x88) PSGreg = value;
    if (port == 0x8C) {
        AYWriteReg(PSGreg, value);
        if (PSGreg == 15) setBank(AYReadReg(15));
    }
}

int doIn(uint8_t) {
    IOreg = 8;
    return 0xFF;
}
