// PSG (.PSG) and sample (.SMP) recordings.
//
// A .PSG file is a plain sequence of 14-byte records, one per frame: the
// bytes AYReadReg(0..13) return in the frame handler, before the frame's
// samples are made.  Records are gathered in PSGbuf and appended 1500 at
// a time (30 s of machine time).  A .SMP file is the raw sample stream:
// unsigned 8-bit mono at 22000 Hz, AYBufSize bytes appended per frame.
// Files are opened, appended and closed in one go; a file that cannot be
// opened is skipped silently and the recording goes on, and an append the
// disk has no room for is taken back, so the files hold whole records.
//
// The file names and the PSG position are psgName, smpName and PSGframes;
// PSGframes < 0 means not recording.
//
// Smallest use, per frame in the frame handler:
//   capturePSGframe();  AYUpdate();  saveSMPbuf();
// and to start and stop: createRecordingFile(psgName), startPSGrecording(),
// stopPSGrecording().
#pragma once

#include <cstdint>

#include "host/files.h"

constexpr int kPSGRecordSize = 14;     // registers 0-13
constexpr int kPSGBlockRecords = 1500; // records per append
extern char psgName[kNameSize];     // PSG recording file; empty: none
extern char smpName[kNameSize];     // sample recording file; empty: none
extern int PSGframes;               // PSG recording position, -1: not recording

extern uint8_t PSGbuf[kPSGBlockRecords][kPSGRecordSize];  // the block being gathered

int createRecordingFile(const char* name);  // create or truncate: 1 ok, 0 failed
void savePSGbuf(int n);                     // append records 0..n-1 of PSGbuf
void saveSMPbuf();                          // append the frame's samples (none without smpName)

void capturePSGframe();    // record this frame's registers, append each full block
void startPSGrecording();  // with psgName set: PSGframes = 0 unless already recording
void stopPSGrecording();   // append the partial block, then PSGframes = -1
