// The HD6845S register file: widths, and which registers read back.
#include "video/crtc6845.h"

#include <cstring>

#include "base/state_io.h"

uint8_t crtcReg[kCRTCRegisters];
uint8_t crtcAddr;

namespace {

// The bits each register holds; bits outside the mask are dropped on a write.
// R8 keeps the interlace mode (bits 1-0) and the two skew fields (bits 7-4).
constexpr uint8_t kWidth[kCRTCRegisters] = {
    //   R0    R1    R2    R3    R4    R5    R6    R7    R8    R9   R10   R11   R12   R13   R14   R15
    0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0x7F, 0x7F, 0xF3, 0x1F, 0x7F, 0x1F, 0x3F, 0xFF, 0x3F, 0xFF,
    //  R16   R17
    0x3F, 0xFF,
};

constexpr int kFirstReadable = 12;   // R12-R17 read back; R0-R11 read 0
constexpr int kFirstReadOnly = 16;   // R16-R17, the light pen, ignore writes

}  // namespace

void resetCRTC() {
    std::memset(crtcReg, 0, sizeof crtcReg);
    crtcAddr = 0;
}

void crtcSelect(uint8_t v) { crtcAddr = v & 0x1F; }

void crtcWrite(uint8_t v) {
    if (crtcAddr < kFirstReadOnly) crtcReg[crtcAddr] = v & kWidth[crtcAddr];
}

uint8_t crtcRead() {
    return crtcAddr >= kFirstReadable && crtcAddr < kCRTCRegisters ? crtcReg[crtcAddr] : 0x00;
}

void saveCRTCState(StateWriter& w) {
    w.bytes(crtcReg, sizeof crtcReg);
    w.u8(crtcAddr);
}

void readCRTCState(StateReader& r, CRTCState& s) {
    for (int n = 0; n < kCRTCRegisters; ++n) {
        s.regs[n] = r.u8();
        if (s.regs[n] & ~kWidth[n] || (n >= kFirstReadOnly && s.regs[n])) r.damaged("a CRTC register");
    }
    s.addr = r.u8();
    r.atMost(s.addr, uint8_t{0x1F}, "the CRTC's address register");
}

void loadCRTCState(const CRTCState& s) {
    std::memcpy(crtcReg, s.regs, sizeof crtcReg);
    crtcAddr = s.addr;
}
