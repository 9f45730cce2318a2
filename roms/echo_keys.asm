; Echo of the keys typed, for the tests of the keyboard matrix and of -type.
;
; Text mode, 40 columns, white text (15) on dark blue (4), register 7 = 0xF4.
; Name table 0x0000, pattern generator 0x0800; the font is the project's own
; (font.inc), at ROM address 0x7000: character c at 0x7000 + 8 * (c - 0x20).
;
; Row 0 reads "Keys typed:".  What is typed appears from row 2, column 0:
; the character in row r, column c is at VRAM 0x0000 + 40r + c and covers
; screenshot pixels x = 8 + 6c .. 13 + 6c, y = 8r .. 8r + 7.  Enter starts a
; new line, Backspace deletes, a full line wraps, and rows 2-23 scroll.  A
; blinking block shows the cursor.  Shift gives the shifted characters of a
; US PC keyboard (the keys sit where the PC keys are); Caps Lock swaps the
; case of letters and lights the lamp.
;
; Other keys (function keys, arrows, Tab, Esc) change nothing on the screen.
;
; Every key typed is also kept in RAM, as the character codes of keys.inc
; (ASCII, Enter 0x0D, Backspace 0x08, arrows 0x1C-0x1F, F1-F5 0x81-0x85):
; ECHO_COUNT (0xC000, 16 bits, low byte first) counts them and they follow
; from ECHO_TEXT (0xC002) in the order typed, up to ECHO_MAX (1022) of them;
; later keys are shown but not kept.
        include "svi.inc"

ECHO_COUNT:  equ 0xC000
ECHO_TEXT:   equ 0xC002
ECHO_MAX:    equ 1022
KEY_VARS:    equ 0xC400
TEXT_VARS:   equ 0xC500
COLOURS:     equ 0xF4
FIRST_ROW:   equ 2

        include "boot.inc"

frame_work:
        jp key_scan

start:
        ld hl, 0
        ld (ECHO_COUNT), hl
        call psg_quiet
        call key_init
        ld a, COLOURS
        call txt_setup
        ld hl, title
        call txt_print
        ld a, FIRST_ROW
        ld (txt_top), a
        ei
echo_frame:
        halt
echo_next_key:
        call key_get
        jr z, echo_blink
        call echo_log
        call txt_typed
        jr echo_next_key
echo_blink:
        call txt_blink
        jr echo_frame

; Appends A to the RAM copy while there is room.  Keeps A.
echo_log:
        ld c, a
        ld hl, (ECHO_COUNT)
        ld de, ECHO_MAX
        or a
        sbc hl, de
        ld a, c
        ret nc
        add hl, de
        inc hl
        ld (ECHO_COUNT), hl
        dec hl
        ld de, ECHO_TEXT
        add hl, de
        ld (hl), a
        ret

title:
        defb "Keys typed:", TXT_AT, FIRST_ROW, 0, 0

        include "vdp.inc"
        include "psg.inc"
        include "keys.inc"
        include "text.inc"

        include "font.inc"
