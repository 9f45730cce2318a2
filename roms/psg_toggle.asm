; A square wave made by the level alone, for the cycle-timed sound chip:
; tones and noise off (mixer 0xBF), register 8 written 15, 0, 15, ... every
; 1,790 T-states (a wave of 3,579,545 / 3,580 = 999.9 Hz), interrupts off,
; for ever.
        include "svi.inc"

        org 0x0000
        di
        ld sp, STACK_TOP
        call psg_quiet
        ld a, 8
        out (PSG_LATCH), a
        ld c, 15
; 4 + 11 + 7 + 4 + 7 + (13 * 133 + 8) + 10 + 10 = 1,790 T-states a write.
toggle:
        ld a, c
        out (PSG_DATA_W), a
        xor 15
        ld c, a
        ld b, 134
toggle_wait:
        djnz toggle_wait
        jp toggle_pad
toggle_pad:
        jp toggle

        include "psg.inc"
