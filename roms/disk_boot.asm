; Boots a disk as the BASIC ROM does: stops whatever the controller is doing,
; selects drive 1 with its motor, restores the head to track 0, reads track 0
; sector 1 in single density into 0xC100 and jumps there.  The read loop
; takes bytes until INTRQ, whatever the sector's length.  When the read
; fails, the status goes out to port 0x00 (untaken, so -traceio shows it)
; and the ROM tries again.
        include "svi.inc"

BOOT:    equ 0xC100
REPORT:  equ 0x00

        org 0x0000
        di
        ld sp, STACK_TOP
        ld a, 0xD0              ; Force Interrupt, no condition: ends the reset's Restore
        out (FDC_CMD), a
        ld a, 0x05              ; drive 1 selected, its motor on
        out (FDC_LINES), a
        ld a, 0x01              ; single density
        out (FDC_DENSITY), a
retry:
        ld a, 0x02              ; Restore, 20 ms steps
        out (FDC_CMD), a
restoring:
        in a, (FDC_LINES)
        add a, a                ; INTRQ into carry
        jr nc, restoring
        in a, (FDC_STATUS)
        ld a, 1
        out (FDC_SECTOR), a
        ld hl, BOOT
        ld c, FDC_DATA
        ld a, 0x80              ; Read Sector
        out (FDC_CMD), a
reading:
        in a, (FDC_LINES)
        add a, a                ; INTRQ into carry, DRQ into sign
        jr c, read_end
        jp p, reading
        ini
        jr reading
read_end:
        in a, (FDC_STATUS)
        and 0x1C                ; not found, CRC error, lost data
        jp z, BOOT
        out (REPORT), a
        jr retry
