// Full machine states (.STA): the whole machine, every chip and latch, in
// one versioned binary format, for save states, replays and rewind.
//
// Beside the machine image (media/image.h), whose 180,675-byte format stays
// as it is, a state holds everything that decides what the machine does
// next: the processor with its hidden state in either mode, the memory
// banks and map, the video chip, the sound chip's generators, the parallel
// port and keyboard, the cassette position, the disk card with its FD1793
// and both drives, the 80-column card, and the point of the frame.  It
// holds the machine, not the session: no file names, no frame counter, no
// speed or window, so two runs that reach the same machine state make the
// same bytes.  Each module writes and reads its own part, next to the
// state it owns; this module puts the parts together behind a header.
//
// States are taken and put back between two frames only (from the frame
// handler, at start-up, or by a shell that drives the frames itself).
//
// Smallest use: captureState(bytes) / restoreState(bytes) in memory;
// saveState(name) / loadState(name) for files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The whole machine as a state file holds it; out is replaced (its
// capacity kept, so a caller that reuses it allocates nothing once it is
// large enough).
void captureState(std::vector<uint8_t>& out);

// Puts the machine into the state held in data.  False, with why set to
// one line (wrong magic, cut short, another format version, a model or
// memory layout that does not match this machine's settings), when it
// cannot: the machine is then exactly as it was.
bool restoreState(const uint8_t* data, size_t size, std::string& why);

// The most bytes a state of any machine can take (every RAM bank, a full
// tape, two double-sided disks): room that always holds captureState's.
size_t largestStateSize();

// The same through a file, written through a temporary file renamed over
// the old one: true when saved, else fileError() (host/files.h) says why.
bool saveState(const char* fileName);
// True when loaded; else stateRefusal() names the file and says why, and
// the machine is as it was.
bool loadState(const char* fileName);
const char* stateRefusal();
// Whether loadState would load the file now, the machine left alone:
// false, with stateRefusal() set, when it would refuse it.
bool checkStateFile(const char* fileName);
