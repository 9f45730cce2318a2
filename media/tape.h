// Cassette images (.CAS) and the tape traps of the patched BASIC ROM.
//
// The recorder is emulated byte by byte: the ROM's cassette routines are
// patched to run the private opcodes ED FD (find a sync mark), ED FE (read a
// byte) and ED FF (write a byte), which the CPU core hands to the functions
// below.  A .CAS file is the plain sequence of tape bytes, no header; the
// only structure read here is the sync mark (at least ten 0x55, then 0x7F)
// and the program type after the first one (0xD3 BASIC, 0xD0 binary).
//
// Each tape's file is claimed while it is in (host/files.h); a file another
// svi running now holds is write-protected here: the write trap fails, as
// a recorder refuses to record on a cassette without its tab, and nothing
// is ever saved to it.  A tape whose save fails stays in with its bytes
// until a save succeeds or discardTape takes it out.
//
// Leaves out: the signal level (no bits, no motor, no timing beyond the
// fixed cycle charges), and files beyond the 512 KB buffer: only their
// first 524,288 bytes are loaded, and saving never cuts off the rest.
// Ports: none of its own; the parallel port folds getTapeStatus() into a bit.
//
// Smallest use: patchROM(Bank01); setTapeName("game"); openTape(); then the
// traps run from the ROM, updateTape() once per frame, closeTape() at exit.
#pragma once

#include <cstdint>

#include "host/files.h"
#include "z80/bus.h"

constexpr int kTapeSize = 524288;  // bytes of the tape buffer (512 KB)

extern uint8_t tapedata[kTapeSize];  // the tape contents; byte i is byte i of the .CAS file
extern int tapeLen;                  // valid bytes in tapedata, 0-524288
extern int tapePos;                  // next byte to read or write, 0-tapeLen
extern int tapeStatus;               // 1: a tape is present (opened or created), 0: none
extern int cts;                      // frames until the automatic save, 0-50; 0: none pending
extern char tapeName[kNameSize];     // image file name, at most 63 characters; empty: no tape
extern char tapePath[kNameSize];     // folder tried first for tape names (ends in a separator)
extern bool tapeShared;              // another svi running now holds the file: write-protected here

void patchROM(uint8_t* rom);     // the twelve tape-trap patch bytes into the BASIC ROM

void setTapeName(const char* name);  // the name with ".CAS", upper-cased
const char* getTapeName();
void setTapePath(const char* path);  // exactly as passed; names are appended to it
const char* getTapePath();
// -1 no name, 0 cannot open, 1 loaded.  The tape folder is tried first,
// then the name itself, then the user's data folder (host/files.h
// inUserData); the name becomes that of the file opened.
int openTape();
void createTape();               // a new empty image file; the tape is present
                                 // (tapeStatus 0 when not: see fileError)
bool saveTape();                 // the buffer back to its file, if written to since loaded or
                                 // saved; false: it failed (a notice says why)
bool closeTape();                // save (if written to), eject, no tape; false when the save
                                 // failed: the tape stays in and tapeRefusal() says why
const char* tapeRefusal();       // one line, without a newline, for the caller to show
void discardTape();              // eject without saving, no tape: unsaved writes are lost
void ejectTape();                // forgets the name (and gives back its file's claim)
void rewindTape();               // position 0
void windTape();                 // past the second sync mark from here
void updateTape();               // once per frame: the automatic-save countdown
int tapeFirstProg();             // 1 BASIC, 2 binary, 0 none; the tape ends at its start
int tapeProgramAt();             // the program the next load finds (1 the first), 0 none: no
                                 // tape, or no sync mark left on it

// The trap operations tapeFindProg, tapeRead and tapeWrite are the ones
// the CPU core declares (z80/bus.h); getTapeStatus, always 1, is the sense
// line the parallel port declares (machine/ports.h).

// ---- The cassette in a full machine state (media/state.h) ---------------------
// Its part: tapeLen and tapePos (32 bits each) and the first tapeLen bytes
// of the buffer.  They decide what the next traps find, read and write,
// and a rewind across a CSAVE must give the old bytes back, so the bytes
// are part of the machine and not only of the tape's file.  The buffer is
// kept even with no tape in the recorder: the search trap still looks at
// what is left in it.  Whether a tape is in, its name and its claim are the
// run's; loading puts the bytes into the tape that is in and, when they
// differ from what it held, marks it written to, so that it is saved as
// after a write.
class StateWriter;
class StateReader;
struct TapeState {
    int len, pos;
    const uint8_t* bytes;   // where the tape's bytes lie in the state
};
void saveTapeState(StateWriter& w);
void readTapeState(StateReader& r, TapeState& s);
void loadTapeState(const TapeState& s);
