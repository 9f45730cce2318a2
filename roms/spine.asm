; The spine's test ROM: boots at 0x0000 like the BASIC ROM and runs a known
; loop.  It copies a signature into RAM at 0xC000, counts frames through the
; VDP interrupt at 0x0038 into 0xC010 (a 16-bit count), and loops forever
; incrementing a 16-bit counter at 0xC012.
        include "svi.inc"

        org 0x0000
        di
        ld sp, 0xF000
        ld hl, signature
        ld de, 0xC000
        ld bc, 8
        ldir
        ld hl, 0
        ld (0xC010), hl
        ld (0xC012), hl
        ld a, 0xE0              ; VDP register 1: 16K, display on, interrupt on
        out (VDP_CTRL_W), a
        ld a, 0x81
        out (VDP_CTRL_W), a
        ei
loop:   ld hl, (0xC012)
        inc hl
        ld (0xC012), hl
        jr loop

        defs 0x0038 - $         ; z80asm does not pad on org
        push af
        push hl
        in a, (VDP_STAT_R)      ; acknowledge the frame interrupt
        ld hl, (0xC010)
        inc hl
        ld (0xC010), hl
        pop hl
        pop af
        ei
        ret

        defs 0x0100 - $
signature:
        defb "SVISPINE"
