; The sprite status polled while the picture is drawn: Graphics I, no
; patterns on screen, eight 8 x 8 solid sprites.  Sprites 0-4 share lines
; 100-107 (Y = 99; X = 0, 20, 40, 60, 80; colour 15): with the chip's limit
; of four a line (-sprite 1) sprite 4 is not shown and is the fifth sprite
; from line 100 on.  Sprites 5 and 6 (Y = 149; X = 200 and 204; colours 9
; and 11) overlap on lines 150-157: a collision from line 150 on.  Sprite 7
; ends the list (Y = 0xD0).
;
; Each frame interrupt sets the backdrop to black (1), waits until the
; picture has begun (122 lines: picture line 1), reads the status once and
; then polls it (80 T-states a round with -cpu 1).  The first time it sees
; the fifth-sprite flag it makes the backdrop the status's sprite number
; (4, dark blue); the first time it sees the collision flag, magenta (13).
; Then the routine ends.  A flag seen by a poll during picture line L
; changes the backdrop from line L + 1 on (each write comes within 160
; T-states of the poll round's start).  So with the status set on the
; line where it happens, lines 0-100 are black, 101-150 dark blue and
; 151-191 magenta.
        include "svi.inc"

        include "raster.inc"

frame_work:
        ld a, (ready)
        or a
        ret z
        ld a, 0x01
        out (VDP_CTRL_W), a
        ld a, 0x87
        out (VDP_CTRL_W), a
        ld c, 122
poll_delay:
        ld b, 16
        djnz $
        nop
        dec c
        jp nz, poll_delay
        in a, (VDP_STAT_R)
        ld e, 0                 ; the flags seen so far
poll:
        in a, (VDP_STAT_R)
        ld d, a
        and 0x40
        jr z, poll_collision
        bit 6, e
        jr nz, poll_collision
        set 6, e
        ld a, d
        and 0x0F                ; the fifth sprite's number as a colour
        out (VDP_CTRL_W), a
        ld a, 0x87
        out (VDP_CTRL_W), a
poll_collision:
        ld a, d
        and 0x20
        jr z, poll_next
        bit 5, e
        jr nz, poll_next
        set 5, e
        ld a, 0x0D
        out (VDP_CTRL_W), a
        ld a, 0x87
        out (VDP_CTRL_W), a
poll_next:
        ld a, e
        cp 0x60
        jr nz, poll
        ret

raster_tables:
        ret

raster_registers:
        defb 0x00, 0xE0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01

raster_picture:
        defw 0x3800             ; sprite pattern 0: solid
        defb 8
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defw 0x1B00             ; sprite attributes: Y, X, pattern, colour
        defb 29
        defb 99, 0, 0, 15
        defb 99, 20, 0, 15
        defb 99, 40, 0, 15
        defb 99, 60, 0, 15
        defb 99, 80, 0, 15
        defb 149, 200, 0, 9
        defb 149, 204, 0, 11
        defb 0xD0
        defw VDP_END

        include "vdp.inc"
        include "psg.inc"
