; ALU checksum: runs the processor's arithmetic, logic, rotate, shift, BCD,
; bit and 16-bit operations over every accumulator value, a spread of
; operands and every combination of the H, N and C flags, and leaves one
; 16-bit checksum per operation at 0xC000 (two bytes each, little-endian,
; in the order of the table `ops`), then halts.
;
; For each operation: for A = 0..255, for each operand B of `blist` (the
; first only for one-operand operations), for each flag byte of `flist`
; (the first four for two-operand operations): A, F and B are loaded, E is
; cleared, the operation runs and leaves its results in A, F and E, and
;   sum := rotate_right(sum) + (A * 256 + F)
;   sum := rotate_right(sum) + E
; The program touches no port and uses only the RAM at 0xC000-0xFFFF, which
; both models have.

SUMS:    equ 0xC000
VARS:    equ 0xE000
opptr:   equ VARS + 4     ; next entry of ops (word)
sumptr:  equ VARS + 6     ; where the next sum goes (word)
scratch: equ VARS + 0x80  ; the memory operand
ramcode: equ VARS + 0x100 ; ADC A,n with n written in

        org 0x0000
        di
        ld sp, 0xF000
        ld hl, immcode
        ld de, ramcode
        ld bc, 3
        ldir
        ld hl, ops
        ld (opptr), hl
        ld hl, SUMS
        ld (sumptr), hl

nextop: ld hl, (opptr)
        ld e, (hl)
        inc hl
        ld d, (hl)
        inc hl
        ld a, (hl)
        ld (nb), a
        inc hl
        ld a, (hl)
        ld (nf), a
        inc hl
        ld (opptr), hl
        ld (routine), de
        ld a, d
        or e
        jr z, finish
        ld hl, 0
        ld (sum), hl
        call sweep

        ld de, (sum)
        ld hl, (sumptr)
        ld (hl), e
        inc hl
        ld (hl), d
        inc hl
        ld (sumptr), hl
        jp nextop

finish: halt
        jr finish

immcode: defb 0xCE, 0x00, 0xC9   ; adc a,n ; ret

blist:  defb 0x00, 0x01, 0x0F, 0x10, 0x7F, 0x80, 0x81, 0xFF
        defb 0x09, 0x99, 0x5A, 0xA5, 0x3C, 0x66, 0x90, 0xF1
; every combination of H, N, C, with S Z 5 3 P varied as well
flist:  defb 0x00, 0xFF, 0xC5, 0x2A, 0x10, 0xD5, 0x32, 0xEF

; routine, operands, flag bytes
ops:    defw op_add
        defb 16, 4
        defw op_adc
        defb 16, 4
        defw op_sub
        defb 16, 4
        defw op_sbc
        defb 16, 4
        defw op_and
        defb 16, 4
        defw op_xor
        defb 16, 4
        defw op_or
        defb 16, 4
        defw op_cp
        defb 16, 4
        defw op_adcm
        defb 16, 4
        defw op_sbcx
        defb 16, 4
        defw op_addxh
        defb 16, 4
        defw op_subyl
        defb 16, 4
        defw op_cpy
        defb 16, 4
        defw op_adcn
        defb 16, 4
        defw op_rld
        defb 16, 4
        defw op_rrd
        defb 16, 4
        defw op_addhl
        defb 16, 4
        defw op_adchl
        defb 16, 4
        defw op_sbchl
        defb 16, 4
        defw op_addix
        defb 16, 4
        defw op_cpi
        defb 16, 4
        defw op_ldi
        defb 16, 4
        defw op_inc
        defb 1, 8
        defw op_dec
        defb 1, 8
        defw op_daa
        defb 1, 8
        defw op_cpl
        defb 1, 8
        defw op_scf
        defb 1, 8
        defw op_ccf
        defb 1, 8
        defw op_neg
        defb 1, 8
        defw op_rlca
        defb 1, 8
        defw op_rrca
        defb 1, 8
        defw op_rla
        defb 1, 8
        defw op_rra
        defb 1, 8
        defw op_rlc
        defb 1, 8
        defw op_rrc
        defb 1, 8
        defw op_rl
        defb 1, 8
        defw op_rr
        defb 1, 8
        defw op_sla
        defb 1, 8
        defw op_sra
        defb 1, 8
        defw op_sll
        defb 1, 8
        defw op_srl
        defb 1, 8
        defw op_bit7
        defb 1, 8
        defw op_bit0m
        defb 1, 8
        defw op_bitx
        defb 1, 8
        defw op_incm
        defb 1, 8
        defw op_decx
        defb 1, 8
        defw op_rlcx
        defb 1, 8
        defw op_srly
        defb 1, 8
        defw op_ldai
        defb 1, 8
        defw op_incxh
        defb 1, 8
        defw op_decyl
        defb 1, 8
        defw 0
        defb 0, 0

; ---- Two operands: A and B (16-bit forms: HL = A:B, BC = B:A) ----
op_add:   add a, b
          ret
op_adc:   adc a, b
          ret
op_sub:   sub b
          ret
op_sbc:   sbc a, b
          ret
op_and:   and b
          ret
op_xor:   xor b
          ret
op_or:    or b
          ret
op_cp:    cp b
          ret
op_adcm:  ld hl, scratch
          ld (hl), b
          adc a, (hl)
          ret
op_sbcx:  ld ix, scratch + 3
          ld (ix - 3), b
          sbc a, (ix - 3)
          ret
op_addxh: defb 0xDD, 0x60       ; ld ixh,b
          defb 0xDD, 0x84       ; add a,ixh
          ret
op_subyl: defb 0xFD, 0x68       ; ld iyl,b
          defb 0xFD, 0x95       ; sub iyl
          ret
op_cpy:   ld iy, scratch - 0x7F
          ld (iy + 0x7F), b
          cp (iy + 0x7F)
          ret
op_adcn:  ld hl, ramcode + 1
          ld (hl), b
          jp ramcode
op_rld:   ld hl, scratch
          ld (hl), b
          rld
          ld e, (hl)
          ret
op_rrd:   ld hl, scratch
          ld (hl), b
          rrd
          ld e, (hl)
          ret
op_addhl: ld h, a
          ld l, b
          ld c, a
          add hl, bc
          ld a, h
          ld e, l
          ret
op_adchl: ld h, a
          ld l, b
          ld c, a
          adc hl, bc
          ld a, h
          ld e, l
          ret
op_sbchl: ld h, a
          ld l, b
          ld c, a
          sbc hl, bc
          ld a, h
          ld e, l
          ret
op_addix: ld h, a
          ld l, b
          push hl
          pop ix
          ld c, a
          add ix, bc
          push ix
          pop hl
          ld a, h
          ld e, l
          ret
op_cpi:   ld hl, scratch
          ld (hl), b
          ld c, a
          cpi
          ld e, c
          ret
op_ldi:   ld hl, scratch
          ld (hl), b
          ld de, scratch + 1
          ld c, a
          ldi
          ld e, c
          ret

; ---- One operand: A ----
op_inc:   inc a
          ret
op_dec:   dec a
          ret
op_daa:   daa
          ret
op_cpl:   cpl
          ret
op_scf:   scf
          ret
op_ccf:   ccf
          ret
op_neg:   neg
          ret
op_rlca:  rlca
          ret
op_rrca:  rrca
          ret
op_rla:   rla
          ret
op_rra:   rra
          ret
op_rlc:   rlc a
          ret
op_rrc:   rrc a
          ret
op_rl:    rl a
          ret
op_rr:    rr a
          ret
op_sla:   sla a
          ret
op_sra:   sra a
          ret
op_sll:   defb 0xCB, 0x37       ; sll a
          ret
op_srl:   srl a
          ret
op_bit7:  bit 7, a
          ret
op_bit0m: ld hl, scratch
          ld (hl), a
          bit 0, (hl)
          ret
op_bitx:  ld ix, scratch
          ld (ix + 0), a
          bit 5, (ix + 0)
          ret
op_incm:  ld hl, scratch
          ld (hl), a
          inc (hl)
          ld e, (hl)
          ret
op_decx:  ld ix, scratch + 0x40
          ld (ix - 0x40), a
          dec (ix - 0x40)
          ld e, (ix - 0x40)
          ret
op_rlcx:  ld ix, scratch - 3
          ld (ix + 3), a
          rlc (ix + 3)
          ld e, (ix + 3)
          ret
op_srly:  ld iy, scratch
          ld (iy + 0), a
          srl (iy + 0)
          ld e, (iy + 0)
          ret
op_ldai:  ld i, a
          ld a, i
          ret
op_incxh: defb 0xDD, 0x67       ; ld ixh,a
          defb 0xDD, 0x24       ; inc ixh
          defb 0xDD, 0x7C       ; ld a,ixh
          ret
op_decyl: defb 0xFD, 0x6F       ; ld iyl,a
          defb 0xFD, 0x2D       ; dec iyl
          defb 0xFD, 0x7D       ; ld a,iyl
          ret

        include "sweep.inc"
