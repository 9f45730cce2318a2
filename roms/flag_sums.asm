; Flag sums: one 16-bit checksum of the results and flags of each group of
; instructions, for comparing the processor's two modes (-cpu 0, -cpu 1).
; The sums are kept at SUMS (0xC000, one word per group, low byte first,
; in the order of `groups`) and printed in 40-column text mode, white on
; dark blue: row 0 "Flag sums", then from row 2 one group a row, its name
; in columns 0-4 and the sum in hexadecimal in columns 6-9:
;
;   ALU   8-bit arithmetic and logic with B: ADD ADC SUB SBC AND XOR OR CP
;   INC   INC A, DEC A
;   ROT   RLCA RRCA RLA RRA and the CB shifts of A: RLC RRC RL RR SLA SRA
;         SLL SRL
;   BIT   BIT 0,A  BIT 3,A  BIT 5,A  BIT 7,A
;   BCD   DAA CPL NEG SCF CCF
;   WORD  ADD HL,BC  ADC HL,BC  SBC HL,BC with HL = A:B, BC = B:A
;   BLOCK LDI and CPI with BC = B:A, the byte at HL = B
;
; Each routine runs for A = 0..255, for each operand B of `blist` (two-
; operand routines) and each flag byte of `flist` (the first four for two-
; operand routines, all eight for the others), with E = 0 at the call; it
; leaves its results in A, F and E, and
;   sum := rotate_right(sum) + (A * 256 + F)
;   sum := rotate_right(sum) + E
; The sums are computed with interrupts off, so nothing runs between the
; CALL and the instruction under test (SCF and CCF see no flag result
; before them).  The program touches no port until it prints.
        include "svi.inc"

SUMS:      equ 0xC000
VARS:      equ 0xC100
grpptr:    equ VARS + 4     ; next entry of groups (word)
sumptr:    equ VARS + 6     ; where the next sum goes (word)
rtnptr:    equ VARS + 17    ; next routine of the group (word)
grp:       equ VARS + 19    ; the group being printed (byte)
NGROUPS:   equ 7
scratch:   equ VARS + 0x80  ; the memory operand of LDI and CPI
target:    equ VARS + 0x90  ; where LDI copies to
KEY_VARS:  equ 0xC380     ; keys.inc's RAM (text.inc needs its key codes)
TEXT_VARS: equ 0xC400
COLOURS:   equ 0xF4

        include "boot.inc"

frame_work:
        ret

start:
        di
        ld hl, groups
        ld (grpptr), hl
        ld hl, SUMS
        ld (sumptr), hl
nextgroup:
        ld hl, (grpptr)
        ld a, (hl)
        inc hl
        or a
        jp z, report            ; a group of 0 operands ends the list
        ld (nb), a
        ld a, (hl)
        inc hl
        ld (nf), a
        ld (rtnptr), hl         ; the routine list follows, ended by 0
        ld hl, 0
        ld (sum), hl
nextroutine:
        ld hl, (rtnptr)
        ld e, (hl)
        inc hl
        ld d, (hl)
        inc hl
        ld (rtnptr), hl
        ld a, d
        or e
        jr z, groupdone
        ld (routine), de
        call sweep
        jr nextroutine
groupdone:
        ld (grpptr), hl
        ld de, (sum)
        ld hl, (sumptr)
        ld (hl), e
        inc hl
        ld (hl), d
        inc hl
        ld (sumptr), hl
        jr nextgroup

; ---- Printing ------------------------------------------------------------------

report:
        ld a, COLOURS
        call txt_setup
        ld hl, title
        call txt_print
        xor a
        ld (grp), a
report1:
        ld a, (grp)
        cp NGROUPS
        jr z, done
        add a, 2
        ld h, a
        ld l, 0
        call txt_at
        ld a, (grp)             ; the name: names + 7 * grp
        ld l, a
        ld h, 0
        ld d, h
        ld e, l
        add hl, hl
        add hl, hl
        add hl, hl
        or a
        sbc hl, de
        ld de, names
        add hl, de
        call txt_print
        ld a, (grp)             ; the sum: SUMS + 2 * grp
        ld l, a
        ld h, 0
        add hl, hl
        ld de, SUMS
        add hl, de
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        push hl
        ld a, h
        call hexbyte
        pop hl
        ld a, l
        call hexbyte
        ld hl, grp
        inc (hl)
        jr report1

done:   di
        halt
        jr done

; Prints A as two hexadecimal digits.
hexbyte:
        push af
        rrca
        rrca
        rrca
        rrca
        call hexdigit
        pop af
hexdigit:
        and 0x0F
        add a, '0'
        cp '9' + 1
        jr c, hexdigit1
        add a, 'A' - '9' - 1
hexdigit1:
        jp txt_putc

title:  defb "Flag sums", 0
; Group names as printed, seven bytes each: five columns, a space, the end.
names:  defb "ALU   ", 0
        defb "INC   ", 0
        defb "ROT   ", 0
        defb "BIT   ", 0
        defb "BCD   ", 0
        defb "WORD  ", 0
        defb "BLOCK ", 0

; ---- The groups: operands per A value, flag bytes per operand, routines ---------

groups:
        defb 8, 4
        defw r_add, r_adc, r_sub, r_sbc, r_and, r_xor, r_or, r_cp, 0
        defb 1, 8
        defw r_inc, r_dec, 0
        defb 1, 8
        defw r_rlca, r_rrca, r_rla, r_rra, r_rlc, r_rrc, r_rl, r_rr
        defw r_sla, r_sra, r_sll, r_srl, 0
        defb 1, 8
        defw r_bit0, r_bit3, r_bit5, r_bit7, 0
        defb 1, 8
        defw r_daa, r_cpl, r_neg, r_scf, r_ccf, 0
        defb 8, 4
        defw r_addw, r_adcw, r_sbcw, 0
        defb 8, 4
        defw r_ldi, r_cpi, 0
        defb 0

blist:  defb 0x00, 0x01, 0x0F, 0x7F, 0x80, 0x99, 0xA5, 0xFF
; every combination of H, N, C, with S Z 5 3 P varied as well
flist:  defb 0x00, 0xFF, 0xC5, 0x2A, 0x10, 0xD5, 0x32, 0xEF

r_add:  add a, b
        ret
r_adc:  adc a, b
        ret
r_sub:  sub b
        ret
r_sbc:  sbc a, b
        ret
r_and:  and b
        ret
r_xor:  xor b
        ret
r_or:   or b
        ret
r_cp:   cp b
        ret
r_inc:  inc a
        ret
r_dec:  dec a
        ret
r_rlca: rlca
        ret
r_rrca: rrca
        ret
r_rla:  rla
        ret
r_rra:  rra
        ret
r_rlc:  rlc a
        ret
r_rrc:  rrc a
        ret
r_rl:   rl a
        ret
r_rr:   rr a
        ret
r_sla:  sla a
        ret
r_sra:  sra a
        ret
r_sll:  defb 0xCB, 0x37         ; sll a (z80asm spells it sli)
        ret
r_srl:  srl a
        ret
r_bit0: bit 0, a
        ret
r_bit3: bit 3, a
        ret
r_bit5: bit 5, a
        ret
r_bit7: bit 7, a
        ret
r_daa:  daa
        ret
r_cpl:  cpl
        ret
r_neg:  neg
        ret
r_scf:  scf
        ret
r_ccf:  ccf
        ret
; HL = A:B, BC = B:A; A := H, E := L after.
r_addw: ld h, a
        ld l, b
        ld c, a
        add hl, bc
        ld a, h
        ld e, l
        ret
r_adcw: ld h, a
        ld l, b
        ld c, a
        adc hl, bc
        ld a, h
        ld e, l
        ret
r_sbcw: ld h, a
        ld l, b
        ld c, a
        sbc hl, bc
        ld a, h
        ld e, l
        ret
; BC = B:A, (HL) = B; E := C after.
r_ldi:  ld hl, scratch
        ld (hl), b
        ld de, target
        ld c, a
        ldi
        ld e, c
        ret
r_cpi:  ld hl, scratch
        ld (hl), b
        ld c, a
        cpi
        ld e, c
        ret

        include "sweep.inc"
        include "vdp.inc"
        include "psg.inc"
        include "keys.inc"
        include "text.inc"

        include "font.inc"
