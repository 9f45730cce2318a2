/*
 * Holds the bank storage and the page table that readMem and writeMem index. setupBanks turns the
 * memory options into presence flags, and setBank combines those with a register-15 value to point
 * each page at a bank or at EmptyBank. A change of flags shows only after the next setBank.
 */
#include "machine/memory.h"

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
    // A bank listed twice in ram64 counts once; a 328 with no extras gives 16 + 16 + 32 = 64.
    totalRAM = 16 + 16 * bank02flag + 32 * (bankE[2] + bankE[3] + bankE[6] + bankE[7]);
}

// Register 15 bits are active low; the first test that matches wins.
//   lower: bit 0 clear -> 11, else bit 1 clear -> 21, else bit 3 clear -> 31, else 01
//   upper: bit 2 clear -> 22, else bit 4 clear -> 32, else 02
void setBank(int value) {
    int n = !(value & 0x01) ? 1 : !(value & 0x02) ? 2 : !(value & 0x08) ? 3 : 0;
    int m = !(value & 0x04) ? 2 : !(value & 0x10) ? 3 : 0;

    if (bankE[n]) {
        BankSelect[0] = lowerBanks[n];
        BankSelect[1] = lowerBanks[n] + kPageSize;
        BankROM[0] = BankROM[1] = static_cast<uint8_t>(bankT[n]);
    } else {
        BankSelect[0] = BankSelect[1] = EmptyBank;
        // All absent pages share one 16 KB block, so a write let through here would show up in
        // each of them.
        BankROM[0] = BankROM[1] = 1;
    }
    if (bankE[4 + m]) {
        BankSelect[2] = upperBanks[m];
        BankSelect[3] = upperBanks[m] + kPageSize;
        BankROM[2] = BankROM[3] = static_cast<uint8_t>(bankT[4 + m]);
        // Without the flag only 0xC000-0xFFFF of bank 02 exists: page 2 turns empty while page 3
        // stays RAM.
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
}
