; A busy program: the whole machine at work every frame, as an active game
; keeps it, for the whole-program benchmark.  It never halts.
;
; The frame interrupt (mode 1, 0x0038) reads the VDP status, which
; acknowledges it, keeps what the status says about the sprites, and does
; the frame's VDP work while the picture is between two fields: the 128
; bytes of the sprite attribute table (OTIR), one row of patterns (OTIR) and
; one row of colours (a loop of OUTI), register 1 (sprite size), and a row of
; the name table read back (INIR), as a game that keeps its map in VRAM
; does.  Then joystick 1, the keyboard (keys.inc) and the tune on the PSG
; (demo_music.inc, which writes the PSG every frame).
;
; The main program never touches the VDP once the screen is up.  Whenever a
; new frame has begun it runs the game: a convoy of 24 invaders in a wave
; (sprites 0-23), eight bouncing balls (sprites 24-31), and on alternate
; frames a message that scrolls one pixel along the bottom row or a band
; of colours that slides along the colour row.  The rest of the frame it
; goes round an instruction mix, about twice a frame: sums over a table,
; block moves and searches, records walked with IY, random numbers,
; multiplication by shifts, a BCD score and a sorting pass.
;
; The screen is Graphics II with all 32 sprites shown, 16 x 16, magnified
; for a quarter of the time.  The convoy's sprites overlap, so they collide
; on every frame, and its 24 sprites share lines: on the chip (-sprite 1)
; only four a line are shown, and even the emulator's default limit, far
; above the chip's, is passed (the fifth-sprite flag is set on every frame).
;
; RAM is used from 0xC000 only, so it runs on an SVI-318 as on an SVI-328.
        include "svi.inc"

frame_count: equ 0xC000   ; 2 bytes: frame interrupts taken since the start
ready:       equ 0xC002   ; non-zero once the screen is up: the frame interrupt does the frame's work
vdp_status:  equ 0xC003   ; VDP status read by the last frame interrupt
status_seen: equ 0xC004   ; every status bit read since the start, ORed together
fifth_seen:  equ 0xC005   ; 4 bytes: bit n of byte m set when the status named sprite 8m + n as the fifth
passes:      equ 0xC009   ; 4 bytes: rounds of the main loop's instruction mix since the start
game_frame_no: equ 0xC00D ; low byte of frame_count when the game last ran
music_on:    equ 0xC00E   ; non-zero: the tune plays (demo_music.inc)
probe_ball:  equ 0xC00F   ; ball whose name row map_row holds (0-7)
joy_dirs:    equ 0xC010   ; joystick 1 directions: PSG register 14 bits 0-3 (0 = held)
convoy_x:    equ 0xC011   ; left edge of the convoy's first invader (0-255, it wraps)
convoy_phase: equ 0xC012  ; where in the wave the first invader is (0-63)
rng_seed:    equ 0xC013   ; 2 bytes: the random number generator's state, never 0
score:       equ 0xC015   ; 4 bytes: eight BCD digits, lowest pair first
digits:      equ 0xC019   ; 8 bytes: the score as ASCII digits, highest first
table_sum:   equ 0xC021   ; 2 bytes: sum of the first 32 bytes of mix_table
table_high:  equ 0xC023   ; how many of those bytes have bit 7 set
table_peak:  equ 0xC024   ; the largest of them
found_at:    equ 0xC025   ; 2 bytes: where the searches found the random byte
product_sum: equ 0xC027   ; 4 bytes: sum of the products of one round
last_product: equ 0xC02B  ; 2 bytes: the product before
product_change: equ 0xC02D ; 2 bytes: the last product minus the one before
KEY_VARS:    equ 0xC040   ; 48 bytes: keys.inc
MUSIC_VARS:  equ 0xC070   ; 24 bytes: demo_music.inc
map_row:     equ 0xC0A0   ; 32 bytes: the name-table row under the probed ball, read from VRAM
sprite_buf:  equ 0xC100   ; 128 bytes: the sprite attribute table sent every frame
balls:       equ 0xC180   ; BALLS records of BALL_SIZE bytes
enemies:     equ 0xC1C0   ; ENEMIES records of EN_SIZE bytes, for the mix
colour_row:  equ 0xC200   ; 256 bytes: the colours of one character row, sent every frame
scroll_row:  equ 0xC300   ; 256 bytes: the patterns of the bottom row (the scroller); page-aligned
mix_table:   equ 0xC400   ; 256 bytes of data for the mix; page-aligned
mix_copy:    equ 0xC500   ; 32 bytes: block-move target
RAM_USED:    equ 0x0520   ; bytes from 0xC000 cleared at the start; the stack is at the top

; VRAM: the Graphics II tables.
G2_PATTERNS: equ 0x0000
G2_SPRPAT:   equ 0x1800
G2_COLOURS:  equ 0x2000
G2_NAMES:    equ 0x3800
G2_SPRATTR:  equ 0x3B00
SCROLL_ROW:  equ 23           ; the bottom character row
SCROLL_PATTERNS: equ G2_PATTERNS + 0x1700   ; its 256 pattern bytes (third 2, row 7)
SCROLL_COLOURS:  equ G2_COLOURS + 0x1700
SHADED_ROWS: equ 16           ; rows 0-15 get colour_row in turn, one a frame

REG1_BLANK:  equ 0xA2         ; 16 KB, display off, frame interrupt on, 16 x 16 sprites
REG1_SHOWN:  equ 0xE2         ; the same with the display on
REG1_MAG:    equ 0x01         ; register 1: sprites magnified
SKY:         equ 0x45         ; colours of the bottom third: dark blue on light blue
SCROLL_COLOUR: equ 0xF1       ; the scroller: white on black

CONVOY:      equ 24           ; invaders, sprites 0-23
CONVOY_Y:    equ 40           ; the wave's middle line (Y of the attribute table)
CONVOY_GAP:  equ 10           ; pixels from one invader to the next: they overlap
INVADER:     equ 0            ; sprite pattern of an invader
BALLS:       equ 8            ; balls, sprites 24-31
BALL_PAT:    equ 4            ; sprite pattern of a ball
BALL_X:      equ 0            ; left edge (BALL_X_MIN-BALL_X_MAX)
BALL_Y:      equ 1            ; Y of the attribute table (BALL_Y_MIN-BALL_Y_MAX)
BALL_DX:     equ 2            ; pixels per frame, signed (two after BALL_X, as ball_axis needs)
BALL_DY:     equ 3            ; lines per frame, signed (two after BALL_Y)
BALL_COL:    equ 4            ; colour (1-15)
BALL_SIZE:   equ 8
BALL_X_MIN:  equ 4
BALL_X_MAX:  equ 224          ; room for a magnified ball (32 pixels)
BALL_Y_MIN:  equ 8
BALL_Y_MAX:  equ 158

        include "boot.inc"

; ---------------------------------------------------------------------------
; The frame interrupt: A = the VDP status just read.  Until the screen is up
; it only keeps the status (the main program is still loading VRAM).
frame_work:
        ld (vdp_status), a
        ld c, a
        ld hl, status_seen
        or (hl)
        ld (hl), a
        ld a, (ready)
        or a
        ret z
        ld a, c
        call note_fifth
        call send_sprites
        call send_scroller
        call send_colours
        call send_size
        call read_map
        ld a, PSG_JOY
        call psg_read
        and 0x0F
        ld (joy_dirs), a
        call key_scan
        call music_frame
        ld hl, (frame_count)
        inc hl
        ld (frame_count), hl
        ret

; Status A with the fifth-sprite flag (bit 6): the sprite it names (bits
; 4-0) gets its bit in fifth_seen.
note_fifth:
        bit 6, a
        ret z
        and 0x1F
        ld c, a
        rrca
        rrca
        rrca
        and 3
        ld e, a
        ld d, 0
        ld hl, fifth_seen
        add hl, de              ; the byte of sprites 8m-8m+7
        ld a, c
        and 7
        ld b, a
        ld a, 1
        jr z, note_fifth_set
note_fifth_shift:
        add a, a
        djnz note_fifth_shift
note_fifth_set:
        or (hl)
        ld (hl), a
        ret

; HL = VRAM address: the following data writes go there.  The interrupt
; routine owns the control latch (interrupts are off in here).
set_write:
        ld a, l
        out (VDP_CTRL_W), a
        ld a, h
        or 0x40
        out (VDP_CTRL_W), a
        ret

; HL = VRAM address: the following data reads come from there.
set_read:
        ld a, l
        out (VDP_CTRL_W), a
        ld a, h
        out (VDP_CTRL_W), a
        ret

send_sprites:
        ld hl, G2_SPRATTR
        call set_write
        ld hl, sprite_buf
        ld bc, 128 * 256 + VDP_DATA_W
        otir
        ret

send_scroller:
        ld hl, SCROLL_PATTERNS
        call set_write
        ld hl, scroll_row
        ld bc, VDP_DATA_W       ; B = 0: 256 bytes
        otir
        ret

; colour_row into row (frame_count mod SHADED_ROWS) of the colour table,
; eight OUTIs a cell.
send_colours:
        ld a, (frame_count)
        and SHADED_ROWS - 1
        add a, G2_COLOURS >> 8
        ld h, a
        ld l, 0
        call set_write
        ld hl, colour_row
        ld c, VDP_DATA_W
        ld d, 32
send_colours_cell:
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        dec d
        jr nz, send_colours_cell
        ret

; Register 1: 16 x 16 sprites, magnified in frames 192-255 of every 256.
send_size:
        ld a, (frame_count)
        and 0xC0
        cp 0xC0
        ld a, REG1_SHOWN
        jr nz, send_size_write
        or REG1_MAG
send_size_write:
        out (VDP_CTRL_W), a
        ld a, 0x81
        out (VDP_CTRL_W), a
        ret

; The name-table row under the middle of ball probe_ball into map_row.
read_map:
        ld a, (probe_ball)
        add a, a
        add a, a
        add a, a                ; * BALL_SIZE
        ld e, a
        ld d, 0
        ld hl, balls + BALL_Y
        add hl, de
        ld a, (hl)
        add a, 8
        and 0xF8                ; the character row * 8
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl              ; row * 32
        ld de, G2_NAMES
        add hl, de
        call set_read
        ld hl, map_row
        ld bc, 32 * 256 + VDP_DATA_R
        inir
        ret

; ---------------------------------------------------------------------------
; The main program.
start:
        ld hl, RAM_START
        ld de, RAM_START + 1
        ld bc, RAM_USED - 1
        ld (hl), 0
        ldir
        ld a, 1
        ld (music_on), a
        ld a, 0x0F
        ld (joy_dirs), a
        call music_init
        call key_init
        call world_init
        call screen_init        ; (interrupts come on here)
        ld a, 1
        ld (ready), a

main_loop:
        ld a, (frame_count)
        ld hl, game_frame_no
        cp (hl)
        call nz, game_frame     ; a frame has begun since the game last ran
        call mix_round
        ld hl, passes
        ld b, 4
main_count:
        inc (hl)
        jr nz, main_loop
        inc hl
        djnz main_count
        jr main_loop

; The Graphics II screen: four tiles all over the pattern table, the top
; two thirds' colours left to the frames, the bottom third sky, the
; scroller's row white on black, names 0-255 in each third, the sprite
; shapes; then the registers, display on.
screen_init:
        ld e, 1
        ld a, REG1_BLANK
        call vdp_reg
        call vdp_clear
        ld hl, G2_PATTERNS
        call vdp_write_at
        ld de, 0x1800 / 32
screen_tiles:
        ld hl, tiles
        ld bc, 32 * 256 + VDP_DATA_W
        otir
        dec de
        ld a, d
        or e
        jr nz, screen_tiles
        ld a, SKY
        ld hl, G2_COLOURS + 0x1000
        ld bc, 0x0700
        call vdp_fill
        ld a, SCROLL_COLOUR
        ld hl, SCROLL_COLOURS
        ld bc, 256
        call vdp_fill
        ld hl, G2_NAMES
        call vdp_g2_names
        ld hl, sprite_shapes
        call vdp_blocks
        ld hl, screen_registers
        jp vdp_regs

screen_registers:
        defb 0x02, REG1_SHOWN, G2_NAMES / 0x400, 0xFF, 0x03, G2_SPRATTR / 0x80, G2_SPRPAT / 0x800, 0x01

; The balls' starting places, the scroller's message in the font, the
; mix's table and records.
world_init:
        ld hl, ball_starts
        ld de, balls
        ld b, BALLS
world_ball:
        push bc
        ld bc, 5
        ldir
        ex de, hl
        ld bc, BALL_SIZE - 5
        add hl, bc
        ex de, hl
        pop bc
        djnz world_ball
        ld hl, message
        ld de, scroll_row
        ld b, 32
world_letter:
        push bc
        push hl
        ld a, (hl)
        sub FONT_FIRST
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        ld bc, font
        add hl, bc
        ld bc, 8
        ldir
        pop hl
        inc hl
        pop bc
        djnz world_letter
        ld hl, 0xACE1
        ld (rng_seed), hl
        ld hl, mix_table
        ld b, 0
world_table:
        push hl
        ld hl, (rng_seed)
        call xorshift
        ld (rng_seed), hl
        ld a, l
        pop hl
        ld (hl), a
        inc hl
        djnz world_table
        ld ix, enemies
        ld b, ENEMIES
world_enemy:
        ld a, b
        ld (ix + EN_SPEED), a
        ld (ix + EN_ENERGY), ENERGY_FULL
        ld de, EN_SIZE
        add ix, de
        djnz world_enemy
        ret

; ---------------------------------------------------------------------------
; The game's work for a frame, with A = the new frame_count low byte.
game_frame:
        ld (game_frame_no), a
        call move_convoy
        call move_balls
        ld a, (game_frame_no)
        rrca
        jr c, game_odd
        call scroll_text        ; even frames: the scroller moves
        jr game_probe
game_odd:
        call shade_row          ; odd frames: the band of colours moves
game_probe:
        ld a, (probe_ball)
        inc a
        and BALLS - 1
        ld (probe_ball), a
game_keys:
        call key_get            ; a key typed scores a point
        ret z
        ld a, 1
        call score_add
        jr game_keys

; The convoy moves one pixel a frame to the right (joystick right: two;
; left: one to the left) and its wave on by two steps; sprite i is at
; convoy_x + CONVOY_GAP * i, on the wave four steps behind sprite i - 1.
move_convoy:
        ld b, 1
        ld a, (joy_dirs)
        bit 3, a
        jr nz, convoy_not_right
        inc b
convoy_not_right:
        bit 2, a
        jr nz, convoy_step
        ld b, 0xFF
convoy_step:
        ld a, (convoy_x)
        add a, b
        ld (convoy_x), a
        ld c, a                 ; C = X of the invader being placed
        ld a, (convoy_phase)
        add a, 2
        and 63
        ld (convoy_phase), a
        ld e, a                 ; E = its step of the wave
        ld a, (game_frame_no)
        rrca
        rrca
        rrca
        and 7
        ld d, a                 ; D = its colour's index, a new one every 8 frames
        ld iy, sprite_buf
        ld b, CONVOY
convoy_next:
        push de
        ld hl, wave
        ld d, 0
        add hl, de
        ld a, (hl)
        add a, CONVOY_Y
        ld (iy + 0), a          ; Y
        ld (iy + 1), c          ; X
        ld (iy + 2), INVADER
        pop de
        ld hl, invader_colours
        ld a, d
        and 7
        add a, l
        ld l, a
        ld a, h
        adc a, 0
        ld h, a
        ld a, (hl)
        ld (iy + 3), a          ; colour
        inc d
        ld a, e
        add a, 4
        and 63
        ld e, a
        ld a, c
        add a, CONVOY_GAP
        ld c, a
        push de
        ld de, 4
        add iy, de
        pop de
        djnz convoy_next
        ret

; Each ball moves by its speed and turns back at the edges; the ball just
; read back (probe_ball) takes the colour of the name under it.  Ball 0
; bouncing on the floor scores and zaps.  IY ends at sprite 24's
; attributes + 4 * BALLS.
move_balls:
        ld ix, balls
        ld iy, sprite_buf + 4 * CONVOY
        ld b, BALLS
move_ball:
        ld de, BALL_X_MIN * 256 + BALL_X_MAX + 1
        call ball_axis
        inc ix                  ; BALL_Y and BALL_DY, one byte on
        ld de, BALL_Y_MIN * 256 + BALL_Y_MAX + 1
        call ball_axis
        dec ix
        jr nc, ball_probe
        ld a, b
        cp BALLS                ; ball 0 on the floor
        call z, ball_bounce
ball_probe:
        ld a, (probe_ball)
        add a, b
        cp BALLS                ; this is ball probe_ball: B = BALLS - probe_ball
        call z, ball_colour
        ld a, (ix + BALL_Y)
        ld (iy + 0), a
        ld a, (ix + BALL_X)
        ld (iy + 1), a
        ld (iy + 2), BALL_PAT
        ld a, (ix + BALL_COL)
        ld (iy + 3), a
        ld de, 4
        add iy, de
        ld de, BALL_SIZE
        add ix, de
        djnz move_ball
        ret

; One axis of the ball at IX: its place (IX + 0) goes on by its speed
; (IX + 2) while it stays in D to E - 1; else the speed turns round and the
; place stays.  Carry set: it turned at the high end.
ball_axis:
        ld a, (ix + 0)
        add a, (ix + 2)
        cp d
        jr c, ball_axis_low
        cp e
        jr nc, ball_axis_high
        ld (ix + 0), a
        ret                     ; (no carry)
ball_axis_low:
        call ball_axis_high
        ccf
        ret
ball_axis_high:
        ld a, (ix + 2)
        neg
        ld (ix + 2), a
        scf
        ret

; The ball at IX takes a colour (8-15) from the name under its middle.
ball_colour:
        ld a, (ix + BALL_X)
        add a, 8
        rrca
        rrca
        rrca
        and 31
        ld e, a
        ld d, 0
        ld hl, map_row
        add hl, de
        ld a, (hl)
        and 7
        add a, 8
        ld (ix + BALL_COL), a
        ret

ball_bounce:
        push bc
        ld a, 0x10
        call score_add
        ld hl, 200              ; a falling zap on channel C
        ld de, 24
        ld b, 8
        call music_sfx
        pop bc
        ret

; The scroller's row one pixel to the left, every one of its eight lines a
; 256-pixel ring: the left pixel of cell 0 comes in at the right of cell 31.
scroll_text:
        ld de, scroll_row
        ld c, 8
scroll_line:
        ld hl, 31 * 8
        add hl, de              ; this line of cell 31
        ld a, (de)
        rla                     ; carry = the line's leftmost pixel
        ld b, 32
scroll_cell:
        rl (hl)
        ex af, af'              ; keep the carry while stepping back a cell
        ld a, l
        sub 8
        ld l, a
        ex af, af'
        djnz scroll_cell
        inc e                   ; the next line (scroll_row is one page)
        dec c
        jr nz, scroll_line
        ret

; colour_row: cell c's eight lines take eight shades from entry
; (c + frame / 2) mod 16 of the shades, so the band slides along by one
; cell every time.
shade_row:
        ld a, (game_frame_no)
        rrca
        ld c, a
        ld de, colour_row
        ld b, 32
shade_cell:
        push bc
        ld a, c
        and 15
        ld l, a
        ld h, 0
        ld bc, shades
        add hl, bc
        ld bc, 8
        ldir
        pop bc
        inc c
        djnz shade_cell
        ret

; ---------------------------------------------------------------------------
; The instruction mix, one round.
mix_round:
        call mix_sum
        call mix_blocks
        call mix_enemies
        call mix_random
        call mix_products
        call mix_score
        jp mix_sort

; The first 32 bytes of the table: their sum (table_sum), how many have
; bit 7 set (table_high) and the largest (table_peak, kept in B' on the way).
mix_sum:
        ld hl, mix_table
        ld de, 0
        ld c, e
        ld b, 32
        exx
        ld b, 0
        exx
sum_byte:
        ld a, (hl)
        exx
        cp b
        jr c, sum_peak_kept
        ld b, a
sum_peak_kept:
        exx
        bit 7, a
        jr z, sum_add
        inc c
sum_add:
        add a, e
        ld e, a
        jr nc, sum_next
        inc d
sum_next:
        inc hl
        djnz sum_byte
        ld (table_sum), de
        ld a, c
        ld (table_high), a
        exx
        ld a, b
        exx
        ld (table_peak), a
        ret

; The first 32 bytes of the table copied out (LDIR) and back over the
; last 32 from the end (LDDR); the random byte searched for in the first
; 64 bytes from the start (CPIR) and in the last 64 from the end (CPDR).
mix_blocks:
        ld hl, mix_table
        ld de, mix_copy
        ld bc, 32
        ldir
        ld hl, mix_copy + 31
        ld de, mix_table + 255
        ld bc, 32
        lddr
        ld a, (rng_seed)
        ld hl, mix_table
        ld bc, 64
        cpir
        ld (found_at), hl
        ld hl, mix_table + 255
        ld bc, 64
        cpdr
        ld (found_at), hl
        ret

; Enemy records, walked with IY: each moves along a path of 0x0000-0x3FFF
; by its speed (turning round at the ends), takes damage from the table
; at its place, comes back at full energy when it has none left (counting
; the hits), and keeps its highest energy.
ENEMIES:     equ 8
EN_POS:      equ 0            ; 2 bytes: place on the path (0x0000-0x3FFF)
EN_SPEED:    equ 2            ; steps per round (1-ENEMIES)
EN_ENERGY:   equ 3            ; energy left (0-ENERGY_FULL)
EN_PEAK:     equ 4            ; highest energy seen
EN_FLAGS:    equ 5            ; EN_BACK, EN_NEW
EN_HITS:     equ 6            ; times its energy ran out (mod 256)
EN_SIZE:     equ 8
EN_BACK:     equ 0x02         ; flag bit 1: moving towards 0
EN_NEW_BIT:  equ 7            ; flag bit 7: it came back this round
ENERGY_FULL: equ 200

mix_enemies:
        ld iy, enemies
        ld b, ENEMIES
enemy_next:
        ld l, (iy + EN_POS)
        ld h, (iy + EN_POS + 1)
        ld e, (iy + EN_SPEED)
        ld d, 0
        bit 1, (iy + EN_FLAGS)
        jr z, enemy_forward
        or a
        sbc hl, de
        jr enemy_moved
enemy_forward:
        add hl, de
enemy_moved:
        ld a, h
        and 0xC0
        jr z, enemy_on_path
        ld a, (iy + EN_FLAGS)   ; off the path: turn round, stay where it was
        xor EN_BACK
        ld (iy + EN_FLAGS), a
        jr enemy_hit
enemy_on_path:
        ld (iy + EN_POS), l
        ld (iy + EN_POS + 1), h
enemy_hit:
        call enemy_damage
        ld c, a
        ld a, (iy + EN_ENERGY)
        sub c
        jr nc, enemy_alive
        inc (iy + EN_HITS)
        set EN_NEW_BIT, (iy + EN_FLAGS)
        ld a, ENERGY_FULL
        jr enemy_store
enemy_alive:
        res EN_NEW_BIT, (iy + EN_FLAGS)
enemy_store:
        ld (iy + EN_ENERGY), a
        cp (iy + EN_PEAK)
        jr c, enemy_done
        ld (iy + EN_PEAK), a
enemy_done:
        ld de, EN_SIZE
        add iy, de
        djnz enemy_next
        ret

; A = the damage at place HL: a quarter of a table byte.  Uses DE.
enemy_damage:
        ld a, l
        xor h
        ld e, a
        ld d, mix_table >> 8
        ld a, (de)
        srl a
        srl a
        ret

; 8 random bytes into the table at random places, and a running sum of
; them in HL' (never reset: it only goes round).
mix_random:
        ld hl, (rng_seed)
        ld b, 8
random_next:
        call xorshift
        ld a, l
        ld e, h
        ld d, mix_table >> 8
        ld (de), a
        exx
        ld e, a
        ld d, 0
        add hl, de
        exx
        djnz random_next
        ld (rng_seed), hl
        ret

; HL = the next number of the 16-bit xorshift generator (shifts 7, 9, 8)
; after HL, which must not be 0.  Uses A.
xorshift:
        ld a, h
        rra
        ld a, l
        rra
        xor h
        ld h, a
        ld a, l
        rra
        ld a, h
        rra
        xor l
        ld l, a
        xor h
        ld h, a
        ret

; Products of 4 pairs of bytes from the second half of the table: their
; sum in 32 bits (low word on the stack on the way, high word with ADC),
; and the change from each product to the next.
mix_products:
        ld ix, mix_table + 128
        ld hl, 0
        ld (product_sum + 2), hl
        push hl                 ; the low word of the sum
        ld b, 4
product_next:
        push bc
        ld h, (ix + 0)
        ld e, (ix + 1)
        call multiply
        pop bc
        ex de, hl               ; DE = the product
        ex (sp), hl             ; HL = the sum's low word
        add hl, de
        ex (sp), hl
        ld hl, (product_sum + 2)
        push de
        ld de, 0
        adc hl, de              ; the carry into the high word
        pop de
        ld (product_sum + 2), hl
        ld hl, (last_product)
        ex de, hl
        ld (last_product), hl
        or a
        sbc hl, de
        ld (product_change), hl
        inc ix
        inc ix
        djnz product_next
        pop hl
        ld (product_sum), hl
        ret

; HL = H * E, eight bits by eight, by shifts and adds.  Uses B, D.
multiply:
        ld d, 0
        ld l, d
        ld b, 8
multiply_bit:
        add hl, hl
        jr nc, multiply_next
        add hl, de
multiply_next:
        djnz multiply_bit
        ret

; The score goes up by the table sum's low byte made into two BCD digits,
; and is written out as digits (three RLDs a byte leave it as it was).
mix_score:
        ld a, (table_sum)
        and 0x99                ; two BCD digits, each 0, 1, 8 or 9
        call score_add
        ld hl, score + 3
        ld de, digits
        ld b, 4
score_digit_pair:
        ld a, '0'
        rld                     ; A = '0' + high digit
        ld (de), a
        inc de
        rld                     ; A = '0' + low digit
        ld (de), a
        inc de
        rld                     ; the byte back, A = '0'
        dec hl
        djnz score_digit_pair
        ret

; Adds the BCD pair in A to the eight-digit score.  Uses A, B, HL.
score_add:
        ld hl, score
        add a, (hl)
        daa
        ld (hl), a
        ld b, 3
score_carry:
        inc hl
        ld a, (hl)
        adc a, 0
        daa
        ld (hl), a
        djnz score_carry
        ret

; One bubble-sort pass over 16 bytes of the table: neighbours out of
; order are swapped.
mix_sort:
        ld hl, mix_table + 64
        ld b, 15
sort_next:
        ld a, (hl)
        inc hl
        cp (hl)
        jr c, sort_kept
        jr z, sort_kept
        ld c, (hl)
        ld (hl), a
        dec hl
        ld (hl), c
        inc hl
sort_kept:
        djnz sort_next
        ret

; ---------------------------------------------------------------------------
; Data.

; Four 8 x 8 tiles for the background: bricks, a checker, a diagonal, dots.
tiles:
        defb 0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08
        defb 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33
        defb 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81
        defb 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88

; Sprite patterns 0 (an invader) and 4 (a ball), 16 x 16: the left half's
; 16 lines, then the right half's.
sprite_shapes:
        defw G2_SPRPAT
        defb 64
        defb 0x03, 0x0F, 0x1F, 0x3F, 0x7F, 0x67, 0xE7, 0xFF     ; invader
        defb 0xFF, 0x3F, 0x1C, 0x39, 0x70, 0xE0, 0xC0, 0x00
        defb 0xC0, 0xF0, 0xF8, 0xFC, 0xFE, 0xE6, 0xE7, 0xFF
        defb 0xFF, 0xFC, 0x38, 0x9C, 0x0E, 0x07, 0x03, 0x00
        defb 0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF     ; ball
        defb 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x3F, 0x1F, 0x07
        defb 0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFC, 0xF8, 0xE0
        defw VDP_END

; Balls: X, Y, DX, DY, colour.
ball_starts:
        defb  20,  10,    1,    2,  8
        defb  60,  30,    2,    1,  9
        defb 100,  50, 0xFF,    3, 10
        defb 140,  70,    3, 0xFE, 11
        defb 180,  90, 0xFE,    1, 12
        defb 210, 110,    1, 0xFF, 13
        defb  40, 130, 0xFD,    2, 14
        defb 120, 150,    2, 0xFD, 15

; The wave: 6 * sin(2 pi i / 64), signed.
wave:
        defb 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 6
        defb 6, 6, 6, 6, 6, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1
        defb 0, -1, -1, -2, -2, -3, -3, -4, -4, -5, -5, -5, -6, -6, -6, -6
        defb -6, -6, -6, -6, -6, -5, -5, -5, -4, -4, -3, -3, -2, -2, -1, -1

invader_colours:
        defb 2, 3, 7, 10, 11, 13, 14, 15

; Colour pairs (foreground << 4 | background) for the shaded rows: 16
; entries, and the first 7 again so that any 8 in a row can be copied.
shades:
        defb 0x41, 0x51, 0x54, 0x74, 0x75, 0xF7, 0xE7, 0xEF
        defb 0xBE, 0xAB, 0x9A, 0x89, 0x68, 0x96, 0xD6, 0x4D
        defb 0x41, 0x51, 0x54, 0x74, 0x75, 0xF7, 0xE7

; The scroller's 32 characters.
message:
        defb "BUSY: Z80, 32 SPRITES, PSG, VDP "

        include "vdp.inc"
        include "psg.inc"
        include "keys.inc"
        include "demo_music.inc"
        include "font.inc"
