// TMS9918-type video display processor: registers, video RAM, status.
//
// Emulates the chip as the Z80 sees it: the 64-byte register file
// (registers 0-7 drive the display, 8-63 are stored and read back by the
// monitor only), 16 KB of video RAM behind one 16-bit address/control word,
// the control-byte latch, and the status byte with the frame interrupt.
// Left out: the chip's access timing (every access succeeds at once) and
// the read-ahead buffer (setting an address reads nothing ahead).
//
// Ports (through machine/ports.cpp): 0x80 data write, 0x81 control write,
// 0x84 data read, 0x85 status read.  The chip drives the CPU's interrupt
// request line `intrq`, which the CPU reads between instructions.
//
// Use: resetVDP() once; the port handlers per access; updateVideo()
// (video/render.h) and then vdpFrameEnd() once per emulated frame.  With
// vdpExact a register write, a video RAM write and a status read first
// bring the picture up to the beam (video/render.h).
#pragma once

#include <cstdint>

#include "z80/bus.h"

extern uint8_t VDP[64];        // register file; 0-7 drive the display, 8-63 stored only
extern uint8_t VRAM[16384];    // video RAM, 14-bit addresses
extern uint16_t VRAMptr;       // bits 0-13 address, bit 14 write mode, bit 15 register write
extern uint8_t VRAMflag;       // control-byte latch: 0 first byte next, 1 second byte next
extern uint8_t intflag;        // frame flag (status bit 7), 0 or 1
extern bool vdpExact;          // -chips 1: drawn line by line as the beam reaches each line
// With vdpExact: the beam's time, T-states since the frame began (the
// processor's chipTime(), set by the machine's reset; 0 until then).
extern uint32_t (*vdpClock)();
extern uint8_t spr5th;         // fifth-sprite flag (status bit 6), 0 or 1
extern uint8_t spr5thno;       // sprite that last hit the per-line limit (status bits 4-0)
extern uint8_t sprcoll;        // sprite collision flag (status bit 5), 0 or 1

// intrq (z80/bus.h), the interrupt request line, is 0x20 when raised.
extern int16_t traceVDP;       // non-zero: trace VDP register writes
extern int frames;             // frames emulated since start; every trace line leads with it

constexpr uint16_t kVRAMMask = 0x3FFF;    // video RAM addresses are 14 bits

void resetVDP();                  // reset values: everything 0, intrq too
void vdpWriteData(uint8_t v);     // port 0x80
void vdpWriteCtrl(uint8_t v);     // port 0x81; the second byte with bit 7 set writes a register
uint8_t vdpReadData();            // port 0x84
uint8_t vdpReadStatus();          // port 0x85; clears intflag, sprcoll and intrq
void vdpFrameEnd();               // intflag = 1, intrq = VDP[1] & 0x20

// ---- The VDP in a full machine state (media/state.h) --------------------------
// Its part: the 64 registers, the 16 KB of video RAM, VRAMptr (16 bits),
// VRAMflag, intflag, spr5th, spr5thno, sprcoll and intrq, 16,456 bytes.
// The chip as emulated has no read-ahead buffer (see above), so there is
// none to store; the picture is drawn again from this at the next frame.
class StateWriter;
class StateReader;
struct VdpState {
    uint8_t regs[64];
    const uint8_t* vram;   // where the video RAM lies in the state
    uint16_t ptr;
    uint8_t flag, frame, fifth, fifthNumber, collision, interrupt;
};
void saveVdpState(StateWriter& w);
void readVdpState(StateReader& r, VdpState& s);
void loadVdpState(const VdpState& s);
