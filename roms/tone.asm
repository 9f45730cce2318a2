; A steady square tone on PSG channel A, for the tests of the sound output.
;
; Tone period 0x0FE (registers 0 = 0xFE, 1 = 0x00): 1789772.5 / (16 * 254)
; = 440.4 Hz, a period of 22000 / 440.4 = 49.95 samples at 22000 Hz.  Level
; 15 on channel A (register 8), 0 on B and C; mixer (register 7) = 0xBE:
; tone A only, no noise.  The display stays blanked and interrupts off; the
; program then loops for ever without touching the PSG again.
        include "svi.inc"

        org 0x0000
        di
        ld sp, STACK_TOP
        call psg_quiet
        ld hl, settings
tone_next:
        ld a, (hl)
        cp 0xFF
        jr z, tone_hold
        inc hl
        ld e, (hl)
        inc hl
        call psg_write
        jr tone_next
tone_hold:
        jr tone_hold

; Register, value.
settings:
        defb 0, 0xFE
        defb 1, 0x00
        defb 8, 15
        defb PSG_MIXER, 0xBE
        defb 0xFF

        include "psg.inc"
