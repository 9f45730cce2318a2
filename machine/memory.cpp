/*
 * Maps the Z80's four 16 KB pages onto banks through BankSelect and BankROM. setupBanks() decides
 * which banks exist, and setBank() then points the pages at them or at EmptyBank. An open
 * 80-column window replaces page 3 with a merged copy, whose bytes go back to their owners on a
 * sync, a close or a bank change. The state functions carry the RAM banks only.
 */
#include "machine/memory.h"

#include <cstring>

#include "base/state_io.h"
#include "video/col80.h"

alignas(64) uint8_t lowerBanks[4][kBankSize];
alignas(64) uint8_t upperBanks[4][kBankSize];
alignas(64) uint8_t EmptyBank[kPageSize];
uint8_t* BankSelect[4] = {EmptyBank, EmptyBank, EmptyBank, EmptyBank};
uint8_t BankROM[4] = {1, 1, 1, 1};
//                          01 11 21 31 02 12 22 32
const int32_t bankT[8] = {1, 1, 0, 0, 0, 1, 0, 0};
int32_t bankE[8];
int32_t bank02flag;
int32_t bank1, bank2;
int32_t totalRAM;
int16_t model = 328;
int16_t ram16;
int16_t ram64[7];
alignas(64) uint8_t windowPage[kPageSize];

namespace {
uint8_t* windowUnder;     // the block page 3 shows beneath the open window; nullptr: closed
uint8_t windowUnderROM;   // its read-only flag
}  // namespace

void setupBanks() {
    for (int32_t& e : bankE) e = 0;
    bankE[4] = 1;                       // 02
    bankE[0] = 1;                       // 01
    if (model == 328) bankE[2] = 1;     // 21
    bank02flag = (model == 328 || ram16) ? 1 : 0;
    for (int i = 0; i < 6; ++i) {
        switch (ram64[i]) {
            case 2: bank02flag = 1; bankE[4] = 1; break;
            case 21: bankE[2] = 1; break;
            case 31: bankE[3] = 1; break;
            case 22: bankE[6] = 1; break;
            case 32: bankE[7] = 1; break;
            default: break;
        }
    }
    // Each bankE flag is 0 or 1, so a bank listed twice counts once. A 328 without extras gives 16
    // + 16 + 32 = 64.
    totalRAM = 16 + 16 * bank02flag + 32 * (bankE[2] + bankE[3] + bankE[6] + bankE[7]);
}

// Register 15 bits are active low; the first test that matches wins.
//   lower: bit 0 clear -> 11, else bit 1 clear -> 21, else bit 3 clear -> 31, else 01
//   upper: bit 2 clear -> 22, else bit 4 clear -> 32, else 02
void setBank(int value) {
    const bool windowWasOpen = windowUnder != nullptr;
    // Closed before the pages change, so that the copy goes back to the block it came from; line
    // by line below, page 3 is then chosen afresh.
    setCol80Window(false);
    // For example, 0xD5 has bits 1 and 3 clear: bit 1 is tested first, so n = 2 (bank 21), and m =
    // 0 (bank 02).
    int n = !(value & 0x01) ? 1 : !(value & 0x02) ? 2 : !(value & 0x08) ? 3 : 0;
    int m = !(value & 0x04) ? 2 : !(value & 0x10) ? 3 : 0;

    if (bankE[n]) {
        BankSelect[0] = lowerBanks[n];
        BankSelect[1] = lowerBanks[n] + kPageSize;
        BankROM[0] = BankROM[1] = static_cast<uint8_t>(bankT[n]);
    } else {
        BankSelect[0] = BankSelect[1] = EmptyBank;
        BankROM[0] = BankROM[1] = 1;
    }
    if (bankE[4 + m]) {
        BankSelect[2] = upperBanks[m];
        BankSelect[3] = upperBanks[m] + kPageSize;
        BankROM[2] = BankROM[3] = static_cast<uint8_t>(bankT[4 + m]);
        if (m == 0 && !bank02flag) {
            BankSelect[2] = EmptyBank;
            BankROM[2] = 1;
        }
    } else {
        BankSelect[2] = BankSelect[3] = EmptyBank;
        BankROM[2] = BankROM[3] = 1;
    }
    bank1 = n;
    bank2 = m;
    setCol80Window(windowWasOpen);
}

namespace {
constexpr int kWindowStart = kCol80Window - 3 * kPageSize;   // 0x3000 into page 3
constexpr int kWindowEnd = kWindowStart + kCol80RAMSize;
}  // namespace

void syncCol80Window() {
    if (!windowUnder) return;
    std::memcpy(col80RAM, windowPage + kWindowStart, kCol80RAMSize);
    // A writable block takes the copy's bytes; a read-only one overwrites the copy instead,
    // dropping what was written there.
    uint8_t* to = windowUnderROM ? windowPage : windowUnder;
    const uint8_t* from = windowUnderROM ? windowUnder : windowPage;
    std::memcpy(to, from, kWindowStart);
    std::memcpy(to + kWindowEnd, from + kWindowEnd, kPageSize - kWindowEnd);
}

void setCol80Window(bool open) {
    // Opening twice would record windowPage as the block beneath itself.
    if (open == (windowUnder != nullptr)) return;
    if (open) {
        windowUnder = BankSelect[3];
        windowUnderROM = BankROM[3];
        std::memcpy(windowPage, windowUnder, kPageSize);
        std::memcpy(windowPage + kWindowStart, col80RAM, kCol80RAMSize);
        BankSelect[3] = windowPage;
        BankROM[3] = 0;
    } else {
        syncCol80Window();
        BankSelect[3] = windowUnder;
        BankROM[3] = windowUnderROM;
        // Cleared last, since the sync above does nothing once this is nullptr.
        windowUnder = nullptr;
    }
}

namespace {
// The RAM banks of a state, in stored order, with their presence flags.
uint8_t* const kStateBanks[5] = {upperBanks[0], lowerBanks[2], lowerBanks[3], upperBanks[2], upperBanks[3]};
const int kStateBankE[5] = {4, 2, 3, 6, 7};
}  // namespace

uint8_t ramLayout() {
    uint8_t layout = bank02flag ? 1 : 0;
    // A 328 without extra RAM gives 3: bit 0 for bank 02, bit 1 for bank 21.
    for (int k = 1; k < 5; ++k)
        if (bankE[kStateBankE[k]]) layout = static_cast<uint8_t>(layout | 1 << k);
    return layout;
}

// With the window open, recent page 3 writes are in windowPage, so syncCol80Window() has to run
// first.
void saveMemoryState(StateWriter& w) {
    for (int k = 0; k < 5; ++k)
        if (bankE[kStateBankE[k]]) w.bytes(kStateBanks[k], kBankSize);
}

// Keeps pointers into the reader's bytes, which must stay valid until loadMemoryState() has copied
// them.
void readMemoryState(StateReader& r, MemoryState& s) {
    for (int k = 0; k < 5; ++k) s.bank[k] = bankE[kStateBankE[k]] ? r.bytes(kBankSize) : nullptr;
}

// A window still open here would later write its old copy over the loaded bytes.
void loadMemoryState(const MemoryState& s) {
    for (int k = 0; k < 5; ++k)
        if (s.bank[k]) std::memcpy(kStateBanks[k], s.bank[k], kBankSize);
}
