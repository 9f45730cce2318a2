; Multicolour (register 1 M2), 64 x 48 blocks of 4 x 4 pixels, with two
; magnified 8 x 8 sprites, for the tests of the multicolour and sprite
; renderers.
;
; Registers: 0 = 0x00, 1 = 0xE9 (display, interrupt, M2, magnified 8 x 8
; sprites), 2 = 0x02 (names 0x0800), 3 = 0x00, 4 = 0x00 (patterns 0x0000),
; 5 = 0x20 (sprite attributes 0x1000), 6 = 0x03 (sprite patterns 0x1800),
; 7 = 0x07 (backdrop 7).  Name-table row R holds 32 * (R >> 2) + c, so the
; chip shows the colours of VRAM 0x0000-0x05FF in order: byte 256b + 8c + k
; (b = 0-5, c = 0-31, k = 0-7) colours the blocks at y = 32b + 4k .. + 3,
; its high nibble x = 8c .. 8c + 3 and its low nibble x = 8c + 4 .. 8c + 7.
; Every block not listed is 0: transparent, which a screenshot stores as 16.
;
;   y 0-3: bytes 0x000, 0x008, ..., 0x038 = 0x12, 0x34, 0x56, 0x78, 0x9A,
;       0xBC, 0xDE, 0xF0: the blocks at x 0-3, 4-7, ..., 56-59 are colours
;       1, 2, ..., 15 and x 60-63 is 16 (sprite 1 covers x 0-1, y 0-1)
;   y 76-79: byte 0x283 = 0x9C: x 128-131 are 9, x 132-135 are 12
;   y 188-191: byte 0x5FF = 0x2F: x 248-251 are 2, x 252-255 are 15
;   sprite 0: solid 8 x 8 shown 16 x 16, colour 11, X = 120, Y = 99:
;       x 120-135, y 100-115
;   sprite 1: one pixel (pattern 0x80, 0, ...) shown 2 x 2, colour 6, X = 0,
;       Y = 0xFF: x 0-1, y 0-1 are 6 over the block of colour 1
;   sprite 2: Y = 0xD0 ends the list
        include "svi.inc"

STILL_BLANK: equ 0xA8
        include "still.inc"

still_tables:
        ld hl, 0x0800           ; names: row R holds 32 * (R >> 2) + column
        call vdp_write_at
        ld c, 0                 ; row
names_row:
        ld a, c
        and 0xFC
        add a, a
        add a, a
        add a, a                ; 32 * (R >> 2)
        ld b, 32
names_cell:
        out (VDP_DATA_W), a
        inc a
        djnz names_cell
        inc c
        ld a, c
        cp 24
        jr nz, names_row
        ret

still_registers:
        defb 0x00, 0xE9, 0x02, 0x00, 0x00, 0x20, 0x03, 0x07

still_picture:
        defw 0x0000
        defb 57
        defb 0x12, 0, 0, 0, 0, 0, 0, 0
        defb 0x34, 0, 0, 0, 0, 0, 0, 0
        defb 0x56, 0, 0, 0, 0, 0, 0, 0
        defb 0x78, 0, 0, 0, 0, 0, 0, 0
        defb 0x9A, 0, 0, 0, 0, 0, 0, 0
        defb 0xBC, 0, 0, 0, 0, 0, 0, 0
        defb 0xDE, 0, 0, 0, 0, 0, 0, 0
        defb 0xF0
        defw 0x0283
        defb 1
        defb 0x9C
        defw 0x05FF
        defb 1
        defb 0x2F
        defw 0x1800             ; sprite patterns 0 (solid) and 1 (one pixel)
        defb 16
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        defw 0x1000             ; sprite attributes: Y, X, pattern, colour
        defb 9
        defb 99, 120, 0, 11
        defb 0xFF, 0, 1, 6
        defb 0xD0
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
