// Program settings and run flags.
//
// The global values that the command line and svi.cfg set, and the flags
// that the run loop, the frame handler, the menu and the monitor share.
// Each has its fixed initial value; `adjustParameters` validates the
// settings once before `init` runs.  Only `syncFlag`, `fps` and `curFPS`
// are written by the host's timer callbacks, so only they are atomic.
#pragma once

#include <atomic>
#include <cstdint>

// ---- Settings ----------------------------------------------------------
extern int16_t traceIO;       // non-zero: trace undecoded port accesses
extern int16_t tracePSG;      // non-zero: trace PSG register accesses
extern int16_t traceVDP;      // non-zero: trace VDP register writes
extern int16_t showFPS;       // non-zero: show the speed percentage
extern int16_t speed;         // 0 unthrottled; 1, 2, 4 times normal speed
extern int16_t joy1, joy2;    // joystick types 0-2 (0-4 before adjustParameters)
extern int16_t snd;           // non-zero: sound output on
extern int16_t chkfifth;      // 0x20: no real 4-sprites-per-line limit, 0: limit on
extern int16_t pal;           // colour set 0-2
extern int16_t video;         // display mode 0 (320x200) or 1 (320x240, two pages)
extern int16_t model;         // 318 or 328
extern int16_t ram16;         // non-zero: bank 02 is a full 32 KB bank on the SVI-318
extern int16_t ram64[7];      // extra RAM banks (2, 21, 22, 31, 32), ended by 0
extern int16_t joyDis[2];     // key set 0 / 1 withheld from the SVI keyboard
extern int16_t gamepads;      // 1: gamepads drive the joysticks, 0: not (-pad)

constexpr int kNameSize = 64;     // every file name field: 63 characters + NUL
constexpr int kROMNameSize = 66;  // ROMName: 65 characters + NUL
extern char ROMName[kROMNameSize];  // BASIC ROM file
extern char cartName[kNameSize];    // cartridge ROM file; empty: none
extern char psgName[kNameSize];     // PSG recording file; empty: none
extern char smpName[kNameSize];     // sample recording file; empty: none
extern char wavName[kNameSize];     // WAV recording file; empty: none
extern char imgName[kNameSize];     // machine image file (QUICK.IMG after init)
extern char cartPath[kNameSize];    // folders from svi.cfg, each ending in '\'
extern char psgPath[kNameSize];
extern char smpPath[kNameSize];
extern char imgPath[kNameSize];
extern const char* binFile;         // binary file to preload, or nullptr
extern int binAddr;                 // its load address
extern int autorun;                 // non-zero: start the first program on the tape
extern int defcfg;                  // index of the "default" configuration, -1: none

// Automation (for tests, benchmarks and scripts; not part of the machine).
extern int runFrames;               // > 0: quit after this many frames, as F12 does
extern char snapName[256];          // non-empty: write the last frame here at exit
extern char typeText[256];          // text to type on the SVI keyboard after boot

extern const char emuVersion[4];    // "0.3"

// ---- Run-time state ----------------------------------------------------
extern int16_t quit;               // non-zero: the run loop ends after this instruction
extern int frames;                 // frames emulated since start
extern std::atomic<int> syncFlag;  // set by the frame-rate tick, cleared per frame
extern std::atomic<int> fps;       // frames counted in the current second
extern std::atomic<int> curFPS;    // frames counted in the last full second
extern int PSGframes;              // PSG recording position, -1: not recording
extern int16_t emuActive;          // non-zero while the emulation display is shown
extern int16_t trace;              // 1: enter the monitor; 2: single-stepping
extern int brkAddr;                // breakpoint address, -1: none (the machine's
                                   // "brk"; POSIX already uses that name)
extern uint8_t intrq;              // interrupt request line from the VDP to the CPU:
                                   // non-zero asks for an interrupt (0x20 when raised)

// Puts every value above back to its initial value (for tests that run
// several start-ups in one process).
void resetSettings();
