; Machine code on tape: the header "MCODE" and a program loaded at 0xE000
; that writes "Machine code runs" into row 20 of the text screen, and in
; row 21 the text that a -bin file may have put at 0xE800 (a 0-terminated
; text; 0xFF there, as RAM is after a reset, shows nothing).  Then it
; stays in a loop with interrupts off.  Screen codes are ASCII minus 0x20,
; as in the test BASIC (mini_basic.asm).
        include "svi.inc"
        include "cas.inc"

MC_LOAD:     equ 0xE000
BIN_TEXT:    equ 0xE800

        org MC_LOAD - CAS_HEADER - 6
        defs CAS_LEADER, CAS_LEAD
        defb CAS_SYNC
        defs CAS_MARKS, CAS_BINARY
        defb "MCODE "
        defs CAS_LEADER, CAS_LEAD
        defb CAS_SYNC
        defw code, code_end - 1, code
code:
        di
        ld hl, 20 * 40 + 1
        call at
        ld hl, message
        call show
        ld a, (BIN_TEXT)
        cp 0xFF
        jr z, park
        ld hl, 21 * 40 + 1
        call at
        ld hl, BIN_TEXT
        call show
park:   jr park

; The VDP's write address = HL.
at:     ld a, l
        out (VDP_CTRL_W), a
        ld a, h
        or 0x40
        out (VDP_CTRL_W), a
        ret

; The text at HL, ending in 0, as screen codes.
show:   ld a, (hl)
        or a
        ret z
        sub 0x20
        out (VDP_DATA_W), a
        inc hl
        jr show

message:
        defb "Machine code runs", 0
code_end:
