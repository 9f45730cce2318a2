#include "shell/menu.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "sound/record.h"
#include "video/render.h"
#include "video/screenshot.h"
#include "z80/z80.h"

namespace {

constexpr char kCredit[] = "Spectravideo SVI-318/328 on SDL2";

void at(int col, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
void at(int col, int row, const char* format, ...) {
    console().gotoxy(col, row);
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
}

const char* orDash(const char* name) { return name[0] ? cutext(name) : "-"; }

void drawTitle() {
    Console& c = console();
    c.setColors(kWhite, kBlue);
    char row[81];
    std::snprintf(row, sizeof row, "SVI-318/328 emulator v%-5s%*s", emuVersion,
                  80 - 27, kCredit);
    at(1, 1, "%s", row);
    c.setColors(kLightGrey, kBlack);
}

void drawStatus(float mhz) {
    at(50, 3, "Emulating system\n");
    at(52, 4, "SVI-%d at %0.2f MHz\n", model, mhz);
    at(52, 5, "ROM file: %s\n", cutext(ROMName));
    at(52, 6, "%dk RAM + 16k VRAM\n", totalRAM);
    at(52, 7, "80-column card:    %s\n", col80Card ? "YES" : "NO");
    at(52, 8, "RS 232 interface:  NO\n");
    at(50, 10, "Cartridge: %s\n", orDash(cartName));
    at(50, 11, "Tape:      %s\n", orDash(getTapeName()));
    at(50, 12, "Disk A:    %s\n", orDash(diskDrive[0].name));
    at(50, 13, "Disk B:    %s\n", orDash(diskDrive[1].name));
    at(50, 14, "State:     %s\n", cutext(stateName));
    at(50, 15, "RAM image: %s\n", cutext(imgName));
    at(50, 16, "PSG image: %s\n", orDash(psgName));
    at(50, 17, "SMP image: %s\n", orDash(smpName));
    at(50, 18, "WAV image: %s\n", orDash(wavName));
    at(50, 19, "Processor: %s\n", cpuMode() == kCpuNmos ? "NMOS Z80 (-cpu 1)" : "own rules (-cpu 0)");
    for (int n = 1; n <= kHostPads; ++n)
        if (const char* pad = hostPadName(n)) at(50, 19 + n, "Gamepad %d: %.19s\n", n, pad);
}

void drawItems() {
    at(5, 3, "      MAIN MENU\n");
    at(5, 5, "1. Change tape image\n");
    at(5, 6, "2. Change RAM image\n");
    at(5, 7, "3. Change PSG image\n");
    at(5, 8, "4. Change SMP image\n");
    console().setColors(psgName[0] ? kLightGrey : kDarkGrey, kBlack);
    at(5, 10, PSGframes < 0 ? "5. Start PSG recording\n" : "5. Stopp PSG recording\n");
    console().setColors(kLightGrey, kBlack);
    at(5, 11, "6. Screenshot\n");
    at(5, 12, "7. Load image\n");
    at(5, 13, "8. Save image\n");
    at(5, 14, "9. Resume emulation\n");
    at(4, 15, "10. Quit emulator\n");
    at(4, 16, "11. Change disk A   12. Change disk B\n");
    at(5, 19, "F. Change state file\n");
    at(5, 20, "L. Load state and resume\n");
    at(5, 21, "S. Save state and resume\n");
}

// The full machine state's items go by letter, below the numbered ones.
constexpr int kStateFileItem = 'F', kLoadStateItem = 'L', kSaveStateItem = 'S';

constexpr int kF10 = kKeyScanBase + 0x44;   // the key that opened the menu

// The choice as a line of at most size - 1 characters, echoed, with
// Backspace; false when ESC or F10 was pressed on an empty line, or the
// console's input ended (the window was closed).
bool readChoiceLine(char* line, int size) {
    int n = 0;
    for (;;) {
        int key = console().getKey();
        bool ended = key == kKeyEsc && console().inputEnded();
        if ((key == kKeyEsc || key == kF10 || ended) && n == 0) return false;
        if (key == kKeyEnter || key == '\n' || ended) break;
        if (key == kKeyBackspace && n > 0) {
            --n;
            cprintf("\b \b");
        } else if (key >= 0x20 && key <= 0xFF && key != 0x7F && n < size - 1) {
            line[n++] = static_cast<char>(key);
            cprintf("%c", key);
        }
    }
    line[n] = 0;
    cprintf("\n");
    return true;
}

// The letter of a state item typed alone (blanks around it allowed, in
// either case), or 0.
int stateItemOf(const char* line) {
    int c = 0, characters = 0;
    for (const char* p = line; *p; ++p)
        if (*p != ' ') {
            c = std::toupper(static_cast<unsigned char>(*p));
            ++characters;
        }
    const bool item = c == kStateFileItem || c == kLoadStateItem || c == kSaveStateItem;
    return characters == 1 && item ? c : 0;
}

// Repeats the prompt until the answer is a number from 1 to 12 or a state
// item's letter.  ESC and F10 leave the menu as item 9 does, and so does
// the end of the console's input.
int readChoice() {
    char line[256];
    for (;;) {
        clearrow(8, 17);
        at(5, 17, "--> ");
        console().flush();
        if (!readChoiceLine(line, sizeof line)) return 9;
        if (int item = stateItemOf(line)) return item;
        int n = readNumber(line);
        if (n >= 1 && n <= 12) return n;
    }
}

// A message on the prompt's row until a key is pressed.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    console().gotoxy(5, 17);
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
    console().flush();
    console().getKey();
    clearrow(5, 17);
}

// A typed name with its extension, or "" (with a message on the prompt's
// row) when it does not fit in a name field.
bool fitName(char* field, const char* name, const char* ext) {
    const char* fixed = fixFileName(name, ext);
    if (std::strlen(fixed) >= static_cast<size_t>(kNameSize)) {
        say("Name too long (at most %d characters)", kNameSize - 1);
        return false;
    }
    std::strcpy(field, fixed);
    return true;
}

// A typed name for a file svi writes: with its extension, and only when
// it does not name another existing file than the one typed and the file
// could be written (else the message says why).
bool fitWrittenName(char* field, const char* name, const char* ext) {
    char fixed[kNameSize];
    if (!fitName(fixed, name, ext)) return false;
    if (const char* clash = cutNameClash(name, fixed)) {
        say("%s", clash);
        return false;
    }
    if (!canSaveTo(fixed)) {
        say("Cannot write %s: %s", fixed, fileError());
        return false;
    }
    std::strcpy(field, fixed);
    return true;
}

// After a failed save of the medium in: why, on the prompt's row, and
// whether it is to come out all the same, its unsaved changes lost (Y).
// N keeps it in; choosing the item again tries the save again.
bool ejectAnyway(const char* why) {
    clearrow(5, 17);
    at(5, 17, "%s\n", why);
    cprintf("    Eject it anyway and lose its changes? (Y/N) ");
    console().flush();
    bool yes = query();
    clearrow(5, 17);
    clearrow(5, 18);
    return yes;
}

// The old tape comes out first; one whose save fails stays in unless the
// user lets it go.
void changeTape() {
    const char* name = selectImage("tape");
    if (!closeTape()) {
        if (!ejectAnyway(tapeRefusal())) return;
        notice("Tape %s ejected without saving its changes", getTapeName());
        discardTape();
    }
    if (!name[0]) return;
    char fixed[kNameSize];
    if (!fitName(fixed, name, ".CAS")) return;
    rememberTypedName(fixed, name);
    setTapeName(fixed);
    at(5, 18, "%s\n", getTapeName());
    if (openTape() != 0) {
        if (tapeShared) say("%s", inUseElsewhere(getTapeName()));
        return;
    }
    // A file that is there but cannot be read is not made anew.
    if (fileExists(getTapeName())) {
        const char* why = whyUnusable(getTapeName(), 0, getTapePath());
        ejectTape();
        say("%s", why);
        return;
    }
    at(5, 17, "Tape doesn't exist. Create new? (Y/N) ");
    console().flush();
    if (query()) {
        createTape();
        if (!tapeStatus) {
            char tape[kNameSize];
            std::snprintf(tape, sizeof tape, "%s", getTapeName());
            ejectTape();
            clearrow(5, 17);
            say("Cannot create %s: %s", tape, fileError());
        } else if (tapeShared) {
            clearrow(5, 17);
            say("%s", inUseElsewhere(getTapeName()));
        }
    } else {
        ejectTape();
    }
    clearrow(5, 17);
}

// The old disk is saved (when written to) and ejected once the new one
// loads; an empty name ejects it.  A disk whose save fails stays in unless
// the user lets it go.  A disk fits the disk card.  A disk is written back,
// so a name whose cut finds another existing image opens the file typed,
// or is refused.
void changeDisk(int drive) {
    const char* name = selectImage("disk");
    char fixed[kNameSize] = "";
    char open[kNameSize] = "";
    int result = -1;
    if (!name[0]) {
        if (ejectDisk(drive)) return;
        result = kDiskNotSaved;
    } else if (fitName(fixed, name, ".DSK")) {
        rememberTypedName(fixed, name);
        const char* clash = nullptr;
        const char* found = readWrittenName(name, fixed, ".DSK", &clash);
        if (found) found = diskInFolder(found);
        if (!found) {
            say("%s", clash);
            return;
        }
        std::snprintf(open, sizeof open, "%s", found);
        result = insertDisk(drive, open);
    }
    if (result == kDiskNotSaved) {
        if (!ejectAnyway(diskRefusal())) return;
        notice("Disk %s ejected without saving its changes", diskDrive[drive].name);
        discardDisk(drive);
        if (!open[0]) return;
        result = insertDisk(drive, open);
    }
    if (result == 1) {
        fdcCard = true;
        if (diskDrive[drive].shared) say("%s", inUseElsewhere(diskDrive[drive].name));
    } else if (result == 0) {
        say("%s", diskRefusal());
    }
}

// A name that serves loading as well as saving (the image's, the state's):
// a cut name that finds another file is kept (loading it is what the cut
// is for), but the user is told that saves will replace that file.  An
// empty answer gives the quick file back.
void changeLoadedName(char (&field)[kNameSize], const char* name, const char* ext) {
    if (!name[0] || !fitName(field, name, ext)) {
        std::strcpy(field, fixFileName("quick", ext));
        return;
    }
    rememberTypedName(field, name);
    if (const char* clash = cutNameClash(name, field)) say("%s", clash);
}

void changeImage() { changeLoadedName(imgName, selectImage("RAM"), ".IMG"); }

// The file is not created here: a recording opens it when it starts.
void changePSG() {
    if (psgName[0] && PSGframes >= 0) stopPSGrecording();
    PSGframes = -1;
    const char* name = selectImage("PSG");
    if (!name[0] || !fitWrittenName(psgName, name, ".PSG")) psgName[0] = 0;
}

// A typed name must fit before the status block's column 50.
const char* askLine(const char* prompt) {
    static char line[256];
    at(5, 17, "%s\n", prompt);
    console().gotoxy(5, 18);
    if (!console().readLine(line, sizeof line)) line[0] = 0;
    clearrow(5, 17);
    clearrow(5, 18);
    return line;
}

const char* askName(const char* kind, const char* hint) {
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Select new %s image:%s", kind, hint);
    return askLine(prompt);
}

// A WAV file chosen here goes on after the samples it holds, as the SMP
// file does; a file that is no WAV recording of svi's kind is refused.
void changeWAV(const char* name) {
    if (!fitWrittenName(wavName, name, ".WAV")) {
        wavName[0] = 0;
        return;
    }
    if (!continueWAVfile()) {
        wavName[0] = 0;
        say("%s", lastNotice());
        return;
    }
    notice("Recording samples to %s", cutext(wavName));
}

// The samples as raw SMP or, for a name ending in .WAV, as a WAV file
// (both record while their name is set); an empty answer stops both.
void changeSMP() {
    const bool recording = smpName[0] || wavName[0];
    const char* name = askName("SMP", " (or a .WAV name)");
    if (!name[0]) {
        smpName[0] = wavName[0] = 0;
        if (recording) notice("Sample recording stopped");
    } else if (hasExtension(name, "wav")) {
        changeWAV(name);
    } else if (!fitWrittenName(smpName, name, ".SMP")) {
        smpName[0] = 0;
    } else {
        notice("Recording samples to %s", cutext(smpName));
    }
}

void togglePSGrecording() {
    if (!psgName[0]) return;
    if (PSGframes >= 0) {
        stopPSGrecording();
    } else if (startPSGrecording() == 0) {
        say("%s", lastNotice());
    }
}

// The first svi%03d.bmp that is no file yet (a FIFO of that name is passed
// over, never opened); no upper bound.
void screenshot() {
    char name[32];
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof name, "svi%03d.bmp", n);
        if (!fileExists(name) || isFolder(name)) break;
    }
    if (snapShown(name)) {
        notice("Saved %s", name);
        return;
    }
    notice("Cannot write the screenshot %s: %s", name, fileError());
    say("%s", lastNotice());
}

void saveMachine() {
    if (!quickSave()) say("%s", lastNotice());
}

// loadImage checks the whole file before it changes anything, so an image
// that cannot be loaded leaves the machine as it was without a backup in
// "image.tmp" (which could also be a file of the user's).
void loadMachine() {
    if (!loadImage(imgName)) {
        at(5, 17, "Couldn't load image!");
        at(5, 18, "%s", whyUnusable(imgName, kImgSize));
        console().flush();
        console().getKey();
    }
}

void changeState() { changeLoadedName(stateName, askLine("Select new state file:"), ".STA"); }

// A state is loaded and saved between two frames (shell/states.h): as the
// emulation resumes, so these items end the menu.  What would refuse the
// load, or the save's file, is told here and the menu stays.
bool loadStateItem() {
    if (!checkStateFile(stateName)) {
        say("Cannot load state %s", stateRefusal());
        return false;
    }
    askStateLoad();
    return true;
}

bool saveStateItem() {
    if (!canSaveTo(stateName)) {
        say("Cannot write %s: %s", stateName, fileError());
        return false;
    }
    askStateSave();
    return true;
}

}  // namespace

bool quickSave() {
    if (saveImage(imgName)) {
        notice("Saved %s", cutext(imgName));
        return true;
    }
    notice("Cannot save image %s: %s", imgName, fileError());
    return false;
}

void mainmenu() {
    setEmuMode(0);
    float mhz = speed ? speed * 3.579545f : static_cast<float>(curFPS) / 50.0f * 3.579545f;
    for (bool open = true; open;) {
        console().setColors(kLightGrey, kBlack);
        console().clear();
        drawTitle();
        drawStatus(mhz);
        drawItems();
        switch (readChoice()) {
            case 1: changeTape(); break;
            case 2: changeImage(); break;
            case 3: changePSG(); break;
            case 4: changeSMP(); break;
            case 5: togglePSGrecording(); break;
            case 6: screenshot(); break;
            case 7: loadMachine(); break;
            case 8: saveMachine(); break;
            case 9: open = false; break;
            case 11: changeDisk(0); break;
            case 12: changeDisk(1); break;
            case kStateFileItem: changeState(); break;
            case kLoadStateItem: open = !loadStateItem(); break;
            case kSaveStateItem: open = !saveStateItem(); break;
            case 10:
                quit = 1;
                open = false;
                break;
        }
    }
    setEmuMode(1);
}

// Other keys are ignored; ESC, which is also what the console answers once
// its input has ended (the window was closed), counts as N.
int query() {
    for (;;) {
        int key = console().getKey();
        if (key == 'Y' || key == 'y') return 1;
        if (key == 'N' || key == 'n' || key == kKeyEsc) return 0;
    }
}

void clearrow(int x, int y) {
    console().gotoxy(x, y);
    char blanks[81] = "";
    int n = x <= 49 ? 50 - x : 0;
    std::memset(blanks, ' ', static_cast<size_t>(n));
    blanks[n] = 0;
    cprintf("%s\n", blanks);
}

const char* selectImage(const char* kind) { return askName(kind, ""); }

const char* cutext(const char* path) {
    const char* cut = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') cut = p + 1;
    return cut;
}
