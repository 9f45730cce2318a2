// Minimal VDP state: the registers and video RAM with their reset.  The
// port protocol, the renderer and the sprites are completed in this folder.
#include "video/vdp.h"

#include <cstring>

#include "shell/settings.h"

uint8_t VDP[64];
uint8_t VRAM[16384];
uint16_t VRAMptr;
uint8_t VRAMflag;
uint8_t intflag, spr5th, spr5thno, sprcoll;

void resetVDP() {
    VRAMflag = 0;
    VRAMptr = 0;
    std::memset(VDP, 0, sizeof VDP);
    std::memset(VRAM, 0, sizeof VRAM);
    spr5thno = spr5th = sprcoll = 0;
}
void vdpWriteData(uint8_t) {}
void vdpWriteCtrl(uint8_t) {}
uint8_t vdpReadData() { return 0; }
uint8_t vdpReadStatus() { return 0; }
void vdpFrameEnd() {
    intflag = 1;
    intrq = VDP[1] & 0x20;
}
