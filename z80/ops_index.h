// The index prefixes DD (IX) and FD (IY): the opcodes that use HL, H, L or
// (HL) take IX or IY, the halves IXH / IXL / IYH / IYL, or (IX+d) / (IY+d)
// instead; every other opcode runs its unprefixed handler.  Each family is
// the unprefixed one instantiated with the index operands, so the flags are
// exactly those of the HL, register or (HL) form.  The forms on the halves
// (undocumented on the chip) are all executed.
//
// DD CB d op / FD CB d op: the CB rotates, shifts and bit operations on
// (IX+d) / (IY+d); the handler gets the address.  Only the slots whose low
// three bits are 110 are defined.
//
// Cost (clocksXX, clocksXXCB): the IX/IY forms of HL cost the HL form's
// published count (ADD IX,rr 4, LD IX,nn 4, (nn) forms 6, INC/DEC IX 2,
// PUSH 4, POP 3, EX (SP),IX 6, JP (IX) 2, LD SP,IX 2); the (IX+d) forms 5,
// INC/DEC and LD (IX+d),n 6 and 5; the halves 0; DD CB d op 6, BIT 5, SLL 0;
// opcodes without an index form 0 plus their branch extras.
#pragma once

#include "z80/ops_cb.h"

namespace z80 {

// Read, change, write back at an address (INC/DEC (IX+d), DD CB d op).
template <uint8_t (*Op)(uint8_t)>
void modifyAt(uint16_t address) {
    writeMem(address, Op(readMem(address)));
}
template <void (*Op)(uint8_t)>
void testAt(uint16_t address) {
    Op(readMem(address));
}
template <uint8_t (*Op)(uint8_t), class X>
void modifyIndexed() {
    modifyAt<Op>(indexAddress<X>());
}
// LD (IX+d),n: d comes first, then n.
template <class X>
void ldIndexedN() {
    uint16_t address = indexAddress<X>();
    writeMem(address, fetch8());
}

inline constexpr Handler
    // HL replaced by IX / IY
    iADD_IX_BC = arith16<add16, IX, BC>, iADD_IY_BC = arith16<add16, IY, BC>,
    iADD_IX_DE = arith16<add16, IX, DE>, iADD_IY_DE = arith16<add16, IY, DE>,
    iADD_IX_IX = arith16<add16, IX, IX>, iADD_IY_IY = arith16<add16, IY, IY>,
    iADD_IX_SP = arith16<add16, IX, SP>, iADD_IY_SP = arith16<add16, IY, SP>,
    iLD_IX_nn = ldNN<IX>, iLD_IY_nn = ldNN<IY>,
    iLD_mnn_IX = ldMnnRR<IX>, iLD_mnn_IY = ldMnnRR<IY>,
    iLD_IX_mnn = ldRRmnn<IX>, iLD_IY_mnn = ldRRmnn<IY>,
    iINC_IX = inc16<IX>, iINC_IY = inc16<IY>,
    iDEC_IX = dec16<IX>, iDEC_IY = dec16<IY>,
    iPOP_IX = pop<IX>, iPOP_IY = pop<IY>,
    iPUSH_IX = push<IX>, iPUSH_IY = push<IY>,
    iEX_mSP_IX = exSP<IX>, iEX_mSP_IY = exSP<IY>,
    iJP_mIX = jpReg<IX>, iJP_mIY = jpReg<IY>,
    iLD_SP_IX = ld16<SP, IX>, iLD_SP_IY = ld16<SP, IY>,
    // (HL) replaced by (IX+d) / (IY+d); H and L stay the real H and L
    iINC_mIX = modifyIndexed<inc8, IX>, iINC_mIY = modifyIndexed<inc8, IY>,
    iDEC_mIX = modifyIndexed<dec8, IX>, iDEC_mIY = modifyIndexed<dec8, IY>,
    iLD_mIX_n = ldIndexedN<IX>, iLD_mIY_n = ldIndexedN<IY>,
    iLD_B_mIX = ld<B, MemIdx<IX>>, iLD_B_mIY = ld<B, MemIdx<IY>>,
    iLD_C_mIX = ld<C, MemIdx<IX>>, iLD_C_mIY = ld<C, MemIdx<IY>>,
    iLD_D_mIX = ld<D, MemIdx<IX>>, iLD_D_mIY = ld<D, MemIdx<IY>>,
    iLD_E_mIX = ld<E, MemIdx<IX>>, iLD_E_mIY = ld<E, MemIdx<IY>>,
    iLD_H_mIX = ld<H, MemIdx<IX>>, iLD_H_mIY = ld<H, MemIdx<IY>>,
    iLD_L_mIX = ld<L, MemIdx<IX>>, iLD_L_mIY = ld<L, MemIdx<IY>>,
    iLD_A_mIX = ld<A, MemIdx<IX>>, iLD_A_mIY = ld<A, MemIdx<IY>>,
    iLD_mIX_B = ld<MemIdx<IX>, B>, iLD_mIY_B = ld<MemIdx<IY>, B>,
    iLD_mIX_C = ld<MemIdx<IX>, C>, iLD_mIY_C = ld<MemIdx<IY>, C>,
    iLD_mIX_D = ld<MemIdx<IX>, D>, iLD_mIY_D = ld<MemIdx<IY>, D>,
    iLD_mIX_E = ld<MemIdx<IX>, E>, iLD_mIY_E = ld<MemIdx<IY>, E>,
    iLD_mIX_H = ld<MemIdx<IX>, H>, iLD_mIY_H = ld<MemIdx<IY>, H>,
    iLD_mIX_L = ld<MemIdx<IX>, L>, iLD_mIY_L = ld<MemIdx<IY>, L>,
    iLD_mIX_A = ld<MemIdx<IX>, A>, iLD_mIY_A = ld<MemIdx<IY>, A>,
    iADD_A_mIX = alu<opADD, MemIdx<IX>>, iADD_A_mIY = alu<opADD, MemIdx<IY>>,
    iADC_A_mIX = alu<opADC, MemIdx<IX>>, iADC_A_mIY = alu<opADC, MemIdx<IY>>,
    iSUB_mIX = alu<opSUB, MemIdx<IX>>, iSUB_mIY = alu<opSUB, MemIdx<IY>>,
    iSBC_A_mIX = alu<opSBC, MemIdx<IX>>, iSBC_A_mIY = alu<opSBC, MemIdx<IY>>,
    iAND_mIX = alu<opAND, MemIdx<IX>>, iAND_mIY = alu<opAND, MemIdx<IY>>,
    iXOR_mIX = alu<opXOR, MemIdx<IX>>, iXOR_mIY = alu<opXOR, MemIdx<IY>>,
    iOR_mIX = alu<opOR, MemIdx<IX>>, iOR_mIY = alu<opOR, MemIdx<IY>>,
    iCP_mIX = alu<opCP, MemIdx<IX>>, iCP_mIY = alu<opCP, MemIdx<IY>>,
    // H and L replaced by the halves IXH, IXL / IYH, IYL
    iINC_IXH = modify<inc8, IXH>, iINC_IYH = modify<inc8, IYH>,
    iDEC_IXH = modify<dec8, IXH>, iDEC_IYH = modify<dec8, IYH>,
    iLD_IXH_n = ld<IXH, Imm>, iLD_IYH_n = ld<IYH, Imm>,
    iINC_IXL = modify<inc8, IXL>, iINC_IYL = modify<inc8, IYL>,
    iDEC_IXL = modify<dec8, IXL>, iDEC_IYL = modify<dec8, IYL>,
    iLD_IXL_n = ld<IXL, Imm>, iLD_IYL_n = ld<IYL, Imm>,
    iLD_B_IXH = ld<B, IXH>, iLD_B_IYH = ld<B, IYH>,
    iLD_C_IXH = ld<C, IXH>, iLD_C_IYH = ld<C, IYH>,
    iLD_D_IXH = ld<D, IXH>, iLD_D_IYH = ld<D, IYH>,
    iLD_E_IXH = ld<E, IXH>, iLD_E_IYH = ld<E, IYH>,
    iLD_A_IXH = ld<A, IXH>, iLD_A_IYH = ld<A, IYH>,
    iLD_B_IXL = ld<B, IXL>, iLD_B_IYL = ld<B, IYL>,
    iLD_C_IXL = ld<C, IXL>, iLD_C_IYL = ld<C, IYL>,
    iLD_D_IXL = ld<D, IXL>, iLD_D_IYL = ld<D, IYL>,
    iLD_E_IXL = ld<E, IXL>, iLD_E_IYL = ld<E, IYL>,
    iLD_A_IXL = ld<A, IXL>, iLD_A_IYL = ld<A, IYL>,
    iLD_IXH_B = ld<IXH, B>, iLD_IYH_B = ld<IYH, B>,
    iLD_IXH_C = ld<IXH, C>, iLD_IYH_C = ld<IYH, C>,
    iLD_IXH_D = ld<IXH, D>, iLD_IYH_D = ld<IYH, D>,
    iLD_IXH_E = ld<IXH, E>, iLD_IYH_E = ld<IYH, E>,
    iLD_IXH_IXH = ld<IXH, IXH>, iLD_IYH_IYH = ld<IYH, IYH>,
    iLD_IXH_IXL = ld<IXH, IXL>, iLD_IYH_IYL = ld<IYH, IYL>,
    iLD_IXH_A = ld<IXH, A>, iLD_IYH_A = ld<IYH, A>,
    iLD_IXL_B = ld<IXL, B>, iLD_IYL_B = ld<IYL, B>,
    iLD_IXL_C = ld<IXL, C>, iLD_IYL_C = ld<IYL, C>,
    iLD_IXL_D = ld<IXL, D>, iLD_IYL_D = ld<IYL, D>,
    iLD_IXL_E = ld<IXL, E>, iLD_IYL_E = ld<IYL, E>,
    iLD_IXL_IXH = ld<IXL, IXH>, iLD_IYL_IYH = ld<IYL, IYH>,
    iLD_IXL_IXL = ld<IXL, IXL>, iLD_IYL_IYL = ld<IYL, IYL>,
    iLD_IXL_A = ld<IXL, A>, iLD_IYL_A = ld<IYL, A>,
    iADD_A_IXH = alu<opADD, IXH>, iADD_A_IYH = alu<opADD, IYH>,
    iADD_A_IXL = alu<opADD, IXL>, iADD_A_IYL = alu<opADD, IYL>,
    iADC_A_IXH = alu<opADC, IXH>, iADC_A_IYH = alu<opADC, IYH>,
    iADC_A_IXL = alu<opADC, IXL>, iADC_A_IYL = alu<opADC, IYL>,
    iSUB_IXH = alu<opSUB, IXH>, iSUB_IYH = alu<opSUB, IYH>,
    iSUB_IXL = alu<opSUB, IXL>, iSUB_IYL = alu<opSUB, IYL>,
    iSBC_A_IXH = alu<opSBC, IXH>, iSBC_A_IYH = alu<opSBC, IYH>,
    iSBC_A_IXL = alu<opSBC, IXL>, iSBC_A_IYL = alu<opSBC, IYL>,
    iAND_IXH = alu<opAND, IXH>, iAND_IYH = alu<opAND, IYH>,
    iAND_IXL = alu<opAND, IXL>, iAND_IYL = alu<opAND, IYL>,
    iXOR_IXH = alu<opXOR, IXH>, iXOR_IYH = alu<opXOR, IYH>,
    iXOR_IXL = alu<opXOR, IXL>, iXOR_IYL = alu<opXOR, IYL>,
    iOR_IXH = alu<opOR, IXH>, iOR_IYH = alu<opOR, IYH>,
    iOR_IXL = alu<opOR, IXL>, iOR_IYL = alu<opOR, IYL>,
    iCP_IXH = alu<opCP, IXH>, iCP_IYH = alu<opCP, IYH>,
    iCP_IXL = alu<opCP, IXL>, iCP_IYL = alu<opCP, IYL>;

// DD CB d op and FD CB d op share their handlers: the address is the operand.
inline constexpr IndexedHandler
    iRLC_mIX = modifyAt<opRLC>, iRRC_mIX = modifyAt<opRRC>,
    iRL_mIX = modifyAt<opRL>, iRR_mIX = modifyAt<opRR>,
    iSLA_mIX = modifyAt<opSLA>, iSRA_mIX = modifyAt<opSRA>,
    iSLL_mIX = modifyAt<opSLL>, iSRL_mIX = modifyAt<opSRL>,
    iBIT_0_mIX = testAt<opBIT<0>>, iBIT_1_mIX = testAt<opBIT<1>>,
    iBIT_2_mIX = testAt<opBIT<2>>, iBIT_3_mIX = testAt<opBIT<3>>,
    iBIT_4_mIX = testAt<opBIT<4>>, iBIT_5_mIX = testAt<opBIT<5>>,
    iBIT_6_mIX = testAt<opBIT<6>>, iBIT_7_mIX = testAt<opBIT<7>>,
    iRES_0_mIX = modifyAt<opRES<0>>, iRES_1_mIX = modifyAt<opRES<1>>,
    iRES_2_mIX = modifyAt<opRES<2>>, iRES_3_mIX = modifyAt<opRES<3>>,
    iRES_4_mIX = modifyAt<opRES<4>>, iRES_5_mIX = modifyAt<opRES<5>>,
    iRES_6_mIX = modifyAt<opRES<6>>, iRES_7_mIX = modifyAt<opRES<7>>,
    iSET_0_mIX = modifyAt<opSET<0>>, iSET_1_mIX = modifyAt<opSET<1>>,
    iSET_2_mIX = modifyAt<opSET<2>>, iSET_3_mIX = modifyAt<opSET<3>>,
    iSET_4_mIX = modifyAt<opSET<4>>, iSET_5_mIX = modifyAt<opSET<5>>,
    iSET_6_mIX = modifyAt<opSET<6>>, iSET_7_mIX = modifyAt<opSET<7>>;
inline constexpr IndexedHandler
    iRLC_mIY = iRLC_mIX, iRRC_mIY = iRRC_mIX, iRL_mIY = iRL_mIX, iRR_mIY = iRR_mIX,
    iSLA_mIY = iSLA_mIX, iSRA_mIY = iSRA_mIX, iSLL_mIY = iSLL_mIX, iSRL_mIY = iSRL_mIX,
    iBIT_0_mIY = iBIT_0_mIX, iBIT_1_mIY = iBIT_1_mIX, iBIT_2_mIY = iBIT_2_mIX,
    iBIT_3_mIY = iBIT_3_mIX, iBIT_4_mIY = iBIT_4_mIX, iBIT_5_mIY = iBIT_5_mIX,
    iBIT_6_mIY = iBIT_6_mIX, iBIT_7_mIY = iBIT_7_mIX,
    iRES_0_mIY = iRES_0_mIX, iRES_1_mIY = iRES_1_mIX, iRES_2_mIY = iRES_2_mIX,
    iRES_3_mIY = iRES_3_mIX, iRES_4_mIY = iRES_4_mIX, iRES_5_mIY = iRES_5_mIX,
    iRES_6_mIY = iRES_6_mIX, iRES_7_mIY = iRES_7_mIX,
    iSET_0_mIY = iSET_0_mIX, iSET_1_mIY = iSET_1_mIX, iSET_2_mIY = iSET_2_mIX,
    iSET_3_mIY = iSET_3_mIX, iSET_4_mIY = iSET_4_mIX, iSET_5_mIY = iSET_5_mIX,
    iSET_6_mIY = iSET_6_mIX, iSET_7_mIY = iSET_7_mIX;

}  // namespace z80
