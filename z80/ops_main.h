// The unprefixed instructions.  Each family is one template over its
// operand accessors; the handler names (`iLD_B_n`, `iADC_A_mHL`, ...) name
// its instances and are what the dispatch tables hold.  The index prefixes
// reuse most of these families with IX / IY operands (ops_index.h).  A
// handler gets the instruction after its opcode byte and returns it with
// PC at the next one (Code, cpu.h).
#pragma once

#include "z80/bus.h"
#include "z80/alu.h"

namespace z80 {

// ---- Operands that are not registers ------------------------------------------

// The chip's WZ after the accesses through (BC), (DE) and (nn): the address
// + 1 after a read; after a write of A, the low byte of address + 1 with A
// in the high byte.
struct Imm {  // n: the byte at PC
    static uint8_t get(Code& in) { return in.byte(); }
};
struct MemHL {  // (HL)
    static uint8_t get() { return readMem(Z80_vars.rHL); }
    static void set(uint8_t v) { writeMem(Z80_vars.rHL, v); }
};
template <class M, class RR>
struct MemWZ {  // (BC), (DE): only with A
    static uint8_t get() {
        setWZ<M>(RR::get() + 1);
        return readMem(RR::get());
    }
    static void set(uint8_t v) {
        setWZ<M>(((RR::get() + 1) & 0xFF) | v << 8);
        writeMem(RR::get(), v);
    }
};
template <class M>
struct MemNN {  // (nn): only with A
    static uint8_t get(Code& in) {
        uint16_t nn = in.word();
        setWZ<M>(nn + 1);
        return readMem(nn);
    }
    static void set(Code& in, uint8_t v) {
        uint16_t nn = in.word();
        setWZ<M>(((nn + 1) & 0xFF) | v << 8);
        writeMem(nn, v);
    }
};
template <class M, class X>
struct MemIdx {  // (IX+d), (IY+d), for single accesses
    static uint8_t get(Code& in) { return readMem(indexAddress<M, X>(in)); }
    static void set(Code& in, uint8_t v) { writeMem(indexAddress<M, X>(in), v); }
};

// ---- 8-bit loads -----------------------------------------------------------------
//   LD r,r' 40-7F   LD r,n 06..3E   LD r,(HL) / LD (HL),r   LD (HL),n 36
//   LD A,(BC) 0A  LD A,(DE) 1A  LD A,(nn) 3A  and the stores 02 12 32
//   No flags.  LD r,r on itself does nothing.
//   Cost: r,r' 1; r,n 2; r,(HL) 2; (HL),r 2; (HL),n 3; A,(BC) 2; A,(nn) 4

template <class Dst, class Src>
Code ld(Code in) {
    set<Dst>(in, get<Src>(in));
    return in;
}

template <class M> inline constexpr Handler iLD_B_B = ld<B, B>;
template <class M> inline constexpr Handler iLD_B_C = ld<B, C>;
template <class M> inline constexpr Handler iLD_B_D = ld<B, D>;
template <class M> inline constexpr Handler iLD_B_E = ld<B, E>;
template <class M> inline constexpr Handler iLD_B_H = ld<B, H>;
template <class M> inline constexpr Handler iLD_B_L = ld<B, L>;
template <class M> inline constexpr Handler iLD_B_A = ld<B, A>;
template <class M> inline constexpr Handler iLD_C_B = ld<C, B>;
template <class M> inline constexpr Handler iLD_C_C = ld<C, C>;
template <class M> inline constexpr Handler iLD_C_D = ld<C, D>;
template <class M> inline constexpr Handler iLD_C_E = ld<C, E>;
template <class M> inline constexpr Handler iLD_C_H = ld<C, H>;
template <class M> inline constexpr Handler iLD_C_L = ld<C, L>;
template <class M> inline constexpr Handler iLD_C_A = ld<C, A>;
template <class M> inline constexpr Handler iLD_D_B = ld<D, B>;
template <class M> inline constexpr Handler iLD_D_C = ld<D, C>;
template <class M> inline constexpr Handler iLD_D_D = ld<D, D>;
template <class M> inline constexpr Handler iLD_D_E = ld<D, E>;
template <class M> inline constexpr Handler iLD_D_H = ld<D, H>;
template <class M> inline constexpr Handler iLD_D_L = ld<D, L>;
template <class M> inline constexpr Handler iLD_D_A = ld<D, A>;
template <class M> inline constexpr Handler iLD_E_B = ld<E, B>;
template <class M> inline constexpr Handler iLD_E_C = ld<E, C>;
template <class M> inline constexpr Handler iLD_E_D = ld<E, D>;
template <class M> inline constexpr Handler iLD_E_E = ld<E, E>;
template <class M> inline constexpr Handler iLD_E_H = ld<E, H>;
template <class M> inline constexpr Handler iLD_E_L = ld<E, L>;
template <class M> inline constexpr Handler iLD_E_A = ld<E, A>;
template <class M> inline constexpr Handler iLD_H_B = ld<H, B>;
template <class M> inline constexpr Handler iLD_H_C = ld<H, C>;
template <class M> inline constexpr Handler iLD_H_D = ld<H, D>;
template <class M> inline constexpr Handler iLD_H_E = ld<H, E>;
template <class M> inline constexpr Handler iLD_H_H = ld<H, H>;
template <class M> inline constexpr Handler iLD_H_L = ld<H, L>;
template <class M> inline constexpr Handler iLD_H_A = ld<H, A>;
template <class M> inline constexpr Handler iLD_L_B = ld<L, B>;
template <class M> inline constexpr Handler iLD_L_C = ld<L, C>;
template <class M> inline constexpr Handler iLD_L_D = ld<L, D>;
template <class M> inline constexpr Handler iLD_L_E = ld<L, E>;
template <class M> inline constexpr Handler iLD_L_H = ld<L, H>;
template <class M> inline constexpr Handler iLD_L_L = ld<L, L>;
template <class M> inline constexpr Handler iLD_L_A = ld<L, A>;
template <class M> inline constexpr Handler iLD_A_B = ld<A, B>;
template <class M> inline constexpr Handler iLD_A_C = ld<A, C>;
template <class M> inline constexpr Handler iLD_A_D = ld<A, D>;
template <class M> inline constexpr Handler iLD_A_E = ld<A, E>;
template <class M> inline constexpr Handler iLD_A_H = ld<A, H>;
template <class M> inline constexpr Handler iLD_A_L = ld<A, L>;
template <class M> inline constexpr Handler iLD_A_A = ld<A, A>;
template <class M> inline constexpr Handler iLD_B_n = ld<B, Imm>;
template <class M> inline constexpr Handler iLD_C_n = ld<C, Imm>;
template <class M> inline constexpr Handler iLD_D_n = ld<D, Imm>;
template <class M> inline constexpr Handler iLD_E_n = ld<E, Imm>;
template <class M> inline constexpr Handler iLD_H_n = ld<H, Imm>;
template <class M> inline constexpr Handler iLD_L_n = ld<L, Imm>;
template <class M> inline constexpr Handler iLD_A_n = ld<A, Imm>;
template <class M> inline constexpr Handler iLD_mHL_n = ld<MemHL, Imm>;
template <class M> inline constexpr Handler iLD_B_mHL = ld<B, MemHL>;
template <class M> inline constexpr Handler iLD_C_mHL = ld<C, MemHL>;
template <class M> inline constexpr Handler iLD_D_mHL = ld<D, MemHL>;
template <class M> inline constexpr Handler iLD_E_mHL = ld<E, MemHL>;
template <class M> inline constexpr Handler iLD_H_mHL = ld<H, MemHL>;
template <class M> inline constexpr Handler iLD_L_mHL = ld<L, MemHL>;
template <class M> inline constexpr Handler iLD_A_mHL = ld<A, MemHL>;
template <class M> inline constexpr Handler iLD_mHL_B = ld<MemHL, B>;
template <class M> inline constexpr Handler iLD_mHL_C = ld<MemHL, C>;
template <class M> inline constexpr Handler iLD_mHL_D = ld<MemHL, D>;
template <class M> inline constexpr Handler iLD_mHL_E = ld<MemHL, E>;
template <class M> inline constexpr Handler iLD_mHL_H = ld<MemHL, H>;
template <class M> inline constexpr Handler iLD_mHL_L = ld<MemHL, L>;
template <class M> inline constexpr Handler iLD_mHL_A = ld<MemHL, A>;
template <class M> inline constexpr Handler iLD_A_mBC = ld<A, MemWZ<M, BC>>;
template <class M> inline constexpr Handler iLD_A_mDE = ld<A, MemWZ<M, DE>>;
template <class M> inline constexpr Handler iLD_A_mnn = ld<A, MemNN<M>>;
template <class M> inline constexpr Handler iLD_mBC_A = ld<MemWZ<M, BC>, A>;
template <class M> inline constexpr Handler iLD_mDE_A = ld<MemWZ<M, DE>, A>;
template <class M> inline constexpr Handler iLD_mnn_A = ld<MemNN<M>, A>;

// ---- 16-bit loads, exchanges, stack -------------------------------------------------
//   LD rr,nn 01..31   LD (nn),HL 22   LD HL,(nn) 2A   LD SP,HL F9
//   PUSH rr C5..F5    POP rr C1..F1    EX DE,HL EB   EX AF,AF' 08   EXX D9
//   EX (SP),HL E3     INC rr 03..33    DEC rr 0B..3B
//   No flags, except that POP AF loads all of F.  The chip's WZ: nn + 1
//   after the (nn) forms, the word read after EX (SP),HL.
//   Cost: LD rr,nn 3; (nn) forms 5; LD SP,HL 1; PUSH, POP 3; EX (SP),HL 5;
//   the other exchanges and INC/DEC rr 1

template <class RR>
Code ldNN(Code in) {
    RR::set(in.word());
    return in;
}
template <class M, class RR>
Code ldMnnRR(Code in) {
    uint16_t nn = in.word();
    write16(nn, RR::get());
    setWZ<M>(nn + 1);
    return in;
}
template <class M, class RR>
Code ldRRmnn(Code in) {
    uint16_t nn = in.word();
    RR::set(read16(nn));
    setWZ<M>(nn + 1);
    return in;
}
template <class Dst, class Src>
Code ld16(Code in) {
    Dst::set(Src::get());
    return in;
}
template <class RR>
Code push(Code in) {
    push16(RR::get());
    return in;
}
template <class RR>
Code pop(Code in) {
    RR::set(pop16());
    return in;
}
template <class RR>
Code inc16(Code in) {
    RR::set(static_cast<uint16_t>(RR::get() + 1));
    return in;
}
template <class RR>
Code dec16(Code in) {
    RR::set(static_cast<uint16_t>(RR::get() - 1));
    return in;
}
// The word at SP and RR change places; the low byte is at SP.
template <class M, class RR>
Code exSP(Code in) {
    uint16_t v = read16(Z80_vars.rSP);
    write16(Z80_vars.rSP, RR::get());
    RR::set(v);
    setWZ<M>(v);
    return in;
}
inline Code exDEHL(Code in) {
    uint16_t t = Z80_vars.rDE;
    Z80_vars.rDE = Z80_vars.rHL;
    Z80_vars.rHL = t;
    return in;
}
// The stored pair is F x 256 + A.  A and F are read one at a time, not as
// one word (see alone): the instruction before wrote one of them.
inline Code exAF(Code in) {
    uint16_t t = Z80_vars.rsFA;
    Z80_vars.rsFA = static_cast<uint16_t>(alone(Z80_vars.rF) << 8 | alone(Z80_vars.rA));
    Z80_vars.rA = static_cast<uint8_t>(t);
    Z80_vars.rF = static_cast<uint8_t>(t >> 8);
    return in;
}
// Each pair is read on its own (alone): an instruction before may have
// written one of them.
template <uint16_t Z80Regs::*P, uint16_t Z80Regs::*Alt>
void swapPair() {
    uint16_t t = alone(Z80_vars.*P);
    Z80_vars.*P = Z80_vars.*Alt;
    Z80_vars.*Alt = t;
}
inline Code exx(Code in) {
    swapPair<&Z80Regs::rBC, &Z80Regs::rsBC>();
    swapPair<&Z80Regs::rDE, &Z80Regs::rsDE>();
    swapPair<&Z80Regs::rHL, &Z80Regs::rsHL>();
    return in;
}

template <class M> inline constexpr Handler iLD_BC_nn = ldNN<BC>;
template <class M> inline constexpr Handler iLD_DE_nn = ldNN<DE>;
template <class M> inline constexpr Handler iLD_HL_nn = ldNN<HL>;
template <class M> inline constexpr Handler iLD_SP_nn = ldNN<SP>;
template <class M> inline constexpr Handler iLD_mnn_HL = ldMnnRR<M, HL>;
template <class M> inline constexpr Handler iLD_HL_mnn = ldRRmnn<M, HL>;
template <class M> inline constexpr Handler iLD_SP_HL = ld16<SP, HL>;
template <class M> inline constexpr Handler iPUSH_BC = push<BC>;
template <class M> inline constexpr Handler iPUSH_DE = push<DE>;
template <class M> inline constexpr Handler iPUSH_HL = push<HL>;
template <class M> inline constexpr Handler iPUSH_AF = push<AF>;
template <class M> inline constexpr Handler iPOP_BC = pop<BC>;
template <class M> inline constexpr Handler iPOP_DE = pop<DE>;
template <class M> inline constexpr Handler iPOP_HL = pop<HL>;
template <class M> inline constexpr Handler iPOP_AF = pop<AF>;
template <class M> inline constexpr Handler iINC_BC = inc16<BC>;
template <class M> inline constexpr Handler iINC_DE = inc16<DE>;
template <class M> inline constexpr Handler iINC_HL = inc16<HL>;
template <class M> inline constexpr Handler iINC_SP = inc16<SP>;
template <class M> inline constexpr Handler iDEC_BC = dec16<BC>;
template <class M> inline constexpr Handler iDEC_DE = dec16<DE>;
template <class M> inline constexpr Handler iDEC_HL = dec16<HL>;
template <class M> inline constexpr Handler iDEC_SP = dec16<SP>;
template <class M> inline constexpr Handler iEX_mSP_HL = exSP<M, HL>;
template <class M> inline constexpr Handler iEX_DE_HL = exDEHL;
template <class M> inline constexpr Handler iEX_AF_AFp = exAF;
template <class M> inline constexpr Handler iEXX = exx;

// ---- 8-bit arithmetic and logic ----------------------------------------------------
//   80-BF: operation in bits 5-3 (ADD ADC SUB SBC AND XOR OR CP), operand in
//   bits 2-0 (B C D E H L (HL) A); C6..FE the immediate forms.  Flags in alu.h.
//   INC r / DEC r 04..3D, INC (HL) 34, DEC (HL) 35: read, change, write back
//   (dropped on a read-only page, flags set all the same).
//   Cost: r 1, (HL) 2, n 2; INC/DEC r 1, (HL) 3

template <void (*Op)(uint8_t), class Src>
Code alu(Code in) {
    Op(get<Src>(in));
    return in;
}
template <uint8_t (*Op)(uint8_t), class R>
Code modify(Code in) {
    R::set(Op(R::get()));
    return in;
}

template <class M> inline constexpr Handler iADD_A_B = alu<opADD<M>, B>;
template <class M> inline constexpr Handler iADD_A_C = alu<opADD<M>, C>;
template <class M> inline constexpr Handler iADD_A_D = alu<opADD<M>, D>;
template <class M> inline constexpr Handler iADD_A_E = alu<opADD<M>, E>;
template <class M> inline constexpr Handler iADD_A_H = alu<opADD<M>, H>;
template <class M> inline constexpr Handler iADD_A_L = alu<opADD<M>, L>;
template <class M> inline constexpr Handler iADD_A_mHL = alu<opADD<M>, MemHL>;
template <class M> inline constexpr Handler iADD_A_A = alu<opADD<M>, A>;
template <class M> inline constexpr Handler iADD_A_n = alu<opADD<M>, Imm>;
template <class M> inline constexpr Handler iADC_A_B = alu<opADC<M>, B>;
template <class M> inline constexpr Handler iADC_A_C = alu<opADC<M>, C>;
template <class M> inline constexpr Handler iADC_A_D = alu<opADC<M>, D>;
template <class M> inline constexpr Handler iADC_A_E = alu<opADC<M>, E>;
template <class M> inline constexpr Handler iADC_A_H = alu<opADC<M>, H>;
template <class M> inline constexpr Handler iADC_A_L = alu<opADC<M>, L>;
template <class M> inline constexpr Handler iADC_A_mHL = alu<opADC<M>, MemHL>;
template <class M> inline constexpr Handler iADC_A_A = alu<opADC<M>, A>;
template <class M> inline constexpr Handler iADC_A_n = alu<opADC<M>, Imm>;
template <class M> inline constexpr Handler iSUB_B = alu<opSUB<M>, B>;
template <class M> inline constexpr Handler iSUB_C = alu<opSUB<M>, C>;
template <class M> inline constexpr Handler iSUB_D = alu<opSUB<M>, D>;
template <class M> inline constexpr Handler iSUB_E = alu<opSUB<M>, E>;
template <class M> inline constexpr Handler iSUB_H = alu<opSUB<M>, H>;
template <class M> inline constexpr Handler iSUB_L = alu<opSUB<M>, L>;
template <class M> inline constexpr Handler iSUB_mHL = alu<opSUB<M>, MemHL>;
template <class M> inline constexpr Handler iSUB_A = alu<opSUB<M>, A>;
template <class M> inline constexpr Handler iSUB_n = alu<opSUB<M>, Imm>;
template <class M> inline constexpr Handler iSBC_A_B = alu<opSBC<M>, B>;
template <class M> inline constexpr Handler iSBC_A_C = alu<opSBC<M>, C>;
template <class M> inline constexpr Handler iSBC_A_D = alu<opSBC<M>, D>;
template <class M> inline constexpr Handler iSBC_A_E = alu<opSBC<M>, E>;
template <class M> inline constexpr Handler iSBC_A_H = alu<opSBC<M>, H>;
template <class M> inline constexpr Handler iSBC_A_L = alu<opSBC<M>, L>;
template <class M> inline constexpr Handler iSBC_A_mHL = alu<opSBC<M>, MemHL>;
template <class M> inline constexpr Handler iSBC_A_A = alu<opSBC<M>, A>;
template <class M> inline constexpr Handler iSBC_A_n = alu<opSBC<M>, Imm>;
template <class M> inline constexpr Handler iAND_B = alu<opAND<M>, B>;
template <class M> inline constexpr Handler iAND_C = alu<opAND<M>, C>;
template <class M> inline constexpr Handler iAND_D = alu<opAND<M>, D>;
template <class M> inline constexpr Handler iAND_E = alu<opAND<M>, E>;
template <class M> inline constexpr Handler iAND_H = alu<opAND<M>, H>;
template <class M> inline constexpr Handler iAND_L = alu<opAND<M>, L>;
template <class M> inline constexpr Handler iAND_mHL = alu<opAND<M>, MemHL>;
template <class M> inline constexpr Handler iAND_A = alu<opAND<M>, A>;
template <class M> inline constexpr Handler iAND_n = alu<opAND<M>, Imm>;
template <class M> inline constexpr Handler iXOR_B = alu<opXOR<M>, B>;
template <class M> inline constexpr Handler iXOR_C = alu<opXOR<M>, C>;
template <class M> inline constexpr Handler iXOR_D = alu<opXOR<M>, D>;
template <class M> inline constexpr Handler iXOR_E = alu<opXOR<M>, E>;
template <class M> inline constexpr Handler iXOR_H = alu<opXOR<M>, H>;
template <class M> inline constexpr Handler iXOR_L = alu<opXOR<M>, L>;
template <class M> inline constexpr Handler iXOR_mHL = alu<opXOR<M>, MemHL>;
template <class M> inline constexpr Handler iXOR_A = alu<opXOR<M>, A>;
template <class M> inline constexpr Handler iXOR_n = alu<opXOR<M>, Imm>;
template <class M> inline constexpr Handler iOR_B = alu<opOR<M>, B>;
template <class M> inline constexpr Handler iOR_C = alu<opOR<M>, C>;
template <class M> inline constexpr Handler iOR_D = alu<opOR<M>, D>;
template <class M> inline constexpr Handler iOR_E = alu<opOR<M>, E>;
template <class M> inline constexpr Handler iOR_H = alu<opOR<M>, H>;
template <class M> inline constexpr Handler iOR_L = alu<opOR<M>, L>;
template <class M> inline constexpr Handler iOR_mHL = alu<opOR<M>, MemHL>;
template <class M> inline constexpr Handler iOR_A = alu<opOR<M>, A>;
template <class M> inline constexpr Handler iOR_n = alu<opOR<M>, Imm>;
template <class M> inline constexpr Handler iCP_B = alu<opCP<M>, B>;
template <class M> inline constexpr Handler iCP_C = alu<opCP<M>, C>;
template <class M> inline constexpr Handler iCP_D = alu<opCP<M>, D>;
template <class M> inline constexpr Handler iCP_E = alu<opCP<M>, E>;
template <class M> inline constexpr Handler iCP_H = alu<opCP<M>, H>;
template <class M> inline constexpr Handler iCP_L = alu<opCP<M>, L>;
template <class M> inline constexpr Handler iCP_mHL = alu<opCP<M>, MemHL>;
template <class M> inline constexpr Handler iCP_A = alu<opCP<M>, A>;
template <class M> inline constexpr Handler iCP_n = alu<opCP<M>, Imm>;
template <class M> inline constexpr Handler iINC_B = modify<inc8<M>, B>;
template <class M> inline constexpr Handler iINC_C = modify<inc8<M>, C>;
template <class M> inline constexpr Handler iINC_D = modify<inc8<M>, D>;
template <class M> inline constexpr Handler iINC_E = modify<inc8<M>, E>;
template <class M> inline constexpr Handler iINC_H = modify<inc8<M>, H>;
template <class M> inline constexpr Handler iINC_L = modify<inc8<M>, L>;
template <class M> inline constexpr Handler iINC_mHL = modify<inc8<M>, MemHL>;
template <class M> inline constexpr Handler iINC_A = modify<inc8<M>, A>;
template <class M> inline constexpr Handler iDEC_B = modify<dec8<M>, B>;
template <class M> inline constexpr Handler iDEC_C = modify<dec8<M>, C>;
template <class M> inline constexpr Handler iDEC_D = modify<dec8<M>, D>;
template <class M> inline constexpr Handler iDEC_E = modify<dec8<M>, E>;
template <class M> inline constexpr Handler iDEC_H = modify<dec8<M>, H>;
template <class M> inline constexpr Handler iDEC_L = modify<dec8<M>, L>;
template <class M> inline constexpr Handler iDEC_mHL = modify<dec8<M>, MemHL>;
template <class M> inline constexpr Handler iDEC_A = modify<dec8<M>, A>;

// ---- ADD HL,rr, accumulator rotates, DAA, CPL, SCF, CCF ---------------------------
//   ADD HL,rr 09..39, DAA 27, CPL 2F, SCF 37, CCF 3F: flags in alu.h.
//   Cost: ADD HL,rr 3; the others 1

// ADD / ADC / SBC of two register pairs, the result to the first; the
// chip's WZ is the first operand + 1.
template <class M, uint16_t (*Op)(uint16_t, uint16_t), class Dst, class Src>
Code arith16(Code in) {
    uint16_t d = Dst::get();
    setWZ<M>(d + 1);
    Dst::set(Op(d, Src::get()));
    return in;
}
// The handler of an instruction that reads no byte after its opcode and
// leaves PC alone: Body does the work.
template <void (*Body)()>
Code only(Code in) {
    Body();
    return in;
}
inline Code nop(Code in) { return in; }

template <class M> inline constexpr Handler iADD_HL_BC = arith16<M, add16<M>, HL, BC>;
template <class M> inline constexpr Handler iADD_HL_DE = arith16<M, add16<M>, HL, DE>;
template <class M> inline constexpr Handler iADD_HL_HL = arith16<M, add16<M>, HL, HL>;
template <class M> inline constexpr Handler iADD_HL_SP = arith16<M, add16<M>, HL, SP>;
template <class M> inline constexpr Handler iRLCA = only<opRLCA<M>>;
template <class M> inline constexpr Handler iRRCA = only<opRRCA<M>>;
template <class M> inline constexpr Handler iRLA = only<opRLA<M>>;
template <class M> inline constexpr Handler iRRA = only<opRRA<M>>;
template <class M> inline constexpr Handler iDAA = only<opDAA<M>>;
template <class M> inline constexpr Handler iCPL = only<opCPL<M>>;
template <class M> inline constexpr Handler iSCF = only<opSCF<M>>;
template <class M> inline constexpr Handler iCCF = only<opCCF<M>>;
// Behind DD or FD (their tables): the chip's Q is looked for one prefix back.
template <class M> inline constexpr Handler iSCF_x = M::nmos ? only<opSCF<M, 8>> : iSCF<M>;
template <class M> inline constexpr Handler iCCF_x = M::nmos ? only<opCCF<M, 8>> : iCCF<M>;
template <class M> inline constexpr Handler iNOP = nop;

// ---- Jumps, calls, returns --------------------------------------------------------
//   JR e 18   JR cc,e 20..38 (+1 taken)   DJNZ e 10 (+1 taken)
//   JP nn C3  JP cc,nn C2..FA             JP (HL) E9
//   CALL nn CD   CALL cc,nn C4..FC (+1 taken)   RET C9   RET cc C0..F8 (+2 taken)
//   RST p C7..FF (pushes the address after the RST)
//   No flags.  Cost: JR 3, JR cc 2, DJNZ 2, JP 3, JP (HL) 1, CALL 5, CALL cc 3,
//   RET 3, RET cc 1, RST 3, from the cycle table; the taken extras come here
//   (the chip's: JR cc and DJNZ +5, CALL cc +7, RET cc +6 T-states).
//   The chip's WZ is the target of every jump, call and return, taken or
//   not, except JP (HL) and a JR or DJNZ not taken.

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
using MI = Cond<fgS, true>;

// PC := where a jump, call or return goes; the chip's WZ goes there too.
template <class M>
inline Code jumpTo(uint16_t target) {
    setWZ<M>(target);
    return Code{target};
}
template <class M>
inline Code jumpRelative(Code in, uint8_t e) {
    return jumpTo<M>(static_cast<uint16_t>(in.pc + static_cast<int8_t>(e)));
}
template <class M>
inline Code jr(Code in) {
    uint8_t e = in.byte();
    return jumpRelative<M>(in, e);
}
template <class M, class Cc>
Code jrIf(Code in) {
    uint8_t e = in.byte();
    if (!Cc::holds()) return in;
    addCycles<M>(M::jrTaken);
    return jumpRelative<M>(in, e);
}
template <class M>
inline Code djnz(Code in) {
    uint8_t e = in.byte();
    B::set(static_cast<uint8_t>(B::get() - 1));
    if (B::get() == 0) return in;
    addCycles<M>(M::jrTaken);
    return jumpRelative<M>(in, e);
}
template <class M>
inline Code jp(Code in) {
    return jumpTo<M>(in.word());
}
template <class M, class Cc>
Code jpIf(Code in) {
    uint16_t nn = in.word();
    setWZ<M>(nn);
    return Cc::holds() ? Code{nn} : in;
}
template <class RR>
Code jpReg(Code) {
    return Code{RR::get()};
}
template <class M>
inline Code call(Code in) {
    uint16_t nn = in.word();
    push16(in.pc);
    return jumpTo<M>(nn);
}
template <class M, class Cc>
Code callIf(Code in) {
    uint16_t nn = in.word();
    setWZ<M>(nn);
    if (!Cc::holds()) return in;
    push16(in.pc);
    addCycles<M>(M::callTaken);
    return Code{nn};
}
template <class M>
inline Code ret(Code) {
    return jumpTo<M>(pop16());
}
template <class M, class Cc>
Code retIf(Code in) {
    if (!Cc::holds()) return in;
    addCycles<M>(M::retTaken);
    return ret<M>(in);
}
template <class M, uint16_t Address>
Code rst(Code in) {
    push16(in.pc);
    return jumpTo<M>(Address);
}

template <class M> inline constexpr Handler iJR_e = jr<M>;
template <class M> inline constexpr Handler iJR_NZ = jrIf<M, NZ>;
template <class M> inline constexpr Handler iJR_Z = jrIf<M, Z>;
template <class M> inline constexpr Handler iJR_NC = jrIf<M, NC>;
template <class M> inline constexpr Handler iJR_C = jrIf<M, CY>;
template <class M> inline constexpr Handler iDJNZ = djnz<M>;
template <class M> inline constexpr Handler iJP_nn = jp<M>;
template <class M> inline constexpr Handler iJP_mHL = jpReg<HL>;
template <class M> inline constexpr Handler iJP_NZ = jpIf<M, NZ>;
template <class M> inline constexpr Handler iJP_Z = jpIf<M, Z>;
template <class M> inline constexpr Handler iJP_NC = jpIf<M, NC>;
template <class M> inline constexpr Handler iJP_C = jpIf<M, CY>;
template <class M> inline constexpr Handler iJP_PO = jpIf<M, PO>;
template <class M> inline constexpr Handler iJP_PE = jpIf<M, PE>;
template <class M> inline constexpr Handler iJP_P = jpIf<M, P>;
template <class M> inline constexpr Handler iJP_M = jpIf<M, MI>;
template <class M> inline constexpr Handler iCALL_nn = call<M>;
template <class M> inline constexpr Handler iCALL_NZ = callIf<M, NZ>;
template <class M> inline constexpr Handler iCALL_Z = callIf<M, Z>;
template <class M> inline constexpr Handler iCALL_NC = callIf<M, NC>;
template <class M> inline constexpr Handler iCALL_C = callIf<M, CY>;
template <class M> inline constexpr Handler iCALL_PO = callIf<M, PO>;
template <class M> inline constexpr Handler iCALL_PE = callIf<M, PE>;
template <class M> inline constexpr Handler iCALL_P = callIf<M, P>;
template <class M> inline constexpr Handler iCALL_M = callIf<M, MI>;
template <class M> inline constexpr Handler iRET_ = ret<M>;
template <class M> inline constexpr Handler iRET_NZ = retIf<M, NZ>;
template <class M> inline constexpr Handler iRET_Z = retIf<M, Z>;
template <class M> inline constexpr Handler iRET_NC = retIf<M, NC>;
template <class M> inline constexpr Handler iRET_C = retIf<M, CY>;
template <class M> inline constexpr Handler iRET_PO = retIf<M, PO>;
template <class M> inline constexpr Handler iRET_PE = retIf<M, PE>;
template <class M> inline constexpr Handler iRET_P = retIf<M, P>;
template <class M> inline constexpr Handler iRET_M = retIf<M, MI>;
template <class M> inline constexpr Handler iRST_00 = rst<M, 0x00>;
template <class M> inline constexpr Handler iRST_08 = rst<M, 0x08>;
template <class M> inline constexpr Handler iRST_10 = rst<M, 0x10>;
template <class M> inline constexpr Handler iRST_18 = rst<M, 0x18>;
template <class M> inline constexpr Handler iRST_20 = rst<M, 0x20>;
template <class M> inline constexpr Handler iRST_28 = rst<M, 0x28>;
template <class M> inline constexpr Handler iRST_30 = rst<M, 0x30>;
template <class M> inline constexpr Handler iRST_38 = rst<M, 0x38>;

// ---- I/O, HALT, DI, EI -------------------------------------------------------------
//   OUT (n),A D3, IN A,(n) DB: the port is n alone (A is not put on the upper
//   address lines).  IN changes A only, no flags.  The chip's WZ: A * 256 +
//   n + 1 after IN; n + 1 in the low byte, A in the high byte after OUT.
//   HALT 76 moves PC back onto itself, so it runs again each pass until an
//   interrupt is accepted.  The chip halts with PC past the HALT: it
//   fetches the next byte and runs a NOP in its place on each pass (an M1
//   that counts in R), until the interrupt, which returns to that byte
//   (Z80Regs::halted, the passes in z80.cpp).
//   DI F3 / EI FB: this core's act at the very next pass; the chip's DI and
//   EI set both flip-flops, and no interrupt is accepted right after EI.
//   Cost: OUT, IN 3; HALT, DI, EI 1

// A call out of the core (a port, a tape trap): the register block is
// made whole for it, PC included, and whatever the callee changed, PC
// too, is what the instruction goes on with.
template <class Call>
inline auto callOut(Code& in, Call call) {
    recheck = true;
    Z80_vars.rPC = in.pc;
    struct TakeBack {
        Code& in;
        ~TakeBack() { in.pc = Z80_vars.rPC; }
    } takeBack{in};
    return call();
}
// Every port access of the core.
inline uint8_t portIn(Code& in, uint8_t port) {
    return static_cast<uint8_t>(callOut(in, [port] { return doIn(port); }));
}
inline void portOut(Code& in, uint8_t port, uint8_t value) {
    callOut(in, [port, value] { doOut(port, value); });
}

template <class M>
inline Code outNA(Code in) {
    uint8_t port = in.byte();
    setWZ<M>(((port + 1) & 0xFF) | Z80_vars.rA << 8);
    portOut(in, port, Z80_vars.rA);
    return in;
}
template <class M>
inline Code inAN(Code in) {
    uint8_t port = in.byte();
    setWZ<M>((Z80_vars.rA << 8 | port) + 1);
    uint8_t v = portIn(in, port);
    Z80_vars.rA = v;
    return in;
}
template <class M>
inline Code halt(Code in) {
    recheck = true;
    if constexpr (M::nmos) {
        Z80_vars.halted = 1;
        return in;
    }
    return Code{static_cast<uint16_t>(in.pc - 1)};
}
template <class M>
inline Code di(Code in) {
    Z80_vars.rIFF = 0;
    if constexpr (M::nmos) Z80_vars.rIFF2 = 0;
    return in;
}
template <class M>
inline Code ei(Code in) {
    Z80_vars.rIFF = 1;
    if constexpr (M::nmos) {
        Z80_vars.rIFF2 = 1;
        Z80_vars.after = kAfterEI;
    }
    recheck = true;
    return in;
}

template <class M> inline constexpr Handler iOUT_n_A = outNA<M>;
template <class M> inline constexpr Handler iIN_A_n = inAN<M>;
template <class M> inline constexpr Handler iHALT = halt<M>;
template <class M> inline constexpr Handler iDI = di<M>;
template <class M> inline constexpr Handler iEI = ei<M>;

}  // namespace z80
