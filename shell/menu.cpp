#include "shell/menu.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "sound/record.h"
#include "video/render.h"
#include "video/screenshot.h"
#include "z80/z80.h"

namespace {


void at(int col, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
void at(int col, int row, const char* format, ...) {
    console().gotoxy(col, row);
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
}

// The file a name opens, without its folders: the typed name when only
// that file is there (svi328.bin for SVI328.ROM).
const char* shownName(const char* name) { return cutext(nameOpened(name)); }
const char* orDash(const char* name) { return name[0] ? shownName(name) : "-"; }

void drawTitle() {
    Console& c = console();
    c.setColors(kWhite, kBlue);
    char credit[54], row[81];   // the credit fills the row up to column 80
    std::snprintf(credit, sizeof credit, "Spectravideo SVI-318/328 on %s", hostName());
    std::snprintf(row, sizeof row, "SVI-318/328 emulator v%-5s%*s", emuVersion, 80 - 27, credit);
    at(1, 1, "%s", row);
    c.setColors(kLightGrey, kBlack);
}

void drawStatus(float mhz) {
    at(50, 3, "Emulating system\n");
    at(52, 4, "SVI-%d at %0.2f MHz\n", model, mhz);
    at(52, 5, "ROM file: %s\n", shownName(ROMName));
    at(52, 6, "%dk RAM + 16k VRAM\n", totalRAM);
    at(52, 7, "80-column card:    %s\n", col80Card ? "YES" : "NO");
    at(52, 8, "RS 232 interface:  NO\n");
    at(52, 9, "Chips: %s\n", chips ? "exact (-chips 1)" : "frame-timed (-chips 0)");
    at(50, 10, "Cartridge: %s\n", orDash(cartName));
    at(50, 11, "Tape:      %s\n", orDash(getTapeName()));
    at(50, 12, "Disk A:    %s\n", orDash(diskDrive[0].name));
    at(50, 13, "Disk B:    %s\n", orDash(diskDrive[1].name));
    at(50, 14, "State:     %s\n", shownName(stateName));
    at(50, 15, "RAM image: %s\n", shownName(imgName));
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
    at(5, 22, "R. Reset and resume\n");
    at(5, 23, "I. Load image and resume\n");
    at(5, 24, "H. Hot keys (Shift+F10)\n");
}

// The items after the numbered ones go by letter: the full machine
// state's, the reset, the quick load and the help.
constexpr int kStateFileItem = 'F', kLoadStateItem = 'L', kSaveStateItem = 'S', kResetItem = 'R',
              kQuickLoadItem = 'I', kHelpItem = 'H';
constexpr char kLetterItems[] = {kStateFileItem, kLoadStateItem, kSaveStateItem, kResetItem, kQuickLoadItem,
                                 kHelpItem, 0};

// The prompt's area on the left: columns 5 to 49 from row 17 on, beside
// the status block, which nothing here writes into.  A message waiting for
// its key may take a third row, over the first lettered item, which the
// menu draws again after the item.
constexpr int kAreaCol = 5, kAreaWidth = 50 - kAreaCol, kAreaRow = 17, kSayRows = 3;

// The text cut into at most rows lines of kAreaWidth at its blanks (a word
// longer than a line is cut where the line ends), tail kept at its end; a
// text that does not fit is cut short with "..." before the tail.
std::vector<std::string> wrapped(const std::string& text, const std::string& tail, int rows) {
    const size_t room = static_cast<size_t>(rows * kAreaWidth);
    for (size_t keep = std::min(text.size(), room);; --keep) {
        std::string all = keep == text.size() ? text + tail : text.substr(0, keep) + "..." + tail;
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < all.size() && static_cast<int>(lines.size()) <= rows) {
            size_t n = std::min(all.size() - at, static_cast<size_t>(kAreaWidth));
            if (at + n < all.size()) {
                const size_t blank = all.rfind(' ', at + n);
                if (blank != std::string::npos && blank > at) n = blank - at;
            }
            lines.push_back(all.substr(at, n));
            at += n;
            while (at < all.size() && all[at] == ' ') ++at;
        }
        if (static_cast<int>(lines.size()) <= rows && at >= all.size()) return lines;
        if (keep == 0) return {all.substr(0, kAreaWidth)};
    }
}

// Shows text from row `row` of the prompt's area on, in at most rows lines.
void inPromptArea(int row, int rows, const std::string& text, const std::string& tail = "") {
    const std::vector<std::string> lines = wrapped(text, tail, rows);
    for (size_t i = 0; i < lines.size(); ++i) {
        clearrow(kAreaCol, row + static_cast<int>(i));
        at(kAreaCol, row + static_cast<int>(i), "%s", lines[i].c_str());
    }
}

// What the last item did when it worked ("Saved svi000.bmp"), shown under
// the prompt until the next item; "" none.  Told as a notice too, which
// the window shows when the machine resumes.
char lastDone[kNoticeSize];

void done(const char* format, ...) __attribute__((format(printf, 1, 2)));
void done(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(lastDone, sizeof lastDone, format, args);
    va_end(args);
    notice("%s", lastDone);
}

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

// The letter of a lettered item typed alone (blanks around it allowed, in
// either case), or 0.
int letterItemOf(const char* line) {
    int c = 0, characters = 0;
    for (const char* p = line; *p; ++p)
        if (*p != ' ') {
            c = std::toupper(static_cast<unsigned char>(*p));
            ++characters;
        }
    return characters == 1 && c && std::strchr(kLetterItems, c) ? c : 0;
}

// Repeats the prompt until the answer is a number from 1 to 12 or an
// item's letter.  ESC and F10 leave the menu as item 9 does, and so does
// the end of the console's input.
int readChoice() {
    char line[256];
    for (;;) {
        clearrow(8, 17);
        at(5, 17, "--> ");
        console().flush();
        if (!readChoiceLine(line, sizeof line)) return 9;
        if (int item = letterItemOf(line)) return item;
        int n = readNumber(line);
        if (n >= 1 && n <= 12) return n;
    }
}

// A message in the prompt's area until a key is pressed, with the hint
// that one is waited for; then the area is blank again.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    char text[kNameSize + 256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    inPromptArea(kAreaRow, kSayRows, text, " (press a key)");
    console().flush();
    console().getKey();
    for (int row = kAreaRow; row < kAreaRow + kSayRows; ++row) clearrow(kAreaCol, row);
}

// A typed name with its extension, or "" (with a message on the prompt's
// row) when it does not fit in a name field or holds a control character.
bool fitName(char* field, const char* name, const char* ext) {
    if (const char* why = nameRefusal(name)) {
        say("%s", why);
        return false;
    }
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
// The reason takes the prompt's two rows, the question the row below them
// (the menu is drawn again after the item).
bool ejectAnyway(const char* why) {
    clearrow(5, 17);
    clearrow(5, 18);
    inPromptArea(kAreaRow, 2, why);
    clearrow(kAreaCol, kAreaRow + 2);
    at(kAreaCol, kAreaRow + 2, "Eject it anyway and lose its changes? (Y/N) ");
    console().flush();
    bool yes = query();
    for (int row = kAreaRow; row <= kAreaRow + 2; ++row) clearrow(5, row);
    return yes;
}

// The old tape comes out first; one whose save fails stays in unless the
// user lets it go.  ESC at the prompt, or a name that cannot be one,
// leaves the tape in.
void changeTape() {
    const char* name = selectImage("tape");
    char fixed[kNameSize];
    if (!name || (name[0] && !fitName(fixed, name, ".CAS"))) return;
    const bool wasIn = tapeStatus != 0;
    if (!closeTape()) {
        if (!ejectAnyway(tapeRefusal())) return;
        notice("Tape %s ejected without saving its changes", getTapeName());
        discardTape();
    }
    if (!name[0]) {
        if (wasIn) done("Tape ejected");
        return;
    }
    rememberTypedName(fixed, name);
    setTapeName(fixed);
    inPromptArea(18, 1, getTapeName());
    if (openTape() != 0) {
        if (tapeShared) say("%s", inUseElsewhere(getTapeName()));
        done("Tape %s in the recorder", shownName(getTapeName()));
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
        } else {
            if (tapeShared) {
                clearrow(5, 17);
                say("%s", inUseElsewhere(getTapeName()));
            }
            done("Tape %s made, empty, in the recorder", shownName(getTapeName()));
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
    if (!name) return;
    char fixed[kNameSize] = "";
    char open[kNameSize] = "";
    int result = -1;
    const bool wasIn = diskDrive[drive].name[0] != 0;
    if (!name[0]) {
        if (ejectDisk(drive)) {
            if (wasIn) done("Disk ejected from drive %c", 'A' + drive);
            return;
        }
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
        done("Disk %s in drive %c", shownName(diskDrive[drive].name), 'A' + drive);
    } else if (result == 0) {
        say("%s", diskRefusal());
    }
}

// A name that serves loading as well as saving (the image's, the state's):
// a cut name that finds another file is kept (loading it is what the cut
// is for), but the user is told that saves will replace that file.  An
// empty answer gives the quick file back; ESC keeps the name as it was.
void changeLoadedName(char (&field)[kNameSize], const char* name, const char* ext) {
    if (!name) return;
    if (!name[0] || !fitName(field, name, ext)) {
        std::strcpy(field, fixFileName("quick", ext));
        return;
    }
    rememberTypedName(field, name);
    if (const char* clash = cutNameClash(name, field)) say("%s", clash);
}

void changeImage() { changeLoadedName(imgName, selectImage("RAM"), ".IMG"); }

// The file is not created here: a recording opens it when it starts.  ESC
// at the prompt keeps the file and the recording as they were.
void changePSG() {
    const char* name = selectImage("PSG");
    if (!name) return;
    if (psgName[0] && PSGframes >= 0) stopPSGrecording();
    PSGframes = -1;
    if (!name[0] || !fitWrittenName(psgName, name, ".PSG")) psgName[0] = 0;
}

// A typed name must fit before the status block's column 50.  ESC (which
// the window's console gives as the line "\x1b", and a terminal's line
// holds as it is) and the end of the input cancel: nullptr.
const char* askLine(const char* prompt) {
    static char line[256];
    at(5, 17, "%s\n", prompt);
    console().gotoxy(5, 18);
    const bool read = console().readLine(line, sizeof line);
    clearrow(5, 17);
    clearrow(5, 18);
    if (!read || std::strchr(line, kKeyEsc)) return nullptr;
    return line;
}

const char* askName(const char* kind, const char* hint) {
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Select new %s image:%s", kind, hint);
    return askLine(prompt);
}

// The notice an action gave when it worked, shown under the prompt too.
void doneAsTold() { std::snprintf(lastDone, sizeof lastDone, "%s", lastNotice()); }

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
    done("Recording samples to %s", cutext(wavName));
}

// The samples as raw SMP or, for a name ending in .WAV, as a WAV file
// (both record while their name is set); an empty answer stops both, ESC
// changes nothing.
void changeSMP() {
    const char* name = askName("SMP", " (or a .WAV name)");
    if (!name) return;
    const bool recording = smpName[0] || wavName[0];
    if (!name[0]) {
        smpName[0] = wavName[0] = 0;
        if (recording) done("Sample recording stopped");
    } else if (hasExtension(name, "wav")) {
        changeWAV(name);
    } else if (!fitWrittenName(smpName, name, ".SMP")) {
        smpName[0] = 0;
    } else {
        done("Recording samples to %s", cutext(smpName));
    }
}

void togglePSGrecording() {
    if (!psgName[0]) return;
    if (PSGframes >= 0) {
        stopPSGrecording();
        doneAsTold();
    } else if (startPSGrecording() == 0) {
        say("%s", lastNotice());
    } else {
        doneAsTold();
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
        done("Saved %s", name);
        return;
    }
    notice("Cannot write the screenshot %s: %s", name, fileError());
    say("%s", lastNotice());
}

void saveMachine() {
    if (quickSave()) doneAsTold();
    else say("%s", lastNotice());
}

// loadImage checks the whole file before it changes anything, so an image
// that cannot be loaded leaves the machine as it was without a backup in
// "image.tmp" (which could also be a file of the user's).
void loadMachine() {
    if (loadImage(imgName)) done("Loaded %s", shownName(imgName));
    else say("Couldn't load image! %s", whyUnusable(imgName, kImgSize));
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

// The quick load as Shift+F11 makes it, as the emulation resumes; an image
// that cannot be loaded is told and the menu stays.
bool quickLoadItem() {
    if (quickLoad()) return true;
    say("%s", lastNotice());
    return false;
}

// The hot keys, one a row, from the table the help and the README share.
void drawHotKeys() {
    Console& c = console();
    c.setColors(kLightGrey, kBlack);
    c.clear();
    drawTitle();
    at(3, 3, "HOT KEYS, by their place on a PC keyboard\n");
    int row = 5;
    for (const HotKeyLine& k : hotKeyLines()) at(3, row++, "%-16s%s\n", k.keys, k.does);
    at(3, 24, "Press any key to go back\n");
    c.flush();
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

bool quickLoad() {
    if (loadImage(imgName)) {
        notice("Loaded %s", shownName(imgName));
        return true;
    }
    notice("Cannot load image %s", whyUnusable(imgName, kImgSize));
    return false;
}

void resetMachine() {
    resetSVI();
    notice("Reset: the machine as at power-on");
}

void showHotKeyHelp() {
    const bool fromPicture = emuActive != 0;
    if (fromPicture) setEmuMode(0);
    drawHotKeys();
    console().getKey();
    if (fromPicture) setEmuMode(1);
}

void mainmenu() {
    setEmuMode(0);
    float mhz = speed ? speed * 3.579545f : static_cast<float>(curFPS) / 50.0f * 3.579545f;
    lastDone[0] = 0;
    for (bool open = true; open;) {
        console().setColors(kLightGrey, kBlack);
        console().clear();
        drawTitle();
        drawStatus(mhz);
        drawItems();
        if (lastDone[0]) inPromptArea(kAreaRow + 1, 1, lastDone);
        const int item = readChoice();
        lastDone[0] = 0;
        switch (item) {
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
            case kResetItem:
                resetMachine();
                open = false;
                break;
            case kQuickLoadItem: open = !quickLoadItem(); break;
            case kHelpItem: showHotKeyHelp(); break;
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
