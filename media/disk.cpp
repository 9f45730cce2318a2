// The drives: image files, where each track lies in an image, and the drive
// side of the FD1793's cable.
#include "media/disk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/state_io.h"
#include "host/notice.h"
#include "machine/fd1793.h"

DiskDrive diskDrive[kDiskDrives];
char diskName[kDiskDrives][kNameSize];
bool diskSidesAlternate = false;
char diskPath[kNameSize];
bool diskWriteProtect[kDiskDrives] = {false, false};

namespace {

uint8_t staging[kDiskSizeDS + 1];
char refusal[2 * kNameSize + 128];  // why the last load was refused

void refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
void refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(refusal, sizeof refusal, format, args);
    va_end(args);
}  // a file being read, one byte more than the largest image

// Where a track lies in its drive's image.
struct Place {
    size_t offset;  // first byte of sector 1
    int sectors;    // 18 or 17; 0: the image has no such track
    int sizeCode;   // 0: 128 bytes, 1: 256
    bool single;    // recorded in single density
};

// Track number t in file order: 0 is cylinder 0 side 0, the only one in
// single density.
Place placeOf(const DiskDrive& d, int side) {
    if (!d.size || d.cylinder >= kDiskCylinders) return {0, 0, 0, false};
    int t = d.cylinder;
    if (d.size == kDiskSizeDS && side)
        t = diskSidesAlternate ? 2 * d.cylinder + 1 : kDiskCylinders + d.cylinder;
    else if (d.size == kDiskSizeDS && diskSidesAlternate)
        t = 2 * d.cylinder;
    if (t == 0) return {0, 18, 0, true};
    return {kDiskTrack0Size + static_cast<size_t>(t - 1) * kDiskTrackSize, 17, 1, false};
}

// The side the ID fields name: a single-sided disk has only side 0.
int sideOf(const DiskDrive& d, int side) { return d.size == kDiskSizeDS ? side : 0; }

// The other drive that holds the image of this name, or -1.
int driveHolding(const char* name, int except) {
    for (int n = 0; n < kDiskDrives; ++n)
        if (n != except && diskDrive[n].size && sameFile(name, diskDrive[n].name)) return n;
    return -1;
}

// Reads the whole file into staging: its length, or -1 after a message.
long readImage(const char* name) {
    FILE* f = openFile(name, "rb");   // a regular file only, never waited on
    if (!f) {
        refuse("Cannot read disk image %s", whyUnusable(name, 0, diskPath, true));
        return -1;
    }
    size_t n = std::fread(staging, 1, sizeof staging, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        refuse("Cannot read disk image %s: read error", name);
        return -1;
    }
    return static_cast<long>(n);
}

}  // namespace

int loadDisk(int drive, const char* name, const uint8_t* bytes, size_t size) {
    if (!name[0]) return -1;
    if (std::strlen(name) >= sizeof DiskDrive::name) {
        refuse("File name too long (at most %d characters): %s", kNameSize - 1, name);
        return 0;
    }
    if (size != kDiskSizeSS && size != kDiskSizeDS) {
        refuse("Disk image %s has %s%zu bytes; a disk image has %zu (single-sided) or %zu (double-sided)",
                     name, size > kDiskSizeDS ? "more than " : "", std::min(size, kDiskSizeDS), kDiskSizeSS,
                     kDiskSizeDS);
        return 0;
    }
    // Two copies of one image would each be saved over the other's writes.
    if (int other = driveHolding(name, drive); other >= 0) {
        refuse("Disk image %s is in drive %c already: one image cannot be in both drives", name, 'A' + other);
        return 0;
    }
    if (!ejectDisk(drive)) return kDiskNotSaved;
    DiskDrive& d = diskDrive[drive];
    std::memcpy(d.image, bytes, size);
    d.size = size;
    std::memcpy(d.name, name, std::strlen(name) + 1);
    d.readOnly = !canReplaceFile(name);  // what the save will find
    d.shared = !claimFile(name);
    d.changed = false;
    d.saveDelay = 0;
    return 1;
}

int insertDisk(int drive, const char* name) {
    if (!name[0]) return -1;
    // The drive's own image read again: its writes go to the file first.
    if (diskDrive[drive].size && sameFile(name, diskDrive[drive].name)) saveDisk(drive);
    long size = readImage(name);
    if (size < 0) return 0;
    return loadDisk(drive, name, staging, static_cast<size_t>(size));
}

const char* diskRefusal() { return refusal; }

const char* diskInFolder(const char* name) {
    static char combined[kNameSize];
    if (inCurrentFolder(name) || !diskPath[0] ||
        std::snprintf(combined, sizeof combined, "%s%s", diskPath, name) >= static_cast<int>(sizeof combined) ||
        !fileReadable(combined))
        std::snprintf(combined, sizeof combined, "%s", inUserData(name));
    return combined;
}

bool saveDisk(int drive) {
    DiskDrive& d = diskDrive[drive];
    d.saveDelay = 0;
    // A disk without a file (one a replay put in) keeps its writes in memory.
    if (!d.size || !d.changed || !d.name[0]) return true;
    if (writeFileAtomic(d.name, d.image, d.size)) d.changed = false;
    else notice("Cannot save disk image %s: %s", d.name, fileError());
    return !d.changed;
}

bool ejectDisk(int drive) {
    DiskDrive& d = diskDrive[drive];
    if (saveDisk(drive)) {
        discardDisk(drive);
        return true;
    }
    refuse("Cannot save disk image %s: %s; it stays in drive %c", d.name, fileError(), 'A' + drive);
    return false;
}

// The claim goes with the disk, so that another svi may take the file.
void discardDisk(int drive) {
    DiskDrive& d = diskDrive[drive];
    if (d.size && !d.shared) releaseFile(d.name);
    d.size = 0;
    d.name[0] = 0;
    d.changed = false;
    d.readOnly = false;
    d.shared = false;
    d.saveDelay = 0;
}

void updateDisks() {
    for (int n = 0; n < kDiskDrives; ++n)
        if (diskDrive[n].saveDelay > 0 && --diskDrive[n].saveDelay == 0) saveDisk(n);
}

// ---- The cable ---------------------------------------------------------------

bool driveHasDisk(int drive) { return diskDrive[drive].size != 0; }
bool driveAtTrack0(int drive) { return diskDrive[drive].cylinder == 0; }

bool driveWriteProtected(int drive) {
    const DiskDrive& d = diskDrive[drive];
    return d.size && (d.readOnly || d.shared || diskWriteProtect[drive]);
}

void driveStep(int drive, int direction) {
    int& c = diskDrive[drive].cylinder;
    c = std::clamp(c + direction, 0, kDiskCylinders - 1);
}

FdcTrack driveTrack(int drive, int side, bool single) {
    DiskDrive& d = diskDrive[drive];
    Place p = placeOf(d, side);
    if (!p.sectors || p.single != single) return {};
    return {p.sectors, p.sizeCode, static_cast<uint8_t>(d.cylinder), static_cast<uint8_t>(sideOf(d, side)),
            d.image + p.offset};
}

// The save comes kDiskSaveDelay frames after the first write not yet
// saved: a program that keeps writing does not hold it off.
void driveWritten(int drive) {
    DiskDrive& d = diskDrive[drive];
    d.changed = true;
    if (d.saveDelay == 0) d.saveDelay = kDiskSaveDelay;
}

// A formatted track fits the image when it is the track the image holds
// here: the density, the sector count, each number once, the size code and
// the cylinder as track byte.
void driveFormat(int drive, int side, bool single, const FdcFormatted* sectors, int count) {
    DiskDrive& d = diskDrive[drive];
    Place p = placeOf(d, side);
    bool fits = p.sectors && p.single == single && count == p.sectors;
    bool seen[18] = {};
    for (int i = 0; fits && i < count; ++i) {
        const uint8_t* id = sectors[i].id;
        int n = id[2];
        fits = id[0] == d.cylinder && id[3] == p.sizeCode && n >= 1 && n <= p.sectors && !seen[n - 1];
        if (fits) seen[n - 1] = true;
    }
    if (!fits) {
        std::fprintf(stderr,
                     "Disk image %s: cylinder %d side %d was formatted as %d sectors in %s density, which the "
                     "image cannot hold; it keeps its old contents\n",
                     d.name, d.cylinder, side, count, single ? "single" : "double");
        return;
    }
    const size_t length = size_t{128} << p.sizeCode;
    for (int i = 0; i < count; ++i)
        std::memcpy(d.image + p.offset + (sectors[i].id[2] - 1) * length, sectors[i].data, length);
    driveWritten(drive);
}

// ---- Full machine states -----------------------------------------------------

void saveDiskState(StateWriter& w) {
    for (const DiskDrive& d : diskDrive) {
        w.u8(static_cast<uint8_t>(d.cylinder));
        w.bytes(d.image, d.size);
    }
}

void readDiskState(StateReader& r, DiskState& s) {
    for (int n = 0; n < kDiskDrives; ++n) {
        s.cylinder[n] = r.u8();
        r.atMost(s.cylinder[n], uint8_t{kDiskCylinders - 1}, "a head's cylinder");
        s.image[n] = diskDrive[n].size ? r.bytes(diskDrive[n].size) : nullptr;
    }
}

void loadDiskState(const DiskState& s) {
    for (int n = 0; n < kDiskDrives; ++n) {
        DiskDrive& d = diskDrive[n];
        d.cylinder = s.cylinder[n];
        if (!s.image[n] || std::memcmp(d.image, s.image[n], d.size) == 0) continue;
        std::memcpy(d.image, s.image[n], d.size);
        driveWritten(n);
    }
}
