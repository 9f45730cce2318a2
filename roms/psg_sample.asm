; A 4-bit sample played through the level of channel A, for the
; cycle-timed sound chip: tones and noise off (mixer 0xBF), register 8
; written from a 16-value table every 447 T-states (3,579,545 / 447 =
; 8,008 samples a second: the wave repeats at 500.5 Hz), interrupts off,
; for ever.
        include "svi.inc"

WAVE_RAM: equ 0xC000      ; the table, at a 16-byte boundary

        org 0x0000
        di
        ld sp, STACK_TOP
        call psg_quiet
        ld a, 8
        out (PSG_LATCH), a
        ld hl, wave
        ld de, WAVE_RAM
        ld bc, 16
        ldir
        ld hl, WAVE_RAM
; 7 + 11 + 4 + 4 + 7 + 4 + 7 + (13 * 29 + 8) + 4 + 4 + 10 = 447 T-states a value.
sample_next:
        ld a, (hl)
        out (PSG_DATA_W), a
        inc l
        ld a, l
        and 0x0F
        ld l, a
        ld b, 30
sample_wait:
        djnz sample_wait
        nop
        nop
        jp sample_next

        include "psg.inc"

; A sine on the chip's 3 dB steps, 16 values.
wave:
        defb 12, 14, 15, 15, 15, 14, 12, 9, 0, 0, 0, 0, 0, 0, 0, 9
