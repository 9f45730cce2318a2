; The backdrop split (split_backdrop.inc) 180 lines after the frame
; interrupt: with -cpu 1 on picture line 60.
        include "svi.inc"
SPLIT_LINES:  equ 180
        include "split_backdrop.inc"
