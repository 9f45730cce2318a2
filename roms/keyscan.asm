; Keyboard, joystick and bank-switch test ROM.  Boots at 0x0000 like the
; BASIC ROM, reads everything once through the ports, stores what it read
; in RAM and halts with interrupts off.
;
; Results (RAM in the upper half, bank 02):
;   0xC000-0xC00F  keyboard rows 0-15, each selected with OUT (0x96) and
;                  read with IN (0x99)
;   0xC010         IN (0x99) again without a new select: row 8
;   0xC011         IN (0x9A) after selecting 0x1F: 0x0F
;   0xC012         IN (0x9A) once more: still 0x0F
;   0xC013         IN (0x99): row 15
;   0xC014         IN (0x9A): 0x08, the select that any other IN leaves
;   0xC015         PSG register 14: joystick directions
;   0xC016         port 0x98: joystick fire buttons and tape
;   0xC017         PSG register 15 read back: 0xDF
;   0xC018         0x1234 with bank 21 in the lower half, after writing 0x5A there
;   0xC019         0x1234 with the ROM back: 0xA5, this ROM's marker
;   0xC01A         0x1234 with bank 21 selected again: what it kept
;   0xC01B         0x1234 after writing 0x00 to the ROM: still 0xA5
;   0xC01C         PSG register 15 read back while bank 21 was selected: 0xFD
;   0xC01F         0x01 once everything above is stored
        include "svi.inc"

RESULTS:  equ 0xC000
DONE:     equ 0xC01F
RAMCODE:  equ 0xE000            ; the bank switch runs from upper RAM
MARKER:   equ 0x1234            ; a ROM address that bank 21 covers

        org 0x0000
        di
        ld sp, 0xF000

; Rows 0-15: OUT (n),A selects, IN A,(C) reads.
        ld hl, RESULTS
        ld c, PPI_B_R
        ld b, 0
rows:   ld a, b
        out (PPI_C_W), a
        in a, (c)
        ld (hl), a
        inc hl
        inc b
        ld a, b
        cp 16
        jr nz, rows

; The select after reads, and its read back.
        in a, (PPI_B_R)         ; 0xC010
        ld (hl), a
        inc hl
        ld a, 0x1F
        out (PPI_C_W), a
        in a, (PPI_C_R)         ; 0xC011
        ld (hl), a
        inc hl
        in a, (PPI_C_R)         ; 0xC012
        ld (hl), a
        inc hl
        in a, (PPI_B_R)         ; 0xC013
        ld (hl), a
        inc hl
        in a, (PPI_C_R)         ; 0xC014
        ld (hl), a
        inc hl

; Joysticks: directions on PSG port A, fire buttons on parallel port A.
        ld a, 14
        out (PSG_LATCH), a
        in a, (PSG_DATA_R)      ; 0xC015
        ld (hl), a
        inc hl
        in a, (PPI_A_R)         ; 0xC016
        ld (hl), a
        inc hl
        ld a, 15
        out (PSG_LATCH), a
        in a, (PSG_DATA_R)      ; 0xC017
        ld (hl), a

; Switching the lower half away from this ROM needs code outside it.
        ld hl, bankcode
        ld de, RAMCODE
        ld bc, bankend - bankcode
        ldir
        call RAMCODE

        ld a, 1
        ld (DONE), a
        halt

; Copied to RAMCODE and run there; the PSG latch is left at 15.
bankcode:
        ld a, 15
        out (PSG_LATCH), a
        ld a, 0xFD              ; bit 1 low: bank 21 in the lower half
        out (PSG_DATA_W), a
        in a, (PSG_DATA_R)
        ld (RESULTS + 0x1C), a
        ld a, 0x5A
        ld (MARKER), a
        ld a, (MARKER)
        ld (RESULTS + 0x18), a
        ld a, 0xDF              ; banks 01 and 02 again
        out (PSG_DATA_W), a
        ld a, (MARKER)
        ld (RESULTS + 0x19), a
        xor a
        ld (MARKER), a          ; ROM: the write is dropped
        ld a, (MARKER)
        ld (RESULTS + 0x1B), a
        ld a, 0xFD
        out (PSG_DATA_W), a
        ld a, (MARKER)
        ld (RESULTS + 0x1A), a
        ld a, 0xDF
        out (PSG_DATA_W), a
        ret
bankend:

        defs MARKER - $         ; z80asm's org does not pad: fill up to the marker
        defb 0xA5
