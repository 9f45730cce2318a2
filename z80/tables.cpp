// The dispatch tables: one handler per opcode and prefix, and the machine
// cycles each opcode costs.  A prefixed instruction is charged by the table
// of its last opcode byte alone (the prefix slots cost 0); branch and block
// handlers add their extras themselves.  II fills every slot without an
// instruction and enters the monitor.
#include <array>
#include <utility>

#include "z80/ops_ed.h"
#include "z80/ops_index.h"

namespace z80 {

// ---- Dispatch ---------------------------------------------------------------------
// The handler of op in table, called: by the table, or through a switch
// whose cases the compiler resolves to the handlers of the table's
// constant slots (z80/cpu.h, kSwitchDispatch).

#define SVI_Z80_CASE(n) case n: return table[n](in);
#define SVI_Z80_ROW(h)                                                                                        \
    SVI_Z80_CASE(0x##h##0) SVI_Z80_CASE(0x##h##1) SVI_Z80_CASE(0x##h##2) SVI_Z80_CASE(0x##h##3)                \
    SVI_Z80_CASE(0x##h##4) SVI_Z80_CASE(0x##h##5) SVI_Z80_CASE(0x##h##6) SVI_Z80_CASE(0x##h##7)                \
    SVI_Z80_CASE(0x##h##8) SVI_Z80_CASE(0x##h##9) SVI_Z80_CASE(0x##h##A) SVI_Z80_CASE(0x##h##B)                \
    SVI_Z80_CASE(0x##h##C) SVI_Z80_CASE(0x##h##D) SVI_Z80_CASE(0x##h##E) SVI_Z80_CASE(0x##h##F)

template <const Handler (&table)[256]>
inline Code dispatch(uint8_t op, Code in) {
    if constexpr (kSwitchDispatch) {
        switch (op) {
            SVI_Z80_ROW(0) SVI_Z80_ROW(1) SVI_Z80_ROW(2) SVI_Z80_ROW(3) SVI_Z80_ROW(4) SVI_Z80_ROW(5)
            SVI_Z80_ROW(6) SVI_Z80_ROW(7) SVI_Z80_ROW(8) SVI_Z80_ROW(9) SVI_Z80_ROW(A) SVI_Z80_ROW(B)
            SVI_Z80_ROW(C) SVI_Z80_ROW(D) SVI_Z80_ROW(E) SVI_Z80_ROW(F)
        }
    }
    return table[op](in);
}

#undef SVI_Z80_ROW
#undef SVI_Z80_CASE

template <class M>
Code runBySwitch(uint8_t op, Code in) {
    return dispatch<Tables<M>::optable>(op, in);
}

// ---- Prefixes -------------------------------------------------------------------
//   CB op        iCB, then CBoptable        R + 2
//   ED op        iED, then EDoptable        R + 2
//   DD op        iIX, then DDoptable        R + 2 (FD: iIY, FDoptable)
//   DD CB d op   iIX, iIXCB, DDCBoptable    R + 2: the op byte counts no R
// Each byte is fetched, then its table's cycles are added, then the
// handler runs; the whole chain is one instruction step.

template <class M>
Code iCB(Code in) {
    uint8_t op = opcode<M>(in);
    addCycles<M>(Cycles<M>::cb[op]);
    return dispatch<Tables<M>::CBoptable>(op, in);
}

template <class M>
Code iED(Code in) {
    uint8_t op = opcode<M>(in);
    addCycles<M>(Cycles<M>::ed[op]);
    return dispatch<Tables<M>::EDoptable>(op, in);
}

// After DD or FD: the next byte, looked up in the prefix's table.  A
// further DD or FD only switches the table (the last one counts), so a run
// of prefixes is walked here rather than by nested calls; memory full of
// prefixes ends the step after one trip round the 64 KB (0x10000 bytes
// fetched after the first prefix) instead of running forever.  The byte
// after a prefix is nearly always an instruction, which goes straight to
// its handler; only a second prefix enters the walk.
constexpr bool isIndexPrefix(uint8_t op) { return op == 0xDD || op == 0xFD; }

// On the chip a DD or FD prefix sets no flags and leaves Q as it was, so
// SCF and CCF behind one see the Q of the instruction before it: their
// handlers in the DD and FD tables look for its mark one prefix back
// (xyOfQ).  In a run of prefixes each further one moves the mark of the
// instruction before the run on by a prefix (4 T-states each), so that it
// stands one prefix back from the last.
template <class M>
inline void qThroughPrefix() {
    if constexpr (M::nmos) {
        constexpr uint32_t kPrefix = 4;
        if (Z80_vars.qStamp == Z80_vars.cycles - 2 * kPrefix) Z80_vars.qStamp += kPrefix;
    }
}

template <class M>
[[gnu::noinline]] static Code walkPrefixes(Code in, uint8_t prefix) {
    for (int n = 1; n < 0x10000; ++n) {  // one byte is fetched already
        qThroughPrefix<M>();
        uint8_t op = opcode<M>(in);
        addCycles<M>(Cycles<M>::xx[op]);
        if (!isIndexPrefix(op)) {
            const Handler* table = prefix == 0xDD ? Tables<M>::DDoptable : Tables<M>::FDoptable;
            return table[op](in);
        }
        prefix = op;
    }
    return in;
}
template <class M, const Handler (&table)[256]>
static Code afterIndexPrefix(Code in) {
    uint8_t op = opcode<M>(in);
    addCycles<M>(Cycles<M>::xx[op]);
    if (isIndexPrefix(op)) return walkPrefixes<M>(in, op);
    return dispatch<table>(op, in);
}
template <class M>
Code iIX(Code in) {
    return afterIndexPrefix<M, Tables<M>::DDoptable>(in);
}
template <class M>
Code iIY(Code in) {
    return afterIndexPrefix<M, Tables<M>::FDoptable>(in);
}

// DD CB d op: d, then the operation byte, which adds its cycles but no R
// (on the chip neither byte is an M1).  The chip runs every slot
// (chipIndexedCB); the address is its WZ.
template <std::size_t... Op>
constexpr std::array<IndexedHandler, 256> chipIndexedTable(std::index_sequence<Op...>) {
    return {chipIndexedCB<static_cast<int>(Op)>()...};
}
constexpr std::array<IndexedHandler, 256> chipDDCBoptable = chipIndexedTable(std::make_index_sequence<256>());

template <class M>
static Code runIndexedBitOp(Code in, uint16_t index, const IndexedHandler* table) {
    uint16_t address = static_cast<uint16_t>(index + static_cast<int8_t>(in.byte()));
    uint8_t op = in.byte();
    addCycles<M>(Cycles<M>::xxcb[op]);
    if constexpr (M::nmos) {
        Z80_vars.rWZ = address;
        chipDDCBoptable[op](address);
    } else {
        table[op](address);
    }
    return in;
}
template <class M>
Code iIXCB(Code in) {
    return runIndexedBitOp<M>(in, Z80_vars.rIX, DDCBoptable);
}
template <class M>
Code iIYCB(Code in) {
    return runIndexedBitOp<M>(in, Z80_vars.rIY, FDCBoptable);
}

// An undefined opcode: the monitor is entered before the next instruction,
// with PC past every byte fetched for this one.
Code II(Code in) {
    trace = 1;
    recheck = true;
    return in;
}
void II(uint16_t) {
    trace = 1;
    recheck = true;
}

// clang-format off

// ---- Handler tables (row: high digit of the opcode, column: low digit) ----------

template <class M>
const Handler Tables<M>::optable[256] = {
    //       x0            x1            x2             x3             x4            x5            x6             x7            x8             x9             xA             xB            xC           xD           xE             xF
    /* 0x */ iNOP<M>,      iLD_BC_nn<M>, iLD_mBC_A<M>,  iINC_BC<M>,    iINC_B<M>,    iDEC_B<M>,    iLD_B_n<M>,    iRLCA<M>,     iEX_AF_AFp<M>, iADD_HL_BC<M>, iLD_A_mBC<M>,  iDEC_BC<M>,   iINC_C<M>,   iDEC_C<M>,   iLD_C_n<M>,    iRRCA<M>,
    /* 1x */ iDJNZ<M>,     iLD_DE_nn<M>, iLD_mDE_A<M>,  iINC_DE<M>,    iINC_D<M>,    iDEC_D<M>,    iLD_D_n<M>,    iRLA<M>,      iJR_e<M>,      iADD_HL_DE<M>, iLD_A_mDE<M>,  iDEC_DE<M>,   iINC_E<M>,   iDEC_E<M>,   iLD_E_n<M>,    iRRA<M>,
    /* 2x */ iJR_NZ<M>,    iLD_HL_nn<M>, iLD_mnn_HL<M>, iINC_HL<M>,    iINC_H<M>,    iDEC_H<M>,    iLD_H_n<M>,    iDAA<M>,      iJR_Z<M>,      iADD_HL_HL<M>, iLD_HL_mnn<M>, iDEC_HL<M>,   iINC_L<M>,   iDEC_L<M>,   iLD_L_n<M>,    iCPL<M>,
    /* 3x */ iJR_NC<M>,    iLD_SP_nn<M>, iLD_mnn_A<M>,  iINC_SP<M>,    iINC_mHL<M>,  iDEC_mHL<M>,  iLD_mHL_n<M>,  iSCF<M>,      iJR_C<M>,      iADD_HL_SP<M>, iLD_A_mnn<M>,  iDEC_SP<M>,   iINC_A<M>,   iDEC_A<M>,   iLD_A_n<M>,    iCCF<M>,
    /* 4x */ iLD_B_B<M>,   iLD_B_C<M>,   iLD_B_D<M>,    iLD_B_E<M>,    iLD_B_H<M>,   iLD_B_L<M>,   iLD_B_mHL<M>,  iLD_B_A<M>,   iLD_C_B<M>,    iLD_C_C<M>,    iLD_C_D<M>,    iLD_C_E<M>,   iLD_C_H<M>,  iLD_C_L<M>,  iLD_C_mHL<M>,  iLD_C_A<M>,
    /* 5x */ iLD_D_B<M>,   iLD_D_C<M>,   iLD_D_D<M>,    iLD_D_E<M>,    iLD_D_H<M>,   iLD_D_L<M>,   iLD_D_mHL<M>,  iLD_D_A<M>,   iLD_E_B<M>,    iLD_E_C<M>,    iLD_E_D<M>,    iLD_E_E<M>,   iLD_E_H<M>,  iLD_E_L<M>,  iLD_E_mHL<M>,  iLD_E_A<M>,
    /* 6x */ iLD_H_B<M>,   iLD_H_C<M>,   iLD_H_D<M>,    iLD_H_E<M>,    iLD_H_H<M>,   iLD_H_L<M>,   iLD_H_mHL<M>,  iLD_H_A<M>,   iLD_L_B<M>,    iLD_L_C<M>,    iLD_L_D<M>,    iLD_L_E<M>,   iLD_L_H<M>,  iLD_L_L<M>,  iLD_L_mHL<M>,  iLD_L_A<M>,
    /* 7x */ iLD_mHL_B<M>, iLD_mHL_C<M>, iLD_mHL_D<M>,  iLD_mHL_E<M>,  iLD_mHL_H<M>, iLD_mHL_L<M>, iHALT<M>,      iLD_mHL_A<M>, iLD_A_B<M>,    iLD_A_C<M>,    iLD_A_D<M>,    iLD_A_E<M>,   iLD_A_H<M>,  iLD_A_L<M>,  iLD_A_mHL<M>,  iLD_A_A<M>,
    /* 8x */ iADD_A_B<M>,  iADD_A_C<M>,  iADD_A_D<M>,   iADD_A_E<M>,   iADD_A_H<M>,  iADD_A_L<M>,  iADD_A_mHL<M>, iADD_A_A<M>,  iADC_A_B<M>,   iADC_A_C<M>,   iADC_A_D<M>,   iADC_A_E<M>,  iADC_A_H<M>, iADC_A_L<M>, iADC_A_mHL<M>, iADC_A_A<M>,
    /* 9x */ iSUB_B<M>,    iSUB_C<M>,    iSUB_D<M>,     iSUB_E<M>,     iSUB_H<M>,    iSUB_L<M>,    iSUB_mHL<M>,   iSUB_A<M>,    iSBC_A_B<M>,   iSBC_A_C<M>,   iSBC_A_D<M>,   iSBC_A_E<M>,  iSBC_A_H<M>, iSBC_A_L<M>, iSBC_A_mHL<M>, iSBC_A_A<M>,
    /* Ax */ iAND_B<M>,    iAND_C<M>,    iAND_D<M>,     iAND_E<M>,     iAND_H<M>,    iAND_L<M>,    iAND_mHL<M>,   iAND_A<M>,    iXOR_B<M>,     iXOR_C<M>,     iXOR_D<M>,     iXOR_E<M>,    iXOR_H<M>,   iXOR_L<M>,   iXOR_mHL<M>,   iXOR_A<M>,
    /* Bx */ iOR_B<M>,     iOR_C<M>,     iOR_D<M>,      iOR_E<M>,      iOR_H<M>,     iOR_L<M>,     iOR_mHL<M>,    iOR_A<M>,     iCP_B<M>,      iCP_C<M>,      iCP_D<M>,      iCP_E<M>,     iCP_H<M>,    iCP_L<M>,    iCP_mHL<M>,    iCP_A<M>,
    /* Cx */ iRET_NZ<M>,   iPOP_BC<M>,   iJP_NZ<M>,     iJP_nn<M>,     iCALL_NZ<M>,  iPUSH_BC<M>,  iADD_A_n<M>,   iRST_00<M>,   iRET_Z<M>,     iRET_<M>,      iJP_Z<M>,      iCB<M>,       iCALL_Z<M>,  iCALL_nn<M>, iADC_A_n<M>,   iRST_08<M>,
    /* Dx */ iRET_NC<M>,   iPOP_DE<M>,   iJP_NC<M>,     iOUT_n_A<M>,   iCALL_NC<M>,  iPUSH_DE<M>,  iSUB_n<M>,     iRST_10<M>,   iRET_C<M>,     iEXX<M>,       iJP_C<M>,      iIN_A_n<M>,   iCALL_C<M>,  iIX<M>,      iSBC_A_n<M>,   iRST_18<M>,
    /* Ex */ iRET_PO<M>,   iPOP_HL<M>,   iJP_PO<M>,     iEX_mSP_HL<M>, iCALL_PO<M>,  iPUSH_HL<M>,  iAND_n<M>,     iRST_20<M>,   iRET_PE<M>,    iJP_mHL<M>,    iJP_PE<M>,     iEX_DE_HL<M>, iCALL_PE<M>, iED<M>,      iXOR_n<M>,     iRST_28<M>,
    /* Fx */ iRET_P<M>,    iPOP_AF<M>,   iJP_P<M>,      iDI<M>,        iCALL_P<M>,   iPUSH_AF<M>,  iOR_n<M>,      iRST_30<M>,   iRET_M<M>,     iLD_SP_HL<M>,  iJP_M<M>,      iEI<M>,       iCALL_M<M>,  iIY<M>,      iCP_n<M>,      iRST_38<M>,
};

template <class M>
const Handler Tables<M>::CBoptable[256] = {
    //       x0           x1           x2           x3           x4           x5           x6             x7           x8           x9           xA           xB           xC           xD           xE             xF
    /* 0x */ iRLC_B<M>,   iRLC_C<M>,   iRLC_D<M>,   iRLC_E<M>,   iRLC_H<M>,   iRLC_L<M>,   iRLC_mHL<M>,   iRLC_A<M>,   iRRC_B<M>,   iRRC_C<M>,   iRRC_D<M>,   iRRC_E<M>,   iRRC_H<M>,   iRRC_L<M>,   iRRC_mHL<M>,   iRRC_A<M>,
    /* 1x */ iRL_B<M>,    iRL_C<M>,    iRL_D<M>,    iRL_E<M>,    iRL_H<M>,    iRL_L<M>,    iRL_mHL<M>,    iRL_A<M>,    iRR_B<M>,    iRR_C<M>,    iRR_D<M>,    iRR_E<M>,    iRR_H<M>,    iRR_L<M>,    iRR_mHL<M>,    iRR_A<M>,
    /* 2x */ iSLA_B<M>,   iSLA_C<M>,   iSLA_D<M>,   iSLA_E<M>,   iSLA_H<M>,   iSLA_L<M>,   iSLA_mHL<M>,   iSLA_A<M>,   iSRA_B<M>,   iSRA_C<M>,   iSRA_D<M>,   iSRA_E<M>,   iSRA_H<M>,   iSRA_L<M>,   iSRA_mHL<M>,   iSRA_A<M>,
    /* 3x */ iSLL_B<M>,   iSLL_C<M>,   iSLL_D<M>,   iSLL_E<M>,   iSLL_H<M>,   iSLL_L<M>,   iSLL_mHL<M>,   iSLL_A<M>,   iSRL_B<M>,   iSRL_C<M>,   iSRL_D<M>,   iSRL_E<M>,   iSRL_H<M>,   iSRL_L<M>,   iSRL_mHL<M>,   iSRL_A<M>,
    /* 4x */ iBIT_0_B<M>, iBIT_0_C<M>, iBIT_0_D<M>, iBIT_0_E<M>, iBIT_0_H<M>, iBIT_0_L<M>, iBIT_0_mHL<M>, iBIT_0_A<M>, iBIT_1_B<M>, iBIT_1_C<M>, iBIT_1_D<M>, iBIT_1_E<M>, iBIT_1_H<M>, iBIT_1_L<M>, iBIT_1_mHL<M>, iBIT_1_A<M>,
    /* 5x */ iBIT_2_B<M>, iBIT_2_C<M>, iBIT_2_D<M>, iBIT_2_E<M>, iBIT_2_H<M>, iBIT_2_L<M>, iBIT_2_mHL<M>, iBIT_2_A<M>, iBIT_3_B<M>, iBIT_3_C<M>, iBIT_3_D<M>, iBIT_3_E<M>, iBIT_3_H<M>, iBIT_3_L<M>, iBIT_3_mHL<M>, iBIT_3_A<M>,
    /* 6x */ iBIT_4_B<M>, iBIT_4_C<M>, iBIT_4_D<M>, iBIT_4_E<M>, iBIT_4_H<M>, iBIT_4_L<M>, iBIT_4_mHL<M>, iBIT_4_A<M>, iBIT_5_B<M>, iBIT_5_C<M>, iBIT_5_D<M>, iBIT_5_E<M>, iBIT_5_H<M>, iBIT_5_L<M>, iBIT_5_mHL<M>, iBIT_5_A<M>,
    /* 7x */ iBIT_6_B<M>, iBIT_6_C<M>, iBIT_6_D<M>, iBIT_6_E<M>, iBIT_6_H<M>, iBIT_6_L<M>, iBIT_6_mHL<M>, iBIT_6_A<M>, iBIT_7_B<M>, iBIT_7_C<M>, iBIT_7_D<M>, iBIT_7_E<M>, iBIT_7_H<M>, iBIT_7_L<M>, iBIT_7_mHL<M>, iBIT_7_A<M>,
    /* 8x */ iRES_0_B<M>, iRES_0_C<M>, iRES_0_D<M>, iRES_0_E<M>, iRES_0_H<M>, iRES_0_L<M>, iRES_0_mHL<M>, iRES_0_A<M>, iRES_1_B<M>, iRES_1_C<M>, iRES_1_D<M>, iRES_1_E<M>, iRES_1_H<M>, iRES_1_L<M>, iRES_1_mHL<M>, iRES_1_A<M>,
    /* 9x */ iRES_2_B<M>, iRES_2_C<M>, iRES_2_D<M>, iRES_2_E<M>, iRES_2_H<M>, iRES_2_L<M>, iRES_2_mHL<M>, iRES_2_A<M>, iRES_3_B<M>, iRES_3_C<M>, iRES_3_D<M>, iRES_3_E<M>, iRES_3_H<M>, iRES_3_L<M>, iRES_3_mHL<M>, iRES_3_A<M>,
    /* Ax */ iRES_4_B<M>, iRES_4_C<M>, iRES_4_D<M>, iRES_4_E<M>, iRES_4_H<M>, iRES_4_L<M>, iRES_4_mHL<M>, iRES_4_A<M>, iRES_5_B<M>, iRES_5_C<M>, iRES_5_D<M>, iRES_5_E<M>, iRES_5_H<M>, iRES_5_L<M>, iRES_5_mHL<M>, iRES_5_A<M>,
    /* Bx */ iRES_6_B<M>, iRES_6_C<M>, iRES_6_D<M>, iRES_6_E<M>, iRES_6_H<M>, iRES_6_L<M>, iRES_6_mHL<M>, iRES_6_A<M>, iRES_7_B<M>, iRES_7_C<M>, iRES_7_D<M>, iRES_7_E<M>, iRES_7_H<M>, iRES_7_L<M>, iRES_7_mHL<M>, iRES_7_A<M>,
    /* Cx */ iSET_0_B<M>, iSET_0_C<M>, iSET_0_D<M>, iSET_0_E<M>, iSET_0_H<M>, iSET_0_L<M>, iSET_0_mHL<M>, iSET_0_A<M>, iSET_1_B<M>, iSET_1_C<M>, iSET_1_D<M>, iSET_1_E<M>, iSET_1_H<M>, iSET_1_L<M>, iSET_1_mHL<M>, iSET_1_A<M>,
    /* Dx */ iSET_2_B<M>, iSET_2_C<M>, iSET_2_D<M>, iSET_2_E<M>, iSET_2_H<M>, iSET_2_L<M>, iSET_2_mHL<M>, iSET_2_A<M>, iSET_3_B<M>, iSET_3_C<M>, iSET_3_D<M>, iSET_3_E<M>, iSET_3_H<M>, iSET_3_L<M>, iSET_3_mHL<M>, iSET_3_A<M>,
    /* Ex */ iSET_4_B<M>, iSET_4_C<M>, iSET_4_D<M>, iSET_4_E<M>, iSET_4_H<M>, iSET_4_L<M>, iSET_4_mHL<M>, iSET_4_A<M>, iSET_5_B<M>, iSET_5_C<M>, iSET_5_D<M>, iSET_5_E<M>, iSET_5_H<M>, iSET_5_L<M>, iSET_5_mHL<M>, iSET_5_A<M>,
    /* Fx */ iSET_6_B<M>, iSET_6_C<M>, iSET_6_D<M>, iSET_6_E<M>, iSET_6_H<M>, iSET_6_L<M>, iSET_6_mHL<M>, iSET_6_A<M>, iSET_7_B<M>, iSET_7_C<M>, iSET_7_D<M>, iSET_7_E<M>, iSET_7_H<M>, iSET_7_L<M>, iSET_7_mHL<M>, iSET_7_A<M>,
};

template <class M>
const Handler Tables<M>::EDoptable[256] = {
    //       x0           x1            x2             x3             x4       x5          x6         x7          x8           x9            xA             xB             xC       xD                 xE             xF
    /* 0x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* 1x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* 2x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* 3x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* 4x */ iIN_B_mC<M>, iOUT_mC_B<M>, iSBC_HL_BC<M>, iLD_mnn_BC<M>, iNEG<M>, iRETN<M>,   iIM_0<M>,  iLD_I_A<M>, iIN_C_mC<M>, iOUT_mC_C<M>, iADC_HL_BC<M>, iLD_BC_mnn<M>, iNEG<M>, iRETI<M>,          iIM_0x<M>,     iLD_R_A<M>,
    /* 5x */ iIN_D_mC<M>, iOUT_mC_D<M>, iSBC_HL_DE<M>, iLD_mnn_DE<M>, iNEG<M>, iRETN_x<M>, iIM_1<M>,  iLD_A_I<M>, iIN_E_mC<M>, iOUT_mC_E<M>, iADC_HL_DE<M>, iLD_DE_mnn<M>, iNEG<M>, iRETN_x<M>,        iIM_2<M>,      iLD_A_R<M>,
    /* 6x */ iIN_H_mC<M>, iOUT_mC_H<M>, iSBC_HL_HL<M>, iLD_mnn_HL<M>, iNEG<M>, iRETN_x<M>, iIM_0x<M>, iRRD<M>,    iIN_L_mC<M>, iOUT_mC_L<M>, iADC_HL_HL<M>, iLD_HL_mnn<M>, iNEG<M>, iRETN_x<M>,        iIM_0x<M>,     iRLD<M>,
    /* 7x */ iIN_0_mC<M>, iOUT_mC_0<M>, iSBC_HL_SP<M>, iLD_mnn_SP<M>, iNEG<M>, iRETN_x<M>, iIM_1x<M>, IIed<M>,    iIN_A_mC<M>, iOUT_mC_A<M>, iADC_HL_SP<M>, iLD_SP_mnn<M>, iNEG<M>, iRETN_x<M>,        iIM_2x<M>,     IIed<M>,
    /* 8x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* 9x */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Ax */ iLDI<M>,     iCPI<M>,      iINI<M>,       iOUTI<M>,      IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    iLDD<M>,     iCPD<M>,      iIND<M>,       iOUTD<M>,      IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Bx */ iLDIR<M>,    iCPIR<M>,     iINIR<M>,      iOTIR<M>,      IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    iLDDR<M>,    iCPDR<M>,     iINDR<M>,      iOTDR<M>,      IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Cx */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Dx */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Ex */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,           IIed<M>,       IIed<M>,
    /* Fx */ IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, IIed<M>,    IIed<M>,   IIed<M>,    IIed<M>,     IIed<M>,      IIed<M>,       IIed<M>,       IIed<M>, iTAPE_FINDPROG<M>, iTAPE_READ<M>, iTAPE_WRITE<M>,
};

template <class M>
const Handler Tables<M>::DDoptable[256] = {
    //       x0            x1            x2             x3             x4              x5              x6             x7            x8             x9             xA             xB            xC              xD              xE             xF
    /* 0x */ iNOP<M>,      iLD_BC_nn<M>, iLD_mBC_A<M>,  iINC_BC<M>,    iINC_B<M>,      iDEC_B<M>,      iLD_B_n<M>,    iRLCA<M>,     iEX_AF_AFp<M>, iADD_IX_BC<M>, iLD_A_mBC<M>,  iDEC_BC<M>,   iINC_C<M>,      iDEC_C<M>,      iLD_C_n<M>,    iRRCA<M>,
    /* 1x */ iDJNZ<M>,     iLD_DE_nn<M>, iLD_mDE_A<M>,  iINC_DE<M>,    iINC_D<M>,      iDEC_D<M>,      iLD_D_n<M>,    iRLA<M>,      iJR_e<M>,      iADD_IX_DE<M>, iLD_A_mDE<M>,  iDEC_DE<M>,   iINC_E<M>,      iDEC_E<M>,      iLD_E_n<M>,    iRRA<M>,
    /* 2x */ iJR_NZ<M>,    iLD_IX_nn<M>, iLD_mnn_IX<M>, iINC_IX<M>,    iINC_IXH<M>,    iDEC_IXH<M>,    iLD_IXH_n<M>,  iDAA<M>,      iJR_Z<M>,      iADD_IX_IX<M>, iLD_IX_mnn<M>, iDEC_IX<M>,   iINC_IXL<M>,    iDEC_IXL<M>,    iLD_IXL_n<M>,  iCPL<M>,
    /* 3x */ iJR_NC<M>,    iLD_SP_nn<M>, iLD_mnn_A<M>,  iINC_SP<M>,    iINC_mIX<M>,    iDEC_mIX<M>,    iLD_mIX_n<M>,  iSCF_x<M>,    iJR_C<M>,      iADD_IX_SP<M>, iLD_A_mnn<M>,  iDEC_SP<M>,   iINC_A<M>,      iDEC_A<M>,      iLD_A_n<M>,    iCCF_x<M>,
    /* 4x */ iLD_B_B<M>,   iLD_B_C<M>,   iLD_B_D<M>,    iLD_B_E<M>,    iLD_B_IXH<M>,   iLD_B_IXL<M>,   iLD_B_mIX<M>,  iLD_B_A<M>,   iLD_C_B<M>,    iLD_C_C<M>,    iLD_C_D<M>,    iLD_C_E<M>,   iLD_C_IXH<M>,   iLD_C_IXL<M>,   iLD_C_mIX<M>,  iLD_C_A<M>,
    /* 5x */ iLD_D_B<M>,   iLD_D_C<M>,   iLD_D_D<M>,    iLD_D_E<M>,    iLD_D_IXH<M>,   iLD_D_IXL<M>,   iLD_D_mIX<M>,  iLD_D_A<M>,   iLD_E_B<M>,    iLD_E_C<M>,    iLD_E_D<M>,    iLD_E_E<M>,   iLD_E_IXH<M>,   iLD_E_IXL<M>,   iLD_E_mIX<M>,  iLD_E_A<M>,
    /* 6x */ iLD_IXH_B<M>, iLD_IXH_C<M>, iLD_IXH_D<M>,  iLD_IXH_E<M>,  iLD_IXH_IXH<M>, iLD_IXH_IXL<M>, iLD_H_mIX<M>,  iLD_IXH_A<M>, iLD_IXL_B<M>,  iLD_IXL_C<M>,  iLD_IXL_D<M>,  iLD_IXL_E<M>, iLD_IXL_IXH<M>, iLD_IXL_IXL<M>, iLD_L_mIX<M>,  iLD_IXL_A<M>,
    /* 7x */ iLD_mIX_B<M>, iLD_mIX_C<M>, iLD_mIX_D<M>,  iLD_mIX_E<M>,  iLD_mIX_H<M>,   iLD_mIX_L<M>,   iHALT<M>,      iLD_mIX_A<M>, iLD_A_B<M>,    iLD_A_C<M>,    iLD_A_D<M>,    iLD_A_E<M>,   iLD_A_IXH<M>,   iLD_A_IXL<M>,   iLD_A_mIX<M>,  iLD_A_A<M>,
    /* 8x */ iADD_A_B<M>,  iADD_A_C<M>,  iADD_A_D<M>,   iADD_A_E<M>,   iADD_A_IXH<M>,  iADD_A_IXL<M>,  iADD_A_mIX<M>, iADD_A_A<M>,  iADC_A_B<M>,   iADC_A_C<M>,   iADC_A_D<M>,   iADC_A_E<M>,  iADC_A_IXH<M>,  iADC_A_IXL<M>,  iADC_A_mIX<M>, iADC_A_A<M>,
    /* 9x */ iSUB_B<M>,    iSUB_C<M>,    iSUB_D<M>,     iSUB_E<M>,     iSUB_IXH<M>,    iSUB_IXL<M>,    iSUB_mIX<M>,   iSUB_A<M>,    iSBC_A_B<M>,   iSBC_A_C<M>,   iSBC_A_D<M>,   iSBC_A_E<M>,  iSBC_A_IXH<M>,  iSBC_A_IXL<M>,  iSBC_A_mIX<M>, iSBC_A_A<M>,
    /* Ax */ iAND_B<M>,    iAND_C<M>,    iAND_D<M>,     iAND_E<M>,     iAND_IXH<M>,    iAND_IXL<M>,    iAND_mIX<M>,   iAND_A<M>,    iXOR_B<M>,     iXOR_C<M>,     iXOR_D<M>,     iXOR_E<M>,    iXOR_IXH<M>,    iXOR_IXL<M>,    iXOR_mIX<M>,   iXOR_A<M>,
    /* Bx */ iOR_B<M>,     iOR_C<M>,     iOR_D<M>,      iOR_E<M>,      iOR_IXH<M>,     iOR_IXL<M>,     iOR_mIX<M>,    iOR_A<M>,     iCP_B<M>,      iCP_C<M>,      iCP_D<M>,      iCP_E<M>,     iCP_IXH<M>,     iCP_IXL<M>,     iCP_mIX<M>,    iCP_A<M>,
    /* Cx */ iRET_NZ<M>,   iPOP_BC<M>,   iJP_NZ<M>,     iJP_nn<M>,     iCALL_NZ<M>,    iPUSH_BC<M>,    iADD_A_n<M>,   iRST_00<M>,   iRET_Z<M>,     iRET_<M>,      iJP_Z<M>,      iIXCB<M>,     iCALL_Z<M>,     iCALL_nn<M>,    iADC_A_n<M>,   iRST_08<M>,
    /* Dx */ iRET_NC<M>,   iPOP_DE<M>,   iJP_NC<M>,     iOUT_n_A<M>,   iCALL_NC<M>,    iPUSH_DE<M>,    iSUB_n<M>,     iRST_10<M>,   iRET_C<M>,     iEXX<M>,       iJP_C<M>,      iIN_A_n<M>,   iCALL_C<M>,     iIX<M>,         iSBC_A_n<M>,   iRST_18<M>,
    /* Ex */ iRET_PO<M>,   iPOP_IX<M>,   iJP_PO<M>,     iEX_mSP_IX<M>, iCALL_PO<M>,    iPUSH_IX<M>,    iAND_n<M>,     iRST_20<M>,   iRET_PE<M>,    iJP_mIX<M>,    iJP_PE<M>,     iEX_DE_HL<M>, iCALL_PE<M>,    iED<M>,         iXOR_n<M>,     iRST_28<M>,
    /* Fx */ iRET_P<M>,    iPOP_AF<M>,   iJP_P<M>,      iDI<M>,        iCALL_P<M>,     iPUSH_AF<M>,    iOR_n<M>,      iRST_30<M>,   iRET_M<M>,     iLD_SP_IX<M>,  iJP_M<M>,      iEI<M>,       iCALL_M<M>,     iIY<M>,         iCP_n<M>,      iRST_38<M>,
};

template <class M>
const Handler Tables<M>::FDoptable[256] = {
    //       x0            x1            x2             x3             x4              x5              x6             x7            x8             x9             xA             xB            xC              xD              xE             xF
    /* 0x */ iNOP<M>,      iLD_BC_nn<M>, iLD_mBC_A<M>,  iINC_BC<M>,    iINC_B<M>,      iDEC_B<M>,      iLD_B_n<M>,    iRLCA<M>,     iEX_AF_AFp<M>, iADD_IY_BC<M>, iLD_A_mBC<M>,  iDEC_BC<M>,   iINC_C<M>,      iDEC_C<M>,      iLD_C_n<M>,    iRRCA<M>,
    /* 1x */ iDJNZ<M>,     iLD_DE_nn<M>, iLD_mDE_A<M>,  iINC_DE<M>,    iINC_D<M>,      iDEC_D<M>,      iLD_D_n<M>,    iRLA<M>,      iJR_e<M>,      iADD_IY_DE<M>, iLD_A_mDE<M>,  iDEC_DE<M>,   iINC_E<M>,      iDEC_E<M>,      iLD_E_n<M>,    iRRA<M>,
    /* 2x */ iJR_NZ<M>,    iLD_IY_nn<M>, iLD_mnn_IY<M>, iINC_IY<M>,    iINC_IYH<M>,    iDEC_IYH<M>,    iLD_IYH_n<M>,  iDAA<M>,      iJR_Z<M>,      iADD_IY_IY<M>, iLD_IY_mnn<M>, iDEC_IY<M>,   iINC_IYL<M>,    iDEC_IYL<M>,    iLD_IYL_n<M>,  iCPL<M>,
    /* 3x */ iJR_NC<M>,    iLD_SP_nn<M>, iLD_mnn_A<M>,  iINC_SP<M>,    iINC_mIY<M>,    iDEC_mIY<M>,    iLD_mIY_n<M>,  iSCF_x<M>,    iJR_C<M>,      iADD_IY_SP<M>, iLD_A_mnn<M>,  iDEC_SP<M>,   iINC_A<M>,      iDEC_A<M>,      iLD_A_n<M>,    iCCF_x<M>,
    /* 4x */ iLD_B_B<M>,   iLD_B_C<M>,   iLD_B_D<M>,    iLD_B_E<M>,    iLD_B_IYH<M>,   iLD_B_IYL<M>,   iLD_B_mIY<M>,  iLD_B_A<M>,   iLD_C_B<M>,    iLD_C_C<M>,    iLD_C_D<M>,    iLD_C_E<M>,   iLD_C_IYH<M>,   iLD_C_IYL<M>,   iLD_C_mIY<M>,  iLD_C_A<M>,
    /* 5x */ iLD_D_B<M>,   iLD_D_C<M>,   iLD_D_D<M>,    iLD_D_E<M>,    iLD_D_IYH<M>,   iLD_D_IYL<M>,   iLD_D_mIY<M>,  iLD_D_A<M>,   iLD_E_B<M>,    iLD_E_C<M>,    iLD_E_D<M>,    iLD_E_E<M>,   iLD_E_IYH<M>,   iLD_E_IYL<M>,   iLD_E_mIY<M>,  iLD_E_A<M>,
    /* 6x */ iLD_IYH_B<M>, iLD_IYH_C<M>, iLD_IYH_D<M>,  iLD_IYH_E<M>,  iLD_IYH_IYH<M>, iLD_IYH_IYL<M>, iLD_H_mIY<M>,  iLD_IYH_A<M>, iLD_IYL_B<M>,  iLD_IYL_C<M>,  iLD_IYL_D<M>,  iLD_IYL_E<M>, iLD_IYL_IYH<M>, iLD_IYL_IYL<M>, iLD_L_mIY<M>,  iLD_IYL_A<M>,
    /* 7x */ iLD_mIY_B<M>, iLD_mIY_C<M>, iLD_mIY_D<M>,  iLD_mIY_E<M>,  iLD_mIY_H<M>,   iLD_mIY_L<M>,   iHALT<M>,      iLD_mIY_A<M>, iLD_A_B<M>,    iLD_A_C<M>,    iLD_A_D<M>,    iLD_A_E<M>,   iLD_A_IYH<M>,   iLD_A_IYL<M>,   iLD_A_mIY<M>,  iLD_A_A<M>,
    /* 8x */ iADD_A_B<M>,  iADD_A_C<M>,  iADD_A_D<M>,   iADD_A_E<M>,   iADD_A_IYH<M>,  iADD_A_IYL<M>,  iADD_A_mIY<M>, iADD_A_A<M>,  iADC_A_B<M>,   iADC_A_C<M>,   iADC_A_D<M>,   iADC_A_E<M>,  iADC_A_IYH<M>,  iADC_A_IYL<M>,  iADC_A_mIY<M>, iADC_A_A<M>,
    /* 9x */ iSUB_B<M>,    iSUB_C<M>,    iSUB_D<M>,     iSUB_E<M>,     iSUB_IYH<M>,    iSUB_IYL<M>,    iSUB_mIY<M>,   iSUB_A<M>,    iSBC_A_B<M>,   iSBC_A_C<M>,   iSBC_A_D<M>,   iSBC_A_E<M>,  iSBC_A_IYH<M>,  iSBC_A_IYL<M>,  iSBC_A_mIY<M>, iSBC_A_A<M>,
    /* Ax */ iAND_B<M>,    iAND_C<M>,    iAND_D<M>,     iAND_E<M>,     iAND_IYH<M>,    iAND_IYL<M>,    iAND_mIY<M>,   iAND_A<M>,    iXOR_B<M>,     iXOR_C<M>,     iXOR_D<M>,     iXOR_E<M>,    iXOR_IYH<M>,    iXOR_IYL<M>,    iXOR_mIY<M>,   iXOR_A<M>,
    /* Bx */ iOR_B<M>,     iOR_C<M>,     iOR_D<M>,      iOR_E<M>,      iOR_IYH<M>,     iOR_IYL<M>,     iOR_mIY<M>,    iOR_A<M>,     iCP_B<M>,      iCP_C<M>,      iCP_D<M>,      iCP_E<M>,     iCP_IYH<M>,     iCP_IYL<M>,     iCP_mIY<M>,    iCP_A<M>,
    /* Cx */ iRET_NZ<M>,   iPOP_BC<M>,   iJP_NZ<M>,     iJP_nn<M>,     iCALL_NZ<M>,    iPUSH_BC<M>,    iADD_A_n<M>,   iRST_00<M>,   iRET_Z<M>,     iRET_<M>,      iJP_Z<M>,      iIYCB<M>,     iCALL_Z<M>,     iCALL_nn<M>,    iADC_A_n<M>,   iRST_08<M>,
    /* Dx */ iRET_NC<M>,   iPOP_DE<M>,   iJP_NC<M>,     iOUT_n_A<M>,   iCALL_NC<M>,    iPUSH_DE<M>,    iSUB_n<M>,     iRST_10<M>,   iRET_C<M>,     iEXX<M>,       iJP_C<M>,      iIN_A_n<M>,   iCALL_C<M>,     iIX<M>,         iSBC_A_n<M>,   iRST_18<M>,
    /* Ex */ iRET_PO<M>,   iPOP_IY<M>,   iJP_PO<M>,     iEX_mSP_IY<M>, iCALL_PO<M>,    iPUSH_IY<M>,    iAND_n<M>,     iRST_20<M>,   iRET_PE<M>,    iJP_mIY<M>,    iJP_PE<M>,     iEX_DE_HL<M>, iCALL_PE<M>,    iED<M>,         iXOR_n<M>,     iRST_28<M>,
    /* Fx */ iRET_P<M>,    iPOP_AF<M>,   iJP_P<M>,      iDI<M>,        iCALL_P<M>,     iPUSH_AF<M>,    iOR_n<M>,      iRST_30<M>,   iRET_M<M>,     iLD_SP_IY<M>,  iJP_M<M>,      iEI<M>,       iCALL_M<M>,     iIY<M>,         iCP_n<M>,      iRST_38<M>,
};

const IndexedHandler DDCBoptable[256] = {
    //       x0  x1  x2  x3  x4  x5  x6          x7  x8  x9  xA  xB  xC  xD  xE          xF
    /* 0x */ II, II, II, II, II, II, iRLC_mIX,   II, II, II, II, II, II, II, iRRC_mIX,   II,
    /* 1x */ II, II, II, II, II, II, iRL_mIX,    II, II, II, II, II, II, II, iRR_mIX,    II,
    /* 2x */ II, II, II, II, II, II, iSLA_mIX,   II, II, II, II, II, II, II, iSRA_mIX,   II,
    /* 3x */ II, II, II, II, II, II, iSLL_mIX,   II, II, II, II, II, II, II, iSRL_mIX,   II,
    /* 4x */ II, II, II, II, II, II, iBIT_0_mIX, II, II, II, II, II, II, II, iBIT_1_mIX, II,
    /* 5x */ II, II, II, II, II, II, iBIT_2_mIX, II, II, II, II, II, II, II, iBIT_3_mIX, II,
    /* 6x */ II, II, II, II, II, II, iBIT_4_mIX, II, II, II, II, II, II, II, iBIT_5_mIX, II,
    /* 7x */ II, II, II, II, II, II, iBIT_6_mIX, II, II, II, II, II, II, II, iBIT_7_mIX, II,
    /* 8x */ II, II, II, II, II, II, iRES_0_mIX, II, II, II, II, II, II, II, iRES_1_mIX, II,
    /* 9x */ II, II, II, II, II, II, iRES_2_mIX, II, II, II, II, II, II, II, iRES_3_mIX, II,
    /* Ax */ II, II, II, II, II, II, iRES_4_mIX, II, II, II, II, II, II, II, iRES_5_mIX, II,
    /* Bx */ II, II, II, II, II, II, iRES_6_mIX, II, II, II, II, II, II, II, iRES_7_mIX, II,
    /* Cx */ II, II, II, II, II, II, iSET_0_mIX, II, II, II, II, II, II, II, iSET_1_mIX, II,
    /* Dx */ II, II, II, II, II, II, iSET_2_mIX, II, II, II, II, II, II, II, iSET_3_mIX, II,
    /* Ex */ II, II, II, II, II, II, iSET_4_mIX, II, II, II, II, II, II, II, iSET_5_mIX, II,
    /* Fx */ II, II, II, II, II, II, iSET_6_mIX, II, II, II, II, II, II, II, iSET_7_mIX, II,
};

const IndexedHandler FDCBoptable[256] = {
    //       x0  x1  x2  x3  x4  x5  x6          x7  x8  x9  xA  xB  xC  xD  xE          xF
    /* 0x */ II, II, II, II, II, II, iRLC_mIY,   II, II, II, II, II, II, II, iRRC_mIY,   II,
    /* 1x */ II, II, II, II, II, II, iRL_mIY,    II, II, II, II, II, II, II, iRR_mIY,    II,
    /* 2x */ II, II, II, II, II, II, iSLA_mIY,   II, II, II, II, II, II, II, iSRA_mIY,   II,
    /* 3x */ II, II, II, II, II, II, iSLL_mIY,   II, II, II, II, II, II, II, iSRL_mIY,   II,
    /* 4x */ II, II, II, II, II, II, iBIT_0_mIY, II, II, II, II, II, II, II, iBIT_1_mIY, II,
    /* 5x */ II, II, II, II, II, II, iBIT_2_mIY, II, II, II, II, II, II, II, iBIT_3_mIY, II,
    /* 6x */ II, II, II, II, II, II, iBIT_4_mIY, II, II, II, II, II, II, II, iBIT_5_mIY, II,
    /* 7x */ II, II, II, II, II, II, iBIT_6_mIY, II, II, II, II, II, II, II, iBIT_7_mIY, II,
    /* 8x */ II, II, II, II, II, II, iRES_0_mIY, II, II, II, II, II, II, II, iRES_1_mIY, II,
    /* 9x */ II, II, II, II, II, II, iRES_2_mIY, II, II, II, II, II, II, II, iRES_3_mIY, II,
    /* Ax */ II, II, II, II, II, II, iRES_4_mIY, II, II, II, II, II, II, II, iRES_5_mIY, II,
    /* Bx */ II, II, II, II, II, II, iRES_6_mIY, II, II, II, II, II, II, II, iRES_7_mIY, II,
    /* Cx */ II, II, II, II, II, II, iSET_0_mIY, II, II, II, II, II, II, II, iSET_1_mIY, II,
    /* Dx */ II, II, II, II, II, II, iSET_2_mIY, II, II, II, II, II, II, II, iSET_3_mIY, II,
    /* Ex */ II, II, II, II, II, II, iSET_4_mIY, II, II, II, II, II, II, II, iSET_5_mIY, II,
    /* Fx */ II, II, II, II, II, II, iSET_6_mIY, II, II, II, II, II, II, II, iSET_7_mIY, II,
};

// ---- Cycle tables (machine cycles; conditional instructions at their not-taken cost) --

const uint16_t clocks[256] = {
    //       x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    /* 0x */ 1, 3, 2, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1, 2, 1,
    /* 1x */ 2, 3, 2, 1, 1, 1, 2, 1, 3, 3, 2, 1, 1, 1, 2, 1,
    /* 2x */ 2, 3, 5, 1, 1, 1, 2, 1, 2, 3, 5, 1, 1, 1, 2, 1,
    /* 3x */ 2, 3, 4, 1, 3, 3, 3, 1, 2, 3, 4, 1, 1, 1, 2, 1,
    /* 4x */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* 5x */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* 6x */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* 7x */ 2, 2, 2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1,
    /* 8x */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* 9x */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* Ax */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* Bx */ 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,
    /* Cx */ 1, 3, 3, 3, 3, 3, 2, 3, 1, 3, 3, 0, 3, 5, 2, 3,
    /* Dx */ 1, 3, 3, 3, 3, 3, 2, 3, 1, 1, 3, 3, 3, 0, 2, 3,
    /* Ex */ 1, 3, 3, 5, 3, 3, 2, 3, 1, 1, 3, 1, 3, 0, 2, 3,
    /* Fx */ 1, 3, 3, 1, 3, 3, 2, 3, 1, 1, 3, 1, 3, 0, 2, 3,
};

const uint16_t clocksCB[256] = {
    //       x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    /* 0x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* 1x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* 2x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* 3x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* 4x */ 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 2,
    /* 5x */ 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 2,
    /* 6x */ 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 2,
    /* 7x */ 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 2,
    /* 8x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* 9x */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Ax */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Bx */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Cx */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Dx */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Ex */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
    /* Fx */ 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 4, 2,
};

const uint16_t clocksED[256] = {
    //       x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    /* 0x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 1x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 2x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 3x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 4x */ 3, 3, 4, 6, 2, 2, 2, 2, 3, 3, 4, 6, 0, 4, 0, 2,
    /* 5x */ 3, 3, 4, 6, 0, 0, 2, 2, 3, 3, 4, 6, 0, 0, 2, 2,
    /* 6x */ 3, 3, 4, 6, 0, 0, 0, 5, 3, 3, 4, 6, 0, 0, 0, 5,
    /* 7x */ 3, 0, 4, 6, 0, 0, 0, 0, 3, 3, 4, 6, 0, 0, 0, 0,
    /* 8x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 9x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Ax */ 4, 4, 4, 4, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0,
    /* Bx */ 4, 4, 4, 4, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0,
    /* Cx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Dx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Ex */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Fx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const uint16_t clocksXX[256] = {
    //       x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    /* 0x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,
    /* 1x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,
    /* 2x */ 0, 4, 6, 2, 0, 0, 0, 0, 0, 4, 6, 2, 0, 0, 0, 0,
    /* 3x */ 0, 0, 0, 0, 6, 6, 5, 0, 0, 4, 0, 0, 0, 0, 0, 0,
    /* 4x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 5x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 6x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 7x */ 5, 5, 5, 5, 5, 5, 0, 5, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 8x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 9x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* Ax */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* Bx */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* Cx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Dx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* Ex */ 0, 3, 0, 6, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0,
    /* Fx */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0,
};

const uint16_t clocksXXCB[256] = {
    //       x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    /* 0x */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* 1x */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* 2x */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* 3x */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* 4x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 5x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 6x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 7x */ 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0,
    /* 8x */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* 9x */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Ax */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Bx */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Cx */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Dx */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Ex */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    /* Fx */ 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0,
};


// ---- T-state tables of the published chip (mode 1) -----------------------------
// Each prefix byte costs its 4 T-states in the table of the byte before it
// (CB, DD, ED, FD in `tstates`; DD, ED, FD in `tstatesXX`), so an entry is the
// instruction's published count less 4 for each prefix: RLC B (CB 00) is 8 = 4 + 4,
// LD A,(IX+d) (DD 7E) 19 = 4 + 15, RLC (IX+d) (DD CB d 06) 23 = 4 + 0 + 19.
// Conditional instructions carry their not-taken count, the handlers add the
// rest (Nmos in cpu.h); undefined ED opcodes are NOPs of 8.

const uint16_t tstates[256] = {
    //       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */  4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,
    /* 1x */  8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4,
    /* 2x */  7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,
    /* 3x */  7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4,
    /* 4x */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 5x */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 6x */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 7x */  7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 8x */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 9x */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* Ax */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* Bx */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* Cx */  5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  4, 10, 17,  7, 11,
    /* Dx */  5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  4,  7, 11,
    /* Ex */  5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  4,  7, 11,
    /* Fx */  5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  4,  7, 11,
};
const uint16_t tstatesCB[256] = {
    //       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* 1x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* 2x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* 3x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* 4x */  4,  4,  4,  4,  4,  4,  8,  4,  4,  4,  4,  4,  4,  4,  8,  4,
    /* 5x */  4,  4,  4,  4,  4,  4,  8,  4,  4,  4,  4,  4,  4,  4,  8,  4,
    /* 6x */  4,  4,  4,  4,  4,  4,  8,  4,  4,  4,  4,  4,  4,  4,  8,  4,
    /* 7x */  4,  4,  4,  4,  4,  4,  8,  4,  4,  4,  4,  4,  4,  4,  8,  4,
    /* 8x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* 9x */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Ax */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Bx */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Cx */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Dx */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Ex */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
    /* Fx */  4,  4,  4,  4,  4,  4, 11,  4,  4,  4,  4,  4,  4,  4, 11,  4,
};
const uint16_t tstatesED[256] = {
    //       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* 1x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* 2x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* 3x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* 4x */  8,  8, 11, 16,  4, 10,  4,  5,  8,  8, 11, 16,  4, 10,  4,  5,
    /* 5x */  8,  8, 11, 16,  4, 10,  4,  5,  8,  8, 11, 16,  4, 10,  4,  5,
    /* 6x */  8,  8, 11, 16,  4, 10,  4, 14,  8,  8, 11, 16,  4, 10,  4, 14,
    /* 7x */  8,  8, 11, 16,  4, 10,  4,  4,  8,  8, 11, 16,  4, 10,  4,  4,
    /* 8x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* 9x */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* Ax */ 12, 12, 12, 12,  4,  4,  4,  4, 12, 12, 12, 12,  4,  4,  4,  4,
    /* Bx */ 12, 12, 12, 12,  4,  4,  4,  4, 12, 12, 12, 12,  4,  4,  4,  4,
    /* Cx */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* Dx */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* Ex */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* Fx */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
};
const uint16_t tstatesXX[256] = {
    //       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */  4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,
    /* 1x */  8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4,
    /* 2x */  7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,
    /* 3x */  7, 10, 13,  6, 19, 19, 15,  4,  7, 11, 13,  6,  4,  4,  7,  4,
    /* 4x */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* 5x */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* 6x */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* 7x */ 15, 15, 15, 15, 15, 15,  4, 15,  4,  4,  4,  4,  4,  4, 15,  4,
    /* 8x */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* 9x */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* Ax */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* Bx */  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,  4, 15,  4,
    /* Cx */  5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11,
    /* Dx */  5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  4,  7, 11,
    /* Ex */  5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  4,  7, 11,
    /* Fx */  5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  4,  7, 11,
};
const uint16_t tstatesXXCB[256] = {
    //       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* 1x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* 2x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* 3x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* 4x */ 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    /* 5x */ 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    /* 6x */ 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    /* 7x */ 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    /* 8x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* 9x */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Ax */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Bx */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Cx */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Dx */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Ex */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    /* Fx */ 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
};
// clang-format on

// The tables of both modes.
template struct Tables<Own>;
template struct Tables<Nmos>;
template Code runBySwitch<Own>(uint8_t, Code);
template Code runBySwitch<Nmos>(uint8_t, Code);

}  // namespace z80
