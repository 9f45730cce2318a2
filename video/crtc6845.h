// Hitachi HD6845S CRT controller: the register file as the Z80 sees it.
//
// Emulates the address register and the eighteen registers R0-R17, each
// kept to the width the chip gives it, with the chip's read rules:
//
//   R0-R11   write only: a read gives 0x00, as the HD6845S drives zeros
//   R12-R15  start and cursor address: read back (R12, R14: bits 6-7 read 0)
//   R16-R17  light pen address: read only, 0x00 (no light pen is fitted)
//   18-31    no register: writes are dropped, a read gives 0x00
//
// The address register keeps the low 5 bits of what is written (0-31), as
// the chip's does.  The picture the registers describe (characters per row,
// rows, scan lines, start address, cursor) is read out by video/col80.h.
// Left out: the raster timing itself (R0, R2-R5, R7: totals, sync positions
// and widths are stored only), interlace and the skew bits of R8, the light
// pen strobe, the chip's reset pin (it stops the counters, which are not
// modelled).
//
// Ports: the SV-806 card decodes the chip at 0x50-0x57 (video/col80.h).
//
// Use: resetCRTC() once; crtcSelect() then crtcWrite() or crtcRead() for
// each access.
#pragma once

#include <cstdint>

constexpr int kCRTCRegisters = 18;   // R0-R17

extern uint8_t crtcReg[kCRTCRegisters];   // R0-R17, each masked to its width
extern uint8_t crtcAddr;                  // address register: selected register, 0-31

void resetCRTC();             // every register and the address register 0
void crtcSelect(uint8_t v);   // address register write (port 0x50)
void crtcWrite(uint8_t v);    // write to the selected register (port 0x51)
uint8_t crtcRead();           // read of the selected register (port 0x51)

// Fields of the registers, in the units the picture uses.
enum class CursorMode : uint8_t { Steady, Off, Blink16, Blink32 };   // R10 bits 6-5

inline int crtcColumns() { return crtcReg[1]; }                     // characters per row, 0-255
inline int crtcRows() { return crtcReg[6]; }                        // character rows, 0-127
inline int crtcScanLines() { return crtcReg[9] + 1; }               // scan lines per row, 1-32
inline uint16_t crtcStart() { return crtcReg[12] << 8 | crtcReg[13]; }    // 14-bit address
inline uint16_t crtcCursor() { return crtcReg[14] << 8 | crtcReg[15]; }   // 14-bit address
inline int crtcCursorFirst() { return crtcReg[10] & 0x1F; }          // first cursor line, 0-31
inline int crtcCursorLast() { return crtcReg[11]; }                  // last cursor line, 0-31
inline CursorMode crtcCursorMode() { return static_cast<CursorMode>(crtcReg[10] >> 5 & 3); }

// ---- In a full machine state (media/state.h), within the 80-column card's part:
// R0-R17 and the address register, 19 bytes; a register holding bits beyond
// its width, or an address above 31, is damage.
class StateWriter;
class StateReader;
struct CRTCState {
    uint8_t regs[kCRTCRegisters];
    uint8_t addr;
};
void saveCRTCState(StateWriter& w);
void readCRTCState(StateReader& r, CRTCState& s);
void loadCRTCState(const CRTCState& s);
