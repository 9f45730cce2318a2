// The CB group: rotates, shifts and bit operations on B, C, D, E, H, L,
// (HL) and A.  Opcode bits 7-6 choose the group (rotate/shift, BIT, RES,
// SET), bits 5-3 the operation or the bit, bits 2-0 the operand.
//   RLC RRC RL RR SLA SRA SLL SRL  00-3F  flags in alu.h
//   BIT b,s                        40-7F  Z from the bit, S 0, the rest kept
//   RES b,s / SET b,s              80-FF  no flags
// The (HL) forms read, change and write back (the write is dropped on a
// read-only page; the flags are set all the same); BIT only reads.
// Cost: 2 on a register, 4 on (HL), BIT b,(HL) 3.
#pragma once

#include "z80/ops_main.h"

namespace z80 {

// Binds each CB operation to each operand at compile time and gives every pairing a named handler
// constant, so neither the bit number nor the operand has to be decoded from the opcode when an
// instruction runs. Two wrappers carry the work: modify for operations that yield a new value for
// the operand, and this test for BIT, which yields none. Src needs only a static get(), and test
// never calls a set(), so the operand stays as it was. Op must return void: an operation that
// returns the changed byte does not match the parameter and is refused by the compiler.
template <void (*Op)(uint8_t), class Src>
void test() {
    // The operand is fetched once, before Op starts, and Op works on that copy. For MemHL this is
    // the instruction's single data read, with no store after it, so a read-only page makes no
    // difference here. Whatever BIT reports has to leave through state that Op itself changes,
    // since nothing is returned.
    Op(Src::get());
}

// Eight operations by eight operands, 64 handlers, listed in opcode order: the operation's place
// in the list is bits 5-3 and the operand's place (B C D E H L mHL A, 0 to 7) is bits 2-0. For
// example RRC is 1 and D is 2, so iRRC_D belongs to 00 001 010 = 0x0A; SRL is 7 and A is 7, so
// iSRL_A belongs to 0x3F. The order is only for the reader, as each constant is reached by name.
// Being inline constexpr, they can be defined in a header that several sources include, and used
// in tables built at compile time.
inline constexpr Handler
    iRLC_B = modify<opRLC, B>, iRLC_C = modify<opRLC, C>, iRLC_D = modify<opRLC, D>,
    iRLC_E = modify<opRLC, E>, iRLC_H = modify<opRLC, H>, iRLC_L = modify<opRLC, L>,
    iRLC_mHL = modify<opRLC, MemHL>, iRLC_A = modify<opRLC, A>,
    iRRC_B = modify<opRRC, B>, iRRC_C = modify<opRRC, C>, iRRC_D = modify<opRRC, D>,
    iRRC_E = modify<opRRC, E>, iRRC_H = modify<opRRC, H>, iRRC_L = modify<opRRC, L>,
    iRRC_mHL = modify<opRRC, MemHL>, iRRC_A = modify<opRRC, A>,
    iRL_B = modify<opRL, B>, iRL_C = modify<opRL, C>, iRL_D = modify<opRL, D>,
    iRL_E = modify<opRL, E>, iRL_H = modify<opRL, H>, iRL_L = modify<opRL, L>,
    iRL_mHL = modify<opRL, MemHL>, iRL_A = modify<opRL, A>,
    iRR_B = modify<opRR, B>, iRR_C = modify<opRR, C>, iRR_D = modify<opRR, D>,
    iRR_E = modify<opRR, E>, iRR_H = modify<opRR, H>, iRR_L = modify<opRR, L>,
    iRR_mHL = modify<opRR, MemHL>, iRR_A = modify<opRR, A>,
    iSLA_B = modify<opSLA, B>, iSLA_C = modify<opSLA, C>, iSLA_D = modify<opSLA, D>,
    iSLA_E = modify<opSLA, E>, iSLA_H = modify<opSLA, H>, iSLA_L = modify<opSLA, L>,
    iSLA_mHL = modify<opSLA, MemHL>, iSLA_A = modify<opSLA, A>,
    iSRA_B = modify<opSRA, B>, iSRA_C = modify<opSRA, C>, iSRA_D = modify<opSRA, D>,
    iSRA_E = modify<opSRA, E>, iSRA_H = modify<opSRA, H>, iSRA_L = modify<opSRA, L>,
    iSRA_mHL = modify<opSRA, MemHL>, iSRA_A = modify<opSRA, A>,
    iSLL_B = modify<opSLL, B>, iSLL_C = modify<opSLL, C>, iSLL_D = modify<opSLL, D>,
    iSLL_E = modify<opSLL, E>, iSLL_H = modify<opSLL, H>, iSLL_L = modify<opSLL, L>,
    iSLL_mHL = modify<opSLL, MemHL>, iSLL_A = modify<opSLL, A>,
    iSRL_B = modify<opSRL, B>, iSRL_C = modify<opSRL, C>, iSRL_D = modify<opSRL, D>,
    iSRL_E = modify<opSRL, E>, iSRL_H = modify<opSRL, H>, iSRL_L = modify<opSRL, L>,
    iSRL_mHL = modify<opSRL, MemHL>, iSRL_A = modify<opSRL, A>;

// The remaining 192 handlers: 64 each for BIT, RES and SET, by bit and then by operand. The opcode
// is the group's base + 8 * bit + operand: BIT 7,A is 0x40 + 56 + 7 = 0x7F, RES 0,(HL) is 0x80 + 0
// + 6 = 0x86, SET 5,D is 0xC0 + 40 + 2 = 0xEA. BIT goes through test, while RES and SET go through
// modify because their result must reach the operand. The bit and operand stand both in the name
// and in the template arguments, and the compiler does not compare the two: an entry edited in one
// place only still builds and acts on the wrong bit or operand.
inline constexpr Handler
    iBIT_0_B = test<opBIT<0>, B>, iBIT_0_C = test<opBIT<0>, C>, iBIT_0_D = test<opBIT<0>, D>,
    iBIT_0_E = test<opBIT<0>, E>, iBIT_0_H = test<opBIT<0>, H>, iBIT_0_L = test<opBIT<0>, L>,
    iBIT_0_mHL = test<opBIT<0>, MemHL>, iBIT_0_A = test<opBIT<0>, A>,
    iBIT_1_B = test<opBIT<1>, B>, iBIT_1_C = test<opBIT<1>, C>, iBIT_1_D = test<opBIT<1>, D>,
    iBIT_1_E = test<opBIT<1>, E>, iBIT_1_H = test<opBIT<1>, H>, iBIT_1_L = test<opBIT<1>, L>,
    iBIT_1_mHL = test<opBIT<1>, MemHL>, iBIT_1_A = test<opBIT<1>, A>,
    iBIT_2_B = test<opBIT<2>, B>, iBIT_2_C = test<opBIT<2>, C>, iBIT_2_D = test<opBIT<2>, D>,
    iBIT_2_E = test<opBIT<2>, E>, iBIT_2_H = test<opBIT<2>, H>, iBIT_2_L = test<opBIT<2>, L>,
    iBIT_2_mHL = test<opBIT<2>, MemHL>, iBIT_2_A = test<opBIT<2>, A>,
    iBIT_3_B = test<opBIT<3>, B>, iBIT_3_C = test<opBIT<3>, C>, iBIT_3_D = test<opBIT<3>, D>,
    iBIT_3_E = test<opBIT<3>, E>, iBIT_3_H = test<opBIT<3>, H>, iBIT_3_L = test<opBIT<3>, L>,
    iBIT_3_mHL = test<opBIT<3>, MemHL>, iBIT_3_A = test<opBIT<3>, A>,
    iBIT_4_B = test<opBIT<4>, B>, iBIT_4_C = test<opBIT<4>, C>, iBIT_4_D = test<opBIT<4>, D>,
    iBIT_4_E = test<opBIT<4>, E>, iBIT_4_H = test<opBIT<4>, H>, iBIT_4_L = test<opBIT<4>, L>,
    iBIT_4_mHL = test<opBIT<4>, MemHL>, iBIT_4_A = test<opBIT<4>, A>,
    iBIT_5_B = test<opBIT<5>, B>, iBIT_5_C = test<opBIT<5>, C>, iBIT_5_D = test<opBIT<5>, D>,
    iBIT_5_E = test<opBIT<5>, E>, iBIT_5_H = test<opBIT<5>, H>, iBIT_5_L = test<opBIT<5>, L>,
    iBIT_5_mHL = test<opBIT<5>, MemHL>, iBIT_5_A = test<opBIT<5>, A>,
    iBIT_6_B = test<opBIT<6>, B>, iBIT_6_C = test<opBIT<6>, C>, iBIT_6_D = test<opBIT<6>, D>,
    iBIT_6_E = test<opBIT<6>, E>, iBIT_6_H = test<opBIT<6>, H>, iBIT_6_L = test<opBIT<6>, L>,
    iBIT_6_mHL = test<opBIT<6>, MemHL>, iBIT_6_A = test<opBIT<6>, A>,
    iBIT_7_B = test<opBIT<7>, B>, iBIT_7_C = test<opBIT<7>, C>, iBIT_7_D = test<opBIT<7>, D>,
    iBIT_7_E = test<opBIT<7>, E>, iBIT_7_H = test<opBIT<7>, H>, iBIT_7_L = test<opBIT<7>, L>,
    iBIT_7_mHL = test<opBIT<7>, MemHL>, iBIT_7_A = test<opBIT<7>, A>,
    iRES_0_B = modify<opRES<0>, B>, iRES_0_C = modify<opRES<0>, C>, iRES_0_D = modify<opRES<0>, D>,
    iRES_0_E = modify<opRES<0>, E>, iRES_0_H = modify<opRES<0>, H>, iRES_0_L = modify<opRES<0>, L>,
    iRES_0_mHL = modify<opRES<0>, MemHL>, iRES_0_A = modify<opRES<0>, A>,
    iRES_1_B = modify<opRES<1>, B>, iRES_1_C = modify<opRES<1>, C>, iRES_1_D = modify<opRES<1>, D>,
    iRES_1_E = modify<opRES<1>, E>, iRES_1_H = modify<opRES<1>, H>, iRES_1_L = modify<opRES<1>, L>,
    iRES_1_mHL = modify<opRES<1>, MemHL>, iRES_1_A = modify<opRES<1>, A>,
    iRES_2_B = modify<opRES<2>, B>, iRES_2_C = modify<opRES<2>, C>, iRES_2_D = modify<opRES<2>, D>,
    iRES_2_E = modify<opRES<2>, E>, iRES_2_H = modify<opRES<2>, H>, iRES_2_L = modify<opRES<2>, L>,
    iRES_2_mHL = modify<opRES<2>, MemHL>, iRES_2_A = modify<opRES<2>, A>,
    iRES_3_B = modify<opRES<3>, B>, iRES_3_C = modify<opRES<3>, C>, iRES_3_D = modify<opRES<3>, D>,
    iRES_3_E = modify<opRES<3>, E>, iRES_3_H = modify<opRES<3>, H>, iRES_3_L = modify<opRES<3>, L>,
    iRES_3_mHL = modify<opRES<3>, MemHL>, iRES_3_A = modify<opRES<3>, A>,
    iRES_4_B = modify<opRES<4>, B>, iRES_4_C = modify<opRES<4>, C>, iRES_4_D = modify<opRES<4>, D>,
    iRES_4_E = modify<opRES<4>, E>, iRES_4_H = modify<opRES<4>, H>, iRES_4_L = modify<opRES<4>, L>,
    iRES_4_mHL = modify<opRES<4>, MemHL>, iRES_4_A = modify<opRES<4>, A>,
    iRES_5_B = modify<opRES<5>, B>, iRES_5_C = modify<opRES<5>, C>, iRES_5_D = modify<opRES<5>, D>,
    iRES_5_E = modify<opRES<5>, E>, iRES_5_H = modify<opRES<5>, H>, iRES_5_L = modify<opRES<5>, L>,
    iRES_5_mHL = modify<opRES<5>, MemHL>, iRES_5_A = modify<opRES<5>, A>,
    iRES_6_B = modify<opRES<6>, B>, iRES_6_C = modify<opRES<6>, C>, iRES_6_D = modify<opRES<6>, D>,
    iRES_6_E = modify<opRES<6>, E>, iRES_6_H = modify<opRES<6>, H>, iRES_6_L = modify<opRES<6>, L>,
    iRES_6_mHL = modify<opRES<6>, MemHL>, iRES_6_A = modify<opRES<6>, A>,
    iRES_7_B = modify<opRES<7>, B>, iRES_7_C = modify<opRES<7>, C>, iRES_7_D = modify<opRES<7>, D>,
    iRES_7_E = modify<opRES<7>, E>, iRES_7_H = modify<opRES<7>, H>, iRES_7_L = modify<opRES<7>, L>,
    iRES_7_mHL = modify<opRES<7>, MemHL>, iRES_7_A = modify<opRES<7>, A>,
    iSET_0_B = modify<opSET<0>, B>, iSET_0_C = modify<opSET<0>, C>, iSET_0_D = modify<opSET<0>, D>,
    iSET_0_E = modify<opSET<0>, E>, iSET_0_H = modify<opSET<0>, H>, iSET_0_L = modify<opSET<0>, L>,
    iSET_0_mHL = modify<opSET<0>, MemHL>, iSET_0_A = modify<opSET<0>, A>,
    iSET_1_B = modify<opSET<1>, B>, iSET_1_C = modify<opSET<1>, C>, iSET_1_D = modify<opSET<1>, D>,
    iSET_1_E = modify<opSET<1>, E>, iSET_1_H = modify<opSET<1>, H>, iSET_1_L = modify<opSET<1>, L>,
    iSET_1_mHL = modify<opSET<1>, MemHL>, iSET_1_A = modify<opSET<1>, A>,
    iSET_2_B = modify<opSET<2>, B>, iSET_2_C = modify<opSET<2>, C>, iSET_2_D = modify<opSET<2>, D>,
    iSET_2_E = modify<opSET<2>, E>, iSET_2_H = modify<opSET<2>, H>, iSET_2_L = modify<opSET<2>, L>,
    iSET_2_mHL = modify<opSET<2>, MemHL>, iSET_2_A = modify<opSET<2>, A>,
    iSET_3_B = modify<opSET<3>, B>, iSET_3_C = modify<opSET<3>, C>, iSET_3_D = modify<opSET<3>, D>,
    iSET_3_E = modify<opSET<3>, E>, iSET_3_H = modify<opSET<3>, H>, iSET_3_L = modify<opSET<3>, L>,
    iSET_3_mHL = modify<opSET<3>, MemHL>, iSET_3_A = modify<opSET<3>, A>,
    iSET_4_B = modify<opSET<4>, B>, iSET_4_C = modify<opSET<4>, C>, iSET_4_D = modify<opSET<4>, D>,
    iSET_4_E = modify<opSET<4>, E>, iSET_4_H = modify<opSET<4>, H>, iSET_4_L = modify<opSET<4>, L>,
    iSET_4_mHL = modify<opSET<4>, MemHL>, iSET_4_A = modify<opSET<4>, A>,
    iSET_5_B = modify<opSET<5>, B>, iSET_5_C = modify<opSET<5>, C>, iSET_5_D = modify<opSET<5>, D>,
    iSET_5_E = modify<opSET<5>, E>, iSET_5_H = modify<opSET<5>, H>, iSET_5_L = modify<opSET<5>, L>,
    iSET_5_mHL = modify<opSET<5>, MemHL>, iSET_5_A = modify<opSET<5>, A>,
    iSET_6_B = modify<opSET<6>, B>, iSET_6_C = modify<opSET<6>, C>, iSET_6_D = modify<opSET<6>, D>,
    iSET_6_E = modify<opSET<6>, E>, iSET_6_H = modify<opSET<6>, H>, iSET_6_L = modify<opSET<6>, L>,
    iSET_6_mHL = modify<opSET<6>, MemHL>, iSET_6_A = modify<opSET<6>, A>,
    iSET_7_B = modify<opSET<7>, B>, iSET_7_C = modify<opSET<7>, C>, iSET_7_D = modify<opSET<7>, D>,
    iSET_7_E = modify<opSET<7>, E>, iSET_7_H = modify<opSET<7>, H>, iSET_7_L = modify<opSET<7>, L>,
    iSET_7_mHL = modify<opSET<7>, MemHL>, iSET_7_A = modify<opSET<7>, A>;

}  // namespace z80
