#include "shell/init.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/autorun.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/frame.h"
#include "shell/options.h"
#include "shell/replay.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "video/font80.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

void ok() { cprintf("OK\n"); }

// "FAILED", then a line that says why.
[[noreturn]] void failedBecause(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void failedBecause(const char* format, ...) {
    cprintf("FAILED\n");
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
    cprintf("\n");
    startFailed();
}

// Reads up to size bytes; returns how many were read.
size_t readUpTo(FILE* f, uint8_t* into, size_t size) { return std::fread(into, 1, size, f); }

// After a file's used part was read: true when more follows.
bool moreInFile(FILE* f) { return std::fgetc(f) != EOF; }

// A file longer than its part that is loaded still loads, and says so.
void noteUnused(const char* name, int used) {
    cprintf("%s is longer than %d bytes: only its first %d bytes are used\n", name, used, used);
}

// The BASIC ROM is the one file every user must bring: the lines after
// its FAILED say where it was looked for and how to give it.  The desktop
// starts svi in the home folder; the data folder is the place for it then.
// The texts are in static buffers, as the program ends right after them.
[[noreturn]] void romFailed() {
    static char where[2 * kNameSize + 16];
    {
        const std::string folder = folderLookedIn("."), data = userDataFolder();
        std::snprintf(where, sizeof where, "%s%s%s", folder.empty() ? "this folder" : folder.c_str(),
                      data.empty() ? "" : " or ", data.c_str());
    }
    failedBecause("%s\nThe BASIC ROM is your own file: give it with -rom FILE, or put it in %s as SVI.ROM.",
                  whyUnusable(ROMName, kBankSize, "", true), where);
}

// A file to read that the current folder does not hold is looked for in
// the user's data folder; the field then names the file found there.
void lookInUserData(char (&field)[kNameSize]) {
    const char* found = inUserData(field);
    if (found != field) std::snprintf(field, sizeof field, "%s", found);
}

void loadROM() {
    cprintf("Loading ROM... ");
    lookInUserData(ROMName);
    FILE* f = openFile(ROMName, "rb");
    if (!f) romFailed();
    size_t n = readUpTo(f, Bank01, kBankSize);
    bool longer = n == static_cast<size_t>(kBankSize) && moreInFile(f);
    std::fclose(f);
    if (n < static_cast<size_t>(kBankSize)) romFailed();
    ok();
    if (longer) noteUnused(ROMName, kBankSize);
}

}  // namespace

void loadFont80() {
    cprintf("Loading 80-column font... ");
    lookInUserData(font80Name);
    FILE* f = openFile(font80Name, "rb");
    if (!f) failedBecause("%s", whyUnusable(font80Name, kFont80Size, "", true));
    static uint8_t data[kFont80Size];
    size_t n = readUpTo(f, data, kFont80Size);
    bool longer = n == static_cast<size_t>(kFont80Size) && moreInFile(f);
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) failedBecause("Cannot read %s: %s", font80Name, std::strerror(error));
    if (!setFont80(data, n)) failedBecause("%s", whyUnusable(font80Name, kFont80Size));
    ok();
    if (longer) noteUnused(font80Name, kFont80Size);
}

namespace {

void loadCartridge() {
    cprintf("Loading cartridge... ");
    if (!inCurrentFolder(cartName) && cartPath[0]) {
        char combined[2 * kNameSize];
        std::snprintf(combined, sizeof combined, "%s%s", cartPath, cartName);
        if (fileReadable(combined)) {
            if (std::strlen(combined) >= static_cast<size_t>(kNameSize))
                failedBecause("The cartridge folder and name together are longer than %d characters: %s",
                              kNameSize - 1, combined);
            std::strcpy(cartName, combined);
        }
    }
    lookInUserData(cartName);
    FILE* f = openFile(cartName, "rb");
    if (!f) failedBecause("%s", whyUnusable(cartName, 0, cartPath, true));
    bool longer = false;
    if (readUpTo(f, Bank11, kBankSize) == static_cast<size_t>(kBankSize) &&
        readUpTo(f, Bank12, kBankSize) == static_cast<size_t>(kBankSize))
        longer = moreInFile(f);
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) failedBecause("Cannot read %s: %s", cartName, std::strerror(error));
    ok();
    if (longer) noteUnused(cartName, 2 * kBankSize);
    bankE[5] = 1;  // 12
    bankE[1] = 1;  // 11
}

// The PSG file is opened only when a recording starts (it is never
// emptied); here it is only checked that it could be.
void checkPSGfile() {
    cprintf("Creating PSG dumpfile... ");
    if (!canSaveTo(psgName)) failedBecause("%s: %s", psgName, fileError());
    ok();
}

void createSMPfile() {
    cprintf("Creating SMP dumpfile... ");
    if (!createRecordingFile(smpName)) failedBecause("%s: %s", smpName, fileError());
    ok();
}

void createWAVrecording() {
    cprintf("Creating WAV dumpfile... ");
    if (!startWAVfile()) failedBecause("%s", wavRefusal());
    ok();
}

// The file is read, at most one byte more than fits between binAddr and
// 0x10000, into a buffer of its own: a file too long to fit is seen without
// trusting a seek to its end, which a pipe does not have, and nothing is
// ever written past bank 02.  The program may come through a pipe from
// another (svi -bin /dev/stdin), but a FIFO that nothing writes to is
// refused rather than waited on.
void loadBinary() {
    cprintf("Loading binary file... ");
    FILE* f = openFileOrPipe(binFile);
    // The open's own reason: whyUnusable would look at a pipe as a file.
    if (!f && errno != ENOENT) failedBecause("%s: %s", binFile, fileError());
    if (!f) failedBecause("%s", whyUnusable(binFile));
    static uint8_t data[kBankSize + 1];
    bool inBank02 = binAddr >= 0x8000 && binAddr <= 0x10000;
    size_t room = inBank02 ? static_cast<size_t>(0x10000 - binAddr) : 0;
    size_t length = inBank02 ? std::fread(data, 1, room + 1, f) : 0;
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (!inBank02)
        failedBecause("%s: the load address must be 8000 to FFFF (hexadecimal), not %X", binFile, binAddr);
    if (error) failedBecause("%s: %s", binFile, std::strerror(error));
    if (length > room)
        failedBecause("%s: too long: more than the %zu bytes from %04X to FFFF", binFile, room, binAddr);
    std::memcpy(Bank02 + (binAddr - 0x8000), data, length);
    ok();
}

// Mappings for pads SDL does not know, beside svi.cfg (in the current folder).
constexpr char kPadMappings[] = "gamecontrollerdb.txt";

// Gamepads are a convenience: without them the joysticks are still on keys,
// so a host that has none is said in one line and the start goes on.
void startGamepads() {
    if (!hostStartPads(kPadMappings)) cprintf("No gamepads: %s\n", hostError());
}

// A tape to load programs from must be there; one given with -tape that
// does not exist yet is made as a new empty tape, as the menu offers.
void tapeNotOpened() {
    const char* why = whyUnusable(getTapeName(), 0, getTapePath(), true);
    if (autorun || fileExists(getTapeName())) failedBecause("%s", why);
    createTape();
    if (!tapeStatus) failedBecause("%s: cannot be created: %s", getTapeName(), fileError());
    cprintf("OK\n%s: not found, so it is made as a new empty tape\n", getTapeName());
}

// A save cut short (svi killed while it saved) leaves its temporary file
// beside the file it was to replace; those of the files svi writes are
// removed, each said in one line.  The menu's screenshots and the
// monitor's vram.bin go in the current folder.
void removeStaleSaves() {
    std::vector<std::string> names = {getTapeName(), imgName, psgName, smpName, wavName, snapName, snap80Name,
                                      recordName, "svi000.bmp", stateName, saveStateName};
    for (const DiskDrive& d : diskDrive) names.emplace_back(d.name);
    for (const std::string& removed : removeStaleTemporaries(names))
        cprintf("Removed %s: the temporary file of a save that was cut short\n", removed.c_str());
}

}  // namespace

void init() {
    // Step 1, reaching the host's display memory, is the host's business:
    // the renderer draws into its own frame buffer.
    cprintf("Initializing system... ");
    std::memset(Bank01, 0xFF, kBankSize);
    std::memset(Bank11, 0xFF, kBankSize);
    std::memset(Bank12, 0xFF, kBankSize);
    setupBanks();
    resetSVI();
    ok();

    if (snd) {
        // No sound device is no reason not to run: the machine runs silent.
        cprintf("Initializing sound... ");
        if (hostAudioProbe()) {
            ok();
        } else {
            cprintf("FAILED\n%s\nsvi runs without sound (-sound 0 silences this).\n", hostError());
            snd = 0;
        }
    }

    loadROM();
    cprintf("Patching ROM... ");
    patchROM(Bank01);
    ok();

    useOwnFont80();
    if (font80Name[0]) loadFont80();
    if (cartName[0]) loadCartridge();
    if (psgName[0]) checkPSGfile();
    if (smpName[0]) createSMPfile();
    if (wavName[0]) createWAVrecording();

    if (getTapeName()[0]) {
        cprintf("Loading tape image... ");
        if (openTape() == 0) tapeNotOpened();
        else ok();
        if (tapeShared) cprintf("%s\n", inUseElsewhere(getTapeName()));
    }

    for (int n = 0; n < kDiskDrives; ++n) {
        if (!diskName[n][0]) continue;
        cprintf("Loading disk image... ");
        std::snprintf(diskName[n], kNameSize, "%s", diskInFolder(diskName[n]));
        if (insertDisk(n, diskName[n]) != 1) failedBecause("%s", diskRefusal());
        ok();
        if (diskDrive[n].shared) cprintf("%s\n", inUseElsewhere(diskDrive[n].name));
    }

    if (imgName[0]) {
        cprintf("Loading image... ");
        if (loadImage(imgName) == 0) failedBecause("%s", whyUnusable(imgName, kImgSize));
        ok();
    } else {
        std::snprintf(imgName, kNameSize, "%s", fixFileName("quick", ".IMG"));
    }
    removeStaleSaves();

    if (autorun) {
        autoRunProg();
        if (const char* none = autoRunNothingToStart(); none[0]) cprintf("%s\n", none);
    }
    if (binFile) loadBinary();
    // The state replaces the whole machine the steps before made.
    if (loadStateName[0]) {
        cprintf("Loading state... ");
        if (!loadState(loadStateName)) failedBecause("%s", stateRefusal());
        ok();
    }
    // The replay comes last: its starting state is checked against the
    // machine as everything before set it up, and replaces it.
    if (replayName[0]) {
        cprintf("Loading replay... ");
        if (const char* why = loadReplay()) failedBecause("%s", why);
        ok();
    }
    // Two svi appending frames to one replay would mix them up.
    if (recordName[0] && !claimFile(recordName)) {
        cprintf("%s is being recorded by another svi running now\n", recordName);
        console().flush();
        std::exit(1);
    }
    if (!claimFile(imgName))
        cprintf("%s is shared with another svi running now: a quick save (F11) of either replaces the "
                "other's.\n", imgName);

    trace = 0;
    brkAddr = -1;
    hostSetTimerHandlers(syncHandler, fpsHandler);
    if (gamepads) startGamepads();
    // The speed meter runs always: the fast-forward key's notice tells its figure.
    hostStartTimers(speed ? 20 / speed : 0, true);
}

void resetSVI() { resetHardware(); }

// Every save is tried, whichever failed before it.
bool trashEmu() {
    bool saved = true;
    if (psgName[0] && PSGframes >= 0) {
        savePSGbuf(PSGframes % 1500);
        saved = PSGframes >= 0;   // a failed append stops the recording
    }
    saved = closeTape() && saved;
    for (int n = 0; n < kDiskDrives; ++n) saved = ejectDisk(n) && saved;
    cprintf("Emulation stopped after %d frames.\nUser abort.\n", frames);
    console().flush();
    return saved;
}
