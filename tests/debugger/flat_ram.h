// 64 KB of plain RAM behind the page table, for tests that put bytes at
// Z80 addresses and read them back through the monitor.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "machine/memory.h"

inline uint8_t flatRam[4][kPageSize];

// Maps the four pages to flatRam, writable, all bytes 0.
inline void useFlatRam() {
    std::memset(flatRam, 0, sizeof flatRam);
    for (int page = 0; page < 4; ++page) {
        BankSelect[page] = flatRam[page];
        BankROM[page] = 0;
    }
}

// Stores bytes from address on, wrapping from 0xFFFF to 0x0000.
inline void poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) writeMem(address++, b);
}
