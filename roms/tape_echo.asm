; The cassette routines at the addresses the tape traps patch, and a
; program that uses them as BASIC does: it finds the first sync mark on the
; tape, reads the four bytes behind it, and records them again, each plus
; one, behind them.  A tape of a sync mark and "ABCD" thus becomes the mark
; and "ABCDBCDE".  Without a mark, or with fewer bytes, it writes nothing.
; Every routine returns with carry set when the tape fails.
        include "svi.inc"

        org 0x0000
        di
        ld sp, STACK_TOP
        call find_sync
        jr c, done
        ld hl, RAM_START
        ld b, 4
read:   call read_byte
        jr c, done
        ld (hl), a
        inc hl
        djnz read
        ld hl, RAM_START
        ld b, 4
write:  ld a, (hl)
        inc a
        call write_byte
        jr c, done
        inc hl
        djnz write
done:   jr done

        include "tape.inc"
