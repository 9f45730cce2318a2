; Instruction mix for the processor benchmark: the kind of code a BASIC
; interpreter or a game runs.  Loops over memory with 8-bit arithmetic,
; subroutine calls and returns, block moves, index-register record updates,
; bit tests, shifts and 16-bit arithmetic, round and round forever.  Uses
; only the RAM at 0xC000-0xFFFF and no port.

DATA:    equ 0xC000     ; 256 bytes of table data
COPY:    equ 0xC100     ; block-move target
RECORDS: equ 0xC200     ; 32 records of 8 bytes for the index-register code
COUNT:   equ 0xC400     ; pass counter (word)

        org 0x0000
        di
        ld sp, 0xF000
        ld hl, DATA             ; fill the table with a pattern
        ld b, 0
        ld a, 0x35
fill:   ld (hl), a
        add a, 0x4B
        rlca
        inc hl
        djnz fill
        ld hl, 0
        ld (COUNT), hl

main:   call sumtable
        call copyblock
        call records
        call bits
        call arith16
        ld hl, (COUNT)
        inc hl
        ld (COUNT), hl
        jr main

; Adds up the table, counting the bytes above 0x80 on the way.
sumtable:
        ld hl, DATA
        ld b, 0
        ld de, 0
        ld c, 0
sum1:   ld a, (hl)
        cp 0x80
        jr c, sum2
        inc c
sum2:   add a, e
        ld e, a
        jr nc, sum3
        inc d
sum3:   inc hl
        djnz sum1
        ret

; Moves 64 bytes up and 64 back down.
copyblock:
        ld hl, DATA
        ld de, COPY
        ld bc, 64
        ldir
        ld hl, COPY + 63
        ld de, DATA + 127
        ld bc, 64
        lddr
        ret

; Walks 32 records: adds field 1 to field 0, keeps a running maximum in
; field 2, and steps IX and IY through the table.
records:
        ld ix, RECORDS
        ld iy, DATA
        ld b, 32
rec1:   ld a, (iy + 0)
        add a, (ix + 1)
        ld (ix + 0), a
        cp (ix + 2)
        jr c, rec2
        ld (ix + 2), a
rec2:   inc (ix + 3)
        ld de, 8
        add ix, de
        inc iy
        push bc
        call mix
        pop bc
        djnz rec1
        ret

mix:    ld a, (iy + 1)
        xor 0x5A
        and 0x3F
        or 0x40
        ld (ix + 4), a
        ret

; Bit tests, sets and shifts over a few table bytes.
bits:   ld hl, DATA + 16
        ld b, 16
bit1:   bit 0, (hl)
        jr z, bit2
        set 7, (hl)
        jr bit3
bit2:   res 7, (hl)
bit3:   ld a, (hl)
        srl a
        rl c
        rrc (hl)
        rlc (hl)
        inc hl
        djnz bit1
        ret

; 16-bit sums and differences, with a stack round trip.
arith16:
        ld hl, 0x1234
        ld de, 0x0F0F
        ld b, 16
ar1:    add hl, de
        push hl
        or a
        sbc hl, de
        adc hl, de
        ex de, hl
        pop hl
        ex de, hl
        inc de
        dec hl
        djnz ar1
        ret
