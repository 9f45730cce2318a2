; The demo program: what a newcomer sees first.
;
; A title and instructions in 40-column text mode with the project's own
; font, where what is typed appears; a Graphics II screen with shaded bands,
; a big "SVI", six bouncing balls and a smiley moved by joystick 1 (fire
; changes its colour); a tune on the PSG driven from the frame interrupt.
; F1 shows the text screen, F2 the graphics screen, F3 turns the music off
; and on.  Caps Lock toggles the Caps Lock lamp (PSG register 15 bit 5) and
; the case of letters; "CAPS" shows on both screens while it is lit.
;
; Runs on an SVI-318 as on an SVI-328: RAM is used only from 0xC000.  The
; frame interrupt routine owns the PSG and the keyboard ports; the main
; program owns the VDP, whose control latch it sets with interrupts off.
        include "svi.inc"

screen:      equ 0xC000     ; the screen shown: SCREEN_TEXT or SCREEN_GFX
music_on:    equ 0xC001     ; non-zero: the tune plays
vdp_status:  equ 0xC002     ; VDP status read by the last frame interrupt
joy_dirs:    equ 0xC003     ; joystick 1 directions: PSG register 14 bits 0-3 (0 = held)
joy_fire:    equ 0xC004     ; joystick 1 fire: port 0x98 bit 4 (0 = held)
caps_shown:  equ 0xC005     ; Caps Lock state on the screen: 0, 0x20, or 0xFF to redraw
frame_count: equ 0xC006     ; 2 bytes: frames since the start
cursor_save: equ 0xC008     ; 2 bytes: the text cursor while text_poke writes elsewhere
KEY_VARS:    equ 0xC040     ; 48 bytes: keys.inc
MUSIC_VARS:  equ 0xC080     ; 24 bytes: demo_music.inc
GFX_VARS:    equ 0xC100     ; 160 bytes: demo_gfx.inc
TEXT_VARS:   equ 0xC200     ; 976 bytes: text.inc
RAM_USED:    equ 0x0600     ; bytes from 0xC000 cleared at the start; the stack is at the top

SCREEN_TEXT: equ 0
SCREEN_GFX:  equ 1
COLOURS:     equ 0xF4       ; text mode: white on dark blue
TYPE_TOP:    equ 17         ; the typing window: rows 17-23
CAPS_TEXT_ROW: equ 15
CAPS_TEXT_COL: equ 34

        include "boot.inc"

frame_work:
        ld (vdp_status), a
        ld hl, (frame_count)
        inc hl
        ld (frame_count), hl
        call music_frame
        call key_scan
        ld a, PSG_JOY
        call psg_read
        and 0x0F
        ld (joy_dirs), a
        in a, (PPI_A_R)
        and JOY1_FIRE
        ld (joy_fire), a
        ret

start:
        ld hl, RAM_START
        ld de, RAM_START + 1
        ld bc, RAM_USED - 1
        ld (hl), 0
        ldir
        ld a, 0x0F
        ld (joy_dirs), a
        ld a, JOY1_FIRE
        ld (joy_fire), a
        ld a, 1
        ld (music_on), a
        call music_init
        call key_init
        call gfx_init
        call text_screen        ; (interrupts come on here)
        ei

main_loop:
        halt
        call handle_keys
        call caps_update
        ld a, (screen)
        cp SCREEN_GFX
        jr z, main_gfx
        call txt_blink
        jr main_loop
main_gfx:
        call gfx_frame
        jr main_loop

handle_keys:
        call key_get
        ret z
        cp KEY_F1
        jr z, handle_f1
        cp KEY_F2
        jr z, handle_f2
        cp KEY_F3
        jr z, handle_f3
        ld c, a
        ld a, (screen)
        cp SCREEN_GFX
        ld a, c
        jr z, handle_gfx_key
        call txt_typed
        jr handle_keys
handle_gfx_key:
        call gfx_type
        jr handle_keys
handle_f1:
        ld a, (screen)
        cp SCREEN_TEXT
        jr z, handle_keys
        ld a, SCREEN_TEXT
        ld (screen), a
        ld a, COLOURS
        call txt_show
        jr handle_redraw
handle_f2:
        ld a, (screen)
        cp SCREEN_GFX
        jr z, handle_keys
        ld a, SCREEN_GFX
        ld (screen), a
        call gfx_show
handle_redraw:
        ld a, 0xFF
        ld (caps_shown), a
        jr handle_keys
handle_f3:
        ld a, (music_on)
        xor 1
        ld (music_on), a
        jr handle_keys

; "CAPS" on the screen shown while the Caps Lock lamp is lit.
caps_update:
        ld a, (key_caps)
        ld hl, caps_shown
        cp (hl)
        ret z
        ld (hl), a
        ld c, a
        ld a, (screen)
        cp SCREEN_GFX
        ld a, c
        jp z, gfx_caps
        ld hl, caps_word
        or a
        jr nz, caps_text
        ld hl, caps_none
caps_text:
        ld de, CAPS_TEXT_ROW * 256 + CAPS_TEXT_COL

; Prints HL at row D, column E of the text screen; the cursor stays.
text_poke:
        push hl
        ld a, (txt_row)
        ld (cursor_save + 1), a
        ld a, (txt_col)
        ld (cursor_save), a
        ex de, hl
        call txt_at
        pop hl
        call txt_print
        ld hl, (cursor_save)
        jp txt_at

; The title screen, the instructions and an empty typing window.
text_screen:
        ld a, COLOURS
        call txt_setup
        ld a, CH_TOPLEFT
        ld c, CH_HLINE
        ld d, CH_TOPRIGHT
        call text_rule
        ld hl, title_text
        call txt_print
        ld a, CH_BOTLEFT
        ld c, CH_HLINE
        ld d, CH_BOTRIGHT
        call text_rule
        ld hl, help_text
        call txt_print
        ld a, CH_HLINE
        ld c, a
        ld d, a
        call text_rule
        ld a, TYPE_TOP
        ld (txt_top), a
        ret

; A row across the screen at the cursor: A, then 38 times C, then D.
text_rule:
        push de
        push bc
        call txt_putc
        pop bc
        ld b, TXT_COLS - 2
text_rule_next:
        push bc
        ld a, c
        call txt_putc
        pop bc
        djnz text_rule_next
        pop de
        ld a, d
        jp txt_putc

title_text:
        defb CH_VLINE, TXT_AT, 1, 3
        defb CH_NOTE
        defb " Spectravideo SVI-318 / SVI-328 ", CH_NOTE
        defb TXT_AT, 1, 39, CH_VLINE
        defb CH_VLINE, TXT_AT, 2, 4
        defb "the emulator's own demo program"
        defb TXT_AT, 2, 39, CH_VLINE
        defb 0
help_text:
        defb TXT_AT, 5, 2
        defb "Welcome! Everything you see and hear"
        defb TXT_AT, 6, 2
        defb "here - font, tune, pictures - is the"
        defb TXT_AT, 7, 2
        defb "emulator's own Z80 program. Enjoy ", CH_HEART
        defb TXT_AT, 9, 2
        defb "F1      this text screen"
        defb TXT_AT, 10, 2
        defb "F2      graphics, sprites, joystick"
        defb TXT_AT, 11, 2
        defb "F3      music on / off"
        defb TXT_AT, 12, 2
        defb "Arrows  move the smiley (joystick 1)"
        defb TXT_AT, 13, 2
        defb "Space   fire: a new colour and a zap"
        defb TXT_AT, 14, 2
        defb "CapsLk  the Caps Lock lamp"
        defb TXT_AT, 15, 2
        defb "Type below - Enter, Backspace:"
        defb TXT_AT, 16, 0, 0

        include "vdp.inc"
        include "psg.inc"
        include "keys.inc"
        include "text.inc"
        include "demo_music.inc"
        include "demo_gfx.inc"
        include "font.inc"
