// The mnemonic templates and the decoder.  The tables are laid out by
// opcode: row is the high hex digit, column the low one.
#include "debugger/disasm.h"

#include <cstdio>

#include "machine/memory.h"

// Unprefixed opcodes.
const char* const Mnemonics[256] = {
    //       x0            x1            x2            x3            x4            x5            x6            x7            x8            x9            xA            xB            xC            xD            xE            xF
    /* 0x */ "nop",        "ld bc,#h",   "ld (bc),a",  "inc bc",     "inc b",      "dec b",      "ld b,*h",    "rlca",       "ex af,af'",  "add hl,bc",  "ld a,(bc)",  "dec bc",     "inc c",      "dec c",      "ld c,*h",    "rrca",
    /* 1x */ "djnz *h",    "ld de,#h",   "ld (de),a",  "inc de",     "inc d",      "dec d",      "ld d,*h",    "rla",        "jr *h",      "add hl,de",  "ld a,(de)",  "dec de",     "inc e",      "dec e",      "ld e,*h",    "rra",
    /* 2x */ "jr nz,*h",   "ld hl,#h",   "ld (#h),hl", "inc hl",     "inc h",      "dec h",      "ld h,*h",    "daa",        "jr z,*h",    "add hl,hl",  "ld hl,(#h)", "dec hl",     "inc l",      "dec l",      "ld l,*h",    "cpl",
    /* 3x */ "jr nc,*h",   "ld sp,#h",   "ld (#h),a",  "inc sp",     "inc (hl)",   "dec (hl)",   "ld (hl),*h", "scf",        "jr c,*h",    "add hl,sp",  "ld a,(#h)",  "dec sp",     "inc a",      "dec a",      "ld a,*h",    "ccf",
    /* 4x */ "ld b,b",     "ld b,c",     "ld b,d",     "ld b,e",     "ld b,h",     "ld b,l",     "ld b,(hl)",  "ld b,a",     "ld c,b",     "ld c,c",     "ld c,d",     "ld c,e",     "ld c,h",     "ld c,l",     "ld c,(hl)",  "ld c,a",
    /* 5x */ "ld d,b",     "ld d,c",     "ld d,d",     "ld d,e",     "ld d,h",     "ld d,l",     "ld d,(hl)",  "ld d,a",     "ld e,b",     "ld e,c",     "ld e,d",     "ld e,e",     "ld e,h",     "ld e,l",     "ld e,(hl)",  "ld e,a",
    /* 6x */ "ld h,b",     "ld h,c",     "ld h,d",     "ld h,e",     "ld h,h",     "ld h,l",     "ld h,(hl)",  "ld h,a",     "ld l,b",     "ld l,c",     "ld l,d",     "ld l,e",     "ld l,h",     "ld l,l",     "ld l,(hl)",  "ld l,a",
    /* 7x */ "ld (hl),b",  "ld (hl),c",  "ld (hl),d",  "ld (hl),e",  "ld (hl),h",  "ld (hl),l",  "halt",       "ld (hl),a",  "ld a,b",     "ld a,c",     "ld a,d",     "ld a,e",     "ld a,h",     "ld a,l",     "ld a,(hl)",  "ld a,a",
    /* 8x */ "add a,b",    "add a,c",    "add a,d",    "add a,e",    "add a,h",    "add a,l",    "add a,(hl)", "add a,a",    "adc a,b",    "adc a,c",    "adc a,d",    "adc a,e",    "adc a,h",    "adc a,l",    "adc a,(hl)", "adc a,a",
    /* 9x */ "sub b",      "sub c",      "sub d",      "sub e",      "sub h",      "sub l",      "sub (hl)",   "sub a",      "sbc a,b",    "sbc a,c",    "sbc a,d",    "sbc a,e",    "sbc a,h",    "sbc a,l",    "sbc a,(hl)", "sbc a,a",
    /* Ax */ "and b",      "and c",      "and d",      "and e",      "and h",      "and l",      "and (hl)",   "and a",      "xor b",      "xor c",      "xor d",      "xor e",      "xor h",      "xor l",      "xor (hl)",   "xor a",
    /* Bx */ "or b",       "or c",       "or d",       "or e",       "or h",       "or l",       "or (hl)",    "or a",       "cp b",       "cp c",       "cp d",       "cp e",       "cp h",       "cp l",       "cp (hl)",    "cp a",
    /* Cx */ "ret nz",     "pop bc",     "jp nz,#h",   "jp #h",      "call nz,#h", "push bc",    "add *h",     "rst 00h",    "ret z",      "ret",        "jp z,#h",    "prefic cbh", "call z,#h",  "call #h",    "adc *h",     "rst 08h",
    /* Dx */ "ret nc",     "pop de",     "jp nc,#h",   "out (*h),a", "call nc,#h", "push de",    "sub *h",     "rst 10h",    "ret c",      "exx",        "jp c,#h",    "in a,(*h)",  "call c,#h",  "prefic ddh", "sbc *h",     "rst 18h",
    /* Ex */ "ret po",     "pop hl",     "jp po,#h",   "ex hl,(sp)", "call po,#h", "push hl",    "and *h",     "rst 20h",    "ret pe",     "ld pc,hl",   "jp pe,#h",   "ex de,hl",   "call pe,#h", "prefic edh", "xor *h",     "rst 28h",
    /* Fx */ "ret p",      "pop af",     "jp p,#h",    "di",         "call p,#h",  "push af",    "or *h",      "rst 30h",    "ret m",      "ld sp,hl",   "jp m,#h",    "ei",         "call m,#h",  "prefic fdh", "cp *h",      "rst 38h",
};

// The byte after CB.
const char* const MnemonicsCB[256] = {
    //       x0            x1            x2            x3            x4            x5            x6            x7            x8            x9            xA            xB            xC            xD            xE            xF
    /* 0x */ "rlc b",      "rlc c",      "rlc d",      "rlc e",      "rlc h",      "rlc l",      "rlc xhl",    "rlc a",      "rrc b",      "rrc c",      "rrc d",      "rrc e",      "rrc h",      "rrc l",      "rrc xhl",    "rrc a",
    /* 1x */ "rl b",       "rl c",       "rl d",       "rl e",       "rl h",       "rl l",       "rl xhl",     "rl a",       "rr b",       "rr c",       "rr d",       "rr e",       "rr h",       "rr l",       "rr xhl",     "rr a",
    /* 2x */ "sla b",      "sla c",      "sla d",      "sla e",      "sla h",      "sla l",      "sla xhl",    "sla a",      "sra b",      "sra c",      "sra d",      "sra e",      "sra h",      "sra l",      "sra xhl",    "sra a",
    /* 3x */ "sll b",      "sll c",      "sll d",      "sll e",      "sll h",      "sll l",      "sll xhl",    "sll a",      "srl b",      "srl c",      "srl d",      "srl e",      "srl h",      "srl l",      "srl xhl",    "srl a",
    /* 4x */ "bit 0,b",    "bit 0,c",    "bit 0,d",    "bit 0,e",    "bit 0,h",    "bit 0,l",    "bit 0,(hl)", "bit 0,a",    "bit 1,b",    "bit 1,c",    "bit 1,d",    "bit 1,e",    "bit 1,h",    "bit 1,l",    "bit 1,(hl)", "bit 1,a",
    /* 5x */ "bit 2,b",    "bit 2,c",    "bit 2,d",    "bit 2,e",    "bit 2,h",    "bit 2,l",    "bit 2,(hl)", "bit 2,a",    "bit 3,b",    "bit 3,c",    "bit 3,d",    "bit 3,e",    "bit 3,h",    "bit 3,l",    "bit 3,(hl)", "bit 3,a",
    /* 6x */ "bit 4,b",    "bit 4,c",    "bit 4,d",    "bit 4,e",    "bit 4,h",    "bit 4,l",    "bit 4,(hl)", "bit 4,a",    "bit 5,b",    "bit 5,c",    "bit 5,d",    "bit 5,e",    "bit 5,h",    "bit 5,l",    "bit 5,(hl)", "bit 5,a",
    /* 7x */ "bit 6,b",    "bit 6,c",    "bit 6,d",    "bit 6,e",    "bit 6,h",    "bit 6,l",    "bit 6,(hl)", "bit 6,a",    "bit 7,b",    "bit 7,c",    "bit 7,d",    "bit 7,e",    "bit 7,h",    "bit 7,l",    "bit 7,(hl)", "bit 7,a",
    /* 8x */ "res 0,b",    "res 0,c",    "res 0,d",    "res 0,e",    "res 0,h",    "res 0,l",    "res 0,(hl)", "res 0,a",    "res 1,b",    "res 1,c",    "res 1,d",    "res 1,e",    "res 1,h",    "res 1,l",    "res 1,(hl)", "res 1,a",
    /* 9x */ "res 2,b",    "res 2,c",    "res 2,d",    "res 2,e",    "res 2,h",    "res 2,l",    "res 2,(hl)", "res 2,a",    "res 3,b",    "res 3,c",    "res 3,d",    "res 3,e",    "res 3,h",    "res 3,l",    "res 3,(hl)", "res 3,a",
    /* Ax */ "res 4,b",    "res 4,c",    "res 4,d",    "res 4,e",    "res 4,h",    "res 4,l",    "res 4,(hl)", "res 4,a",    "res 5,b",    "res 5,c",    "res 5,d",    "res 5,e",    "res 5,h",    "res 5,l",    "res 5,(hl)", "res 5,a",
    /* Bx */ "res 6,b",    "res 6,c",    "res 6,d",    "res 6,e",    "res 6,h",    "res 6,l",    "res 6,(hl)", "res 6,a",    "res 7,b",    "res 7,c",    "res 7,d",    "res 7,e",    "res 7,h",    "res 7,l",    "res 7,(hl)", "res 7,a",
    /* Cx */ "set 0,b",    "set 0,c",    "set 0,d",    "set 0,e",    "set 0,h",    "set 0,l",    "set 0,(hl)", "set 0,a",    "set 1,b",    "set 1,c",    "set 1,d",    "set 1,e",    "set 1,h",    "set 1,l",    "set 1,(hl)", "set 1,a",
    /* Dx */ "set 2,b",    "set 2,c",    "set 2,d",    "set 2,e",    "set 2,h",    "set 2,l",    "set 2,(hl)", "set 2,a",    "set 3,b",    "set 3,c",    "set 3,d",    "set 3,e",    "set 3,h",    "set 3,l",    "set 3,(hl)", "set 3,a",
    /* Ex */ "set 4,b",    "set 4,c",    "set 4,d",    "set 4,e",    "set 4,h",    "set 4,l",    "set 4,(hl)", "set 4,a",    "set 5,b",    "set 5,c",    "set 5,d",    "set 5,e",    "set 5,h",    "set 5,l",    "set 5,(hl)", "set 5,a",
    /* Fx */ "set 6,b",    "set 6,c",    "set 6,d",    "set 6,e",    "set 6,h",    "set 6,l",    "set 6,(hl)", "set 6,a",    "set 7,b",    "set 7,c",    "set 7,d",    "set 7,e",    "set 7,h",    "set 7,l",    "set 7,(hl)", "set 7,a",
};

// The byte after ED.
const char* const MnemonicsED[256] = {
    //       x0            x1            x2            x3            x4            x5            x6            x7            x8            x9            xA            xB            xC            xD            xE            xF
    /* 0x */ "fuck00",     "fuck01",     "fuck02",     "fuck03",     "fuck04",     "fuck05",     "fuck06",     "fuck07",     "fuck08",     "fuck09",     "fuck0a",     "fuck0b",     "fuck0c",     "fuck0d",     "fuck0e",     "fuck0f",
    /* 1x */ "fuck10",     "fuck11",     "fuck12",     "fuck13",     "fuck14",     "fuck15",     "fuck16",     "fuck17",     "fuck18",     "fuck19",     "fuck1a",     "fuck1b",     "fuck1c",     "fuck1d",     "fuck1e",     "fuck1f",
    /* 2x */ "fuck20",     "fuck21",     "fuck22",     "fuck23",     "fuck24",     "fuck25",     "fuck26",     "fuck27",     "fuck28",     "fuck29",     "fuck2a",     "fuck2b",     "fuck2c",     "fuck2d",     "fuck2e",     "fuck2f",
    /* 3x */ "fuck30",     "fuck31",     "fuck32",     "fuck33",     "fuck34",     "fuck35",     "fuck36",     "fuck37",     "fuck38",     "fuck39",     "fuck3a",     "fuck3b",     "fuck3c",     "fuck3d",     "fuck3e",     "fuck3f",
    /* 4x */ "in b,(c)",   "out (c),b",  "sbc hl,bc",  "ld (#h),bc", "fuck44",     "retN",       "im 0",       "ld i,a",     "in c,(c)",   "out (c),c",  "adc hl,bc",  "ld bc,(#h)", "fuck4c",     "reti",       "fuck",       "ld r,a",
    /* 5x */ "in d,(c)",   "out (c),d",  "sbc hl,de",  "ld (#h),de", "fuck54",     "fuck55",     "im 1",       "ld a,i",     "in e,(c)",   "out (c),e",  "adc hl,de",  "ld de,(#h)", "fuck5c",     "fuck5d",     "im 2",       "ld a,r",
    /* 6x */ "in h,(c)",   "out (c),h",  "sbc hl,hl",  "ld (#h),hl", "fuck64",     "fuck65",     "fuck66",     "rrd",        "in l,(c)",   "out (c),l",  "adc hl,hl",  "ld hl,(#h)", "fuck6c",     "fuck6d",     "fuck6e",     "rld",
    /* 7x */ "in f,(c)",   "out (c),f",  "sbc hl,sp",  "ld (#h),sp", "fuck74",     "fuck75",     "fuck76",     "fuck77",     "in a,(c)",   "out (c),a",  "adc hl,sp",  "ld sp,(#h)", "fuck7c",     "fuck7d",     "fuck7e",     "fuck7f",
    /* 8x */ "fuck80",     "fuck81",     "fuck82",     "fuck83",     "fuck84",     "fuck85",     "fuck86",     "fuck87",     "fuck88",     "fuck89",     "fuck8a",     "fuck8b",     "fuck8c",     "fuck8d",     "fuck8e",     "fuck8f",
    /* 9x */ "fuck90",     "fuck91",     "fuck92",     "fuck93",     "fuck94",     "fuck95",     "fuck96",     "fuck97",     "fuck98",     "fuck99",     "fuck9a",     "fuck9b",     "fuck9c",     "fuck9d",     "fuck9e",     "fuck9f",
    /* Ax */ "ldi",        "cpi",        "ini",        "outi",       "fucka4",     "fucka5",     "fucka6",     "fucka7",     "ldd",        "cpd",        "ind",        "outd",       "fuckac",     "fuckad",     "fuckae",     "fuckaf",
    /* Bx */ "ldir",       "cpir",       "inir",       "Otir",       "fuckb4",     "fuckb5",     "fuckb6",     "fuckb7",     "lddr",       "cpdr",       "indr",       "Otdr",       "fuckbc",     "fuckbd",     "fuckbe",     "fuckbf",
    /* Cx */ "fuckc0",     "fuckc1",     "fuckc2",     "fuckc3",     "fuckc4",     "fuckc5",     "fuckc6",     "fuckc7",     "fuckc8",     "fuckc9",     "fuckca",     "fuckcb",     "fuckcc",     "fuckcd",     "fuckce",     "fuckcf",
    /* Dx */ "fuckd0",     "fuckd1",     "fuckd2",     "fuckd3",     "fuckd4",     "fuckd5",     "fuckd6",     "fuckd7",     "fuckd8",     "fuckd9",     "fuckda",     "fuckdb",     "fuckdc",     "fuckdd",     "fuckde",     "fuckdf",
    /* Ex */ "fucke0",     "fucke1",     "fucke2",     "fucke3",     "fucke4",     "fucke5",     "fucke6",     "fucke7",     "fucke8",     "fucke9",     "fuckea",     "fuckeb",     "fuckec",     "fucked",     "fuckee",     "fuckef",
    /* Fx */ "fuckf0",     "fuckf1",     "fuckf2",     "fuckf3",     "fuckf4",     "fuckf5",     "fuckf6",     "fuckf7",     "fuckf8",     "fuckf9",     "fuckfa",     "fuckfb",     "fuckfc",     "fuckfd",     "fuckfe",     "fuckff",
};

// The byte after DD or FD; % is the index register's letter.
const char* const MnemonicsXX[256] = {
    //       x0               x1               x2               x3               x4               x5               x6               x7               x8               x9               xA               xB               xC               xD               xE               xF
    /* 0x */ "nop",           "ld bc,#h",      "ld (bc),a",     "inc bc",        "inc b",         "dec b",         "ld b,*h",       "rlca",          "ex af,af'",     "add i%,bc",     "ld a,(bc)",     "dec bc",        "inc c",         "dec c",         "ld c,*h",       "rrca",
    /* 1x */ "dJnz *h",       "ld de,#h",      "ld (de),a",     "inc de",        "inc d",         "dec d",         "ld d,*h",       "rla",           "jr *h",         "add i%,de",     "ld a,(de)",     "dec de",        "inc e",         "dec e",         "ld e,*h",       "rra",
    /* 2x */ "jr nz,*h",      "ld i%,#h",      "ld (#h),i%",    "inc i%",        "inc i%h",       "dec i%h",       "ld i%h,*h",     "daa",           "jr z,*h",       "add i%,i%",     "ld i%,(#h)",    "dec i%",        "inc i%l",       "dec i%l",       "ld i%l,*h",     "cpl",
    /* 3x */ "jr nc,*h",      "ld sp,#h",      "ld (#h),a",     "inc sp",        "inc (i%+*h)",   "dec (i%+*h)",   "ld (i%+*h),*h", "scf",           "jr c,*h",       "add i%,sp",     "ld a,(#h)",     "dec sp",        "inc a",         "dec a",         "ld a,*h",       "ccf",
    /* 4x */ "ld b,b",        "ld b,c",        "ld b,d",        "ld b,e",        "ld b,i%h",      "ld b,i%l",      "ld b,(i%+*h)",  "ld b,a",        "ld c,b",        "ld c,c",        "ld c,d",        "ld c,e",        "ld c,i%h",      "ld c,i%l",      "ld c,(i%+*h)",  "ld c,a",
    /* 5x */ "ld d,b",        "ld d,c",        "ld d,d",        "ld d,e",        "ld d,i%h",      "ld d,i%l",      "ld d,(i%+*h)",  "ld d,a",        "ld e,b",        "ld e,c",        "ld e,d",        "ld e,e",        "ld e,i%h",      "ld e,i%l",      "ld e,(i%+*h)",  "ld e,a",
    /* 6x */ "ld i%h,b",      "ld i%h,c",      "ld i%h,d",      "ld i%h,e",      "ld i%h,i%h",    "ld i%h,i%l",    "ld h,(i%+*h)",  "ld i%h,a",      "ld i%l,b",      "ld i%l,c",      "ld i%l,d",      "ld i%l,e",      "ld i%l,i%h",    "ld i%l,i%l",    "ld l,(i%+*h)",  "ld i%l,a",
    /* 7x */ "ld (i%+*h),b",  "ld (i%+*h),c",  "ld (i%+*h),d",  "ld (i%+*h),e",  "ld (i%+*h),h",  "ld (i%+*h),l",  "halt",          "ld (i%+*h),a",  "ld a,b",        "ld a,c",        "ld a,d",        "ld a,e",        "ld a,i%h",      "ld a,l",        "ld a,(i%+*h)",  "ld a,a",
    /* 8x */ "add b",         "add c",         "add d",         "add e",         "add i%h",       "add i%l",       "add (i%+*h)",   "add a",         "adc b",         "adc c",         "adc d",         "adc e",         "adc i%h",       "adc i%l",       "adc (i%+*h)",   "adc,a",
    /* 9x */ "sub b",         "sub c",         "sub d",         "sub e",         "sub i%h",       "sub i%l",       "sub (i%+*h)",   "sub a",         "sbc b",         "sbc c",         "sbc d",         "sbc e",         "sbc i%h",       "sbc i%l",       "sbc (i%+*h)",   "sbc a",
    /* Ax */ "and b",         "and c",         "and d",         "and e",         "and i%h",       "and i%l",       "and (i%+*h)",   "and a",         "xor b",         "xor c",         "xor d",         "xor e",         "xor i%h",       "xor i%l",       "xor (i%+*h)",   "xor a",
    /* Bx */ "or b",          "or c",          "or d",          "or e",          "or i%h",        "or i%l",        "or (i%+*h)",    "or a",          "cp b",          "cp c",          "cp d",          "cp e",          "cp i%h",        "cp i%l",        "cp (i%+*h)",    "cp a",
    /* Cx */ "ret nz",        "pop bc",        "jp nz,#h",      "jp #h",         "call nz,#h",    "push bc",       "add *h",        "rst 00h",       "ret z",         "ret",           "jp z,#h",       "prefic cbh",    "call z,#h",     "call #h",       "adc *h",        "rst 08h",
    /* Dx */ "ret nc",        "pop de",        "jp nc,#h",      "outa (*h)",     "call nc,#h",    "push de",       "sub *h",        "rst 10h",       "ret c",         "exx",           "jp c,#h",       "ina (*h)",      "call c,#h",     "prefic ddh",    "sbc *h",        "rst 18h",
    /* Ex */ "ret po",        "pop i%",        "jp po,#h",      "ex i%,(sp)",    "call po,#h",    "push i%",       "and *h",        "rst 20h",       "ret pe",        "ld pc,i%",      "jp pe,#h",      "ex de,i%",      "call pe,#h",    "prefic edh",    "xor *h",        "rst 28h",
    /* Fx */ "ret p",         "pop af",        "jp p,#h",       "di",            "call p,#h",     "push af",       "or *h",         "rst 30h",       "ret m",         "ld sp,i%",      "jp m,#h",       "ei",            "call m,#h",     "prefic fdh",    "cp *h",         "rst 38h",
};

// Masking to 16 bits makes an int address wrap around the 64 KB space instead of running past it:
// 0x10000 reads address 0 and -1 reads 0xFFFF. Callers can therefore do plain address arithmetic
// and leave the wrap to this function. The byte itself comes from readMem, so the disassembler
// sees memory through the same call and keeps no copy of its own.
uint8_t rdmem(int address) { return readMem(static_cast<uint16_t>(address & 0xFFFF)); }

// Writes the text of the one instruction at pc into out. The first byte, or the byte after a
// prefix, picks a template from one of the four tables; the template is then expanded, and each
// placeholder that stands for a number fetches its own operand bytes. No table of instruction
// lengths is needed, because the template decides how many bytes are read. The length isn't handed
// back either: pc is passed by value and nothing is returned, so a caller that steps through a
// listing must find the next address by other means.
void disassemble(uint16_t pc, char* out, size_t size) {
    // With no room even for the terminator, the function leaves before it reads any memory, and
    // out is not touched. For every other size out ends up as a terminated string.
    if (size == 0) return;
    // A working copy that moves through the instruction. It has to stay a uint16_t, since the
    // increment in next() relies on the type for its wrap: an instruction that starts at 0xFFFF
    // takes its second byte from address 0.
    uint16_t p = pc;
    // The single way bytes are fetched here. The capture is by reference so that the opcode, the
    // byte after a prefix and the operands all advance the same p. Each call consumes a byte, so
    // calling it one time too many or too few shifts every operand that follows.
    auto next = [&p] { return rdmem(p++); };   // p wraps at 16 bits
    // After this p stands on the second byte, which is an operand, the rest of a prefixed opcode,
    // or already the next instruction, depending on the value of op.
    uint8_t op = next();
    // This choice stands for an unprefixed opcode; the branches below replace it for CB, ED, DD
    // and FD. For example 3E 12 selects "ld a,*h" and comes out as "ld a,12h". The index is a
    // uint8_t, so it can't leave the 256 entries. text only points at a string literal: it must
    // not be freed or written to.
    const char* text = Mnemonics[op];
    // Zero doubles as "no index register", which the expansion loop tests before it replaces a %
    // sign.
    char index = 0;   // 'X' or 'Y' after DD / FD
    // The prefixes are told apart by the first byte alone, and each branch fetches exactly one
    // more byte to index its own table. The operands are left unread until the expansion, so p
    // must not be moved any further here.
    if (op == 0xCB) {
        // The templates of this table hold no placeholders, so such an instruction ends here after
        // two bytes: CB 47 gives "bit 0,a".
        text = MnemonicsCB[next()];
    } else if (op == 0xED) {
        // Some of these templates take a 16-bit operand, which then follows the second byte: ED 4B
        // 34 12 selects "ld bc,(#h)" and comes out as "ld bc,(1234h)". ED B0 has no operand and
        // gives "ldir" as it stands.
        text = MnemonicsED[next()];
    } else if (op == 0xDD || op == 0xFD) {
        // Only DD and FD reach this line, so anything that is not DD must be FD. The letter is all
        // that differs between the two, which is why one table serves both.
        index = op == 0xDD ? 'X' : 'Y';
        // DD 23 and FD 23 both select "inc i%" and become "inc iX" and "inc iY". Entries without a
        // % read the same after either prefix.
        text = MnemonicsXX[next()];
    }
    // One pass left to right: the bytes follow the opcode in the order the
    // placeholders stand ("ld (i%+*h),*h": displacement, then the value).
    char line[kDisasmLineSize];
    // Number of characters in line so far, and so the position of the next one. It must stay
    // exact, as every write below uses it as an offset and the final terminator goes there.
    size_t n = 0;
    // The margin of 5 covers the largest single step, four hex digits plus the terminator snprintf
    // adds. The test is made before each template character, so no step can overrun line, sizeof
    // line - n can't wrap below zero, and one place is still left for the terminator after the
    // loop. A template that needed more room would be cut short between two steps, never in the
    // middle of a number.
    for (const char* t = text; *t && n + 5 < sizeof line; ++t) {
        // A * stands for one operand byte. The h that marks it as hexadecimal belongs to the
        // template and is copied as an ordinary character.
        if (*t == '*') {
            // The byte is shown as unsigned and as it is stored, relative jumps and index
            // displacements included: 18 FE gives "jr FEh", not a target address, and DD 7E FE
            // gives "ld a,(iX+FEh)". snprintf returns the length it would have liked to write,
            // which equals what it wrote only because the loop condition guarantees the room; n
            // can therefore be advanced by it.
            n += static_cast<size_t>(std::snprintf(line + n, sizeof line - n, "%02X", next()));
        } else if (*t == '#') {
            // The low byte comes first in memory. It is read in a statement of its own because C++
            // doesn't fix the order in which the two operands of | are evaluated; with both calls
            // in one expression the bytes could be swapped.
            unsigned low = next();
            // The shift binds tighter than the |, and the byte is promoted to int before it is
            // shifted, so no bits are lost. Bytes 34 12 give 0x34 | 0x1200 = 0x1234.
            unsigned word = low | next() << 8;
            // Four digits with leading zeros, so that 05 00 prints as 0005 and addresses line up
            // at a fixed width.
            n += static_cast<size_t>(std::snprintf(line + n, sizeof line - n, "%04X", word));
        } else if (*t == '%' && index) {
            // Uses up no operand byte, so a template may name the register twice: DD 29 turns "add
            // i%,i%" into "add iX,iX". It writes one character without a terminator.
            line[n++] = index;
        } else {
            // Everything else is literal text. A % sign would land here too if index were zero,
            // but only the table for DD and FD contains any.
            line[n++] = *t;
        }
    }
    // Needed because the single-character steps above don't terminate the string; only the
    // snprintf ones do. n is at most sizeof line - 2 here: the last step starts at sizeof line - 6
    // or lower and adds no more than four.
    line[n] = 0;
    // Copies at most size - 1 characters and always terminates, so a small buffer gets a shortened
    // line: with size 4, "ldir" arrives as "ldi". Expanding into line first keeps the loop's
    // bounds independent of the caller's size. The text goes in as an argument to "%s", so nothing
    // in it can be taken for a format directive.
    std::snprintf(out, size, "%s", line);
}
