; Track 0 of a test disk: the boot sector (sector 1, loaded by the ROM to
; 0xC100 in single density) reads the rest of track 0 behind it and runs
; it.  That part exercises the controller on tracks 1-39 in double density
; and sends what it sees out to port 0x00, which nothing decodes (so
; -traceio prints every value with its frame number):
;   AA                         the second part runs
;   for tracks 1, 20, 39: the Seek-with-verify status, then for sectors 1
;     and 17 the Read Sector status and the 16-bit sum of the 256 bytes
;     (low, high)
;   Write Sector 5 of track 39 with bytes n xor 5A: status; read back:
;     status, sum
;   Step-out, Step, Step-in (all updating): status and track register each
;   Seek to 5 without verify: port 0x34 at INTRQ, the status, port 0x34 again
;   Read Address: status, the ID's track, side and size code, the sector
;     register (which takes the ID's track)
;   Read Sector 1 left alone: port 0x34 at the first DRQ, port 0x34 after
;     the status was read at INTRQ, the status
;   E1, seek from 5 to 39 at 6 ms steps, E2: the frames the seek takes
;   E3, Read Sector 3 twice, E4: about the frames of one turn and a bit
;   Restore, then Read Sector 1 of track 0 in double density: status
;   FF                         done; then it all runs again (a load on the
;                              controller for as long as the machine runs)
        include "svi.inc"

REPORT:  equ 0x00
BUF:     equ 0xD000
BUF2:    equ 0xD100

        org 0xC100
; ---- Sector 1: load sectors 2-18 of track 0 (single density) to 0xC180.
        ld hl, second
        ld d, 2
load:
        ld a, d
        out (FDC_SECTOR), a
        ld a, 0x80
        call command_in
        and 0x1C
        jr nz, load_failed
        inc d
        ld a, d
        cp 19
        jr nz, load
        jp second
load_failed:
        out (REPORT), a
        jr $

; Issues the command in A and takes the bytes to HL until INTRQ; returns
; the status in A.
command_in:
        out (FDC_CMD), a
        ld c, FDC_DATA
cin:
        in a, (FDC_LINES)
        add a, a
        jr c, status
        jp p, cin
        ini
        jr cin

; Issues the command in A and waits for INTRQ; returns the status in A.
command_wait:
        out (FDC_CMD), a
cwait:
        in a, (FDC_LINES)
        add a, a
        jr nc, cwait
status:
        in a, (FDC_STATUS)
        ret

        defs 0xC180 - $, 0
; ---- Sectors 2-18.
second:
        ld a, 0xAA
        out (REPORT), a
        xor a                   ; double density
        out (FDC_DENSITY), a

        ld hl, tracks
each_track:
        ld a, (hl)
        or a
        jr z, tracks_done
        push hl
        out (FDC_DATA), a
        ld a, 0x14              ; Seek, verify, 6 ms
        call command_wait
        out (REPORT), a
        ld a, 1
        call read_sum
        ld a, 17
        call read_sum
        pop hl
        inc hl
        jr each_track
tracks:
        defb 1, 20, 39, 0
tracks_done:

        ld hl, BUF2             ; n xor 5A
        ld b, 0
fill:
        ld a, l
        xor 0x5A
        ld (hl), a
        inc hl
        djnz fill
        ld a, 5
        out (FDC_SECTOR), a
        ld hl, BUF2
        ld a, 0xA0              ; Write Sector
        out (FDC_CMD), a
        ld c, FDC_DATA
wout:
        in a, (FDC_LINES)
        add a, a
        jr c, wdone
        jp p, wout
        outi
        jr wout
wdone:
        call status
        out (REPORT), a
        ld a, 5
        call read_sum

        ld hl, steps
each_step:
        ld a, (hl)
        or a
        jr z, steps_done
        push hl
        call command_wait
        out (REPORT), a
        in a, (FDC_TRACK)
        out (REPORT), a
        pop hl
        inc hl
        jr each_step
steps:
        defb 0x70, 0x30, 0x50, 0   ; Step-out, Step, Step-in; update, 6 ms
steps_done:

        ld a, 5
        out (FDC_DATA), a
        ld a, 0x10              ; Seek, no verify, 6 ms
        out (FDC_CMD), a
intrq_wait:
        in a, (FDC_LINES)
        add a, a
        jr nc, intrq_wait
        in a, (FDC_LINES)
        out (REPORT), a
        in a, (FDC_STATUS)
        out (REPORT), a
        in a, (FDC_LINES)
        out (REPORT), a

        ld hl, BUF
        ld a, 0xC0              ; Read Address
        call command_in
        out (REPORT), a
        ld a, (BUF)
        out (REPORT), a
        ld a, (BUF + 1)
        out (REPORT), a
        ld a, (BUF + 3)
        out (REPORT), a
        in a, (FDC_SECTOR)
        out (REPORT), a

        ld a, 1
        out (FDC_SECTOR), a
        ld a, 0x80
        out (FDC_CMD), a
drq_wait:
        in a, (FDC_LINES)
        bit 6, a
        jr z, drq_wait
        out (REPORT), a
        call cwait              ; INTRQ, then the status
        ld b, a
        in a, (FDC_LINES)
        out (REPORT), a
        ld a, b
        out (REPORT), a

        ld a, 0xE1
        out (REPORT), a
        ld a, 39
        out (FDC_DATA), a
        ld a, 0x10
        call command_wait
        ld a, 0xE2
        out (REPORT), a
        ld a, 0xE3
        out (REPORT), a
        ld a, 3
        out (FDC_SECTOR), a
        ld hl, BUF
        ld a, 0x80
        call command_in
        ld hl, BUF
        ld a, 0x80
        call command_in
        ld a, 0xE4
        out (REPORT), a

        ld a, 0x00              ; Restore, 6 ms
        call command_wait
        ld a, 1
        out (FDC_SECTOR), a
        ld hl, BUF
        ld a, 0x80
        call command_in
        out (REPORT), a

        ld a, 0xFF
        out (REPORT), a
        jp second

; Reads sector A of the current track to BUF; sends the status and the sum.
read_sum:
        out (FDC_SECTOR), a
        ld hl, BUF
        ld a, 0x80
        call command_in
        out (REPORT), a
        ld hl, BUF
        ld de, 0
        ld b, 0
add_byte:
        ld a, (hl)
        add a, e
        ld e, a
        jr nc, no_carry
        inc d
no_carry:
        inc hl
        djnz add_byte
        ld a, e
        out (REPORT), a
        ld a, d
        out (REPORT), a
        ret
