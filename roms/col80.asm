; The SV-806 80-column card driven as the CP/M BIOS drives it, for the
; tests of the card (svi -col80 1).  Interrupts stay off throughout.
;
;   1. The presence test: select R15, write 0x00, read it back; the value
;      read goes to 0xC000 (0x00 with the card, 0xFF without).
;   2. 0xF000-0xF7FF filled with 0x77 while the window is closed.
;   3. The CRTC's start-up values R0-R15 of the CP/M BIOS: 80 x 24 cells of
;      8 scan lines, start address 0, a steady cursor on lines 0-7.
;   4. The window opened (out 0x58,1), the cells written, the byte at
;      0xF000 read back to 0xC001, the window closed (out 0x58,0), 0xF000
;      read again to 0xC002 (0x77: the RAM beneath came back).
;        row 0, column 0:   the codes of "HELLO 80" (ASCII - 0x20)
;        row 1, column 0:   the same codes + 0x60, reverse video
;        row 2, column 0:   the graphics codes 0xC0-0xFF, 64 cells
;        row 23, column 79: code 0x21 ('A')
;        every other cell:  code 0x00 (space)
;   5. The cursor moved to row 3, column 5 (R14/R15 = 245); then 0x01 at
;      0xC003 and HALT.
        include "svi.inc"

CRTC_ADDR:   equ 0x50
CRTC_DATA:   equ 0x51
COL80_WINDOW_LATCH: equ 0x58
COL80_WINDOW: equ 0xF000
RESULTS:     equ RAM_START

        org 0x0000
        di
        ld sp, STACK_TOP

        ; 1. presence
        ld a, 15
        out (CRTC_ADDR), a
        xor a
        out (CRTC_DATA), a
        in a, (CRTC_DATA)
        ld (RESULTS), a

        ; 2. the RAM beneath the window
        ld hl, COL80_WINDOW
        ld de, COL80_WINDOW + 1
        ld bc, 2047
        ld (hl), 0x77
        ldir

        ; 3. the start-up registers
        ld hl, crtc_values
        ld b, 0
set_register:
        ld a, b
        out (CRTC_ADDR), a
        ld a, (hl)
        out (CRTC_DATA), a
        inc hl
        inc b
        ld a, b
        cp 16
        jr nz, set_register

        ; 4. the cells through the window
        ld a, 1
        out (COL80_WINDOW_LATCH), a
        ld hl, COL80_WINDOW
        ld de, COL80_WINDOW + 1
        ld bc, 2047
        ld (hl), 0
        ldir
        ld hl, hello
        ld de, COL80_WINDOW
        ld bc, 8
        ldir
        ld hl, hello
        ld de, COL80_WINDOW + 80
        ld b, 8
reverse:
        ld a, (hl)
        add a, 0x60
        ld (de), a
        inc hl
        inc de
        djnz reverse
        ld hl, COL80_WINDOW + 160
        ld a, 0xC0
graphics:
        ld (hl), a
        inc hl
        inc a
        jr nz, graphics
        ld a, 0x21
        ld (COL80_WINDOW + 23 * 80 + 79), a
        ld a, (COL80_WINDOW)
        ld (RESULTS + 1), a
        xor a
        out (COL80_WINDOW_LATCH), a
        ld a, (COL80_WINDOW)
        ld (RESULTS + 2), a

        ; 5. the cursor
        ld a, 14
        out (CRTC_ADDR), a
        xor a
        out (CRTC_DATA), a
        ld a, 15
        out (CRTC_ADDR), a
        ld a, 245
        out (CRTC_DATA), a

        ld a, 1
        ld (RESULTS + 3), a
        halt

crtc_values:
        defb 107, 80, 88, 8, 38, 5, 24, 30, 0, 7, 0, 7, 0, 0, 0, 0

; "HELLO 80" as the card's codes
hello:
        defb 0x28, 0x25, 0x2C, 0x2C, 0x2F, 0x00, 0x18, 0x10
