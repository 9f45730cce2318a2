// SVI-318/328 memory map and bank switching.
//
// The Z80 sees 64 KB as two 32 KB halves.  The lower half (0x0000-0x7FFF)
// shows one of the lower banks 01 (BASIC ROM), 11 (cartridge), 21, 31
// (RAM); the upper half (0x8000-0xFFFF) one of 02 (main RAM), 12
// (cartridge), 22, 32 (RAM).  PSG register 15 (port B of the sound chip)
// selects them, active low.  The CPU reaches memory only through the page
// table: four 16 KB pages, each a pointer into a bank plus a read-only flag.
// Absent memory is `EmptyBank`: it reads 0xFF and ignores writes.
//
// Leaves out: bank 12 is never selected by register 15 (no known hardware
// selects it), exactly as on the machine the emulator models.
//
// Smallest use: setupBanks() once from the settings, then setBank(0xDF);
// the CPU calls readMem / writeMem.
#pragma once

#include <cstdint>

#include "z80/bus.h"   // the page table (BankSelect, BankROM) and readMem / writeMem

constexpr int kBankSize = 0x8000;  // 32 KB per bank
constexpr int kPageSize = 0x4000;  // 16 KB per page of the Z80 address space

// The lower banks back to back in the order 01, 11, 21, 31, and the upper
// banks in the order 02, 12, 22, 32: bank n of a half starts n * 32 KB in.
extern uint8_t lowerBanks[4][kBankSize];
extern uint8_t upperBanks[4][kBankSize];
inline uint8_t* const Bank01 = lowerBanks[0];  // BASIC ROM (read-only)
inline uint8_t* const Bank11 = lowerBanks[1];  // cartridge, first 32 KB (read-only)
inline uint8_t* const Bank21 = lowerBanks[2];  // RAM
inline uint8_t* const Bank31 = lowerBanks[3];  // RAM
inline uint8_t* const Bank02 = upperBanks[0];  // main RAM; first 16 KB only with bank02flag
inline uint8_t* const Bank12 = upperBanks[1];  // cartridge, second 32 KB (read-only)
inline uint8_t* const Bank22 = upperBanks[2];  // RAM
inline uint8_t* const Bank32 = upperBanks[3];  // RAM

extern uint8_t EmptyBank[kPageSize];  // 0xFF everywhere, behind every absent page
extern const int32_t bankT[8];        // read-only flag per bank: 01 11 21 31 02 12 22 32
extern int32_t bankE[8];              // non-zero where the bank is present (same order)
extern int32_t bank02flag;            // non-zero: the first 16 KB of bank 02 exist
extern int32_t bank1, bank2;          // n (0-3) of the lower / upper bank selected last
extern int32_t totalRAM;              // installed RAM in KB (16-160), for the menu

// The memory options (-model, -ram16, -ram64), read by setupBanks().
extern int16_t model;         // 318 or 328
extern int16_t ram16;         // non-zero: bank 02 is a full 32 KB bank on the SVI-318
extern int16_t ram64[7];      // extra RAM banks (2, 21, 22, 31, 32), ended by 0

// Bank presence, bank02flag and totalRAM from model, ram16 and ram64
// (steps 4-7 of the start-up): done once before the machine starts.
void setupBanks();

// Rebuilds the page table from a register-15 value (low 5 bits used); an
// open 80-column window stays open over the new page 3.
void setBank(int value);

// The 80-column card's window (video/col80.h): while open, page 3 is
// `windowPage`, a copy of the block it showed with the card's video RAM at
// 0xF000-0xF7FF, so the CPU's accesses keep their one table lookup.  The
// copy's bytes go back to their owners (the card's RAM, and the block
// beneath where it is writable) when the window closes, when the banks
// change and at syncCol80Window(); below a read-only page (absent memory)
// writes outside the window read back until then.
extern uint8_t windowPage[kPageSize];
void setCol80Window(bool open);   // opens or closes it; nothing when already so
void syncCol80Window();           // the owners up to date; the window stays as it is

// ---- RAM in a full machine state (media/state.h) -----------------------------
// The RAM banks present, bit by bit: bit 0 the whole of bank 02 (its first
// 16 KB too: bank02flag), bits 1-4 banks 21, 31, 22 and 32.  The upper
// half of bank 02 is always there.  A state fits only this layout.
uint8_t ramLayout();
// Its part holds bank 02 and then each other RAM bank present in the order
// 21, 31, 22, 32, 32 KB each.  The page table is no part of it: it follows
// from PSG register 15 and the 80-column window, as in the running machine.
class StateWriter;
class StateReader;
struct MemoryState {
    const uint8_t* bank[5];   // 02 21 31 22 32: where its bytes lie in the state; nullptr: absent
};
void saveMemoryState(StateWriter& w);
void readMemoryState(StateReader& r, MemoryState& s);
// The banks' bytes, with the 80-column window closed; the caller rebuilds
// the page table (setBank) once every part is in.
void loadMemoryState(const MemoryState& s);
