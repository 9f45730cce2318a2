; A steady square tone near 14 kHz on PSG channel A, for the band-limited
; output of the cycle-timed sound chip: tone period 8 (1789772.5 / (16 * 8)
; = 13,982.6 Hz), level 15, mixer 0xBE (tone A only, no noise); its odd
; harmonics lie above 24 kHz.  Interrupts off; the program then loops for
; ever without touching the PSG again.
        include "svi.inc"

        org 0x0000
        di
        ld sp, STACK_TOP
        call psg_quiet
        ld hl, settings
high_next:
        ld a, (hl)
        cp 0xFF
        jr z, high_hold
        inc hl
        ld e, (hl)
        inc hl
        call psg_write
        jr high_next
high_hold:
        jr high_hold

; Register, value.
settings:
        defb 0, 8
        defb 1, 0x00
        defb 8, 15
        defb PSG_MIXER, 0xBE
        defb 0xFF

        include "psg.inc"
