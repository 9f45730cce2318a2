// The interactive machine-code monitor.
//
// Entered by the run loop before an instruction when `trace` is set or PC
// equals `brkAddr`; shows the registers and the instruction at PC and reads
// one-letter commands from the text console.
#pragma once

#include <cstdint>

void debug();
uint8_t rdmem(int address);  // byte at address & 0xFFFF through the page table
