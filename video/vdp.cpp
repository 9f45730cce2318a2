// The VDP's ports: the address/control word, the register writes and the
// status byte.
#include "video/vdp.h"

#include <cstdio>
#include <cstring>

#include "base/state_io.h"
#include "video/render.h"

uint8_t VDP[64];
uint8_t VRAM[16384];
uint16_t VRAMptr;
uint8_t VRAMflag;
uint8_t intflag, spr5th, spr5thno, sprcoll;
bool vdpExact;
uint32_t (*vdpClock)() = [] { return uint32_t{0}; };
uint8_t intrq;
int16_t traceVDP;
int frames;

namespace {

constexpr uint16_t kWriteMode = 0x4000;      // VRAMptr bit 14
constexpr uint16_t kRegisterWrite = 0x8000;  // VRAMptr bit 15
constexpr uint8_t kIE = 0x20;                // register 1: frame interrupt enable

// The whole word counts on, so a carry out of the address reaches bit 14
// and one out of bit 14 reaches bit 15: a write address run off the end of
// video RAM becomes a read address at 0.
uint8_t& current() { return VRAM[VRAMptr & kVRAMMask]; }

}  // namespace

void resetVDP() {
    VRAMflag = 0;
    VRAMptr = 0;
    std::memset(VDP, 0, sizeof VDP);
    std::memset(VRAM, 0, sizeof VRAM);
    spr5thno = spr5th = sprcoll = 0;
    intflag = 0;
    intrq = 0;
    resetBeam();
}

// After a write address the word points at the byte the next write fills;
// a write in read mode moves on first.
void vdpWriteData(uint8_t v) {
    if (vdpExact && vdpClock() >= beamWriteDue) beamBeforeWrite();
    if (VRAMptr & kWriteMode) {
        current() = v;
        ++VRAMptr;
    } else {
        ++VRAMptr;
        current() = v;
    }
    VRAMflag = 0;
}

// After a read address the word points at the byte the next read returns;
// a read in write mode moves on first.
uint8_t vdpReadData() {
    uint8_t v;
    if (VRAMptr & kWriteMode) {
        ++VRAMptr;
        v = current();
    } else {
        v = current();
        ++VRAMptr;
    }
    VRAMflag = 0;
    return v;
}

// Each byte lands in its half of the word at once; a second byte with bit 7
// set then names a register and the first byte is its value.
void vdpWriteCtrl(uint8_t v) {
    VRAMflag ^= 1;
    if (VRAMflag) {
        VRAMptr = static_cast<uint16_t>((VRAMptr & 0xFF00) | v);
        return;
    }
    VRAMptr = static_cast<uint16_t>((VRAMptr & 0x00FF) | (v << 8));
    if (!(VRAMptr & kRegisterWrite)) return;
    int r = (VRAMptr >> 8) & 0x3F;
    uint8_t value = VRAMptr & 0xFF;
    if (vdpExact && vdpClock() >= beamWriteDue) beamBeforeWrite();
    if (traceVDP) std::printf("%7d  VDP[%d] = %2x\n", frames, r, value);
    VDP[r] = value;
    if (!(VDP[1] & kIE)) intrq = 0;
}

uint8_t vdpReadStatus() {
    if (vdpExact && vdpClock() >= beamStatusDue) beamBeforeStatus();
    uint8_t status = static_cast<uint8_t>(intflag * 0x80 + spr5th * 0x40 + sprcoll * 0x20 + (spr5thno & 0x1F));
    sprcoll = 0;
    intrq = 0;
    intflag = 0;
    return status;
}

void vdpFrameEnd() {
    intflag = 1;
    intrq = VDP[1] & kIE;
}

void saveVdpState(StateWriter& w) {
    w.bytes(VDP, sizeof VDP);
    w.bytes(VRAM, sizeof VRAM);
    w.u16(VRAMptr);
    for (uint8_t v : {VRAMflag, intflag, spr5th, spr5thno, sprcoll, intrq}) w.u8(v);
}

void readVdpState(StateReader& r, VdpState& s) {
    if (const uint8_t* regs = r.bytes(sizeof s.regs)) std::memcpy(s.regs, regs, sizeof s.regs);
    s.vram = r.bytes(sizeof VRAM);
    s.ptr = r.u16();
    // A machine image may leave any byte in the latch, the frame flag and
    // the line; the sprite flags come only from the renderer.
    s.flag = r.u8();
    s.frame = r.u8();
    s.fifth = r.flag("the fifth-sprite flag");
    s.fifthNumber = r.u8();
    s.collision = r.flag("the collision flag");
    s.interrupt = r.u8();
}

void loadVdpState(const VdpState& s) {
    std::memcpy(VDP, s.regs, sizeof VDP);
    std::memcpy(VRAM, s.vram, sizeof VRAM);
    VRAMptr = s.ptr;
    VRAMflag = s.flag;
    intflag = s.frame;
    spr5th = s.fifth;
    spr5thno = s.fifthNumber;
    sprcoll = s.collision;
    intrq = s.interrupt;
    resetBeam();
}
