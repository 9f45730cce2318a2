// The shell's settings and run state.
//
// The values that the command line and svi.cfg set for the shell itself,
// and the shell's own run state.  Settings that belong to a chip or a
// module live with it (model and RAM with machine/memory.h, joysticks with
// machine/keyboard.h, port traces and the 80-column card with machine/ports.h, the VDP trace and
// `intrq` with video/vdp.h, the sprite limit with video/sprites.h, the
// display mode with video/display.h, the recordings with sound/record.h,
// `quit`, `trace` and `brkAddr` with z80/z80.h); resetSettings() puts
// those back too.  Each has its fixed initial value; `adjustParameters`
// validates the settings once before `init` runs.  Only `syncFlag`, `fps`
// and `curFPS` are written by the host's timer callbacks, so only they are
// atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/files.h"

// ---- Settings ----------------------------------------------------------
extern int16_t showFPS;       // non-zero: show the speed percentage
extern int16_t speed;         // 0 unthrottled; 1, 2, 4 times normal speed
extern int16_t snd;           // non-zero: sound output on
extern int16_t pal;           // colour set 0-2
extern int16_t gamepads;      // 1: gamepads drive the joysticks, 0: not (-pad)

constexpr int kROMNameSize = kNameSize;  // ROMName, as any name field
extern char ROMName[kROMNameSize];  // BASIC ROM file
extern char cartName[kNameSize];    // cartridge ROM file; empty: none
extern char imgName[kNameSize];     // machine image file (QUICK.IMG after init)
extern char stateName[kNameSize];   // full machine state of Ctrl+F11, Ctrl+Shift+F11 and the menu (QUICK.STA)
extern char saveStateName[kNameSize];  // -savestate: the state written when the run ends; empty: none
extern char loadStateName[kNameSize];  // -loadstate: the state the run starts from; empty: none
extern char cartPath[kNameSize];    // folders from svi.cfg, each ending in '\'
extern char psgPath[kNameSize];
extern char smpPath[kNameSize];
extern char imgPath[kNameSize];
extern const char* binFile;         // binary file to preload, or nullptr
extern int binAddr;                 // its load address
extern char font80Name[kNameSize];  // the 80-column card's character ROM; empty: svi's own font
extern int16_t view80;              // non-zero: the window shows the 80-column screen (-view 80, F8)
extern int autorun;                 // non-zero: start the first program on the tape
extern int defcfg;                  // index of the "default" configuration, -1: none

// Automation (for tests, benchmarks and scripts; not part of the machine).
extern int runFrames;               // > 0: quit after this many frames, as F12 does
extern char snapName[kNameSize];    // non-empty: write the last frame here at exit (.BMP)
extern char snap80Name[kNameSize];  // non-empty: write the 80-column picture here at exit
extern char typeText[256];          // text to type on the SVI keyboard after boot
extern char recordName[kNameSize];  // non-empty: record the machine's inputs to this replay (.REP)
extern char replayName[kNameSize];  // non-empty: run this replay (.REP) first
extern int startAtOnce;             // non-zero: no start prompt (-go)
extern int16_t hotKeysOn;           // 0: a frontend keeps its own keys (the libretro core): no hot
                                    // key acts, and every key only reaches the SVI keyboard

extern const char emuVersion[4];    // "0.3"

// ---- Run-time state ----------------------------------------------------
extern std::atomic<int> syncFlag;  // set by the frame-rate tick, cleared per frame
extern std::atomic<int> fps;       // frames counted in the current second
extern std::atomic<int> curFPS;    // frames counted in the last full second
extern int16_t emuActive;          // non-zero while the machine runs: the emulation display,
                                   // or a monitor step in the text console

// Puts every value above back to its initial value (for tests that run
// several start-ups in one process).
void resetSettings();
