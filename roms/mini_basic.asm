; A stand-in for the BASIC ROM at the cassette, for the tests of autorun
; and of the tape traps: a 40-column text screen with a prompt, a line
; editor on the keyboard matrix, and the commands that use the tape.
;
; The screen is the VDP's text mode: name table 0x0000, pattern generator
; 0x0800, white on dark blue (register 7 = 0xF4), frame interrupt on.  The
; screen codes are ASCII minus 0x20 (space 0x00, 'O' 0x2F, 'k' 0x4B), and
; the cursor is a solid block, code 0xBF, that does not blink.  Text starts
; in column 1; column 0 stays blank.  The glyphs are the project's font
; (font.inc), so character c shows the font's glyph of ASCII c + 0x20.
;
; Start-up: "Test BASIC" in row 0; about a second later (BOOT_FRAMES, as a
; ROM that tests its memory) "Ok" in row 2 and the cursor in row 3.  Every
; command line ends with "Ok" on its own row and the cursor at the start
; of the row below; an empty line only moves the cursor down.
;
; The line editor reads the keys from the matrix (keys.inc, every frame),
; echoes them, Backspace deletes, Enter runs the line.  A line holds at
; most 38 characters; the commands, in any case:
;   cload            loads the next BASIC program from the tape; shows
;                    "Found: NAME"
;   run              shows the text of the program's lines in turn (this
;                    BASIC knows one statement: a line shows itself)
;   csave            writes the program to the tape under its name
;   bload"cas:"      loads the next machine-code file from the tape
;   bload"cas:",r    ... and jumps to its execution address
; Anything else shows "Syntax error".  A tape that fails shows "Device I/O
; error", a file of the other kind "Bad file", a program too long for RAM
; "Out of memory".  The tape layout is that of cas.inc.
;
; The cassette routines lie where the BASIC ROM's do, at the addresses the
; tape traps patch: writing a byte runs through 0x20E3-0x20E6 and returns
; at 0x20ED, finding a sync mark reaches 0x210A, reading a byte is at
; 0x21A9.  Unpatched, each only fails (carry set: no recorder).
        include "svi.inc"
        include "cas.inc"

KEY_VARS:    equ 0xC000         ; 48 bytes for keys.inc
scr_copy:    equ 0xC040         ; 960 bytes: the screen codes, 40 per row
scr_row:     equ 0xC400         ; cursor row (0-23)
scr_col:     equ 0xC401         ; cursor column (1-39)
line_len:    equ 0xC402         ; characters in line_buf (0-LINE_MAX)
bload_run:   equ 0xC403         ; non-zero: bload jumps to the program
prog_name:   equ 0xC404         ; 6 bytes: name of the program in RAM
prog_end:    equ 0xC40A         ; the byte after the loaded program, 0: none
cas_end:     equ 0xC40C         ; last address of the file bload reads
cas_exec:    equ 0xC40E         ; its execution address
line_buf:    equ 0xC420         ; the line typed, LINE_MAX + 1 bytes
PROG_AREA:   equ 0xC800         ; the BASIC program, as on the tape
PROG_LIMIT:  equ 0xE000         ; ... up to here

COLS:        equ 40
ROWS:        equ 24
LEFT:        equ 1              ; the first column text uses
LINE_MAX:    equ 38
BOOT_FRAMES: equ 50
SC_BLANK:    equ 0x00           ; screen code of a space
SC_CURSOR:   equ 0xBF           ; the cursor block
PATTERNS:    equ 0x0800

        include "boot.inc"

frame_work:
        jp key_scan

start:
        call psg_quiet
        call key_init
        ld hl, 0
        ld (prog_end), hl
        ld hl, prog_name
        ld b, CAS_NAME
start_name:
        ld (hl), ' '
        inc hl
        djnz start_name
        call scr_init
        ld hl, msg_banner
        call print
        ei
        ld b, BOOT_FRAMES
start_wait:
        halt
        djnz start_wait

prompt:
        ld sp, STACK_TOP        ; commands and errors all end here
        ld hl, msg_ok
        call print
line_start:
        xor a
        ld (line_len), a
line_wait:
        halt
line_key:
        call key_get
        jr z, line_wait
        cp KEY_ENTER
        jr z, line_enter
        cp KEY_BS
        jr z, line_rubout
        cp ' '
        jr c, line_key
        cp 0x7F
        jr nc, line_key
        ld c, a
        ld a, (line_len)
        cp LINE_MAX
        jr z, line_key          ; full: the key is dropped
        ld e, a
        ld d, 0
        inc a
        ld (line_len), a
        ld hl, line_buf
        add hl, de
        ld (hl), c
        ld a, c
        call putc
        jr line_key
line_rubout:
        ld a, (line_len)
        or a
        jr z, line_key
        dec a
        ld (line_len), a
        call rubout
        jr line_key

line_enter:
        ld a, KEY_ENTER
        call putc
        ld a, (line_len)
        or a
        jr z, line_start
        ld e, a
        ld d, 0
        ld hl, line_buf
        add hl, de
        ld (hl), 0
        ld hl, line_buf
line_fold:                      ; letters to lower case
        ld a, (hl)
        or a
        jr z, line_run
        cp 'A'
        jr c, line_fold_next
        cp 'Z' + 1
        jr nc, line_fold_next
        or 0x20
        ld (hl), a
line_fold_next:
        inc hl
        jr line_fold
line_run:
        ld ix, commands
line_find:
        ld l, (ix + 0)
        ld h, (ix + 1)
        ld a, h
        or l
        jr z, line_unknown
        ld de, line_buf
        call same_text
        jr z, line_found
        ld bc, 4
        add ix, bc
        jr line_find
line_found:
        ld l, (ix + 2)
        ld h, (ix + 3)
        jp (hl)
line_unknown:
        ld hl, msg_syntax
error:
        call print
        jp prompt

; Z when the texts at HL and DE, both ending in 0, are the same.  Uses A.
same_text:
        ld a, (de)
        cp (hl)
        ret nz
        or a
        ret z
        inc hl
        inc de
        jr same_text

; Each command: its text, its routine; a text address of 0 ends the list.
commands:
        defw txt_cload, cmd_cload
        defw txt_run, cmd_run
        defw txt_csave, cmd_csave
        defw txt_bload, cmd_bload
        defw txt_bload_run, cmd_bload_run
        defw 0
txt_cload:      defb "cload", 0
txt_run:        defb "run", 0
txt_csave:      defb "csave", 0
txt_bload:      defb 'bload"cas:"', 0
txt_bload_run:  defb 'bload"cas:",r', 0

msg_banner:     defb "Test BASIC", KEY_ENTER, KEY_ENTER, 0
msg_ok:         defb "Ok", KEY_ENTER, 0
msg_syntax:     defb "Syntax error", KEY_ENTER, 0
msg_io:         defb "Device I/O error", KEY_ENTER, 0
msg_bad:        defb "Bad file", KEY_ENTER, 0
msg_memory:     defb "Out of memory", KEY_ENTER, 0
msg_found:      defb "Found: ", 0

; ---- Commands -----------------------------------------------------------

cmd_cload:
        ld hl, 0
        ld (prog_end), hl       ; a load that breaks off leaves no program
        ld c, CAS_BASIC
        call get_header
        ld hl, PROG_AREA
cload_line:
        call check_room
        call get_word           ; DE = line number, 0 after the last line
        ld (hl), e
        inc hl
        ld (hl), d
        inc hl
        ld a, d
        or e
        jr z, cload_done
cload_text:
        call check_room
        call get_byte
        ld (hl), a
        inc hl
        or a
        jr nz, cload_text
        jr cload_line
cload_done:
        ld (prog_end), hl
        jp prompt

cmd_run:
        ld hl, (prog_end)
        ld a, h
        or l
        jp z, prompt
        ld hl, PROG_AREA
run_line:
        ld a, (hl)
        inc hl
        or (hl)
        inc hl
        jp z, prompt
        call print
        inc hl
        ld a, KEY_ENTER
        call putc
        jr run_line

cmd_csave:
        ld hl, (prog_end)
        ld a, h
        or l
        jr nz, csave_write
        ld hl, PROG_AREA        ; no program: an empty one
        ld (hl), a
        inc hl
        ld (hl), a
        inc hl
        ld (prog_end), hl
csave_write:
        ld c, CAS_BASIC
        call put_header
        ld hl, (prog_end)
        ld de, PROG_AREA
csave_byte:
        ld a, (de)
        call put_byte
        inc de
        ld a, e
        cp l
        jr nz, csave_byte
        ld a, d
        cp h
        jr nz, csave_byte
        jp prompt

cmd_bload_run:
        ld a, 1
        jr bload
cmd_bload:
        xor a
bload:
        ld (bload_run), a
        ld c, CAS_BINARY
        call get_header
        call get_word
        push de                 ; start
        call get_word
        ld (cas_end), de
        call get_word
        ld (cas_exec), de
        pop hl
bload_byte:
        call get_byte
        ld (hl), a
        ld de, (cas_end)
        ld a, l
        cp e
        jr nz, bload_next
        ld a, h
        cp d
        jr z, bload_done
bload_next:
        inc hl
        jr bload_byte
bload_done:
        ld a, (bload_run)
        or a
        jp z, prompt
        ld hl, (cas_exec)
        jp (hl)

; ---- Tape, a block at a time ------------------------------------------------
; Every routine that fails leaves through an error message to the prompt.

; Finds the next sync mark.
get_sync:
        call find_sync
        ret nc
io_error:
        ld hl, msg_io
        jp error

; A = the next byte.  Keeps BC, DE, HL.
get_byte:
        call read_byte
        ret nc
        jr io_error

; DE = the next two bytes, low first.  Uses A.
get_word:
        call get_byte
        ld e, a
        call get_byte
        ld d, a
        ret

; A header of the kind C (its marker byte): shows its name, keeps it in
; prog_name and finds the data block's mark.  Uses A, B, HL.
get_header:
        call get_sync
        ld b, CAS_MARKS
get_header_mark:
        call get_byte
        cp c
        jr nz, bad_file
        djnz get_header_mark
        ld hl, prog_name
        ld b, CAS_NAME
get_header_name:
        call get_byte
        ld (hl), a
        inc hl
        djnz get_header_name
        ld hl, msg_found
        call print
        ld hl, prog_name
        ld b, CAS_NAME
get_header_show:
        ld a, (hl)
        call putc
        inc hl
        djnz get_header_show
        ld a, KEY_ENTER
        call putc
        jr get_sync
bad_file:
        ld hl, msg_bad
        jp error

check_room:
        ld a, h
        cp PROG_LIMIT / 256
        ret c
        ld hl, msg_memory
        jp error

; Writes A.  Keeps BC, DE, HL.
put_byte:
        call write_byte
        ret nc
        jr io_error

; A header of the kind C with the name in prog_name, and the data block's
; leader and mark.  Uses A, B, HL.
put_header:
        call put_leader
        ld b, CAS_MARKS
put_header_mark:
        ld a, c
        call put_byte
        djnz put_header_mark
        ld hl, prog_name
        ld b, CAS_NAME
put_header_name:
        ld a, (hl)
        call put_byte
        inc hl
        djnz put_header_name
put_leader:
        ld b, CAS_LEADER
put_leader_byte:
        ld a, CAS_LEAD
        call put_byte
        djnz put_leader_byte
        ld a, CAS_SYNC
        jr put_byte

; ---- Screen -----------------------------------------------------------------

; The text screen, blank, cursor in row 0.  Uses A, BC, DE, HL.
scr_init:
        ld e, 1
        ld a, 0xA0              ; display off while VRAM is loaded
        call vdp_reg
        call vdp_clear
        ld hl, font
        ld de, PATTERNS
        ld bc, 8 * FONT_GLYPHS
        call vdp_copy
        ld hl, font + 8 * (CH_BLOCK - FONT_FIRST)
        ld de, PATTERNS + 8 * SC_CURSOR
        ld bc, 8
        call vdp_copy
        ld hl, scr_copy
        ld de, scr_copy + 1
        ld bc, COLS * ROWS - 1
        ld (hl), SC_BLANK
        ldir
        xor a
        ld (scr_row), a
        ld a, LEFT
        ld (scr_col), a
        ld hl, scr_regs
        call vdp_regs
        jr cursor_on
scr_regs:
        defb 0x00, 0xF0, 0x00, 0x00, PATTERNS / 0x800, 0x00, 0x00, 0xF4

; HL = A * 40.  Uses A, BC.
row_offset:
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        ld c, l
        ld b, h
        add hl, hl
        add hl, hl
        add hl, bc
        ret

; HL = the cursor's cell (row * 40 + column).  Uses A, BC.
cur_offset:
        ld a, (scr_row)
        call row_offset
        ld a, (scr_col)
        ld c, a
        ld b, 0
        add hl, bc
        ret

; Screen code A into the name table at cell HL.  Uses A.
vram_put:
        push af
        call vdp_write_at
        pop af
        out (VDP_DATA_W), a
        ret

cursor_on:
        call cur_offset
        ld a, SC_CURSOR
        jr vram_put

; The cell under the cursor back from the copy.  Uses A, BC, HL.
cursor_off:
        call cur_offset
        push hl
        ld bc, scr_copy
        add hl, bc
        ld a, (hl)
        pop hl
        jr vram_put

; Screen code A at the cursor's cell, in the copy and in VRAM.  Uses A,
; BC, E, HL.
cell_put:
        ld e, a
        call cur_offset
        push hl
        ld bc, scr_copy
        add hl, bc
        ld (hl), e
        pop hl
        ld a, e
        jr vram_put

; A = a printable character or KEY_ENTER.  Keeps BC, DE, HL.
putc:
        push bc
        push de
        push hl
        push af
        call cursor_off
        pop af
        cp KEY_ENTER
        jr z, putc_newline
        sub 0x20
        call cell_put
        ld hl, scr_col
        inc (hl)
        ld a, (hl)
        cp COLS
        jr nz, putc_done
putc_newline:
        call newline
putc_done:
        call cursor_on
        pop hl
        pop de
        pop bc
        ret

; HL -> text ending in 0; leaves HL at the 0.
print:
        ld a, (hl)
        or a
        ret z
        call putc
        inc hl
        jr print

; The cursor to the start of the next row; below the last row the screen
; scrolls up.  Uses A, BC, DE, HL.
newline:
        ld a, LEFT
        ld (scr_col), a
        ld a, (scr_row)
        inc a
        cp ROWS
        jr z, scroll
        ld (scr_row), a
        ret
scroll:
        ld hl, scr_copy + COLS
        ld de, scr_copy
        ld bc, COLS * (ROWS - 1)
        ldir
        ld h, d
        ld l, e
        inc de
        ld (hl), SC_BLANK
        ld bc, COLS - 1
        ldir
        ld hl, scr_copy
        ld de, 0
        ld bc, COLS * ROWS
        jp vdp_copy

; Back one place on the line being typed, and a blank there.
rubout:
        call cursor_off
        ld hl, scr_col
        dec (hl)
        ld a, SC_BLANK
        call cell_put
        jp cursor_on

        include "vdp.inc"
        include "psg.inc"
        include "keys.inc"

; ---- The cassette routines at the patched addresses ------------------------
; The patches make 0x20E3-0x20E5 no-ops and 0x20E6, 0x210A and 0x21A9 the
; trap instructions; the write trap goes on at 0x20ED.  Nothing else of
; the ROM lies between 0x2073 and here, so the other patch bytes (0x2073,
; 0x20D0-0x20D1) fall on filler.
        defs 0x2073 - $, 0xFF   ; (fails to assemble if the code grows into them)
        defs 0x20E3 - $, 0xFF
write_byte:                     ; A = the byte; carry set: not written
        scf
        ret
        defs 0x20ED - $, 0xFF
        ret
        defs 0x2108 - $, 0xFF
find_sync:                      ; carry set: no mark up to the end of the tape
        or a
        nop
        scf                     ; 0x210A
        ret
        defs 0x21A9 - $, 0xFF
read_byte:                      ; A = the byte; carry set: none
        scf
        ret

        include "font.inc"
