// The I/O port map: two decode tables, one for OUT 0x80-0x96 and one for
// IN 0x84-0x9A, and the SV-801 disk card at 0x30-0x3B when it is fitted;
// every port outside them, or in them but not decoded, takes the undecoded
// handler.
#include "machine/ports.h"

#include <cstdio>

#include "base/state_io.h"
#include "machine/fd1793.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/vdp.h"

uint8_t PSGreg;
uint8_t IOreg;
int16_t traceIO, tracePSG;
int16_t col80Card;
bool fdcCard;

namespace {

// ---- The SV-801 card -----------------------------------------------------
// The chip counts time in machine cycles of 1/16550 frame, from the cycles
// since it was last called: the core's counter starts again every frame
// (and counts T-states under -cpu 1), so the card counts the frames gone by
// and scales the core's count to the chip's cycles.
int64_t cardFrames;  // frames since the card's reset
int64_t cardSeen;    // the chip's cycles it has been given

int64_t cardNow() { return cardFrames * ifreq + int64_t{Z80_vars.cycles} * ifreq / frameBudget(); }

void cardCatchUp() {
    const int64_t now = cardNow();
    if (now > cardSeen) fdcAdvance(now - cardSeen);
    cardSeen = now;
}

bool onCard(uint8_t port) { return fdcCard && port >= 0x30 && port <= 0x3B; }

// 0x30-0x33 the chip's registers; 0x34-0x37 the drive latch (bits 0-1
// select drive 1 / 2, bits 2-3 their motors, 1 = on); 0x38-0x3B the
// density latch (bit 0: 1 single density) and the side line (bit 1).
void outCard(uint8_t port, uint8_t value) {
    cardCatchUp();
    if (port < 0x34) fdcWrite(port & 3, value);
    else if (port < 0x38) fdcSetDrives(value & 3, (value >> 2) & 3);
    else fdcSetDensity(value & 1, (value >> 1) & 1);
}

// 0x34-0x37: INTRQ on bit 7, DRQ on bit 6, the undriven bits read 1;
// 0x38-0x3B drive nothing onto the bus.
int inCard(uint8_t port) {
    cardCatchUp();
    if (port < 0x34) return fdcRead(port & 3);
    if (port < 0x38) return 0x3F | (fdcIntrq() << 7) | (fdcDrq() << 6);
    return 0xFF;
}

using OutPort = void (*)(uint8_t port, uint8_t value);
using InPort = int (*)(uint8_t port);

void outUndecoded(uint8_t port, uint8_t value) {
    if (traceIO) std::printf("%7d  out (%02X),%02X\n", frames, port, value);
}
void outVdpData(uint8_t, uint8_t value) { vdpWriteData(value); }
void outVdpCtrl(uint8_t, uint8_t value) { vdpWriteCtrl(value); }

void outPsgLatch(uint8_t, uint8_t value) {
    PSGreg = value;
    if (tracePSG) std::printf("%7d  PSGreg=%d\n", frames, value);
}

// Write, read back, trace, then port B's bank and lamp bits from what the
// chip holds.
void outPsgData(uint8_t, uint8_t value) {
    AYWriteReg(PSGreg, value);
    const int v = AYReadReg(PSGreg) & 0xFF;
    if (tracePSG) std::printf("%7d  PSG[%d]=%02x\n", frames, PSGreg, v);
    if (PSGreg == 15) {
        setBank(v);
        if ((v & 0x20) != capsLock) updateCapsLock();
    }
}

void outRowSelect(uint8_t, uint8_t value) { IOreg = value & 0x0F; }

int inUndecoded(uint8_t port) {
    if (traceIO) std::printf("%7d  in (%02X)\n", frames, port);
    return 0xFF;
}
int inVdpData(uint8_t) { return vdpReadData(); }
int inVdpStatus(uint8_t) { return vdpReadStatus(); }
int inPsgData(uint8_t) {
    const int v = PSGin(PSGreg);
    if (tracePSG) std::printf("in PSG[%d] (%02x)\n", PSGreg, v);
    return v;
}

// Parallel port A: bits 7 and 6 low (bit 6 is the tape input, folded in
// from the tape status), bit 5 joystick 2 fire, bit 4 joystick 1 fire
// (0 = pressed), bits 3-0 high.
int inJoyFire(uint8_t) {
    return 0x7F - (joystickFire(2) << 5) - (joystickFire(1) << 4) - ((getTapeStatus() & 1) << 6);
}

// A machine image may hold any byte as the row select; only 16 rows exist.
// The reads are counted: a program that reads the rows is waiting for keys.
int inKeyRow(uint8_t) {
    ++keyRowReads;
    return keyMatrix[IOreg & 0x0F];
}
int inRowSelect(uint8_t) { return IOreg; }

constexpr int kOutFirst = 0x80, kOutLast = 0x96;
constexpr int kInFirst = 0x84, kInLast = 0x9A;

// OUT ports 0x80-0x96.
//          +0            +1            +2            +3
constexpr OutPort outTable[kOutLast - kOutFirst + 1] = {
    /* 80 */ outVdpData,   outVdpCtrl,   outUndecoded, outUndecoded,
    /* 84 */ outUndecoded, outUndecoded, outUndecoded, outUndecoded,
    /* 88 */ outPsgLatch,  outUndecoded, outUndecoded, outUndecoded,
    /* 8C */ outPsgData,   outUndecoded, outUndecoded, outUndecoded,
    /* 90 */ outUndecoded, outUndecoded, outUndecoded, outUndecoded,
    /* 94 */ outUndecoded, outUndecoded, outRowSelect,
};

// IN ports 0x84-0x9A.
//          +0           +1           +2           +3
constexpr InPort inTable[kInLast - kInFirst + 1] = {
    /* 84 */ inVdpData,   inVdpStatus, inUndecoded, inUndecoded,
    /* 88 */ inUndecoded, inUndecoded, inUndecoded, inUndecoded,
    /* 8C */ inUndecoded, inUndecoded, inUndecoded, inUndecoded,
    /* 90 */ inPsgData,   inUndecoded, inUndecoded, inUndecoded,
    /* 94 */ inUndecoded, inUndecoded, inUndecoded, inUndecoded,
    /* 98 */ inJoyFire,   inKeyRow,    inRowSelect,
};

}  // namespace

namespace {
bool col80Port(uint8_t port) { return (port & 0xF0) == 0x50 && col80Card; }
}  // namespace

void resetDiskCard() {
    cardFrames = 0;
    cardSeen = cardNow();
    fdcSetDrives(0, 0);
    fdcSetDensity(false, 0);
    fdcSetReady(true);
    fdcReset();
}

void diskCardFrame() {
    if (!fdcCard) return;
    ++cardFrames;
    cardCatchUp();
}

void doOut(uint8_t port, uint8_t value) {
    if (onCard(port)) return outCard(port, value);
    if (col80Port(port)) {
        col80Out(port, value);
        setCol80Window(windowOpen());
        return;
    }
    const OutPort handler = (port >= kOutFirst && port <= kOutLast) ? outTable[port - kOutFirst] : outUndecoded;
    handler(port, value);
}

bool ppiExact;

// The design's rule: any IN but 0x9A leaves row 8 selected.  The 8255
// keeps port C as it was last written (-chips 1).
int doIn(uint8_t port) {
    if (onCard(port)) {
        if (!ppiExact) IOreg = 8;
        return inCard(port);
    }
    const InPort handler = col80Port(port)                          ? col80In
                           : (port >= kInFirst && port <= kInLast) ? inTable[port - kInFirst]
                                                                   : inUndecoded;
    const int value = handler(port);
    if (port != 0x9A && !ppiExact) IOreg = 8;
    return value;
}

void savePortsState(StateWriter& w) {
    w.u8(PSGreg);
    w.u8(IOreg);
    w.i64(cardFrames);
    w.i64(cardSeen);
}

// The card's clock runs for decades before its counts come near the
// limits of the sums made of them; and the chip is never more than a few
// frames behind the card, or its next catch-up would have to run through
// all the time between.
void readPortsState(StateReader& r, PortsState& s) {
    s.psgReg = r.u8();
    s.ioReg = r.u8();
    s.cardFrames = r.i64();
    s.cardSeen = r.i64();
    constexpr int64_t kLongest = int64_t{1} << 36;   // frames: 43 years
    constexpr int64_t kFew = 4 * int64_t{ifreq};      // the chip's cycles of four frames
    r.range(s.cardFrames, int64_t{0}, kLongest, "the disk card's frame count");
    r.range(s.cardSeen, int64_t{0}, kLongest * ifreq + kFew, "the disk card's clock");
    if (r.ok()) r.range(s.cardFrames * ifreq - s.cardSeen, -kFew, kFew, "the disk card's clock");
}

void loadPortsState(const PortsState& s) {
    PSGreg = s.psgReg;
    IOreg = s.ioReg;
    cardFrames = s.cardFrames;
    cardSeen = s.cardSeen;
}
