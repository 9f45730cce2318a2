// Z80 disassembler for the monitor.
//
// Turns the instruction at an address into one line of lower-case Zilog
// mnemonics ("ld a,3Fh", "jp nz,1234h", "ld (iX+05h),3Fh") from four tables
// of templates indexed by opcode byte.  Memory is read through rdmem, so
// what is shown is what the CPU would fetch through the page table, and
// nothing is changed.
//
// Leaves out: the instruction's length (the monitor never needs it), the
// targets of relative jumps (the displacement byte is shown as stored),
// signed displacements (shown as unsigned bytes) and a second prefix byte:
// DD CB d op and FD CB d op read as "prefic cbh".
//
// Template notation: '*' is the next instruction byte as two hex digits,
// '#' the next two bytes as a little-endian word in four hex digits (each
// template writes the 'h' after them), '%' the index register letter, X
// after DD and Y after FD.
//
// Smallest use:
//   char line[kDisasmLineSize];
//   disassemble(Z80_vars.rPC, line, sizeof line);
#pragma once

#include <cstddef>
#include <cstdint>

extern const char* const Mnemonics[256];     // unprefixed opcodes
extern const char* const MnemonicsCB[256];   // the byte after CB
extern const char* const MnemonicsED[256];   // the byte after ED
extern const char* const MnemonicsXX[256];   // the byte after DD or FD, IX and IY alike

// The byte at address & 0xFFFF through the page table, as the CPU reads it.
uint8_t rdmem(int address);

constexpr size_t kDisasmLineSize = 80;       // every line fits, its NUL included

// The instruction at pc as text into out (always NUL-terminated when size
// > 0; cut to size - 1 characters).  Operand bytes come from pc + 1
// onwards, wrapping from 0xFFFF to 0x0000.
void disassemble(uint16_t pc, char* out, size_t size);
