// The index prefixes DD (IX) and FD (IY): the opcodes that use HL, H, L or
// (HL) take IX or IY, the halves IXH / IXL / IYH / IYL, or (IX+d) / (IY+d)
// instead; every other opcode runs its unprefixed handler.  Each family is
// the unprefixed one instantiated with the index operands, so the flags are
// exactly those of the HL, register or (HL) form.  The forms on the halves
// (undocumented on the chip) are all executed.
//
// DD CB d op / FD CB d op: the CB rotates, shifts and bit operations on
// (IX+d) / (IY+d); the handler gets the address.  In this core only the
// slots whose low three bits are 110 are defined; the chip runs them all
// (chipIndexedCB).
//
// Cost (clocksXX, clocksXXCB): the IX/IY forms of HL cost the HL form's
// published count (ADD IX,rr 4, LD IX,nn 4, (nn) forms 6, INC/DEC IX 2,
// PUSH 4, POP 3, EX (SP),IX 6, JP (IX) 2, LD SP,IX 2); the (IX+d) forms 5,
// INC/DEC and LD (IX+d),n 6 and 5; the halves 0; DD CB d op 6, BIT 5, SLL 0;
// opcodes without an index form 0 plus their branch extras.  The chip's
// T-states are in tstatesXX / tstatesXXCB (tables.cpp).
#pragma once

#include "z80/ops_cb.h"

namespace z80 {

// Read, change, write back at an address (INC/DEC (IX+d), DD CB d op).
template <uint8_t (*Op)(uint8_t)>
void modifyAt(uint16_t address) {
    // Op runs once, between the read and the write, and sets its flags there, so they come out the
    // same even where the write is dropped on a read-only page. With SET 0 and a byte of 40 hex,
    // 41 is written back.
    writeMem(address, Op(readMem(address)));
}
// The BIT counterpart of modifyAt. Op returns nothing, so its only outcome is the flags and the
// byte in memory is never written; passing a BIT operation through modifyAt would not compile.
template <void (*Op)(uint8_t)>
void testAt(uint16_t address) {
    Op(readMem(address));
}
// Turns modifyAt into a Handler for INC and DEC on an indexed byte. The modify family of
// ops_main.h cannot serve here: it hands no Code to its operand, and MemIdx works out the address
// anew in both get and set. In DD 34 05 the read would take 05 as d, and the write would then take
// the next instruction's first byte as a second d.
template <class M, uint8_t (*Op)(uint8_t), class X>
Code modifyIndexed(Code in) {
    // indexAddress takes d from the instruction and moves in past it, so it must run exactly once.
    // The address is then used for both the read and the write, and in already stands at the next
    // instruction when it is returned.
    modifyAt<Op>(indexAddress<M, X>(in));
    return in;
}
// LD (IX+d),n: d comes first, then n.
template <class M, class X>
Code ldIndexedN(Code in) {
    // The plain ld family would fetch in the wrong order, since it evaluates its source before its
    // destination. For DD 36 05 7F it would take 05 as n and 7F as d; here d is 05 and n is 7F.
    uint16_t address = indexAddress<M, X>(in);
    // The address has to be a finished local before this call. C++ leaves the order of argument
    // evaluation open, so with indexAddress and in.byte() both written as arguments, n could be
    // fetched before d.
    writeMem(address, in.byte());
    return in;
}

// HL replaced by IX / IY
template <class M> inline constexpr Handler iADD_IX_BC = arith16<M, add16<M>, IX, BC>;
template <class M> inline constexpr Handler iADD_IY_BC = arith16<M, add16<M>, IY, BC>;
template <class M> inline constexpr Handler iADD_IX_DE = arith16<M, add16<M>, IX, DE>;
template <class M> inline constexpr Handler iADD_IY_DE = arith16<M, add16<M>, IY, DE>;
// The HL,HL slot (29) has both operands replaced, so this doubles IX, and no form adds HL to IX.
// arith16 reads both operands before it stores the sum: IX = 1234 hex gives 2468.
template <class M> inline constexpr Handler iADD_IX_IX = arith16<M, add16<M>, IX, IX>;
template <class M> inline constexpr Handler iADD_IY_IY = arith16<M, add16<M>, IY, IY>;
template <class M> inline constexpr Handler iADD_IX_SP = arith16<M, add16<M>, IX, SP>;
template <class M> inline constexpr Handler iADD_IY_SP = arith16<M, add16<M>, IY, SP>;
// Families written without M, such as ldNN, inc16, push and jpReg, neither set WZ nor add cycles,
// so one instance serves each M. The handler name still takes M like its neighbours. A family that
// gains model-dependent work needs the parameter passed through here and in the HL forms.
template <class M> inline constexpr Handler iLD_IX_nn = ldNN<IX>;
template <class M> inline constexpr Handler iLD_IY_nn = ldNN<IY>;
// Here the index register is the data, not the base: the address is the nn that follows the
// opcode, and no d is read. The same holds for the loads from (nn) below.
template <class M> inline constexpr Handler iLD_mnn_IX = ldMnnRR<M, IX>;
template <class M> inline constexpr Handler iLD_mnn_IY = ldMnnRR<M, IY>;
template <class M> inline constexpr Handler iLD_IX_mnn = ldRRmnn<M, IX>;
template <class M> inline constexpr Handler iLD_IY_mnn = ldRRmnn<M, IY>;
// The 16-bit count wraps from FFFF to 0000 and leaves the flags alone, unlike INC (IX+d) and INC
// IXH, which go through inc8 and set them.
template <class M> inline constexpr Handler iINC_IX = inc16<IX>;
template <class M> inline constexpr Handler iINC_IY = inc16<IY>;
template <class M> inline constexpr Handler iDEC_IX = dec16<IX>;
template <class M> inline constexpr Handler iDEC_IY = dec16<IY>;
template <class M> inline constexpr Handler iPOP_IX = pop<IX>;
template <class M> inline constexpr Handler iPOP_IY = pop<IY>;
template <class M> inline constexpr Handler iPUSH_IX = push<IX>;
template <class M> inline constexpr Handler iPUSH_IY = push<IY>;
// exSP reads the word at SP before it overwrites it, and SP itself does not move. The chip's WZ
// ends up equal to the new IX.
template <class M> inline constexpr Handler iEX_mSP_IX = exSP<M, IX>;
template <class M> inline constexpr Handler iEX_mSP_IY = exSP<M, IY>;
// In spite of the parentheses no memory is read and no d follows: PC becomes the value of IX
// itself. WZ stays as it was, which is why this does not go through jumpTo.
template <class M> inline constexpr Handler iJP_mIX = jpReg<IX>;
template <class M> inline constexpr Handler iJP_mIY = jpReg<IY>;
template <class M> inline constexpr Handler iLD_SP_IX = ld16<SP, IX>;
template <class M> inline constexpr Handler iLD_SP_IY = ld16<SP, IY>;
// (HL) replaced by (IX+d) / (IY+d): H and L stay the real H and L
template <class M> inline constexpr Handler iINC_mIX = modifyIndexed<M, inc8<M>, IX>;
template <class M> inline constexpr Handler iINC_mIY = modifyIndexed<M, inc8<M>, IY>;
template <class M> inline constexpr Handler iDEC_mIX = modifyIndexed<M, dec8<M>, IX>;
template <class M> inline constexpr Handler iDEC_mIY = modifyIndexed<M, dec8<M>, IY>;
template <class M> inline constexpr Handler iLD_mIX_n = ldIndexedN<M, IX>;
template <class M> inline constexpr Handler iLD_mIY_n = ldIndexedN<M, IY>;
// ld suits the loads and stores with a register on the other side, because only MemIdx takes a
// byte from the instruction. The displacement is therefore fetched once, whichever side MemIdx is
// on.
template <class M> inline constexpr Handler iLD_B_mIX = ld<B, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_B_mIY = ld<B, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_C_mIX = ld<C, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_C_mIY = ld<C, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_D_mIX = ld<D, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_D_mIY = ld<D, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_E_mIX = ld<E, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_E_mIY = ld<E, MemIdx<M, IY>>;
// Compare LD IXH,D further down: the prefix changes H only in slots that do not use (HL). DD 66 05
// loads the real H from (IX+5), while DD 62 loads IXH from D.
template <class M> inline constexpr Handler iLD_H_mIX = ld<H, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_H_mIY = ld<H, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_L_mIX = ld<L, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_L_mIY = ld<L, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_A_mIX = ld<A, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iLD_A_mIY = ld<A, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iLD_mIX_B = ld<MemIdx<M, IX>, B>;
template <class M> inline constexpr Handler iLD_mIY_B = ld<MemIdx<M, IY>, B>;
template <class M> inline constexpr Handler iLD_mIX_C = ld<MemIdx<M, IX>, C>;
template <class M> inline constexpr Handler iLD_mIY_C = ld<MemIdx<M, IY>, C>;
template <class M> inline constexpr Handler iLD_mIX_D = ld<MemIdx<M, IX>, D>;
template <class M> inline constexpr Handler iLD_mIY_D = ld<MemIdx<M, IY>, D>;
template <class M> inline constexpr Handler iLD_mIX_E = ld<MemIdx<M, IX>, E>;
template <class M> inline constexpr Handler iLD_mIY_E = ld<MemIdx<M, IY>, E>;
template <class M> inline constexpr Handler iLD_mIX_H = ld<MemIdx<M, IX>, H>;
template <class M> inline constexpr Handler iLD_mIY_H = ld<MemIdx<M, IY>, H>;
template <class M> inline constexpr Handler iLD_mIX_L = ld<MemIdx<M, IX>, L>;
template <class M> inline constexpr Handler iLD_mIY_L = ld<MemIdx<M, IY>, L>;
// There is no load from (IX+d) to (IX+d). The slot where both operands would be (HL) is 76, HALT,
// which has no operand to replace.
template <class M> inline constexpr Handler iLD_mIX_A = ld<MemIdx<M, IX>, A>;
template <class M> inline constexpr Handler iLD_mIY_A = ld<MemIdx<M, IY>, A>;
// MemIdx supplies only the second operand. The operations return nothing and deal with A and the
// flags themselves, which is how CP can share this family and still leave A alone. Memory is only
// read.
template <class M> inline constexpr Handler iADD_A_mIX = alu<opADD<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iADD_A_mIY = alu<opADD<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iADC_A_mIX = alu<opADC<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iADC_A_mIY = alu<opADC<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iSUB_mIX = alu<opSUB<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iSUB_mIY = alu<opSUB<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iSBC_A_mIX = alu<opSBC<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iSBC_A_mIY = alu<opSBC<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iAND_mIX = alu<opAND<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iAND_mIY = alu<opAND<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iXOR_mIX = alu<opXOR<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iXOR_mIY = alu<opXOR<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iOR_mIX = alu<opOR<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iOR_mIY = alu<opOR<M>, MemIdx<M, IY>>;
template <class M> inline constexpr Handler iCP_mIX = alu<opCP<M>, MemIdx<M, IX>>;
template <class M> inline constexpr Handler iCP_mIY = alu<opCP<M>, MemIdx<M, IY>>;
// H and L replaced by the halves IXH, IXL / IYH, IYL
template <class M> inline constexpr Handler iINC_IXH = modify<inc8<M>, IXH>;
// modify fits the halves, unlike (IX+d), because no byte follows the opcode and reading a register
// twice has no side effect.
template <class M> inline constexpr Handler iINC_IYH = modify<inc8<M>, IYH>;
template <class M> inline constexpr Handler iDEC_IXH = modify<dec8<M>, IXH>;
template <class M> inline constexpr Handler iDEC_IYH = modify<dec8<M>, IYH>;
// One byte follows the opcode, and it is n, not a displacement: DD 26 12 puts 12 hex in IXH and
// leaves IXL as it was.
template <class M> inline constexpr Handler iLD_IXH_n = ld<IXH, Imm>;
template <class M> inline constexpr Handler iLD_IYH_n = ld<IYH, Imm>;
// An 8-bit count on one half: IX = 12FF hex becomes 1200, with no carry into IXH. INC IX would
// give 1300.
template <class M> inline constexpr Handler iINC_IXL = modify<inc8<M>, IXL>;
template <class M> inline constexpr Handler iINC_IYL = modify<inc8<M>, IYL>;
template <class M> inline constexpr Handler iDEC_IXL = modify<dec8<M>, IXL>;
template <class M> inline constexpr Handler iDEC_IYL = modify<dec8<M>, IYL>;
template <class M> inline constexpr Handler iLD_IXL_n = ld<IXL, Imm>;
template <class M> inline constexpr Handler iLD_IYL_n = ld<IYL, Imm>;
template <class M> inline constexpr Handler iLD_B_IXH = ld<B, IXH>;
template <class M> inline constexpr Handler iLD_B_IYH = ld<B, IYH>;
template <class M> inline constexpr Handler iLD_C_IXH = ld<C, IXH>;
template <class M> inline constexpr Handler iLD_C_IYH = ld<C, IYH>;
template <class M> inline constexpr Handler iLD_D_IXH = ld<D, IXH>;
template <class M> inline constexpr Handler iLD_D_IYH = ld<D, IYH>;
template <class M> inline constexpr Handler iLD_E_IXH = ld<E, IXH>;
template <class M> inline constexpr Handler iLD_E_IYH = ld<E, IYH>;
template <class M> inline constexpr Handler iLD_A_IXH = ld<A, IXH>;
template <class M> inline constexpr Handler iLD_A_IYH = ld<A, IYH>;
template <class M> inline constexpr Handler iLD_B_IXL = ld<B, IXL>;
template <class M> inline constexpr Handler iLD_B_IYL = ld<B, IYL>;
template <class M> inline constexpr Handler iLD_C_IXL = ld<C, IXL>;
template <class M> inline constexpr Handler iLD_C_IYL = ld<C, IYL>;
template <class M> inline constexpr Handler iLD_D_IXL = ld<D, IXL>;
template <class M> inline constexpr Handler iLD_D_IYL = ld<D, IYL>;
template <class M> inline constexpr Handler iLD_E_IXL = ld<E, IXL>;
template <class M> inline constexpr Handler iLD_E_IYL = ld<E, IYL>;
template <class M> inline constexpr Handler iLD_A_IXL = ld<A, IXL>;
template <class M> inline constexpr Handler iLD_A_IYL = ld<A, IYL>;
template <class M> inline constexpr Handler iLD_IXH_B = ld<IXH, B>;
template <class M> inline constexpr Handler iLD_IYH_B = ld<IYH, B>;
template <class M> inline constexpr Handler iLD_IXH_C = ld<IXH, C>;
template <class M> inline constexpr Handler iLD_IYH_C = ld<IYH, C>;
template <class M> inline constexpr Handler iLD_IXH_D = ld<IXH, D>;
template <class M> inline constexpr Handler iLD_IYH_D = ld<IYH, D>;
template <class M> inline constexpr Handler iLD_IXH_E = ld<IXH, E>;
template <class M> inline constexpr Handler iLD_IYH_E = ld<IYH, E>;
// The value is read and stored back unchanged, so the only effect is that PC moves on. The slot
// still needs its own handler: the unprefixed one would name H, not IXH.
template <class M> inline constexpr Handler iLD_IXH_IXH = ld<IXH, IXH>;
template <class M> inline constexpr Handler iLD_IYH_IYH = ld<IYH, IYH>;
// In a slot that names both H and L, both become halves of the same index register, so there is no
// load between IXH and the real L. With IX = 1234 hex this gives 3434, and LD IXL,IXH gives 1212.
template <class M> inline constexpr Handler iLD_IXH_IXL = ld<IXH, IXL>;
template <class M> inline constexpr Handler iLD_IYH_IYL = ld<IYH, IYL>;
template <class M> inline constexpr Handler iLD_IXH_A = ld<IXH, A>;
template <class M> inline constexpr Handler iLD_IYH_A = ld<IYH, A>;
template <class M> inline constexpr Handler iLD_IXL_B = ld<IXL, B>;
template <class M> inline constexpr Handler iLD_IYL_B = ld<IYL, B>;
template <class M> inline constexpr Handler iLD_IXL_C = ld<IXL, C>;
template <class M> inline constexpr Handler iLD_IYL_C = ld<IYL, C>;
template <class M> inline constexpr Handler iLD_IXL_D = ld<IXL, D>;
template <class M> inline constexpr Handler iLD_IYL_D = ld<IYL, D>;
template <class M> inline constexpr Handler iLD_IXL_E = ld<IXL, E>;
template <class M> inline constexpr Handler iLD_IYL_E = ld<IYL, E>;
template <class M> inline constexpr Handler iLD_IXL_IXH = ld<IXL, IXH>;
template <class M> inline constexpr Handler iLD_IYL_IYH = ld<IYL, IYH>;
template <class M> inline constexpr Handler iLD_IXL_IXL = ld<IXL, IXL>;
template <class M> inline constexpr Handler iLD_IYL_IYL = ld<IYL, IYL>;
template <class M> inline constexpr Handler iLD_IXL_A = ld<IXL, A>;
template <class M> inline constexpr Handler iLD_IYL_A = ld<IYL, A>;
// The half is only an operand: the result goes to A and IX keeps its value. SUB IXH and CP IXH are
// likewise the A forms.
template <class M> inline constexpr Handler iADD_A_IXH = alu<opADD<M>, IXH>;
template <class M> inline constexpr Handler iADD_A_IYH = alu<opADD<M>, IYH>;
template <class M> inline constexpr Handler iADD_A_IXL = alu<opADD<M>, IXL>;
template <class M> inline constexpr Handler iADD_A_IYL = alu<opADD<M>, IYL>;
template <class M> inline constexpr Handler iADC_A_IXH = alu<opADC<M>, IXH>;
template <class M> inline constexpr Handler iADC_A_IYH = alu<opADC<M>, IYH>;
template <class M> inline constexpr Handler iADC_A_IXL = alu<opADC<M>, IXL>;
template <class M> inline constexpr Handler iADC_A_IYL = alu<opADC<M>, IYL>;
template <class M> inline constexpr Handler iSUB_IXH = alu<opSUB<M>, IXH>;
template <class M> inline constexpr Handler iSUB_IYH = alu<opSUB<M>, IYH>;
template <class M> inline constexpr Handler iSUB_IXL = alu<opSUB<M>, IXL>;
template <class M> inline constexpr Handler iSUB_IYL = alu<opSUB<M>, IYL>;
template <class M> inline constexpr Handler iSBC_A_IXH = alu<opSBC<M>, IXH>;
template <class M> inline constexpr Handler iSBC_A_IYH = alu<opSBC<M>, IYH>;
template <class M> inline constexpr Handler iSBC_A_IXL = alu<opSBC<M>, IXL>;
template <class M> inline constexpr Handler iSBC_A_IYL = alu<opSBC<M>, IYL>;
template <class M> inline constexpr Handler iAND_IXH = alu<opAND<M>, IXH>;
template <class M> inline constexpr Handler iAND_IYH = alu<opAND<M>, IYH>;
template <class M> inline constexpr Handler iAND_IXL = alu<opAND<M>, IXL>;
template <class M> inline constexpr Handler iAND_IYL = alu<opAND<M>, IYL>;
template <class M> inline constexpr Handler iXOR_IXH = alu<opXOR<M>, IXH>;
template <class M> inline constexpr Handler iXOR_IYH = alu<opXOR<M>, IYH>;
template <class M> inline constexpr Handler iXOR_IXL = alu<opXOR<M>, IXL>;
template <class M> inline constexpr Handler iXOR_IYL = alu<opXOR<M>, IYL>;
template <class M> inline constexpr Handler iOR_IXH = alu<opOR<M>, IXH>;
template <class M> inline constexpr Handler iOR_IYH = alu<opOR<M>, IYH>;
template <class M> inline constexpr Handler iOR_IXL = alu<opOR<M>, IXL>;
template <class M> inline constexpr Handler iOR_IYL = alu<opOR<M>, IYL>;
template <class M> inline constexpr Handler iCP_IXH = alu<opCP<M>, IXH>;
template <class M> inline constexpr Handler iCP_IYH = alu<opCP<M>, IYH>;
template <class M> inline constexpr Handler iCP_IXL = alu<opCP<M>, IXL>;
template <class M> inline constexpr Handler iCP_IYL = alu<opCP<M>, IYL>;

// DD CB d op and FD CB d op share their handlers: the address is the operand.
// These are this core's; the chip's are laid out by chipIndexedCB below.
inline constexpr IndexedHandler
    iRLC_mIX = modifyAt<opRLC<Own>>, iRRC_mIX = modifyAt<opRRC<Own>>,
    iRL_mIX = modifyAt<opRL<Own>>, iRR_mIX = modifyAt<opRR<Own>>,
    iSLA_mIX = modifyAt<opSLA<Own>>, iSRA_mIX = modifyAt<opSRA<Own>>,
    iSLL_mIX = modifyAt<opSLL<Own>>, iSRL_mIX = modifyAt<opSRL<Own>>,
    iBIT_0_mIX = testAt<opBIT<Own, 0>>, iBIT_1_mIX = testAt<opBIT<Own, 1>>,
    iBIT_2_mIX = testAt<opBIT<Own, 2>>, iBIT_3_mIX = testAt<opBIT<Own, 3>>,
    iBIT_4_mIX = testAt<opBIT<Own, 4>>, iBIT_5_mIX = testAt<opBIT<Own, 5>>,
    iBIT_6_mIX = testAt<opBIT<Own, 6>>, iBIT_7_mIX = testAt<opBIT<Own, 7>>,
    iRES_0_mIX = modifyAt<opRES<0>>, iRES_1_mIX = modifyAt<opRES<1>>,
    iRES_2_mIX = modifyAt<opRES<2>>, iRES_3_mIX = modifyAt<opRES<3>>,
    iRES_4_mIX = modifyAt<opRES<4>>, iRES_5_mIX = modifyAt<opRES<5>>,
    iRES_6_mIX = modifyAt<opRES<6>>, iRES_7_mIX = modifyAt<opRES<7>>,
    iSET_0_mIX = modifyAt<opSET<0>>, iSET_1_mIX = modifyAt<opSET<1>>,
    iSET_2_mIX = modifyAt<opSET<2>>, iSET_3_mIX = modifyAt<opSET<3>>,
    iSET_4_mIX = modifyAt<opSET<4>>, iSET_5_mIX = modifyAt<opSET<5>>,
    iSET_6_mIX = modifyAt<opSET<6>>, iSET_7_mIX = modifyAt<opSET<7>>;
// These are copies of the pointers above, so changing what an IX name is bound to changes the IY
// name too. Which index register was used is already settled in the address: with IX = 4000 and IY
// = 5000 hex and d = 5, the same handler gets 4005 or 5005.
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

// The chip's DD CB d op executes all 256 slots: in the slots whose low three
// bits are not 110 the rotate, shift, RES or SET also copies the result into
// the register those bits name (B C D E H L - A), and every BIT slot tests
// the byte, with bits 5 and 3 of F from the high byte of IX+d.
template <uint8_t (*Op)(uint8_t), class R>
void modifyAtCopy(uint16_t address) {
    // The result is kept in a local because it has two destinations. Reading it back from memory
    // for the register would go wrong on a read-only page, where the write is dropped. In DD CB 05
    // C0, SET 0 with a copy to B, a byte of 40 hex leaves 41 in memory and in B.
    uint8_t v = Op(readMem(address));
    writeMem(address, v);
    // The address was worked out before the handler ran, so overwriting H or L here cannot affect
    // where the byte went.
    R::set(v);
}
// The chip's counterpart of testAt. It needs the address as well as the byte, because two flag
// bits come from the address; nothing is written to memory or to a register.
template <class M, int Bit>
void bitAt(uint16_t address) {
    // The high byte is that of the finished sum, with any carry from adding d. For IX = 27FF hex
    // and d = 1 the address is 2800, so 28 is passed and bits 5 and 3 are both set; the 27 of IX
    // itself would leave bit 3 clear.
    bitFlags<M, Bit>(readMem(address), static_cast<uint8_t>(address >> 8));
}

using ByteOp = uint8_t (*)(uint8_t);
// Indexed by opcode bits 5-3, so the order is the chip's encoding and must not be rearranged. The
// table is constexpr because chipIndexedCB uses its entries as template arguments.
inline constexpr ByteOp kChipShifts[8] = {opRLC<Nmos>, opRRC<Nmos>, opRL<Nmos>, opRR<Nmos>,
                                          opSLA<Nmos>, opSRA<Nmos>, opSLL<Nmos>, opSRL<Nmos>};
// The index is the bit number, from the same opcode bits 5-3. RES and SET change no flags, so
// unlike the shifts they take no model parameter.
inline constexpr ByteOp kResOps[8] = {opRES<0>, opRES<1>, opRES<2>, opRES<3>,
                                      opRES<4>, opRES<5>, opRES<6>, opRES<7>};
inline constexpr ByteOp kSetOps[8] = {opSET<0>, opSET<1>, opSET<2>, opSET<3>,
                                      opSET<4>, opSET<5>, opSET<6>, opSET<7>};
// Left without a definition for 6, which stands for the memory operand and names no register.
// Asking for RegisterOf<6>::T is a compile error, so callers must deal with 6 first.
template <int Z> struct RegisterOf;  // the register that opcode bits 2-0 name
template <> struct RegisterOf<0> { using T = B; };
template <> struct RegisterOf<1> { using T = C; };
template <> struct RegisterOf<2> { using T = D; };
template <> struct RegisterOf<3> { using T = E; };
// The copy goes to the real H and L even under a DD or FD prefix, not to the halves of the index
// register.
template <> struct RegisterOf<4> { using T = H; };
template <> struct RegisterOf<5> { using T = L; };
template <> struct RegisterOf<7> { using T = A; };

// Picks the handler for one opcode at compile time, so a table can be filled with one instance per
// slot. Op must be 0 to 255: a larger value gives a group above 3 and would fall through to the
// SET operations.
template <int Op>
constexpr IndexedHandler chipIndexedCB() {
    // Splits the opcode into its 2-3-3 bit fields. 1D hex is 00 011 101: group 0, y = 3, z = 5, so
    // RR with a copy to L. CE is 11 001 110: SET 1 on memory alone.
    constexpr int group = Op >> 6, y = (Op >> 3) & 7, z = Op & 7;
    // BIT ignores z, since it has no result to copy: 40 and 46 hex both give bitAt for bit 0.
    if constexpr (group == 1) {
        return bitAt<Nmos, y>;
    } else {
        // Group 1 has already been taken, so the last arm stands for group 3, SET. The choice must
        // be constexpr because op becomes a template argument below.
        constexpr ByteOp op = group == 0 ? kChipShifts[y] : group == 2 ? kResOps[y] : kSetOps[y];
        // This has to be if constexpr: with a plain if the other branch would be compiled for z =
        // 6 too, and RegisterOf<6> has no definition.
        if constexpr (z == 6)
            return modifyAt<op>;
        else
            return modifyAtCopy<op, typename RegisterOf<z>::T>;
    }
}

}  // namespace z80
