; Starts the cartridge, as the BASIC ROM does when one is plugged in: a
; stub copied into RAM selects bank 11 (the cartridge's first 32 KB) for
; the lower half through PSG register 15 and jumps to its address 0x0000.
; Any of the project's ROMs serves as the cartridge (-cart build/roms/
; spine.rom): it then boots from the cartridge as it would as the BASIC ROM.
        include "svi.inc"

STUB:   equ 0xE000

        org 0x0000
        di
        ld sp, STACK_TOP
        ld hl, stub
        ld de, STUB
        ld bc, stub_end - stub
        ldir
        jp STUB

stub:   ld a, PSG_BANKS
        out (PSG_LATCH), a
        ld a, BANKS_LAMP_OFF & 0xFE   ; bit 0 clear: bank 11 in the lower half
        out (PSG_DATA_W), a
        jp 0x0000
stub_end:
