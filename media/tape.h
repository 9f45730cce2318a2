// Cassette images (.CAS) and the tape traps of the patched BASIC ROM.
//
// The recorder is emulated byte by byte: the ROM's cassette routines are
// patched to run the private opcodes ED FD (find a sync mark), ED FE (read a
// byte) and ED FF (write a byte), which the CPU core hands to the functions
// below.  A .CAS file is the plain sequence of tape bytes.
#pragma once

#include <cstdint>

void patchROM(uint8_t* rom);     // the twelve tape-trap patch bytes into the BASIC ROM

void setTapeName(const char* name);
const char* getTapeName();
void setTapePath(const char* path);
const char* getTapePath();
int getTapeStatus();             // always 1
int openTape();                  // -1 no name, 0 cannot open, 1 loaded
void createTape();
void saveTape();
void closeTape();
void ejectTape();
void rewindTape();
void windTape();
void updateTape();               // once per frame: the automatic-save countdown
int tapeFirstProg();             // 1 BASIC, 2 binary, 0 none

// The trap operations; they add their cost to Z80_vars.cycles.
int tapeFindProg();              // 0 sync mark found, 0x100 not
int tapeRead();                  // next byte, or 0x100 on failure
int tapeWrite(int byte);         // 0 written, 0x100 no tape
