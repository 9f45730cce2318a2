; Graphics II (register 0 M3), 32 x 24 cells of 8 x 8 pixels with two
; colours on every line of every cell, and two 16 x 16 sprites, for the
; tests of the Graphics II and sprite renderers.
;
; Registers: 0 = 0x02 (M3), 1 = 0xE2 (display, interrupt, 16 x 16 sprites),
; 2 = 0x0E (names 0x3800), 3 = 0xFF (colours 0x2000), 4 = 0x03 (patterns
; 0x0000), 5 = 0x76 (sprite attributes 0x3B00), 6 = 0x03 (sprite patterns
; 0x1800), 7 = 0x04 (backdrop 4).  The name table holds 0-255 in each third,
; so cell (row r, column c) takes its pattern from 256r + 8c and its colours
; from 0x2000 + 256r + 8c; it covers x = 8c .. 8c + 7, y = 8r .. 8r + 7.
; Every cell not listed is blank with colour 0x00: transparent, which a
; screenshot stores as index 16.
;
;   cell (0,0): pattern 0xF0, colour of line l = (l + 2) << 4 | 15: on y = l
;       (0-7), x 0-3 are l + 2 and x 4-7 are 15
;   cell (8,5) (second third): pattern 0xAA, colour 0x6B: on y 64-71 the
;       even x of 40-46 are 6 and the odd x of 41-47 are 11
;   cell (16,31) (third third): pattern 0x0F, colour 0xD0: on y 128-135,
;       x 248-251 are 16 (transparent background) and x 252-255 are 13
;   cell (23,31): pattern 0x81, colour 0x3E: on y 184-191, x 248 and 255
;       are 3, x 249-254 are 14
;   sprite 0: solid 16 x 16, colour 8, X = 64, Y = 95: x 64-79, y 96-111
;   sprite 1: 16 x 16 outline one pixel wide, colour 15, X = 200, Y = 39:
;       x 200 and 215 on y 40-55, and y 40 and 55 on x 200-215, are 15; the
;       inside x 201-214, y 41-54 is 16
;   sprite 2: Y = 0xD0 ends the list
        include "svi.inc"

STILL_BLANK: equ 0xA2
        include "still.inc"

still_tables:
        ld hl, 0x3800           ; names: 0-255 in each third
        jp vdp_g2_names

still_registers:
        defb 0x02, 0xE2, 0x0E, 0xFF, 0x03, 0x76, 0x03, 0x04

still_picture:
        defw 0x0000             ; cell (0,0)
        defb 8
        defb 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
        defw 0x2000
        defb 8
        defb 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F
        defw 256 * 8 + 8 * 5    ; cell (8,5)
        defb 8
        defb 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA
        defw 0x2000 + 256 * 8 + 8 * 5
        defb 8
        defb 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B
        defw 256 * 16 + 8 * 31  ; cell (16,31)
        defb 8
        defb 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F
        defw 0x2000 + 256 * 16 + 8 * 31
        defb 8
        defb 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0
        defw 256 * 23 + 8 * 31  ; cell (23,31)
        defb 8
        defb 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81
        defw 0x2000 + 256 * 23 + 8 * 31
        defb 8
        defb 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E
        defw 0x1800             ; sprite pattern 0: solid (32 bytes)
        defb 32
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defw 0x1800 + 8 * 4     ; sprite pattern 4: outline; left half, then right
        defb 32
        defb 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80
        defb 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF
        defb 0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
        defb 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF
        defw 0x3B00             ; sprite attributes: Y, X, pattern, colour
        defb 9
        defb 95, 64, 0, 8
        defb 39, 200, 4, 15
        defb 0xD0
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
