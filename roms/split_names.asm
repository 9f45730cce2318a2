; A name-table split at mid-screen: Graphics I, names at 0x1800 (register
; 2 = 6) from the frame interrupt on, at 0x1C00 (register 2 = 7) from
; picture line 100 on (220 lines of delay, split.inc; -cpu 1).  The table
; at 0x1800 holds name 1 everywhere, a solid pattern: white (15); the one
; at 0x1C00 name 0, an empty one: dark blue (4), the background of colour
; group 0 (0xF4).  Cell row 12 is split after its fourth line.  With the
; frame-timed chip (-chips 0) all of the picture shows the table at 0x1C00.
        include "svi.inc"
SPLIT_REG:    equ 2
TOP_VALUE:    equ 0x06
BOTTOM_VALUE: equ 0x07
SPLIT_LINES:  equ 220

        include "raster.inc"
        include "split.inc"

raster_tables:
        ld a, 1
        ld hl, 0x1800
        ld bc, 768
        jp vdp_fill

raster_registers:
        defb 0x00, 0xE0, 0x07, 0x80, 0x00, 0x36, 0x07, 0x05

raster_picture:
        defw 0x0000 + 8 * 1     ; pattern 1: solid
        defb 8
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defw 0x2000             ; colour group 0 (names 0-7)
        defb 1
        defb 0xF4
        defw 0x1B00             ; no sprites
        defb 1
        defb 0xD0
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
