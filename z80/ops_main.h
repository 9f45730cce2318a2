// The unprefixed instructions.  Each family is one template over its
// operand accessors; the handler names (`iLD_B_n`, `iADC_A_mHL`, ...) name
// its instances and are what the dispatch tables hold.  The index prefixes
// reuse most of these families with IX / IY operands (ops_index.h).
#pragma once

#include "z80/bus.h"
#include "z80/alu.h"

namespace z80 {

// ---- Operands that are not registers ------------------------------------------

struct Imm {  // n: the byte at PC
    static uint8_t get() { return fetch8(); }
};
template <class RR>
struct Mem {  // (BC), (DE), (HL)
    static uint8_t get() { return readMem(RR::get()); }
    static void set(uint8_t v) { writeMem(RR::get(), v); }
};
using MemHL = Mem<HL>;
struct MemNN {  // (nn)
    static uint8_t get() { return readMem(fetch16()); }
    static void set(uint8_t v) { writeMem(fetch16(), v); }
};
template <class X>
struct MemIdx {  // (IX+d), (IY+d), for single accesses
    static uint8_t get() { return readMem(indexAddress<X>()); }
    static void set(uint8_t v) { writeMem(indexAddress<X>(), v); }
};

// ---- 8-bit loads -----------------------------------------------------------------
//   LD r,r' 40-7F   LD r,n 06..3E   LD r,(HL) / LD (HL),r   LD (HL),n 36
//   LD A,(BC) 0A  LD A,(DE) 1A  LD A,(nn) 3A  and the stores 02 12 32
//   No flags.  LD r,r on itself does nothing.
//   Cost: r,r' 1; r,n 2; r,(HL) 2; (HL),r 2; (HL),n 3; A,(BC) 2; A,(nn) 4

template <class Dst, class Src>
void ld() {
    Dst::set(Src::get());
}

inline constexpr Handler
    iLD_B_B = ld<B, B>, iLD_B_C = ld<B, C>, iLD_B_D = ld<B, D>, iLD_B_E = ld<B, E>,
    iLD_B_H = ld<B, H>, iLD_B_L = ld<B, L>, iLD_B_A = ld<B, A>,
    iLD_C_B = ld<C, B>, iLD_C_C = ld<C, C>, iLD_C_D = ld<C, D>, iLD_C_E = ld<C, E>,
    iLD_C_H = ld<C, H>, iLD_C_L = ld<C, L>, iLD_C_A = ld<C, A>,
    iLD_D_B = ld<D, B>, iLD_D_C = ld<D, C>, iLD_D_D = ld<D, D>, iLD_D_E = ld<D, E>,
    iLD_D_H = ld<D, H>, iLD_D_L = ld<D, L>, iLD_D_A = ld<D, A>,
    iLD_E_B = ld<E, B>, iLD_E_C = ld<E, C>, iLD_E_D = ld<E, D>, iLD_E_E = ld<E, E>,
    iLD_E_H = ld<E, H>, iLD_E_L = ld<E, L>, iLD_E_A = ld<E, A>,
    iLD_H_B = ld<H, B>, iLD_H_C = ld<H, C>, iLD_H_D = ld<H, D>, iLD_H_E = ld<H, E>,
    iLD_H_H = ld<H, H>, iLD_H_L = ld<H, L>, iLD_H_A = ld<H, A>,
    iLD_L_B = ld<L, B>, iLD_L_C = ld<L, C>, iLD_L_D = ld<L, D>, iLD_L_E = ld<L, E>,
    iLD_L_H = ld<L, H>, iLD_L_L = ld<L, L>, iLD_L_A = ld<L, A>,
    iLD_A_B = ld<A, B>, iLD_A_C = ld<A, C>, iLD_A_D = ld<A, D>, iLD_A_E = ld<A, E>,
    iLD_A_H = ld<A, H>, iLD_A_L = ld<A, L>, iLD_A_A = ld<A, A>,

    iLD_B_n = ld<B, Imm>, iLD_C_n = ld<C, Imm>, iLD_D_n = ld<D, Imm>, iLD_E_n = ld<E, Imm>,
    iLD_H_n = ld<H, Imm>, iLD_L_n = ld<L, Imm>, iLD_A_n = ld<A, Imm>, iLD_mHL_n = ld<MemHL, Imm>,

    iLD_B_mHL = ld<B, MemHL>, iLD_C_mHL = ld<C, MemHL>, iLD_D_mHL = ld<D, MemHL>,
    iLD_E_mHL = ld<E, MemHL>, iLD_H_mHL = ld<H, MemHL>, iLD_L_mHL = ld<L, MemHL>,
    iLD_A_mHL = ld<A, MemHL>,
    iLD_mHL_B = ld<MemHL, B>, iLD_mHL_C = ld<MemHL, C>, iLD_mHL_D = ld<MemHL, D>,
    iLD_mHL_E = ld<MemHL, E>, iLD_mHL_H = ld<MemHL, H>, iLD_mHL_L = ld<MemHL, L>,
    iLD_mHL_A = ld<MemHL, A>,

    iLD_A_mBC = ld<A, Mem<BC>>, iLD_A_mDE = ld<A, Mem<DE>>, iLD_A_mnn = ld<A, MemNN>,
    iLD_mBC_A = ld<Mem<BC>, A>, iLD_mDE_A = ld<Mem<DE>, A>, iLD_mnn_A = ld<MemNN, A>;

// ---- 16-bit loads, exchanges, stack -------------------------------------------------
//   LD rr,nn 01..31   LD (nn),HL 22   LD HL,(nn) 2A   LD SP,HL F9
//   PUSH rr C5..F5    POP rr C1..F1    EX DE,HL EB   EX AF,AF' 08   EXX D9
//   EX (SP),HL E3     INC rr 03..33    DEC rr 0B..3B
//   No flags, except that POP AF loads all of F.
//   Cost: LD rr,nn 3; (nn) forms 5; LD SP,HL 1; PUSH, POP 3; EX (SP),HL 5;
//   the other exchanges and INC/DEC rr 1

template <class RR>
void ldNN() {
    RR::set(fetch16());
}
template <class RR>
void ldMnnRR() {
    write16(fetch16(), RR::get());
}
template <class RR>
void ldRRmnn() {
    RR::set(read16(fetch16()));
}
template <class Dst, class Src>
void ld16() {
    Dst::set(Src::get());
}
template <class RR>
void push() {
    push16(RR::get());
}
template <class RR>
void pop() {
    RR::set(pop16());
}
template <class RR>
void inc16() {
    RR::set(static_cast<uint16_t>(RR::get() + 1));
}
template <class RR>
void dec16() {
    RR::set(static_cast<uint16_t>(RR::get() - 1));
}
// The word at SP and RR change places; the low byte is at SP.
template <class RR>
void exSP() {
    uint16_t v = read16(Z80_vars.rSP);
    write16(Z80_vars.rSP, RR::get());
    RR::set(v);
}
inline void exDEHL() {
    uint16_t t = Z80_vars.rDE;
    Z80_vars.rDE = Z80_vars.rHL;
    Z80_vars.rHL = t;
}
// The stored pairs are F x 256 + A; the two words change places as they are.
inline void exAF() {
    uint16_t t = Z80_vars.rsFA;
    Z80_vars.rsFA = static_cast<uint16_t>(Z80_vars.rF << 8 | Z80_vars.rA);
    Z80_vars.rA = static_cast<uint8_t>(t);
    Z80_vars.rF = static_cast<uint8_t>(t >> 8);
}
template <uint16_t Z80Regs::*P, uint16_t Z80Regs::*Alt>
void swapPair() {
    uint16_t t = Z80_vars.*P;
    Z80_vars.*P = Z80_vars.*Alt;
    Z80_vars.*Alt = t;
}
inline void exx() {
    swapPair<&Z80Regs::rBC, &Z80Regs::rsBC>();
    swapPair<&Z80Regs::rDE, &Z80Regs::rsDE>();
    swapPair<&Z80Regs::rHL, &Z80Regs::rsHL>();
}

inline constexpr Handler
    iLD_BC_nn = ldNN<BC>, iLD_DE_nn = ldNN<DE>, iLD_HL_nn = ldNN<HL>, iLD_SP_nn = ldNN<SP>,
    iLD_mnn_HL = ldMnnRR<HL>, iLD_HL_mnn = ldRRmnn<HL>, iLD_SP_HL = ld16<SP, HL>,
    iPUSH_BC = push<BC>, iPUSH_DE = push<DE>, iPUSH_HL = push<HL>, iPUSH_AF = push<AF>,
    iPOP_BC = pop<BC>, iPOP_DE = pop<DE>, iPOP_HL = pop<HL>, iPOP_AF = pop<AF>,
    iINC_BC = inc16<BC>, iINC_DE = inc16<DE>, iINC_HL = inc16<HL>, iINC_SP = inc16<SP>,
    iDEC_BC = dec16<BC>, iDEC_DE = dec16<DE>, iDEC_HL = dec16<HL>, iDEC_SP = dec16<SP>,
    iEX_mSP_HL = exSP<HL>, iEX_DE_HL = exDEHL, iEX_AF_AFp = exAF, iEXX = exx;

// ---- 8-bit arithmetic and logic ----------------------------------------------------
//   80-BF: operation in bits 5-3 (ADD ADC SUB SBC AND XOR OR CP), operand in
//   bits 2-0 (B C D E H L (HL) A); C6..FE the immediate forms.  Flags in alu.h.
//   INC r / DEC r 04..3D, INC (HL) 34, DEC (HL) 35: read, change, write back
//   (dropped on a read-only page, flags set all the same).
//   Cost: r 1, (HL) 2, n 2; INC/DEC r 1, (HL) 3

template <void (*Op)(uint8_t), class Src>
void alu() {
    Op(Src::get());
}
template <uint8_t (*Op)(uint8_t), class R>
void modify() {
    R::set(Op(R::get()));
}

inline constexpr Handler
    iADD_A_B = alu<opADD, B>, iADD_A_C = alu<opADD, C>, iADD_A_D = alu<opADD, D>,
    iADD_A_E = alu<opADD, E>, iADD_A_H = alu<opADD, H>, iADD_A_L = alu<opADD, L>,
    iADD_A_mHL = alu<opADD, MemHL>, iADD_A_A = alu<opADD, A>, iADD_A_n = alu<opADD, Imm>,
    iADC_A_B = alu<opADC, B>, iADC_A_C = alu<opADC, C>, iADC_A_D = alu<opADC, D>,
    iADC_A_E = alu<opADC, E>, iADC_A_H = alu<opADC, H>, iADC_A_L = alu<opADC, L>,
    iADC_A_mHL = alu<opADC, MemHL>, iADC_A_A = alu<opADC, A>, iADC_A_n = alu<opADC, Imm>,
    iSUB_B = alu<opSUB, B>, iSUB_C = alu<opSUB, C>, iSUB_D = alu<opSUB, D>,
    iSUB_E = alu<opSUB, E>, iSUB_H = alu<opSUB, H>, iSUB_L = alu<opSUB, L>,
    iSUB_mHL = alu<opSUB, MemHL>, iSUB_A = alu<opSUB, A>, iSUB_n = alu<opSUB, Imm>,
    iSBC_A_B = alu<opSBC, B>, iSBC_A_C = alu<opSBC, C>, iSBC_A_D = alu<opSBC, D>,
    iSBC_A_E = alu<opSBC, E>, iSBC_A_H = alu<opSBC, H>, iSBC_A_L = alu<opSBC, L>,
    iSBC_A_mHL = alu<opSBC, MemHL>, iSBC_A_A = alu<opSBC, A>, iSBC_A_n = alu<opSBC, Imm>,
    iAND_B = alu<opAND, B>, iAND_C = alu<opAND, C>, iAND_D = alu<opAND, D>,
    iAND_E = alu<opAND, E>, iAND_H = alu<opAND, H>, iAND_L = alu<opAND, L>,
    iAND_mHL = alu<opAND, MemHL>, iAND_A = alu<opAND, A>, iAND_n = alu<opAND, Imm>,
    iXOR_B = alu<opXOR, B>, iXOR_C = alu<opXOR, C>, iXOR_D = alu<opXOR, D>,
    iXOR_E = alu<opXOR, E>, iXOR_H = alu<opXOR, H>, iXOR_L = alu<opXOR, L>,
    iXOR_mHL = alu<opXOR, MemHL>, iXOR_A = alu<opXOR, A>, iXOR_n = alu<opXOR, Imm>,
    iOR_B = alu<opOR, B>, iOR_C = alu<opOR, C>, iOR_D = alu<opOR, D>,
    iOR_E = alu<opOR, E>, iOR_H = alu<opOR, H>, iOR_L = alu<opOR, L>,
    iOR_mHL = alu<opOR, MemHL>, iOR_A = alu<opOR, A>, iOR_n = alu<opOR, Imm>,
    iCP_B = alu<opCP, B>, iCP_C = alu<opCP, C>, iCP_D = alu<opCP, D>,
    iCP_E = alu<opCP, E>, iCP_H = alu<opCP, H>, iCP_L = alu<opCP, L>,
    iCP_mHL = alu<opCP, MemHL>, iCP_A = alu<opCP, A>, iCP_n = alu<opCP, Imm>,

    iINC_B = modify<inc8, B>, iINC_C = modify<inc8, C>, iINC_D = modify<inc8, D>,
    iINC_E = modify<inc8, E>, iINC_H = modify<inc8, H>, iINC_L = modify<inc8, L>,
    iINC_mHL = modify<inc8, MemHL>, iINC_A = modify<inc8, A>,
    iDEC_B = modify<dec8, B>, iDEC_C = modify<dec8, C>, iDEC_D = modify<dec8, D>,
    iDEC_E = modify<dec8, E>, iDEC_H = modify<dec8, H>, iDEC_L = modify<dec8, L>,
    iDEC_mHL = modify<dec8, MemHL>, iDEC_A = modify<dec8, A>;

// ---- ADD HL,rr, accumulator rotates, DAA, CPL, SCF, CCF ---------------------------
//   ADD HL,rr 09..39: flags in alu.h (H always 0).  CPL 2F changes no flag.
//   SCF 37: S Z P, bits 5, 3 kept, H 0, N 0, C 1.
//   CCF 3F: S Z P, bits 5, 3 kept, N 0, H and C inverted.
//   Cost: ADD HL,rr 3; the others 1

// ADD / ADC / SBC of two register pairs, the result to the first.
template <uint16_t (*Op)(uint16_t, uint16_t), class Dst, class Src>
void arith16() {
    Dst::set(Op(Dst::get(), Src::get()));
}
inline void cpl() { Z80_vars.rA = static_cast<uint8_t>(~Z80_vars.rA); }
inline void scf() { flags() = static_cast<uint8_t>((flags() & fgKeepSZP) | fgC); }
inline void ccf() { flags() = static_cast<uint8_t>((flags() & ~fgN) ^ (fgH | fgC)); }
inline void nop() {}

inline constexpr Handler
    iADD_HL_BC = arith16<add16, HL, BC>, iADD_HL_DE = arith16<add16, HL, DE>,
    iADD_HL_HL = arith16<add16, HL, HL>, iADD_HL_SP = arith16<add16, HL, SP>,
    iRLCA = opRLCA, iRRCA = opRRCA, iRLA = opRLA, iRRA = opRRA,
    iDAA = opDAA, iCPL = cpl, iSCF = scf, iCCF = ccf, iNOP = nop;

// ---- Jumps, calls, returns --------------------------------------------------------
//   JR e 18   JR cc,e 20..38 (+1 taken)   DJNZ e 10 (+1 taken)
//   JP nn C3  JP cc,nn C2..FA             JP (HL) E9
//   CALL nn CD   CALL cc,nn C4..FC (+1 taken)   RET C9   RET cc C0..F8 (+2 taken)
//   RST p C7..FF (pushes the address after the RST)
//   No flags.  Cost: JR 3, JR cc 2, DJNZ 2, JP 3, JP (HL) 1, CALL 5, CALL cc 3,
//   RET 3, RET cc 1, RST 3, from the cycle table; the taken extras come here.

template <uint8_t Flag, bool Set>
struct Cond {
    static bool holds() { return ((Z80_vars.rF & Flag) != 0) == Set; }
};
using NZ = Cond<fgZ, false>;
using Z = Cond<fgZ, true>;
using NC = Cond<fgC, false>;
using CY = Cond<fgC, true>;
using PO = Cond<fgP, false>;
using PE = Cond<fgP, true>;
using P = Cond<fgS, false>;
using M = Cond<fgS, true>;

inline void jumpRelative(uint8_t e) {
    Z80_vars.rPC = static_cast<uint16_t>(Z80_vars.rPC + static_cast<int8_t>(e));
}
inline void jr() { jumpRelative(fetch8()); }
template <class Cc>
void jrIf() {
    uint8_t e = fetch8();
    if (Cc::holds()) {
        jumpRelative(e);
        addCycles(1);
    }
}
inline void djnz() {
    uint8_t e = fetch8();
    B::set(static_cast<uint8_t>(B::get() - 1));
    if (B::get() != 0) {
        jumpRelative(e);
        addCycles(1);
    }
}
inline void jp() { Z80_vars.rPC = fetch16(); }
template <class Cc>
void jpIf() {
    uint16_t nn = fetch16();
    if (Cc::holds()) Z80_vars.rPC = nn;
}
template <class RR>
void jpReg() {
    Z80_vars.rPC = RR::get();
}
inline void call() {
    uint16_t nn = fetch16();
    push16(Z80_vars.rPC);
    Z80_vars.rPC = nn;
}
template <class Cc>
void callIf() {
    uint16_t nn = fetch16();
    if (Cc::holds()) {
        push16(Z80_vars.rPC);
        Z80_vars.rPC = nn;
        addCycles(1);
    }
}
inline void ret() { Z80_vars.rPC = pop16(); }
template <class Cc>
void retIf() {
    if (Cc::holds()) {
        Z80_vars.rPC = pop16();
        addCycles(2);
    }
}
template <uint16_t Address>
void rst() {
    push16(Z80_vars.rPC);
    Z80_vars.rPC = Address;
}

inline constexpr Handler
    iJR_e = jr, iJR_NZ = jrIf<NZ>, iJR_Z = jrIf<Z>, iJR_NC = jrIf<NC>, iJR_C = jrIf<CY>,
    iDJNZ = djnz, iJP_nn = jp, iJP_mHL = jpReg<HL>,
    iJP_NZ = jpIf<NZ>, iJP_Z = jpIf<Z>, iJP_NC = jpIf<NC>, iJP_C = jpIf<CY>,
    iJP_PO = jpIf<PO>, iJP_PE = jpIf<PE>, iJP_P = jpIf<P>, iJP_M = jpIf<M>,
    iCALL_nn = call,
    iCALL_NZ = callIf<NZ>, iCALL_Z = callIf<Z>, iCALL_NC = callIf<NC>, iCALL_C = callIf<CY>,
    iCALL_PO = callIf<PO>, iCALL_PE = callIf<PE>, iCALL_P = callIf<P>, iCALL_M = callIf<M>,
    iRET_ = ret,
    iRET_NZ = retIf<NZ>, iRET_Z = retIf<Z>, iRET_NC = retIf<NC>, iRET_C = retIf<CY>,
    iRET_PO = retIf<PO>, iRET_PE = retIf<PE>, iRET_P = retIf<P>, iRET_M = retIf<M>,
    iRST_00 = rst<0x00>, iRST_08 = rst<0x08>, iRST_10 = rst<0x10>, iRST_18 = rst<0x18>,
    iRST_20 = rst<0x20>, iRST_28 = rst<0x28>, iRST_30 = rst<0x30>, iRST_38 = rst<0x38>;

// ---- I/O, HALT, DI, EI -------------------------------------------------------------
//   OUT (n),A D3, IN A,(n) DB: the port is n alone (A is not put on the upper
//   address lines).  IN changes A only, no flags.
//   HALT 76 moves PC back onto itself, so it runs again each pass until an
//   interrupt is accepted.  DI F3 / EI FB act at the very next pass.
//   Cost: OUT, IN 3; HALT, DI, EI 1

inline void outNA() {
    uint8_t port = fetch8();
    doOut(port, Z80_vars.rA);
}
inline void inAN() {
    uint8_t port = fetch8();
    uint8_t v = static_cast<uint8_t>(doIn(port));
    Z80_vars.rA = v;
}
inline void halt() { --Z80_vars.rPC; }
inline void di() { Z80_vars.rIFF = 0; }
inline void ei() { Z80_vars.rIFF = 1; }

inline constexpr Handler iOUT_n_A = outNA, iIN_A_n = inAN, iHALT = halt, iDI = di, iEI = ei;

}  // namespace z80
