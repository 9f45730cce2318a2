// Fuzzes the .DSK loader with any file, and the drives and the FD1793 with
// real-sized images and any stream of commands on them.
//
// The input is offered as a file's bytes first (almost every size is
// refused).  Then it is read as a disk and the commands run on it:
//   byte 0    bit 0 a double-sided image (else single-sided), bit 1 the
//             sides cylinder by cylinder, bit 2 drive 1 write-protected,
//             bit 3 a disk of the other size in drive 2, bit 4 the automatic
//             save at the end
//   byte 1    the cylinder drive 1's head starts on (modulo 40)
//   byte 2    n, then n bytes: the pattern the image is made of, repeated
//   commands  up to kCommands of: the command byte; the card's latches (bit
//             0 single density, bit 1 side 1, bit 2 drive 2 instead of drive
//             1, bit 3 a wait of six turns instead of two, bits 4-7 how often
//             the CPU looks at DRQ: every 8 + 4 * value cycles); the track,
//             sector and data registers; a count L, then L runs of (count,
//             byte), count 0 meaning 256: the bytes Write Sector and Write
//             Track are given, as a formatting program's table gives them.
//             Past the last byte the CPU no longer serves DRQ.
// A command the wait does not see end is stopped with a Force Interrupt.
//
// Oracles: a write-protected disk never changes; a sector read without an
// error holds the image's bytes at the sector's place, and after a sector
// written without an error that place holds the bytes given; the automatic
// save comes within kDiskSaveDelay frames of the first write, and the file
// then holds the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/harness.h"
#include "machine/fd1793.h"
#include "media/disk.h"

namespace {

constexpr int kCommands = 16;
constexpr char kImage[] = "FUZZ.DSK";
constexpr char kOther[] = "FUZZ2.DSK";

struct Command {
    uint8_t command, latches, track, sector, data;
    std::vector<uint8_t> stream;  // the runs expanded
};

struct Outcome {
    bool ended;                 // INTRQ came within the wait
    uint8_t status;             // read after the end or the Force Interrupt
    std::vector<uint8_t> read;  // the bytes taken on DRQ
    size_t written;             // the bytes given on DRQ
};

bool writes(uint8_t command) { return (command & 0xE0) == 0xA0 || (command & 0xF0) == 0xF0; }

Outcome run(const Command& c) {
    int drive = c.latches >> 2 & 1;
    fdcSetDrives(static_cast<uint8_t>(1 << drive), static_cast<uint8_t>(1 << drive));
    fdcSetDensity(c.latches & 1, c.latches >> 1 & 1);
    fdcWrite(1, c.track);
    fdcWrite(2, c.sector);
    fdcWrite(3, c.data);
    fdcWrite(0, c.command);
    const int64_t poll = 8 + 4 * (c.latches >> 4);
    const int64_t wait = (c.latches & 8 ? 6 : 2) * kFdcRevolution;
    Outcome o{false, 0, {}, 0};
    for (int64_t t = 0; t < wait && !fdcIntrq(); t += poll) {
        fdcAdvance(poll);
        if (!fdcDrq()) continue;
        if (!writes(c.command)) o.read.push_back(fdcRead(3));
        else if (o.written < c.stream.size()) fdcWrite(3, c.stream[o.written++]);
    }
    o.ended = fdcIntrq();
    if (!o.ended) fdcWrite(0, 0xD0);
    o.status = fdcRead(0);
    return o;
}

// Where a sector lies in an image: tracks in file order are side 0's
// cylinders and then side 1's, or both sides cylinder by cylinder; track 0
// holds 18 sectors of 128 bytes, every other 17 of 256.
size_t sectorPlace(size_t size, int cylinder, int side, int sector, size_t& length) {
    const int sides = size == kDiskSizeDS ? 2 : 1;
    const int s = sides == 2 ? side : 0;
    const int track = diskSidesAlternate ? cylinder * sides + s : s * kDiskCylinders + cylinder;
    length = track == 0 ? 128 : 256;
    return track == 0 ? (sector - 1) * length : kDiskTrack0Size + (track - 1) * kDiskTrackSize + (sector - 1) * length;
}

// Reading or writing one sector (no m bit) that ended without an error:
// the bytes at the sector's place are the bytes that went by.
void checkSector(const Command& c, const Outcome& o, const uint8_t* before) {
    const bool read = (c.command & 0xF0) == 0x80, written = (c.command & 0xF0) == 0xA0;
    if ((!read && !written) || !o.ended || (o.status & 0xFD) != 0) return;
    const DiskDrive& d = diskDrive[c.latches >> 2 & 1];
    size_t length;
    size_t at = sectorPlace(d.size, d.cylinder, c.latches >> 1 & 1, c.sector, length);
    fuzz::check(at + length <= d.size, "a sector found lies inside its image");
    if (read) {
        fuzz::check(o.read.size() == length && std::memcmp(o.read.data(), before + at, length) == 0,
                    "a sector read without an error holds the image's bytes at its place");
    } else {
        fuzz::check(o.written == length && std::memcmp(c.stream.data(), d.image + at, length) == 0,
                    "a sector written without an error holds the bytes given");
    }
}

std::vector<Command> readCommands(fuzz::Reader& in) {
    std::vector<Command> commands;
    while (in.left() >= 6 && commands.size() < kCommands) {
        Command c{in.byte(), in.byte(), in.byte(), in.byte(), in.byte(), {}};
        for (int runs = in.byte(); runs > 0 && in.left() >= 2; --runs) {
            int count = in.byte();
            c.stream.insert(c.stream.end(), count ? count : 256, in.byte());
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace

// Images come from the input's bytes, not from files: nothing to set up.
void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    loadDisk(0, kImage, data, size);
    diskDrive[0].changed = false;
    ejectDisk(0);

    fuzz::Reader in(data, size);
    const uint8_t flags = in.byte();
    const int cylinder = in.byte() % kDiskCylinders;
    const std::vector<uint8_t> pattern = in.take(in.byte());
    static std::vector<uint8_t> image, other, before;
    const size_t imageSize = flags & 1 ? kDiskSizeDS : kDiskSizeSS;
    fuzz::stretch(pattern, imageSize, image);
    diskSidesAlternate = flags & 2;
    diskWriteProtect[0] = flags & 4;
    fuzz::check(loadDisk(0, kImage, image.data(), image.size()) == 1, "a disk of either size loads");
    diskDrive[0].cylinder = cylinder;
    diskDrive[1].cylinder = 0;
    if (flags & 8) {
        fuzz::stretch(pattern, kDiskSizeSS + kDiskSizeDS - imageSize, other);
        fuzz::check(loadDisk(1, kOther, other.data(), other.size()) == 1, "another image loads in drive 2");
    }

    fdcReset();
    fdcWrite(0, 0xD0);
    fdcRead(0);
    for (const Command& c : readCommands(in)) {
        const DiskDrive& d = diskDrive[c.latches >> 2 & 1];
        before.assign(d.image, d.image + d.size);
        checkSector(c, run(c), before.data());
    }
    fuzz::check(!diskWriteProtect[0] || std::memcmp(diskDrive[0].image, image.data(), imageSize) == 0,
                "a write-protected disk never changes");

    if (flags & 16) {
        const bool written = diskDrive[0].changed;
        for (int frame = 0; frame < kDiskSaveDelay; ++frame) updateDisks();
        fuzz::check(!diskDrive[0].changed, "a written disk is saved within kDiskSaveDelay frames");
        std::vector<uint8_t> file;
        bool saved = fuzz::readFile(kImage, file);
        fuzz::check(saved == written, "a disk is saved when it was written, and only then");
        fuzz::check(!saved || (file.size() == imageSize && std::memcmp(file.data(), diskDrive[0].image, imageSize) == 0),
                    "the saved file holds the image");
    }

    for (int n = 0; n < kDiskDrives; ++n) {
        diskDrive[n].changed = false;  // nothing else goes back to a file
        ejectDisk(n);
    }
    diskWriteProtect[0] = false;
    return 0;
}
