// PSG (.PSG) and sample (.SMP) recordings.
//
// A .PSG file is a plain sequence of 14-byte records, one per frame: the
// bytes AYReadReg(0..13) return in the frame handler, before the frame's
// samples are made.  Records are gathered in PSGbuf and appended 1500 at
// a time (30 s of machine time), each block synced to the disk.  A .SMP
// file is the raw sample stream: unsigned 8-bit mono at 22000 Hz,
// AYBufSize bytes appended per frame.  Files are opened, appended and
// closed in one go; an append the disk has no room for is taken back, so
// the files hold whole records.
//
// The PSG file is opened (created when missing, never emptied) only when a
// recording starts; a last record left partial by a killed program is cut
// off then.  An append that fails is told once as a notice
// (host/notice.h) and stops that recording; what was written stays.
//
// The file names and the PSG position are psgName, smpName and PSGframes;
// PSGframes < 0 means not recording.
//
// Smallest use, per frame in the frame handler:
//   capturePSGframe();  AYUpdate();  saveSMPbuf();
// and to start and stop: startPSGrecording(), stopPSGrecording();
// createRecordingFile(smpName) empties a sample file at start-up.
#pragma once

#include <cstdint>

#include "host/files.h"

constexpr int kPSGRecordSize = 14;     // registers 0-13
constexpr int kPSGBlockRecords = 1500; // records per append
extern char psgName[kNameSize];     // PSG recording file; empty: none
extern char smpName[kNameSize];     // sample recording file; empty: none
extern int PSGframes;               // PSG recording position, -1: not recording

extern uint8_t PSGbuf[kPSGBlockRecords][kPSGRecordSize];  // the block being gathered

// Create or empty: 1 ok, 0 failed (fileError says why; a name canSaveTo
// refuses is not touched).
int createRecordingFile(const char* name);
void savePSGbuf(int n);    // append records 0..n-1 of PSGbuf; a failure stops the recording
void saveSMPbuf();         // append the frame's samples (none without smpName); a failure
                           // stops the recording: smpName becomes empty

void capturePSGframe();    // record this frame's registers, append each full block
// With psgName set: opens the file and PSGframes = 0 unless already
// recording.  1 recording, 0 the file cannot be written (a notice says
// why), -1 no psgName.
int startPSGrecording();
void stopPSGrecording();   // append the partial block, then PSGframes = -1
