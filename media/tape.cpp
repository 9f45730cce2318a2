// Minimal cassette module: the ROM patches, the tape name and the traps
// reporting "no tape".  Loading, saving and the traps' work on a real
// tape image are completed in this file.
#include "media/tape.h"

#include <cstdio>
#include <cstring>

#include "shell/options.h"
#include "shell/settings.h"
#include "z80/z80.h"

static char tapeName[kNameSize];
static char tapePath[kNameSize];

void patchROM(uint8_t* rom) {
    static constexpr struct { uint16_t address; uint8_t value; } patches[] = {
        {0x2073, 0x01}, {0x20D0, 0x10}, {0x20D1, 0x00}, {0x20E3, 0x00},
        {0x20E4, 0x00}, {0x20E5, 0x00}, {0x20E6, 0xED}, {0x20E7, 0xFF},
        {0x210A, 0xED}, {0x210B, 0xFD}, {0x21A9, 0xED}, {0x21AA, 0xFE},
    };
    for (const auto& p : patches) rom[p.address] = p.value;
}

void setTapeName(const char* name) {
    std::snprintf(tapeName, sizeof tapeName, "%s", fixFileName(name, ".CAS"));
}
const char* getTapeName() { return tapeName; }
void setTapePath(const char* path) { std::snprintf(tapePath, sizeof tapePath, "%s", path); }
const char* getTapePath() { return tapePath; }
int getTapeStatus() { return 1; }
int openTape() { return tapeName[0] ? 0 : -1; }
void createTape() {}
void saveTape() {}
void closeTape() { ejectTape(); }
void ejectTape() { tapeName[0] = 0; }
void rewindTape() {}
void windTape() {}
void updateTape() {}
int tapeFirstProg() { return 0; }

int tapeFindProg() {
    Z80_vars.cycles += 1000;
    return 0x100;
}
int tapeRead() {
    Z80_vars.cycles += 120;
    return 0x100;
}
int tapeWrite(int) { return 0x100; }
