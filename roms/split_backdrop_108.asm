; The backdrop split (split_backdrop.inc) 228 lines after the frame
; interrupt: with -cpu 1 on picture line 108, 48 lines below that of
; split_backdrop_60.
        include "svi.inc"
SPLIT_LINES:  equ 228
        include "split_backdrop.inc"
