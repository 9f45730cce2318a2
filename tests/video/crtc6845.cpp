// The HD6845S as the Z80 sees it: register widths, what reads back, the
// address register.
#include <gtest/gtest.h>

#include <string>

#include "video/crtc6845.h"

namespace {

struct RegisterCase {
    int reg;          // register selected, 0-31
    uint8_t stored;   // crtcReg after writing 0xFF (registers 0-17)
    uint8_t read;     // value read back
};

// 0xFF written to every register number the address register can hold.
const RegisterCase kRegisterCases[] = {
    {0, 0xFF, 0x00},  {1, 0xFF, 0x00},  {2, 0xFF, 0x00},  {3, 0xFF, 0x00},
    {4, 0x7F, 0x00},  {5, 0x1F, 0x00},  {6, 0x7F, 0x00},  {7, 0x7F, 0x00},
    {8, 0xF3, 0x00},  {9, 0x1F, 0x00},  {10, 0x7F, 0x00}, {11, 0x1F, 0x00},
    {12, 0x3F, 0x3F}, {13, 0xFF, 0xFF}, {14, 0x3F, 0x3F}, {15, 0xFF, 0xFF},
    {16, 0x00, 0x00}, {17, 0x00, 0x00},   // the light pen: read only, nothing latched
    {18, 0, 0x00},    {24, 0, 0x00},    {31, 0, 0x00},    // no register there
};

TEST(CRTCRegisters, KeepTheirWidthAndReadAsTheHD6845S) {
    for (const RegisterCase& c : kRegisterCases) {
        SCOPED_TRACE("R" + std::to_string(c.reg));
        resetCRTC();
        crtcSelect(static_cast<uint8_t>(c.reg));
        crtcWrite(0xFF);
        if (c.reg < kCRTCRegisters) {
            EXPECT_EQ(crtcReg[c.reg], c.stored);
        }
        EXPECT_EQ(crtcRead(), c.read);
        for (int r = 0; r < kCRTCRegisters; ++r) {
            if (r != c.reg) {
                EXPECT_EQ(crtcReg[r], 0) << "R" << r << " changed too";
            }
        }
    }
}

TEST(CRTCRegisters, ReadableRegistersGiveBackWhatWasWritten) {
    for (int reg : {12, 13, 14, 15})
        for (uint8_t v : {0x00, 0x01, 0x2A, 0x3F}) {
            resetCRTC();
            crtcSelect(static_cast<uint8_t>(reg));
            crtcWrite(v);
            EXPECT_EQ(crtcRead(), v) << "R" << reg << " value " << int(v);
        }
}

TEST(CRTCRegisters, TheAddressRegisterKeepsFiveBits) {
    resetCRTC();
    crtcSelect(0xEF);   // 0x0F: R15
    EXPECT_EQ(crtcAddr, 0x0F);
    crtcWrite(0x42);
    EXPECT_EQ(crtcReg[15], 0x42);
    crtcSelect(0x20);   // 0x00: R0
    crtcWrite(0x6B);
    EXPECT_EQ(crtcReg[0], 0x6B);
    EXPECT_EQ(crtcRead(), 0x00);
}

TEST(CRTCRegisters, ResetClearsEveryRegisterAndTheSelection) {
    for (int r = 0; r < kCRTCRegisters; ++r) crtcReg[r] = static_cast<uint8_t>(r + 1);
    crtcAddr = 9;
    resetCRTC();
    for (int r = 0; r < kCRTCRegisters; ++r) EXPECT_EQ(crtcReg[r], 0) << "R" << r;
    EXPECT_EQ(crtcAddr, 0);
}

}  // namespace
