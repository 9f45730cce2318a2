// The ED group: I/O through C, 16-bit arithmetic with carry, the special
// registers, the nibble rotates, the block instructions and the three tape
// traps.  Slots without an instruction hold II (tables.cpp).  Every port is
// C alone: B never forms an upper port byte.
#pragma once

#include "z80/ops_main.h"

namespace z80 {

// ---- I/O through C ------------------------------------------------------------------
//   IN r,(C) 40..78, IN (C) 70   S Z P of the byte, H 0, N 0, C kept
//   OUT (C),r 41..79, OUT (C),0 71   no flags
//   Cost: 3, OUT (C),0 0

struct Discard {  // IN (C): the byte only sets the flags
    static void set(uint8_t) {}
};
struct Zero {  // OUT (C),0
    static uint8_t get() { return 0; }
};

template <class R>
void inC() {
    uint8_t v = static_cast<uint8_t>(doIn(C::get()));
    R::set(v);
    flags() = static_cast<uint8_t>(carry() | SZP[v]);
}
template <class R>
void outC() {
    doOut(C::get(), R::get());
}

inline constexpr Handler
    iIN_B_mC = inC<B>, iIN_C_mC = inC<C>, iIN_D_mC = inC<D>, iIN_E_mC = inC<E>,
    iIN_H_mC = inC<H>, iIN_L_mC = inC<L>, iIN_0_mC = inC<Discard>, iIN_A_mC = inC<A>,
    iOUT_mC_B = outC<B>, iOUT_mC_C = outC<C>, iOUT_mC_D = outC<D>, iOUT_mC_E = outC<E>,
    iOUT_mC_H = outC<H>, iOUT_mC_L = outC<L>, iOUT_mC_0 = outC<Zero>, iOUT_mC_A = outC<A>;

// ---- 16-bit arithmetic with carry, 16-bit loads through (nn) --------------------------
//   SBC HL,rr 42..72, ADC HL,rr 4A..7A: flags in alu.h (H from bit 3)
//   LD (nn),rr 43..73, LD rr,(nn) 4B..7B: no flags
//   Cost: ADC, SBC 4; the loads 6

inline constexpr Handler
    iADC_HL_BC = arith16<adc16, HL, BC>, iADC_HL_DE = arith16<adc16, HL, DE>,
    iADC_HL_HL = arith16<adc16, HL, HL>, iADC_HL_SP = arith16<adc16, HL, SP>,
    iSBC_HL_BC = arith16<sbc16, HL, BC>, iSBC_HL_DE = arith16<sbc16, HL, DE>,
    iSBC_HL_HL = arith16<sbc16, HL, HL>, iSBC_HL_SP = arith16<sbc16, HL, SP>,
    iLD_mnn_BC = ldMnnRR<BC>, iLD_mnn_DE = ldMnnRR<DE>, iLD_mnn_SP = ldMnnRR<SP>,
    iLD_BC_mnn = ldRRmnn<BC>, iLD_DE_mnn = ldRRmnn<DE>, iLD_SP_mnn = ldRRmnn<SP>;

// ---- NEG, RETN, RETI, IM, I and R, RRD, RLD ---------------------------------------------
//   NEG 44 (and its repeats)  as SUB from 0: V when A was 0x80, C when A was not 0
//   RETN 45, RETI 4D          pop PC; the interrupt flip-flop is left alone
//   IM 0/1/2 46 56 5E         only recorded in imode
//   LD I,A 47, LD R,A 4F      no flags; R takes all 8 bits
//   LD A,I 57, LD A,R 5F      S Z of the new A, H 0, N 0, P/V = IFF, C kept;
//                             LD A,R gives the low 7 bits of R only
//   RRD 67, RLD 6F            S Z P of the new A, H 0, N 0, C kept
//   Cost: NEG 2 (its repeats 0), RETN 2, RETI 4, IM and the I/R loads 2, RRD/RLD 5

inline void neg() { Z80_vars.rA = sub8(0, Z80_vars.rA, 0); }
template <uint32_t Mode>
void im() {
    Z80_vars.imode = Mode;
}
inline void ldIA() { Z80_vars.rI = Z80_vars.rA; }
inline void ldRA() { Z80_vars.rR = Z80_vars.rA; }
inline void loadAFromSpecial(uint8_t v) {
    Z80_vars.rA = v;
    flags() = static_cast<uint8_t>(carry() | SZ[v] | (Z80_vars.rIFF ? fgP : 0));
}
inline void ldAI() { loadAFromSpecial(Z80_vars.rI); }
inline void ldAR() { loadAFromSpecial(Z80_vars.rR & 0x7F); }

// The three nibbles A low, (HL) high, (HL) low turn one place; RRD takes
// them to the right, RLD to the left.
inline void nibblesDone(uint8_t a) {
    Z80_vars.rA = a;
    flags() = static_cast<uint8_t>(carry() | SZP[a]);
}
inline void rrd() {
    uint8_t m = readMem(Z80_vars.rHL), a = Z80_vars.rA;
    writeMem(Z80_vars.rHL, static_cast<uint8_t>((a & 0x0F) << 4 | m >> 4));
    nibblesDone(static_cast<uint8_t>((a & 0xF0) | (m & 0x0F)));
}
inline void rld() {
    uint8_t m = readMem(Z80_vars.rHL), a = Z80_vars.rA;
    writeMem(Z80_vars.rHL, static_cast<uint8_t>((m & 0x0F) << 4 | (a & 0x0F)));
    nibblesDone(static_cast<uint8_t>((a & 0xF0) | m >> 4));
}

inline constexpr Handler
    iNEG = neg, iRETN = ret, iRETI = ret, iIM_0 = im<0>, iIM_1 = im<1>, iIM_2 = im<2>,
    iLD_I_A = ldIA, iLD_R_A = ldRA, iLD_A_I = ldAI, iLD_A_R = ldAR, iRRD = rrd, iRLD = rld;

// ---- Block transfers and compares ------------------------------------------------------
//   LDI A0, LDD A8      (DE) := (HL); HL, DE step; BC - 1.
//                       S Z C and bits 5, 3 kept, H 0, N 0, P/V = BC != 0
//   LDIR B0, LDDR B8    one transfer per instruction step: while BC != 0,
//                       PC goes back onto the instruction and the step costs 1 more
//   CPI A1, CPD A9      A - (HL) sets S Z H, N 1, P/V = BC != 0, C kept, bits 5, 3 0
//   CPIR B1, CPDR B9    the whole search in one step, 5 cycles per comparison
//   Cost: 4 per step, plus the extras above

template <int Step>
void stepHL() {
    Z80_vars.rHL = static_cast<uint16_t>(Z80_vars.rHL + Step);
}
template <int Step>
void ldBlock() {
    writeMem(Z80_vars.rDE, readMem(Z80_vars.rHL));
    stepHL<Step>();
    Z80_vars.rDE = static_cast<uint16_t>(Z80_vars.rDE + Step);
    --Z80_vars.rBC;
    flags() = static_cast<uint8_t>((flags() & (fgS | fgZ | fgC | fgXY)) | (Z80_vars.rBC ? fgV : 0));
}
template <int Step>
void ldRepeat() {
    ldBlock<Step>();
    if (Z80_vars.rBC != 0) {
        addCycles(1);
        Z80_vars.rPC = static_cast<uint16_t>(Z80_vars.rPC - 2);
    }
}
// One comparison; true when A equals the byte.
template <int Step>
bool cpBlock() {
    uint8_t m = readMem(Z80_vars.rHL);
    uint8_t keep = carry();
    uint8_t r = sub8(Z80_vars.rA, m, 0);
    stepHL<Step>();
    --Z80_vars.rBC;
    flags() = static_cast<uint8_t>((flags() & (fgS | fgZ | fgH | fgN)) | keep |
                                   (Z80_vars.rBC ? fgV : 0));
    return r == 0;
}
template <int Step>
void cpOnce() {
    cpBlock<Step>();
}
template <int Step>
void cpRepeat() {
    for (;;) {
        addCycles(5);
        if (cpBlock<Step>() || Z80_vars.rBC == 0) return;
    }
}

// ---- Block input and output ------------------------------------------------------------
//   INI A2, IND AA, OUTI A3, OUTD AB   one byte between port C and (HL); HL
//                          steps, B - 1; C kept, Z = (B == 0), all else 0
//   INIR B2, INDR BA,      every byte in one step, 5 cycles per byte, C as it
//   OTIR B3, OTDR BB       was at the start; ends with Z 1.  B = 0 means 256.
// B still holds its old value while doIn / doOut run; HL and B are current
// in the register block at every call.  Cost: 4, plus 5 per byte repeated.

template <int Step>
void inByte(uint8_t port) {
    uint8_t v = static_cast<uint8_t>(doIn(port));
    writeMem(Z80_vars.rHL, v);
    stepHL<Step>();
    B::set(static_cast<uint8_t>(B::get() - 1));
}
template <int Step>
void outByte(uint8_t port) {
    doOut(port, readMem(Z80_vars.rHL));
    stepHL<Step>();
    B::set(static_cast<uint8_t>(B::get() - 1));
}
template <void (*Transfer)(uint8_t)>
void blockIOOnce() {
    Transfer(C::get());
    flags() = static_cast<uint8_t>(carry() | (B::get() == 0 ? fgZ : 0));
}
template <void (*Transfer)(uint8_t)>
void blockIORepeat() {
    uint8_t port = C::get();
    do {
        addCycles(5);
        Transfer(port);
    } while (B::get() != 0);
    flags() = static_cast<uint8_t>(carry() | fgZ);
}

inline constexpr Handler
    iLDI = ldBlock<1>, iLDD = ldBlock<-1>, iLDIR = ldRepeat<1>, iLDDR = ldRepeat<-1>,
    iCPI = cpOnce<1>, iCPD = cpOnce<-1>, iCPIR = cpRepeat<1>, iCPDR = cpRepeat<-1>,
    iINI = blockIOOnce<inByte<1>>, iIND = blockIOOnce<inByte<-1>>,
    iINIR = blockIORepeat<inByte<1>>, iINDR = blockIORepeat<inByte<-1>>,
    iOUTI = blockIOOnce<outByte<1>>, iOUTD = blockIOOnce<outByte<-1>>,
    iOTIR = blockIORepeat<outByte<1>>, iOTDR = blockIORepeat<outByte<-1>>;

// ---- Tape traps -------------------------------------------------------------------------
//   ED FD  find a sync mark   F = 0x00 found / 0x01 not; A kept; then as RET
//   ED FE  read a byte        A = the byte (0 on failure), F = 0x00 / 0x01; then as RET
//   ED FF  write A            F = 0x00 written / 0x01 no tape; A kept; PC = 0x20ED
// The patched BASIC ROM calls these where its cassette routines were.  The
// tape functions add their own cycles (the traps themselves cost 0); no
// other register changes.

constexpr uint16_t kTapeWriteReturn = 0x20ED;  // where the ROM's byte-write routine returns

inline void tapeFindProgTrap() {
    int r = tapeFindProg();
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    ret();
}
inline void tapeReadTrap() {
    int r = tapeRead();
    Z80_vars.rA = static_cast<uint8_t>(r);
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    ret();
}
inline void tapeWriteTrap() {
    int r = tapeWrite(Z80_vars.rA);
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    Z80_vars.rPC = kTapeWriteReturn;
}

inline constexpr Handler iTAPE_FINDPROG = tapeFindProgTrap, iTAPE_READ = tapeReadTrap,
                         iTAPE_WRITE = tapeWriteTrap;

}  // namespace z80
