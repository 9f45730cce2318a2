#include "media/parked_machine.h"

#include <cstring>

#include "machine/memory.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/vdp.h"
#include "z80/z80.h"

void parkedTextScreen() {
    resetSettings();
    setupBanks();
    resetSVI();
    AYWriteReg(15, 0xDF);  // BASIC ROM below, main RAM above
    setBank(0xDF);
    const uint8_t park[] = {0xF3, 0x18, 0xFE};  // di; jr $
    std::memcpy(Bank02, park, sizeof park);
    Z80_vars.rPC = 0x8000;
    Z80_vars.rSP = 0xF000;
    Z80_vars.rIFF = 0;
    std::memset(VRAM, 0, sizeof VRAM);
    std::memset(VRAM + 0x0800 + 8, 0xFC, 8);  // character 1: six pixels lit on every line
    VRAM[0] = 1;                              // name table at 0x0000: cell (0, 0)
    VDP[0] = 0x00;
    VDP[1] = 0x50;  // 16K, display on, text mode, no interrupt
    VDP[2] = 0x00;
    VDP[4] = 0x01;  // patterns at 0x0800
    VDP[7] = 0xF4;  // white on dark blue
}
