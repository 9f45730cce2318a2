; A BASIC program on tape: the header "HELLO" and two lines, which the
; test BASIC's RUN shows in turn (mini_basic.asm).
        include "cas.inc"

        org 0
        defs CAS_LEADER, CAS_LEAD
        defb CAS_SYNC
        defs CAS_MARKS, CAS_BASIC
        defb "HELLO "
        defs CAS_LEADER, CAS_LEAD
        defb CAS_SYNC
        defw 10
        defb "Hello from the tape", 0
        defw 20
        defb "Two lines, one program", 0
        defw 0
