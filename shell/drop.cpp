#include "shell/drop.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input_log.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

constexpr int kQueued = 4;            // drops kept between two frames
char queue[kQueued][PATH_MAX];        // their paths, in the order they came
int queued;                           // entries of queue in use

// The name svi keeps for a dropped file: its path from the current folder
// when it lies below it, else the whole path; nullptr (told) when that does
// not fit a name field.
const char* machineName(const char* path) {
    static char name[PATH_MAX];
    char here[PATH_MAX];
    const char* shown = path;
    if (::getcwd(here, sizeof here)) {
        size_t n = std::strlen(here);
        if (std::strncmp(path, here, n) == 0 && path[n] == '/') shown = path + n + 1;
    }
    if (std::strlen(shown) >= static_cast<size_t>(kNameSize)) {
        notice("Cannot use %s: its name is longer than %d characters", cutext(path), kNameSize - 1);
        return nullptr;
    }
    std::snprintf(name, sizeof name, "%s", shown);
    return name;
}

// A tape whose save fails stays in: dropping the new one again tries the
// save again, and the menu's tape item can take the old one out unsaved.
void insertTape(const char* name) {
    // A tape that cannot be opened leaves the one in the recorder where it is.
    char fixed[kNameSize];
    std::snprintf(fixed, sizeof fixed, "%s", fixFileName(name, ".CAS"));
    if (!fileReadable(fixed)) {
        notice("Cannot open the tape %s", whyUnusable(fixed));
        return;
    }
    if (!closeTape()) {
        notice("%s; %s was not inserted", tapeRefusal(), cutext(fixFileName(name, ".CAS")));
        return;
    }
    setTapeName(name);
    if (openTape() == 1) {
        if (tapeShared) notice("%s", inUseElsewhere(getTapeName()));
        else notice("Tape %s inserted", cutext(getTapeName()));
        return;
    }
    notice("Cannot open the tape %s", whyUnusable(getTapeName(), 0, getTapePath()));
    ejectTape();
}

// The file is read whole before anything changes, so a cartridge that
// cannot be read leaves the machine running as it was.
void plugCartridge(const char* name) {
    static uint8_t rom[2 * kBankSize + 1];
    char fixed[kNameSize];
    std::snprintf(fixed, sizeof fixed, "%s", fixFileName(name, ".ROM"));
    FILE* f = openRegularFile(fixed);
    if (!f) {
        notice("Cannot plug in the cartridge %s: %s", fixed, fileError());
        return;
    }
    size_t n = std::fread(rom, 1, sizeof rom, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        notice("Cannot read the cartridge %s", fixed);
        return;
    }
    std::memset(Bank11, 0xFF, kBankSize);
    std::memset(Bank12, 0xFF, kBankSize);
    const size_t used = n < 2u * kBankSize ? n : 2u * kBankSize;
    std::memcpy(Bank11, rom, used < kBankSize ? used : kBankSize);
    if (used > kBankSize) std::memcpy(Bank12, rom + kBankSize, used - kBankSize);
    bankE[5] = 1;  // 12
    bankE[1] = 1;  // 11
    std::strcpy(cartName, fixed);
    resetSVI();
    if (n > used) notice("Cartridge %s plugged in: only its first %d bytes are used", cutext(fixed), 2 * kBankSize);
    else notice("Cartridge %s plugged in, machine reset", cutext(fixed));
}

void loadDroppedImage(const char* name) {
    char fixed[kNameSize];
    std::snprintf(fixed, sizeof fixed, "%s", fixFileName(name, ".IMG"));
    if (!loadImage(fixed)) {
        notice("Cannot load the machine image %s", whyUnusable(fixed, kImgSize));
        return;
    }
    std::strcpy(imgName, fixed);
    notice("Machine image %s loaded", cutext(fixed));
}

// A dropped disk goes into drive A, as menu item 11 puts it, and plugs in
// the disk card when it was absent (with a reset, as a card is plugged in
// with the power off): the old disk is saved first and stays in when that fails,
// the image drive B holds is refused, and a name whose cut would find
// another image opens the file dropped.
void insertDroppedDisk(const char* name) {
    char fixed[kNameSize];
    std::snprintf(fixed, sizeof fixed, "%s", fixFileName(name, ".DSK"));
    const char* clash = nullptr;
    const char* open = readWrittenName(name, fixed, ".DSK", &clash);
    if (!open) {
        notice("%s", clash);
        return;
    }
    int result = insertDisk(0, open);
    if (result != 1) {
        notice("%s", diskRefusal());
        return;
    }
    if (diskDrive[0].shared) {
        notice("%s", inUseElsewhere(diskDrive[0].name));
    } else if (!fdcCard) {
        // A card is plugged in with the power off: the machine starts anew
        // with it, and so boots the disk.
        notice("Disk %s inserted in drive A; disk card plugged in, machine reset", cutext(diskDrive[0].name));
    } else {
        notice("Disk %s inserted in drive A", cutext(diskDrive[0].name));
    }
    if (!fdcCard) {
        fdcCard = true;
        resetSVI();
    }
}

void serve(const char* path) {
    const bool known = hasExtension(path, "cas") || hasExtension(path, "rom") || hasExtension(path, "img") ||
                       hasExtension(path, "dsk");
    if (!known) {
        notice("Cannot use %s: drop a tape (.cas), a cartridge (.rom), a machine image (.img) or a disk (.dsk)",
               cutext(path));
        return;
    }
    const char* name = machineName(path);
    if (!name) return;
    if (hasExtension(path, "cas")) insertTape(name);
    else if (hasExtension(path, "rom")) plugCartridge(name);
    else if (hasExtension(path, "dsk")) insertDroppedDisk(name);
    else loadDroppedImage(name);
}

}  // namespace

void takeDrop(const char* path) {
    if (queued == kQueued) {
        notice("Cannot use %s: too many files dropped at once", cutext(path));
        return;
    }
    std::snprintf(queue[queued++], PATH_MAX, "%s", path);
}

void serveDrops() {
    if (!queued) return;
    if (!liveInputReachesMachine()) {
        for (int k = 0; k < queued; ++k) notice("Cannot use %s while a replay runs", cutext(queue[k]));
        queued = 0;
        return;
    }
    // A dropped image or cartridge changes the video chip: the frame's
    // picture first, for a screenshot or -snap that comes before the next.
    catchUpPicture();
    for (int k = 0; k < queued; ++k) serve(queue[k]);
    queued = 0;
    // What the files changed goes into the frame's inputs.
    recordMachineState();
}
