; Graphics I (no mode bits), 32 x 24 cells of 8 x 8 pixels, with two 8 x 8
; sprites, for the tests of the Graphics I and sprite renderers.
;
; Registers: 0 = 0x00, 1 = 0xE0 (display, interrupt, 8 x 8 sprites, not
; magnified), 2 = 0x06 (names 0x1800), 3 = 0x80 (colours 0x2000), 4 = 0x00
; (patterns 0x0000), 5 = 0x36 (sprite attributes 0x1B00), 6 = 0x07 (sprite
; patterns 0x3800), 7 = 0x05: backdrop 5 (light blue).  Cell (row r, column
; c) covers x = 8c .. 8c + 7, y = 8r .. 8r + 7.  Every cell not listed shows
; pattern 0 (blank) in colour group 0 (0x00): transparent, which a
; screenshot stores as the backdrop's own number, 5.
;
;   cells (0,0) and (23,31): pattern 8 (0xF0 on every line), colour group 1
;       = 0xA1: x 0-3 are 10 and x 4-7 are 1 (and x 248-251 / 252-255 on
;       y 184-191)
;   cell (5,10): pattern 16 (0xFF on even lines, 0x00 on odd ones), group 2
;       = 0x70: x 80-87 are 7 on y 40, 42, 44, 46 and 5 on y 41, 43, 45, 47
;   cell (12,16): pattern 255 (0x0F on every line), group 31 = 0x0D:
;       x 128-131 are 13 and x 132-135 are 5 (transparent foreground) on
;       y 96-103
;   sprite 0: 8 x 8 solid, colour 9, X = 100, Y = 49: x 100-107, y 50-57
;   sprite 1: 8 x 8 hollow square, colour 15, X = 200, Y = 0xFF (top line on
;       screen line 0): its edge x 200 and 207 on y 0-7, and y 0 and 7 on
;       x 200-207, is 15; its inside x 201-206, y 1-6 is 5
;   sprite 2: Y = 0xD0 ends the list
        include "svi.inc"

STILL_BLANK: equ 0xA0
        include "still.inc"

still_tables:
        ret

still_registers:
        defb 0x00, 0xE0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x05

still_picture:
        defw 0x0000 + 8 * 8     ; pattern 8
        defb 8
        defb 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
        defw 0x0000 + 8 * 16    ; pattern 16
        defb 8
        defb 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00
        defw 0x0000 + 8 * 255   ; pattern 255
        defb 8
        defb 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F
        defw 0x2000 + 1         ; colour groups 1 and 2
        defb 2
        defb 0xA1, 0x70
        defw 0x2000 + 31        ; colour group 31
        defb 1
        defb 0x0D
        defw 0x1800 + 32 * 0 + 0
        defb 1
        defb 8
        defw 0x1800 + 32 * 23 + 31
        defb 1
        defb 8
        defw 0x1800 + 32 * 5 + 10
        defb 1
        defb 16
        defw 0x1800 + 32 * 12 + 16
        defb 1
        defb 255
        defw 0x3800             ; sprite patterns 0 (solid) and 1 (hollow)
        defb 16
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF
        defw 0x1B00             ; sprite attributes: Y, X, pattern, colour
        defb 9
        defb 49, 100, 0, 9
        defb 0xFF, 200, 1, 15
        defb 0xD0
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
