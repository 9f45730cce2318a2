; Records one byte, 'S', on the tape as BASIC's cassette routine does, and
; then loops for ever in an instruction that costs no machine cycles:
; DD 18 FD, a JR to itself behind a DD prefix, is charged 0 by the cycle
; tables, so the frame budget is never reached.  Without a tape the write
; fails and the loop comes all the same.
        include "svi.inc"

        org 0x0000
        di
        ld sp, STACK_TOP
        ld a, 'S'
        call write_byte
stall:  defb 0xDD, 0x18, 0xFD   ; jr stall, behind a DD prefix, written as bytes

        include "tape.inc"
