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
// A .WAV file holds the same samples as a standard RIFF/WAVE file that
// any player plays: a 44-byte header (PCM, mono, 22000 Hz, 8-bit unsigned)
// and the samples; with the cycle-timed chip (psgExact, -chips 1) its
// samples instead (48,000 Hz, 16-bit signed little-endian, AYExactSamples
// a frame).  The .SMP file keeps the frame-timed chip's samples either way.  Each frame's append rewrites the header's two sizes in
// the same open, just after the samples, so the file is whole and playable
// after every frame: a program killed at any moment leaves at worst the
// samples of one frame past the counted data, where players do not look.
// (Writing the header only at the end, through a temporary file, would
// leave nothing at all after a kill.)
//
// The PSG file is opened (created when missing, never emptied) only when a
// recording starts; a last record left partial by a killed program is cut
// off then.  An append that fails is told once as a notice
// (host/notice.h) and stops that recording; what was written stays.
//
// The file names and the PSG position are psgName, smpName, wavName and
// PSGframes; PSGframes < 0 means not recording.
//
// Smallest use, per frame in the frame handler:
//   capturePSGframe();  AYUpdate();  saveSMPbuf();  saveWAVbuf();
// and to start and stop: startPSGrecording(), stopPSGrecording();
// createRecordingFile(smpName) empties a sample file at start-up,
// startWAVfile() starts wavName anew at start-up, continueWAVfile() goes on
// after it.
#pragma once

#include <cstdint>

#include "host/files.h"

constexpr int kPSGRecordSize = 14;     // registers 0-13
constexpr int kPSGBlockRecords = 1500; // records per append
extern char psgName[kNameSize];     // PSG recording file; empty: none
extern char smpName[kNameSize];     // sample recording file; empty: none
extern char wavName[kNameSize];     // WAV recording file; empty: none
extern int PSGframes;               // PSG recording position, -1: not recording

extern uint8_t PSGbuf[kPSGBlockRecords][kPSGRecordSize];  // the block being gathered

// Create or empty: 1 ok, 0 failed (fileError says why; a name canSaveTo
// refuses is not touched).
int createRecordingFile(const char* name);
void savePSGbuf(int n);    // append records 0..n-1 of PSGbuf; a failure stops the recording
void saveSMPbuf();         // append the frame's samples (none without smpName); a failure
                           // stops the recording: smpName becomes empty

constexpr int kWAVHeaderSize = 44;
// The most bytes of samples a WAV file counts: its RIFF size, 36 + them, is 32 bits.
constexpr uint32_t kWAVMaxSamples = 0xFFFFFFFFu - 36;
// wavName as a WAV file without samples, written whole: 1 ok, 0 failed
// (fileError says why).
int createWAVfile();
// wavName for a new recording at start-up (-wav): a WAV file of svi's
// kind starts anew, a missing or empty file is created; 0 for any other
// file, which is left as it is, or one that cannot be written, and
// wavRefusal() says why.
int startWAVfile();
const char* wavRefusal();  // one line naming the file, without a newline
// wavName for a recording that goes on after what it holds: a WAV file of
// svi's kind (PCM, mono, 8 bits, 22000 Hz, samples last; with psgExact
// 16 bits, 48,000 Hz) continues after
// its samples, however many its header counts; a missing or empty file
// is created.  0 for any other file, which is left as it is, or one that
// cannot be written; a notice says why.
int continueWAVfile();
void saveWAVbuf();         // append the frame's samples (none without wavName); a failure,
                           // or a file grown to kWAVMaxSamples, stops it: wavName becomes empty

void capturePSGframe();    // record this frame's registers, append each full block
// With psgName set: opens the file and PSGframes = 0 unless already
// recording.  1 recording, 0 the file cannot be written (a notice says
// why), -1 no psgName.
int startPSGrecording();
void stopPSGrecording();   // append the partial block, then PSGframes = -1
