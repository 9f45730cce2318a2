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
//   The chip's WZ: BC + 1.  Cost: 3, OUT (C),0 0

struct Discard {  // IN (C): the byte only sets the flags
    static void set(uint8_t) {}
};
struct Zero {  // OUT (C),0
    static uint8_t get() { return 0; }
};

template <class M, class R>
Code inC(Code in) {
    setWZ<M>(Z80_vars.rBC + 1);
    uint8_t v = portIn(in, C::get());
    R::set(v);
    setFlags<M>(carry() | szpOf<M>(v));
    return in;
}
template <class M, class R>
Code outC(Code in) {
    setWZ<M>(Z80_vars.rBC + 1);
    portOut(in, C::get(), R::get());
    return in;
}

template <class M> inline constexpr Handler iIN_B_mC = inC<M, B>;
template <class M> inline constexpr Handler iIN_C_mC = inC<M, C>;
template <class M> inline constexpr Handler iIN_D_mC = inC<M, D>;
template <class M> inline constexpr Handler iIN_E_mC = inC<M, E>;
template <class M> inline constexpr Handler iIN_H_mC = inC<M, H>;
template <class M> inline constexpr Handler iIN_L_mC = inC<M, L>;
template <class M> inline constexpr Handler iIN_0_mC = inC<M, Discard>;
template <class M> inline constexpr Handler iIN_A_mC = inC<M, A>;
template <class M> inline constexpr Handler iOUT_mC_B = outC<M, B>;
template <class M> inline constexpr Handler iOUT_mC_C = outC<M, C>;
template <class M> inline constexpr Handler iOUT_mC_D = outC<M, D>;
template <class M> inline constexpr Handler iOUT_mC_E = outC<M, E>;
template <class M> inline constexpr Handler iOUT_mC_H = outC<M, H>;
template <class M> inline constexpr Handler iOUT_mC_L = outC<M, L>;
template <class M> inline constexpr Handler iOUT_mC_0 = outC<M, Zero>;
template <class M> inline constexpr Handler iOUT_mC_A = outC<M, A>;

// ---- 16-bit arithmetic with carry, 16-bit loads through (nn) --------------------------
//   SBC HL,rr 42..72, ADC HL,rr 4A..7A: flags in alu.h (H from bit 3)
//   LD (nn),rr 43..73, LD rr,(nn) 4B..7B: no flags
//   Cost: ADC, SBC 4; the loads 6

template <class M> inline constexpr Handler iADC_HL_BC = arith16<M, adc16<M>, HL, BC>;
template <class M> inline constexpr Handler iADC_HL_DE = arith16<M, adc16<M>, HL, DE>;
template <class M> inline constexpr Handler iADC_HL_HL = arith16<M, adc16<M>, HL, HL>;
template <class M> inline constexpr Handler iADC_HL_SP = arith16<M, adc16<M>, HL, SP>;
template <class M> inline constexpr Handler iSBC_HL_BC = arith16<M, sbc16<M>, HL, BC>;
template <class M> inline constexpr Handler iSBC_HL_DE = arith16<M, sbc16<M>, HL, DE>;
template <class M> inline constexpr Handler iSBC_HL_HL = arith16<M, sbc16<M>, HL, HL>;
template <class M> inline constexpr Handler iSBC_HL_SP = arith16<M, sbc16<M>, HL, SP>;
template <class M> inline constexpr Handler iLD_mnn_BC = ldMnnRR<M, BC>;
template <class M> inline constexpr Handler iLD_mnn_DE = ldMnnRR<M, DE>;
template <class M> inline constexpr Handler iLD_mnn_SP = ldMnnRR<M, SP>;
template <class M> inline constexpr Handler iLD_BC_mnn = ldRRmnn<M, BC>;
template <class M> inline constexpr Handler iLD_DE_mnn = ldRRmnn<M, DE>;
template <class M> inline constexpr Handler iLD_SP_mnn = ldRRmnn<M, SP>;

// ---- NEG, RETN, RETI, IM, I and R, RRD, RLD ---------------------------------------------
//   NEG 44 (and its repeats)  as SUB from 0: V when A was 0x80, C when A was not 0
//   RETN 45, RETI 4D          pop PC; this core leaves the interrupt flip-flop
//                             alone, the chip copies IFF2 into IFF1 (both)
//   IM 0/1/2 46 56 5E         recorded in imode; only the chip's interrupt
//                             acknowledge reads it
//   LD I,A 47, LD R,A 4F      no flags; R takes all 8 bits
//   LD A,I 57, LD A,R 5F      S Z of the new A, H 0, N 0, P/V = IFF (IFF2 on
//                             the chip), C kept; this core's LD A,R gives the
//                             low 7 bits of R only, the chip's all 8
//   RRD 67, RLD 6F            S Z P of the new A, H 0, N 0, C kept; the
//                             chip's WZ = HL + 1
//   Cost: NEG 2 (its repeats 0), RETN 2, RETI 4, IM and the I/R loads 2, RRD/RLD 5

template <class M>
inline void neg() {
    Z80_vars.rA = sub8<M>(0, Z80_vars.rA, 0);
}
template <class M>
inline Code retn(Code in) {
    if constexpr (M::nmos) Z80_vars.rIFF = Z80_vars.rIFF2;
    recheck = true;
    return ret<M>(in);
}
template <class M, uint32_t Mode>
void im() {
    Z80_vars.imode = Mode;
}
inline void ldIA() { Z80_vars.rI = Z80_vars.rA; }
inline void ldRA() { Z80_vars.rR = Z80_vars.rA; }
// On the NMOS chip an interrupt accepted right after LD A,I / LD A,R
// leaves P/V 0 (the run loop clears it; `after` marks the case).
template <class M>
inline void loadAFromSpecial(uint8_t v) {
    recheck = true;
    Z80_vars.rA = v;
    if constexpr (M::nmos) {
        setFlags<M>(carry() | SZXY[v] | (Z80_vars.rIFF2 ? fgP : 0));
        Z80_vars.after = kAfterLdAIR;
    } else {
        flags() = static_cast<uint8_t>(carry() | SZ[v] | (Z80_vars.rIFF ? fgP : 0));
    }
}
template <class M>
inline void ldAI() {
    loadAFromSpecial<M>(Z80_vars.rI);
}
template <class M>
inline void ldAR() {
    loadAFromSpecial<M>(M::nmos ? Z80_vars.rR : Z80_vars.rR & 0x7F);
}

// The three nibbles A low, (HL) high, (HL) low turn one place; RRD takes
// them to the right, RLD to the left.
template <class M>
inline void nibblesDone(uint8_t a) {
    Z80_vars.rA = a;
    setWZ<M>(Z80_vars.rHL + 1);
    setFlags<M>(carry() | szpOf<M>(a));
}
template <class M>
inline void rrd() {
    uint8_t m = readMem(Z80_vars.rHL), a = Z80_vars.rA;
    writeMem(Z80_vars.rHL, static_cast<uint8_t>((a & 0x0F) << 4 | m >> 4));
    nibblesDone<M>(static_cast<uint8_t>((a & 0xF0) | (m & 0x0F)));
}
template <class M>
inline void rld() {
    uint8_t m = readMem(Z80_vars.rHL), a = Z80_vars.rA;
    writeMem(Z80_vars.rHL, static_cast<uint8_t>((m & 0x0F) << 4 | (a & 0x0F)));
    nibblesDone<M>(static_cast<uint8_t>((a & 0xF0) | m >> 4));
}

template <class M> inline constexpr Handler iNEG = only<neg<M>>;
template <class M> inline constexpr Handler iRETN = retn<M>;
template <class M> inline constexpr Handler iRETI = retn<M>;
template <class M> inline constexpr Handler iIM_0 = only<im<M, 0>>;
template <class M> inline constexpr Handler iIM_1 = only<im<M, 1>>;
template <class M> inline constexpr Handler iIM_2 = only<im<M, 2>>;
template <class M> inline constexpr Handler iLD_I_A = only<ldIA>;
template <class M> inline constexpr Handler iLD_R_A = only<ldRA>;
template <class M> inline constexpr Handler iLD_A_I = only<ldAI<M>>;
template <class M> inline constexpr Handler iLD_A_R = only<ldAR<M>>;
template <class M> inline constexpr Handler iRRD = only<rrd<M>>;
template <class M> inline constexpr Handler iRLD = only<rld<M>>;

// Slots that this core leaves undefined (II: the monitor) and the chip
// executes: the repeats of RETN (ED 55 5D 65 6D 75 7D) and of IM (ED 4E 66
// 6E: IM 0, ED 76: IM 1, ED 7E: IM 2), and every other undefined ED opcode
// as a NOP of 8 T-states.
template <class M, Handler Chip>
inline constexpr Handler chipOnly = M::nmos ? Chip : static_cast<Handler>(II);
template <class M> inline constexpr Handler iRETN_x = chipOnly<M, retn<M>>;
template <class M> inline constexpr Handler iIM_0x = chipOnly<M, only<im<M, 0>>>;
template <class M> inline constexpr Handler iIM_1x = chipOnly<M, only<im<M, 1>>>;
template <class M> inline constexpr Handler iIM_2x = chipOnly<M, only<im<M, 2>>>;
template <class M> inline constexpr Handler IIed = chipOnly<M, nop>;

// ---- Block transfers and compares ------------------------------------------------------
//   LDI A0, LDD A8      (DE) := (HL); HL, DE step; BC - 1.
//                       S Z C and bits 5, 3 kept, H 0, N 0, P/V = BC != 0
//   LDIR B0, LDDR B8    one transfer per instruction step: while BC != 0,
//                       PC goes back onto the instruction and the step costs 1 more
//   CPI A1, CPD A9      A - (HL) sets S Z H, N 1, P/V = BC != 0, C kept, bits 5, 3 0
//   CPIR B1, CPDR B9    the whole search in one step, 5 cycles per comparison
//   Cost: 4 per step, plus the extras above
// The chip: LDI's bits 3 and 5 are bits 3 and 1 of A + the byte moved;
// CPI's bits 3 and 5 are bits 3 and 1 of A - (HL) - H (the new H); CPI's
// WZ steps with HL.  Every repeating form (CPIR too) does one step and goes
// back onto itself by PC - 2 while it repeats, for 5 T-states more (21 in
// all, 16 for the last), leaving WZ = PC + 1; interrupts fall in between.
// A round that goes back takes bits 5 and 3 of F from the high byte of the
// instruction's address instead (bits 13 and 11 of PC - 2, which the chip's
// last internal step of the round computes); the one-step forms and the
// last round keep the rules above.

template <int Step>
void stepHL() {
    Z80_vars.rHL = static_cast<uint16_t>(Z80_vars.rHL + Step);
}
// Bits 3 and 5 of the chip's LDI and CPI: bits 3 and 1 of n.
inline uint8_t blockXY(unsigned n) { return static_cast<uint8_t>((n & 0x08) | ((n << 4) & 0x20)); }
// Bits 5 and 3 of a round that goes back: bits 13 and 11 of the address of
// the instruction, which is `in.pc` - 2 while the round runs.
inline uint8_t roundXY(const Code& in) { return static_cast<uint8_t>(((in.pc - 2) >> 8) & fgXY); }

// Back onto the instruction for another round.
// The flags were set before these cycles, and the step still ends with them.
template <class M>
void repeatStep(Code& in) {
    addCycles<M>(M::blockRepeat);
    if constexpr (M::nmos) Z80_vars.qStamp += M::blockRepeat;
    in.pc = static_cast<uint16_t>(in.pc - 2);
    setWZ<M>(in.pc + 1);
}

// On the chip every round of LDIR, CPIR, INIR, OTIR and the rest is an
// instruction step of its own, fetched again at PC - 2.  Inside the run
// loop, after a round that went back, the next one follows at once when
// the checks between two instructions could do nothing but let it run:
// quit, the monitor and a breakpoint clear, no interrupt that could be
// accepted, no mark in `after`, the frame budget not reached, and the two
// bytes at PC still this instruction (a round may have written over them,
// and a port may have changed anything).  The fetch then costs the R and
// T-states of stepping it.  True when the next round is to run here.
template <class M, uint8_t Op>
inline bool roundAgain(Code& in) {
    if constexpr (!M::nmos) {
        return false;
    } else {
        if (!running || quit || trace || brkAddr != -1 || (intrq && Z80_vars.rIFF) || Z80_vars.after ||
            Z80_vars.cycles >= nmosFrame())
            return false;
        if (readMem(in.pc) != 0xED || readMem(static_cast<uint16_t>(in.pc + 1)) != Op) return false;
        Z80_vars.rR = static_cast<uint8_t>((Z80_vars.rR & 0x80) | ((Z80_vars.rR + 2) & 0x7F));
        addCycles<M>(Cycles<M>::main[0xED] + Cycles<M>::ed[Op]);
        in.pc = static_cast<uint16_t>(in.pc + 2);
        return true;
    }
}
// The second byte of each repeating block instruction.
template <int Step>
inline constexpr uint8_t kLdRepeatOp = Step > 0 ? 0xB0 : 0xB8;
template <int Step>
inline constexpr uint8_t kCpRepeatOp = Step > 0 ? 0xB1 : 0xB9;
template <bool In, int Step>
inline constexpr uint8_t kIoRepeatOp = (In ? 0xB2 : 0xB3) | (Step > 0 ? 0 : 0x08);

// The registers in locals: the compiler reads the block again after a byte
// written to memory, which might be anything to it.  Each round sets F
// once: a store of F read back at once keeps the host waiting.  `Repeating`:
// LDIR / LDDR, whose round may go back (the chip's bits 5, 3 then from `in`).
template <class M, int Step, bool Repeating>
[[gnu::always_inline]] inline void ldRound([[maybe_unused]] const Code& in) {
    uint16_t hl = Z80_vars.rHL, de = Z80_vars.rDE, bc = static_cast<uint16_t>(Z80_vars.rBC - 1);
    uint8_t v = readMem(hl);
    unsigned f = (flags() & (fgS | fgZ | fgC | (M::nmos ? 0 : fgXY))) | (bc ? fgV : 0);
    if constexpr (M::nmos) f |= Repeating && bc ? roundXY(in) : blockXY(v + Z80_vars.rA);
    writeMem(de, v);
    Z80_vars.rHL = static_cast<uint16_t>(hl + Step);
    Z80_vars.rDE = static_cast<uint16_t>(de + Step);
    Z80_vars.rBC = bc;
    if constexpr (M::nmos)
        setFlags<M>(f);
    else
        flags() = static_cast<uint8_t>(f);
}
template <class M, int Step>
void ldBlock() {
    ldRound<M, Step, false>(Code{});
}
template <class M, int Step>
Code ldRepeat(Code in) {
    do {
        ldRound<M, Step, true>(in);
        if (Z80_vars.rBC == 0) break;
        repeatStep<M>(in);
    } while (roundAgain<M, kLdRepeatOp<Step>>(in));
    return in;
}
// One comparison; true when A equals the byte.  Built into its handlers,
// as the INI / OUTI step is (ioStepNmos).  `Repeating`: CPIR / CPDR, whose
// round goes back when the byte differs and BC is not 0.
template <class M, int Step, bool Repeating = false>
[[gnu::always_inline]] inline bool cpBlock([[maybe_unused]] const Code& in = Code{}) {
    uint8_t m = readMem(Z80_vars.rHL);
    uint8_t keep = carry();
    uint8_t r = sub8<M>(Z80_vars.rA, m, 0);
    stepHL<Step>();
    --Z80_vars.rBC;
    unsigned f = (flags() & (fgS | fgZ | fgH | fgN)) | keep | (Z80_vars.rBC ? fgV : 0);
    if constexpr (M::nmos) {
        Z80_vars.rWZ = static_cast<uint16_t>(Z80_vars.rWZ + Step);
        bool back = Repeating && r != 0 && Z80_vars.rBC != 0;
        setFlags<M>(f | (back ? roundXY(in) : blockXY(r - ((f & fgH) ? 1 : 0))));
    } else {
        flags() = static_cast<uint8_t>(f);
    }
    return r == 0;
}
template <class M, int Step>
void cpOnce() {
    cpBlock<M, Step>();
}
template <class M, int Step>
Code cpRepeat(Code in) {
    if constexpr (M::nmos) {
        while (!cpBlock<M, Step, true>(in) && Z80_vars.rBC != 0) {
            repeatStep<M>(in);
            if (!roundAgain<M, kCpRepeatOp<Step>>(in)) break;
        }
        return in;
    }
    for (;;) {
        addCycles<M>(5);
        if (cpBlock<M, Step>() || Z80_vars.rBC == 0) return in;
    }
}

// ---- Block input and output ------------------------------------------------------------
//   INI A2, IND AA, OUTI A3, OUTD AB   one byte between port C and (HL); HL
//                          steps, B - 1; C kept, Z = (B == 0), all else 0
//   INIR B2, INDR BA,      every byte in one step, 5 cycles per byte, C as it
//   OTIR B3, OTDR BB       was at the start; ends with Z 1.  B = 0 means 256.
// B still holds its old value while doIn / doOut run; HL and B are current
// in the register block at every call.  Cost: 4, plus 5 per byte repeated.
// The chip: OUTI decrements B before the output.  S Z and bits 5, 3 from
// the new B, N bit 7 of the byte moved; with k = the byte + (C + 1) & 0xFF
// (INI), + (C - 1) & 0xFF (IND) or + the new L (OUTI, OUTD): H and C when
// k > 255, P the even parity of (k & 7) xor B.  WZ = BC + 1 / BC - 1 (BC
// before INI's decrement, after OUTI's).  The repeating forms do one byte
// per step and go back by PC - 2 like LDIR, bits 5 and 3 from PC, and such
// a round changes P/V and H as well (ioRoundFlags).

// B - 1 through the whole of BC: the step reads BC as a word afterwards
// (for WZ, and the next round at its start), and a word read of a byte
// written just before keeps the host waiting for the write to finish.
inline void decrementB() { Z80_vars.rBC = static_cast<uint16_t>(Z80_vars.rBC - 0x100); }
// A round of INIR, INDR, OTIR or OTDR that goes back (B not 0) ends with
// the chip's B - 1 or B + 1 of the next round in the ALU, so P/V and H are
// not those of the one-step form: with C 0, P/V is flipped by the odd
// parity of the low 3 bits of B (H stays 0); with C 1, a byte with bit 7
// set (N 1) takes B - 1, otherwise B + 1: P/V is flipped by the odd parity
// of its low 3 bits, and H is 1 when that carries out of the low nibble of
// B (B & 0x0F was 0x00 going down, 0x0F going up).  `f`: the one-step
// flags, `v` the byte moved, `b` the new B.
inline unsigned ioRoundFlags(const Code& in, unsigned f, uint8_t v, unsigned b) {
    f = (f & ~fgXY) | roundXY(in);
    unsigned by = b;
    if (f & fgC) {
        bool down = v & 0x80;
        by = down ? b - 1 : b + 1;
        bool half = (b & 0x0F) == (down ? 0x00u : 0x0Fu);
        f = (f & ~fgH) | (half ? fgH : 0);
    }
    return f ^ (~SZP[by & 7] & fgP);
}
// Built into each handler that uses it (the repeating ones go round it
// byte by byte), so that `in` stays in a host register there.  `Repeating`:
// the round goes back when B is left non-zero.
template <class M, bool In, int Step, bool Repeating>
[[gnu::always_inline]] inline void ioStepNmos(Code& in) {
    uint8_t v, k;
    if constexpr (In) {
        Z80_vars.rWZ = static_cast<uint16_t>(Z80_vars.rBC + Step);
        v = portIn(in, C::get());
        writeMem(Z80_vars.rHL, v);
        stepHL<Step>();
        decrementB();
        k = static_cast<uint8_t>(C::get() + Step);
    } else {
        decrementB();
        v = readMem(Z80_vars.rHL);
        portOut(in, C::get(), v);
        stepHL<Step>();
        Z80_vars.rWZ = static_cast<uint16_t>(Z80_vars.rBC + Step);
        k = L::get();
    }
    unsigned sum = unsigned{v} + k;
    uint8_t b = B::get();
    unsigned f = SZXY[b] | ((v & 0x80) >> 6) | (sum > 0xFF ? fgH | fgC : 0) | (SZP[((sum & 7) ^ b) & 0xFF] & fgP);
    if (Repeating && b != 0) f = ioRoundFlags(in, f, v, b);
    setFlags<M>(f);
}
template <class M, bool In, int Step>
Code ioOnceNmos(Code in) {
    ioStepNmos<M, In, Step, false>(in);
    return in;
}
template <class M, bool In, int Step>
Code ioRepeatNmos(Code in) {
    do {
        ioStepNmos<M, In, Step, true>(in);
        if (B::get() == 0) break;
        repeatStep<M>(in);
    } while (roundAgain<M, kIoRepeatOp<In, Step>>(in));
    return in;
}

template <int Step>
void inByte(Code& in, uint8_t port) {
    uint8_t v = portIn(in, port);
    writeMem(Z80_vars.rHL, v);
    stepHL<Step>();
    B::set(static_cast<uint8_t>(B::get() - 1));
}
template <int Step>
void outByte(Code& in, uint8_t port) {
    portOut(in, port, readMem(Z80_vars.rHL));
    stepHL<Step>();
    B::set(static_cast<uint8_t>(B::get() - 1));
}
template <void (*Transfer)(Code&, uint8_t)>
Code blockIOOnce(Code in) {
    Transfer(in, C::get());
    flags() = static_cast<uint8_t>(carry() | (B::get() == 0 ? fgZ : 0));
    return in;
}
template <void (*Transfer)(Code&, uint8_t)>
Code blockIORepeat(Code in) {
    uint8_t port = C::get();
    do {
        addCycles<Own>(5);
        Transfer(in, port);
    } while (B::get() != 0);
    flags() = static_cast<uint8_t>(carry() | fgZ);
    return in;
}
template <class M, bool In, int Step>
inline constexpr Handler ioOnce =
    M::nmos ? ioOnceNmos<M, In, Step> : blockIOOnce<In ? inByte<Step> : outByte<Step>>;
template <class M, bool In, int Step>
inline constexpr Handler ioRepeat =
    M::nmos ? ioRepeatNmos<M, In, Step> : blockIORepeat<In ? inByte<Step> : outByte<Step>>;

template <class M> inline constexpr Handler iLDI = only<ldBlock<M, 1>>;
template <class M> inline constexpr Handler iLDD = only<ldBlock<M, -1>>;
template <class M> inline constexpr Handler iLDIR = ldRepeat<M, 1>;
template <class M> inline constexpr Handler iLDDR = ldRepeat<M, -1>;
template <class M> inline constexpr Handler iCPI = only<cpOnce<M, 1>>;
template <class M> inline constexpr Handler iCPD = only<cpOnce<M, -1>>;
template <class M> inline constexpr Handler iCPIR = cpRepeat<M, 1>;
template <class M> inline constexpr Handler iCPDR = cpRepeat<M, -1>;
template <class M> inline constexpr Handler iINI = ioOnce<M, true, 1>;
template <class M> inline constexpr Handler iIND = ioOnce<M, true, -1>;
template <class M> inline constexpr Handler iINIR = ioRepeat<M, true, 1>;
template <class M> inline constexpr Handler iINDR = ioRepeat<M, true, -1>;
template <class M> inline constexpr Handler iOUTI = ioOnce<M, false, 1>;
template <class M> inline constexpr Handler iOUTD = ioOnce<M, false, -1>;
template <class M> inline constexpr Handler iOTIR = ioRepeat<M, false, 1>;
template <class M> inline constexpr Handler iOTDR = ioRepeat<M, false, -1>;

// ---- Tape traps -------------------------------------------------------------------------
//   ED FD  find a sync mark   F = 0x00 found / 0x01 not; A kept; then as RET
//   ED FE  read a byte        A = the byte (0 on failure), F = 0x00 / 0x01; then as RET
//   ED FF  write A            F = 0x00 written / 0x01 no tape; A kept; PC = 0x20ED
// The patched BASIC ROM calls these where its cassette routines were.  The
// tape functions add their own cycles (the traps themselves cost 0); no
// other register changes.

constexpr uint16_t kTapeWriteReturn = 0x20ED;  // where the ROM's byte-write routine returns

template <class M>
inline Code tapeFindProgTrap(Code in) {
    int r = callOut(in, [] { return tapeFindProg(); });
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    return ret<M>(in);
}
template <class M>
inline Code tapeReadTrap(Code in) {
    int r = callOut(in, [] { return tapeRead(); });
    Z80_vars.rA = static_cast<uint8_t>(r);
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    return ret<M>(in);
}
template <class M>
inline Code tapeWriteTrap(Code in) {
    int r = callOut(in, [] { return tapeWrite(Z80_vars.rA); });
    Z80_vars.rF = static_cast<uint8_t>(r >> 8);
    return Code{kTapeWriteReturn};
}

template <class M> inline constexpr Handler iTAPE_FINDPROG = tapeFindProgTrap<M>;
template <class M> inline constexpr Handler iTAPE_READ = tapeReadTrap<M>;
template <class M> inline constexpr Handler iTAPE_WRITE = tapeWriteTrap<M>;

}  // namespace z80
