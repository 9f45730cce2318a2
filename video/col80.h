// The SV-806 80-column card: an HD6845S CRT controller (video/crtc6845.h),
// 2 KB of video RAM, a 4 KB character ROM (video/font80.h), and a monitor
// output of its own.
//
// Emulates the card as the Z80 sees it, and its picture:
//   out 0x50  CRTC address register     out 0x51  CRTC register write
//   in  0x51  CRTC register read        in  0x50  0xFF: the address
//             (R12-R17; R0-R11 read 0)            register cannot be read
//   out 0x58  bit 0 = 1: the video RAM is seen at 0xF000-0xF7FF for reads
//             and writes in place of what is mapped there; 0 hides it
// The CRTC answers at 0x50-0x57, register select on the even ports and data
// on the odd ones (the card's RS pin taken from A0); the latch answers at
// 0x58-0x5F and reads 0xFF, as it drives nothing onto the data bus.
//
// The video RAM holds one character code per cell.  The CRTC's 14-bit
// memory address reaches it through its low 11 bits, so addresses wrap at
// 2 KB.  The picture is drawn from the registers at the time it is drawn:
// R1 cells per row, R6 rows of R9 + 1 scan lines, the first cell at the
// start address (R12/R13).  Cells are 8 pixels wide (the card's dot clock
// is not known; 8 gives the 640 pixels of 80 columns).  With R1 or R6 at 0
// the chip shows nothing: a dark picture of 640 x 192.  Pictures larger
// than the maximum are cut at its right and bottom edges.
//
// The cursor sits at the cursor address (R14/R15, compared with all 14
// address bits) on scan lines R10 bits 4-0 to R11 of its cell, none when
// the first is after the last.  How the card mixes the cursor into the
// character is not known: svi inverts those lines.  R10 bits 6-5 give its
// mode: steady, off, or blinking with 1/16 or 1/32 of the field rate, on
// for the first half of each period counted from reset; col80FieldEnd()
// counts the fields, 50 a second.
//
// Left out: the video timing (the totals, the sync positions and the dot
// clock are not modelled, and the picture is drawn whole), contention
// between the CPU and the display for the video RAM.
//
// Use: resetCol80() at every machine reset; col80Out / col80In for the
// ports 0x50-0x5F; col80ReadRAM / col80WriteRAM for a memory access at
// 0xF000-0xF7FF while windowOpen(); col80FieldEnd() once per frame;
// renderCol80() to draw col80Screen, snapCol80() for a screenshot.
#pragma once

#include <cstdint>

#include "video/crtc6845.h"

constexpr int kCol80RAMSize = 2048;             // four 2114 chips
constexpr uint16_t kCol80Window = 0xF000;       // first address of the video RAM window
constexpr int kCol80MaxWidth = 1024;            // widest picture: 128 cells of 8 pixels
constexpr int kCol80MaxHeight = 512;            // tallest picture, in scan lines
constexpr int kCol80BlankWidth = 640;           // the picture while nothing is displayed
constexpr int kCol80BlankHeight = 192;
constexpr uint8_t kCol80Dark = 1;               // colour indices in col80Screen (black, white):
constexpr uint8_t kCol80Lit = 15;               // the VDP colours, as the screenshots store them

extern uint8_t col80RAM[kCol80RAMSize];   // video RAM: one character code per cell
extern uint8_t col80Latch;                // port 0x58 bit 0: 1 while the RAM is seen at 0xF000
extern uint32_t col80Fields;              // fields since reset, for the cursor blink (wraps)

extern uint8_t col80Screen[kCol80MaxWidth * kCol80MaxHeight];   // rows of col80Width indices
extern int col80Width;    // picture width in pixels, 8-1024
extern int col80Height;   // picture height in scan lines, 1-512

void resetCol80();                         // CRTC, latch closed, RAM 0 (spaces), fields 0
void col80Out(uint8_t port, uint8_t v);    // ports 0x50-0x5F: bits 3 and 0 decoded
int col80In(uint8_t port);                 // ports 0x50-0x5F; low byte is the value read

inline bool windowOpen() { return col80Latch != 0; }
// True for the addresses the window covers, 0xF000-0xF7FF.
inline bool inCol80Window(uint16_t addr) { return (addr & 0xF800) == kCol80Window; }
inline uint8_t col80ReadRAM(uint16_t addr) { return col80RAM[addr & (kCol80RAMSize - 1)]; }
inline void col80WriteRAM(uint16_t addr, uint8_t v) { col80RAM[addr & (kCol80RAMSize - 1)] = v; }

void col80FieldEnd();   // one field (frame) has been shown: advances the blink

void renderCol80();     // draws the picture into col80Screen and sets its size
// Draws the picture and writes it as an 8-bit bitmap (video/screenshot.h);
// 1 on success, 0 when the file could not be written.
int snapCol80(const char* name);

// ---- The card in a full machine state (media/state.h) -------------------------
// Its part: the video RAM (2 KB), the window latch, the field count (32
// bits) and the CRTC (video/crtc6845.h), 2,072 bytes, whether the card is
// plugged in or not (unplugged it keeps its reset state).  The window's
// place in the page table follows from the latch.
struct Col80State {
    const uint8_t* ram;   // where the video RAM lies in the state
    uint8_t latch;
    uint32_t fields;
    CRTCState crtc;
};
void saveCol80State(StateWriter& w);
void readCol80State(StateReader& r, Col80State& s);
// The card's RAM and registers; the caller opens the window (machine/memory.h)
// once the banks beneath it are in.
void loadCol80State(const Col80State& s);
