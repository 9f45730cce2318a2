// Floppy drives and .DSK disk images.
//
// Emulates the two 5.25" drives of the SV-801 card (drive 0 is the card's
// drive 1, A:, drive 1 its drive 2, B:) as the FD1793 sees them through its
// cable: the head on one of 40 cylinders with the track-0 sensor, the
// write-protect sensor, and the track under the head.  A .DSK image is the
// disk's sectors back to back without a header, sector 1 first on every
// track, tracks in ascending order:
//   172,032 bytes  single-sided: track 0 in single density, 18 x 128 bytes
//                  (2,304), tracks 1-39 in double density, 17 x 256 (4,352)
//   346,112 bytes  double-sided: cylinder 0 side 0 as above, every other
//                  track of both sides 17 x 256 in double density.  By default
//                  the file holds side 0's 40 tracks, then side 1's (the way
//                  the SVI's CP/M numbers its double-sided tracks);
//                  `diskSidesAlternate` takes them cylinder by cylinder instead.
// ID fields carry the cylinder as track byte, the side (0 or 1) and sector
// numbers 1-18 or 1-17; the sectors follow each other in number order.  A
// sector asked for in the density it was not recorded in is not found.  A
// single-sided disk sits in a one-headed drive: the side line changes nothing.
//
// Written sectors change the image in memory and mark it changed; a changed
// image goes back to its file (through a temporary file renamed over it)
// when it is saved, ejected, or a few seconds after the first write not
// yet saved, however many follow (updateDisks).  Nothing is written for a
// disk nobody wrote to.  A disk reports write protection when the save
// would refuse its file (canReplaceFile: through a link, the file it points
// to and that file's folder), when another svi running now holds the file
// (each inserted image is claimed, host/files.h, until it is ejected), or
// when the drive's `diskWriteProtect` setting is on.  One image is never in
// both drives.  A disk whose save fails stays in its drive with its
// changes, until a save succeeds or discardDisk takes it out.
//
// Write Track (formatting) changes the image only when the track written is
// the one the image holds at that place: the right density, as many sectors,
// each number once, the right size code and the cylinder as track byte; the
// order and the side byte are not kept.  Any other track leaves the image as
// it was, with a message on standard error.
//
// Leaves out: the motor's spin-up and the head's load time (the card ties
// HLT to HLD), drives with 80 tracks, images with padded track 0, and the
// ID fields' side byte on single-sided disks (always 0).
//
// Smallest use: insertDisk(0, "CPM.DSK"); the FD1793 reaches the drives
// through the drive calls of machine/fd1793.h; updateDisks() once per frame;
// ejectDisk(n) for each drive at exit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/files.h"

constexpr int kDiskDrives = 2;
constexpr int kDiskCylinders = 40;
constexpr size_t kDiskTrack0Size = 18 * 128;  // cylinder 0 side 0, single density
constexpr size_t kDiskTrackSize = 17 * 256;   // every other track, double density
constexpr size_t kDiskSizeSS = kDiskTrack0Size + 39 * kDiskTrackSize;  // 172,032
constexpr size_t kDiskSizeDS = kDiskTrack0Size + 79 * kDiskTrackSize;  // 346,112
constexpr int kDiskSaveDelay = 150;  // frames from the first unsaved write to the automatic save (3 s)

struct DiskDrive {
    uint8_t image[kDiskSizeDS];  // the disk's bytes as in its file; the first `size` are used
    size_t size = 0;             // 0: no disk; else kDiskSizeSS or kDiskSizeDS
    int cylinder = 0;            // head position, 0-39; stays where it is without a disk
    bool readOnly = false;       // the save would refuse the file (canReplaceFile)
    bool shared = false;         // another svi running now holds the file: write-protected here
    bool changed = false;        // sectors written since the image was loaded or saved
    int saveDelay = 0;           // frames until the automatic save, 0-kDiskSaveDelay; 0: none due
    char name[kNameSize] = {};   // the image file; empty: no disk
};
extern DiskDrive diskDrive[kDiskDrives];

// Settings.
extern char diskName[kDiskDrives][kNameSize];  // images to insert at start-up (-disk1, -disk2); empty: none
extern bool diskSidesAlternate;              // 346,112-byte images hold cylinder 0 side 0, cylinder 0 side 1, ...
extern char diskPath[kNameSize];             // folder tried first for disk names (svi.cfg; ends in a separator)
extern bool diskWriteProtect[kDiskDrives];   // the drive reports every disk as write-protected

// insertDisk and loadDisk: the drive's old disk could not be saved, so it
// stays in with its changes and the new one was not loaded.
constexpr int kDiskNotSaved = -2;

// Loads the image file into the drive: 1 loaded, 0 refused (diskRefusal()
// then names the file and the reason; the drive keeps the disk it had), -1
// no name (the drive keeps its disk), kDiskNotSaved (diskRefusal() says
// why).  The drive's old disk is saved and ejected first when the new one
// loads; its own image given again is saved before it is read.  The image
// the other drive holds, under any name, is refused.
int insertDisk(int drive, const char* name);
// The same from bytes already read; the name is where a save goes.
int loadDisk(int drive, const char* name, const uint8_t* bytes, size_t size);
const char* diskRefusal();  // one line, without a newline, for the caller to show
// The name in the disk folder when the file is there and the name does not
// start in the current folder ("./"), else the name itself, or the name in
// the user's data folder when the name alone finds nothing and that folder
// holds it (host/files.h inUserData); a static buffer, valid until the next
// call.
const char* diskInFolder(const char* name);
bool saveDisk(int drive);   // the image back to its file when it changed; false: it failed (a notice says why)
// Save, then no disk; false when the save failed: the drive keeps its disk
// and diskRefusal() says why.
bool ejectDisk(int drive);
void discardDisk(int drive);  // no disk, without saving: its unsaved changes are lost
void updateDisks();           // once per frame: the automatic save after the first unsaved write

// ---- The drives in a full machine state (media/state.h) -----------------------
// Its part: for each drive the head's cylinder (a byte) and the disk's
// image bytes, as many as the state's header gives the drive (none without
// a disk).  A rewind across a sector write must put the old bytes back, so
// they are part of the machine; the files, their names, claims and write
// protection are the run's.  Loading puts the bytes into the disks that
// are in and marks a disk changed, with its automatic save due, when they
// differ from what it held; the drive sizes must match (media/state.cpp).
class StateWriter;
class StateReader;
struct DiskState {
    uint8_t cylinder[kDiskDrives];
    const uint8_t* image[kDiskDrives];   // where each disk's bytes lie in the state; nullptr: no disk
};
void saveDiskState(StateWriter& w);
void readDiskState(StateReader& r, DiskState& s);   // the drives' sizes as they are now
void loadDiskState(const DiskState& s);
