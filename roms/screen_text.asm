; Text mode (VDP register 1 M1), 40 x 24 characters of 6 x 8 pixels, for
; the tests of the text-mode renderer.
;
; Registers: 0 = 0x00, 1 = 0xF0 (display, interrupt, M1), 2 = 0x00 (names at
; 0x0000), 4 = 0x01 (patterns at 0x0800), 7 = 0xF4: text colour 15 (white)
; on background 4 (dark blue); the backdrop is 4 too.  Character (row r,
; column c) covers screenshot pixels x = 8 + 6c .. 13 + 6c, y = 8r .. 8r + 7;
; columns x 0-7 and 248-255 are the side borders (index 16 in a screenshot).
; Every cell not listed holds character 0, a blank pattern: background 4.
;
;   row 0,  col 0:  character 1, all bits set: x 8-13, y 0-7 are 15, and
;                   x 14 (the blank column 1) is 4: pattern bits 1-0 are
;                   never shown
;   row 0,  col 39: character 2, 0xA8 on every line: x 242, 244, 246 are
;                   15 and x 243, 245, 247 are 4 on y 0-7; x 248 is border
;   row 23, col 0:  character 3, a diagonal: on line l = 0-5 (y 184 + l)
;                   only x 8 + l is 15; lines 6-7 (y 190-191) x 8-13 are 15
;   row 12, col 20: character 4, only bits 1-0 set (0x03): all of x 128-133,
;                   y 96-103 is 4
;   row 2,  col 1:  the text "TEXT MODE 40x24" in the project's font (at ROM
;                   address 0x7000, character c at 0x7000 + 8 * (c - 0x20))
        include "svi.inc"

STILL_BLANK: equ 0xA0
        include "still.inc"

still_tables:
        ld hl, font
        ld de, 0x0800 + 8 * FONT_FIRST
        ld bc, 8 * FONT_GLYPHS
        jp vdp_copy

still_registers:
        defb 0x00, 0xF0, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF4

still_picture:
        defw 0x0808             ; patterns of characters 1-4
        defb 32
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8
        defb 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0xFC, 0xFC
        defb 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03
        defw 0x0000             ; row 0, column 0
        defb 1
        defb 1
        defw 39                 ; row 0, column 39
        defb 1
        defb 2
        defw 40 * 23            ; row 23, column 0
        defb 1
        defb 3
        defw 40 * 12 + 20       ; row 12, column 20
        defb 1
        defb 4
        defw 40 * 2 + 1         ; row 2, column 1
        defb 15
        defb "TEXT MODE 40x24"
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
        include "font.inc"
