// The interactive machine-code monitor.
//
// Entered from the run loop before an instruction when `trace` is set or PC
// equals `brkAddr`, with the text console shown (the shell switches to it).
// It prints the registers, the banks, the cycles left in the frame and the
// instruction at PC, and reads one-letter commands until one of them lets
// the machine run:
//
//   ESC, q   end the emulation          g[addr]  run (to addr)
//   p        step over a CALL nn        d[addr]  dump 128 bytes of memory
//   h[vNxx]  VDP/PSG registers (set)    s        the 40-column text screen
//   v        video RAM to "vram.bin"    c        the 80-column card
//   ?        the list of commands       other    one instruction (trace = 2)
//
// A letter in upper case is the same command (D100 dumps).  The text
// screen is shown on a clear console and waits for a key, so that its 24
// rows and the prompt after them fit the 25 rows.
//
// Every command first clears the breakpoint.  It changes no register: the
// run loop carries on from Z80_vars.  Leaves out: editing registers or
// memory (only the VDP registers can be set).
//
// Smallest use: set `trace` = 1; the run loop calls debug() before the
// next instruction.  debug() returns whether the emulation display comes
// back: false only for one more step, which keeps the console.
#pragma once

#include <cstdint>

#include "debugger/disasm.h"   // rdmem, disassemble

constexpr int dumpsize = 128;   // bytes shown by one memory dump
extern uint16_t lastdump;       // where a dump without an address starts, 0-0xFFFF

bool debug();                        // the monitor dialogue; false: single-stepping
// Whether the next debug() opens the monitor from the running machine (a
// fresh screen) rather than after a single step, whose lines stay.
bool monitorOpensAnew();
void monitorScreenGone();   // the picture is shown again: the monitor's lines are gone
void remspc(char* text);             // removes every space (0x20) in place
int htoi(const char* text);          // hex value (wraps at 32 bits); -1: empty or not hex
void memdump(int address);           // dumpsize bytes from address; sets lastdump
void hardwareinfo(const char* arg);  // VDP and PSG registers; "vDxx" sets VDP register D
void textscreen0();                  // the text screen at the start of video RAM
void col80info();                    // the 80-column card's CRTC registers and window
void vramdump();                     // video RAM into "vram.bin"
