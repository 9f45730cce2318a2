// Command-line options: the option table, the parser, the range checks and
// the helpers for file names, hexadecimal addresses and RAM bank lists.
#include "shell/options.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/tape.h"
#include "shell/config.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/rewind.h"
#include "shell/settings.h"
#include "sound/record.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/sprites.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Clamps instead of truncating, so a large number keeps its sign and stays nonzero: "-sound 65536"
// gives 32767, which is still on, where a plain cast would give 0. Text without a number gives 0,
// as in readNumber.
int16_t number16(const char* text) {
    int n = readNumber(text);
    return static_cast<int16_t>(n < INT16_MIN ? INT16_MIN : n > INT16_MAX ? INT16_MAX : n);
}

constexpr const char* kFileName = "File name";

// Copies text into a fixed field; a text that does not fit ends the program
// instead of being cut, and so does a file name that holds a control
// character (no such file is made or looked for).
template <size_t N>
void copyField(char (&field)[N], const char* text, const char* what = kFileName) {
    if (std::strlen(text) >= N) exitWithError("%s too long (at most %zu characters): %s\n", what, N - 1, text);
    if (what == kFileName)
        if (const char* why = nameRefusal(text)) exitWithError("%s\n", why);
    std::memcpy(field, text, std::strlen(text) + 1);
}

// Sets the name and autorun together, so the last tape given decides both: "-tapa A -tape B"
// leaves tape B with autorun 0. The field is static, so its address stays good after the return,
// but the next tape option overwrites it.
void setTape(const char* name, int run) {
    autorun = run;
    static char field[kNameSize];
    // The typed name is checked first, so the error shows what the user typed; the second copy
    // checks again, since the name with its extension can be longer. Tape names get their
    // extension here, the other name fields in adjustParameters.
    copyField(field, name);
    copyField(field, fixTypedName(name, ".CAS"));
    setTapeName(field);
}

// A file given without an option: its extension says what it is.
void startOnFile(const char* name) {
    // Of the three kinds only a tape also asks for an automatic start. The extension is compared
    // without regard to case.
    if (hasExtension(name, "cas")) setTape(name, 1);
    else if (hasExtension(name, "rom")) copyField(cartName, name);
    else if (hasExtension(name, "img")) copyField(imgName, name);
    else
        exitWithError("Cannot start on %s: give a tape (.cas), a cartridge (.rom) or a machine image (.img)\n",
                      name);
}

// Where the option being read was given, for the messages below: -1 on
// the command line, else the record of the configuration in cfg.
int givenIn = -1;

int configurationOf(char** argv) {
    for (int k = 0; k < noCfgs; ++k)
        if (argv == cfg[k].argv) return k;
    return -1;
}

// A text that is a decimal number and nothing else (blanks before it and a
// sign allowed), unlike readNumber, which takes "one" as 0 and "2x" as 2.
bool wholeNumber(const char* text, int& value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(*p)) return false;
    while (std::isdigit(*p)) ++p;
    if (*p) return false;
    value = readNumber(text);
    return true;
}

// The numbers of the options that came after the machine's first 22 are
// never taken silently: a value they do not accept, a number or not, is
// told on one line with the value used instead.
int replaced(const char* option, const char* given, const char* accepted, int used) {
    if (givenIn >= 0)
        cprintf("%s %s (configuration %s of %s): not %s, so %d is used\n", option, given, cfg[givenIn].name,
                configFileOf(givenIn), accepted, used);
    else cprintf("%s %s: not %s, so %d is used\n", option, given, accepted, used);
    return used;
}

// The numbers of the machine's first 22 options are kept as given, and
// adjustParameters brings them into range; one it will replace is told
// here, where it is known where it came from.
template <size_t N>
int16_t taken(const char* option, const char* text, const int (&values)[N], const char* accepted, int used) {
    const int16_t n = number16(text);
    bool known = false;
    for (int v : values) known = known || v == n;
    if (!known) replaced(option, text, accepted, used);
    return n;
}
constexpr int kJoystickTypes[] = {0, 1, 2, 3, 4};

// The number when it is first or second, else fallback (told).
int16_t either(const char* option, const char* text, int first, int second, int fallback) {
    int n = 0;
    if (wholeNumber(text, n) && (n == first || n == second)) return static_cast<int16_t>(n);
    char accepted[32];
    std::snprintf(accepted, sizeof accepted, "%d or %d", first, second);
    return static_cast<int16_t>(replaced(option, text, accepted, fallback));
}

// A number from low to high, else fallback (told).
int16_t within(const char* option, const char* text, int low, int high, int fallback) {
    int n = 0;
    if (wholeNumber(text, n) && n >= low && n <= high) return static_cast<int16_t>(n);
    char accepted[32];
    std::snprintf(accepted, sizeof accepted, "%d to %d", low, high);
    return static_cast<int16_t>(replaced(option, text, accepted, fallback));
}

// 0 or any other number (a switch that any non-zero number turns on).
bool onOff(const char* option, const char* text) {
    int n = 0;
    if (wholeNumber(text, n)) return n != 0;
    return replaced(option, text, "a number", 0) != 0;
}

// main looks for the help words in its own arguments before it parses them, so this is reached
// from the arguments of a configuration. It ends the program in the middle of parsing.
void showHelp(char**) {
    printUsage();
    console().flush();
    std::exit(0);
}

// The options of the machine come first, in their fixed order (an option's
// number is its position, counting from 1); the automation options and the
// help follow.  `params` is the number of arguments an option takes.
struct Option {
    const char* name;
    // parseArg makes sure that this many arguments are left before it calls apply, so the
    // functions in the table index arg[0] to arg[params - 1] without a check.
    int params;
    // Gets a pointer to the first argument after the option's name. Lambdas without captures
    // convert to this pointer type, which lets the table be constexpr.
    void (*apply)(char** arg);
    const char* argument;  // as -help shows it
    // nullptr marks another spelling of an option, which printUsage leaves out.
    const char* meaning;   // as -help shows it; '\n' continues on the next line
};

constexpr Option kOptions[] = {
    {"-traceio", 0, [](char**) { traceIO = 1; }, "", "trace accesses to undecoded ports on standard output"},
    {"-showspeed", 0, [](char**) { showFPS = 1; }, "", "show the emulation speed in percent"},
    {"-sound", 1, [](char** a) { snd = number16(a[0]); }, "N", "sound output: 0 off, any other number on [1]"},
    {"-cart", 1, [](char** a) { copyField(cartName, a[0]); }, "FILE", "cartridge ROM (.ROM, up to 64 KB)"},
    {"-image", 1, [](char** a) { copyField(imgName, a[0]); }, "FILE",
     "machine image to load at start (.IMG); else QUICK.IMG\nis the image of the quick save"},
    {"-joy1", 1, [](char** a) { joy1 = taken("-joy1", a[0], kJoystickTypes, "0 to 4", 1); }, "N",
     "joystick 1: 0 none, 1 grey cursor keys and Space,\n2 keypad 8 2 4 6 and keypad 0, 3 and 4 as 1 "
     "and 2 with\nthose keys kept off the SVI keyboard [1]"},
    {"-joy2", 1, [](char** a) { joy2 = taken("-joy2", a[0], kJoystickTypes, "0 to 4", 1); }, "N", "joystick 2, as -joy1 [2]"},
    {"-tape", 1, [](char** a) { setTape(a[0], 0); }, "FILE",
     "cassette image (.CAS); one that does not exist yet\nis made as a new empty tape"},
    {"-rom", 1, [](char** a) { copyField(ROMName, a[0]); }, "FILE", "BASIC ROM of 32 KB (.ROM) [SVI.ROM]"},
    {"-bin", 2,
     [](char** a) {
         if (const char* why = nameRefusal(a[0])) exitWithError("%s\n", why);
         binFile = a[0];
         binAddr = readHex(a[1]);
     },
     "FILE ADDR", "load a machine-code file at the hexadecimal address\nADDR, 8000 to FFFF"},
    {"-pal", 1, [](char** a) { pal = taken("-pal", a[0], {0, 1, 2}, "0, 1 or 2", 0); }, "N", "colour set 0, 1 or 2 [0]"},
    {"-psg", 1, [](char** a) { copyField(psgName, a[0]); }, "FILE", "file for PSG recordings (.PSG)"},
    {"-tracepsg", 0, [](char**) { tracePSG = 1; }, "", "trace PSG register accesses"},
    {"-speed", 1, [](char** a) { speed = taken("-speed", a[0], {0, 1, 2, 4}, "0, 1, 2 or 4", 1); }, "N",
     "0 unthrottled, 1 normal, 2 double, 4 four times [1]"},
    {"-smp", 1, [](char** a) { copyField(smpName, a[0]); }, "FILE", "file for sample recordings (.SMP)"},
    {"-sprite", 1, [](char** a) { chkfifth = readNumber(a[0]) == 0 ? 0x20 : 0; }, "N",
     "0: no limit of four sprites per line; any other\nnumber: at most four, as on the real chip [0]"},
    {"-tracevdp", 0, [](char**) { traceVDP = 1; }, "", "trace VDP register writes"},
    {"-model", 1, [](char** a) { model = taken("-model", a[0], {318, 328}, "318 or 328", 328); }, "N", "318 or 328 [328]"},
    {"-ram16", 0, [](char**) { ram16 = 1; }, "", "SVI-318 with a full 32 KB of main RAM (bank 02)"},
    {"-ram64", 1, [](char** a) { extraRAM(a[0]); }, "BANKS",
     "extra 32 KB RAM banks, two digits each: 02 21 22 31 32,\n"
     "optionally separated by ';' (e.g. 22;31;32)"},
    {"-tapa", 1, [](char** a) { setTape(a[0], 1); }, "FILE", "cassette image (.CAS); start its first program"},
    {"-video", 1, [](char** a) { video = taken("-video", a[0], {0, 1}, "0 or 1", 0); }, "N",
     "display mode 0 (320x200) or 1 (320x240, two pages) [0]"},
    {"-col80", 1, [](char** a) { col80Card = onOff("-col80", a[0]); }, "N",
     "SV-806 80-column card: 0 none, any other number plugged in [0]"},
    {"-font80", 1, [](char** a) { copyField(font80Name, a[0]); }, "FILE",
     "character ROM of the 80-column card (.ROM, 4 KB);\nelse svi's own font"},
    {"-view", 1, [](char** a) { view80 = either("-view", a[0], 0, 80, 0) == 80; }, "N",
     "picture shown first: 0 the video chip, 80 the\n80-column card (F8 switches) [0]"},
    {"-cpu", 1, [](char** a) { cpu = either("-cpu", a[0], 0, 1, 0); }, "N",
     "processor: 0 this core's own flag and timing rules,\n1 the published NMOS Z80 (every flag, T-states) [0]"},
    {"-chips", 1, [](char** a) { chips = either("-chips", a[0], 0, 1, 0); }, "N",
     "video and sound chips: 0 drawn and set once a frame,\n1 timed as the real parts: the picture line by line,\nthe sound chip to the cycle [0]"},
    {"-wav", 1, [](char** a) { copyField(wavName, a[0]); }, "FILE",
     "file for sample recordings as a WAV file (.WAV) that\nany player plays"},
    {"-pad", 1, [](char** a) { gamepads = either("-pad", a[0], 0, 1, 1); }, "N",
     "gamepads: 1 the first pad is joystick 1 and the second\njoystick 2, with the keys of -joy1 and -joy2; 0 none [1]"},
    {"-disk1", 1, [](char** a) { copyField(diskName[0], a[0]); }, "FILE", "disk image for drive 1, A: (.DSK); fits the disk card"},
    {"-disk2", 1, [](char** a) { copyField(diskName[1], a[0]); }, "FILE", "disk image for drive 2, B: (.DSK); fits the disk card"},
    {"-fdc", 1, [](char** a) { fdcCard = either("-fdc", a[0], 0, 1, 0) != 0; }, "N",
     "SV-801 disk card: 0 absent unless a disk is given,\n1 fitted [0]"},
    {"-disksides", 1, [](char** a) { diskSidesAlternate = either("-disksides", a[0], 0, 1, 0) != 0; }, "N",
     "346,112-byte disk images hold 0 side 0's 40 tracks,\nthen side 1's; 1 both sides cylinder by cylinder [0]"},
    {"-savestate", 1, [](char** a) { copyField(saveStateName, a[0]); }, "FILE",
     "write the full machine state to FILE (.STA) when the\nrun ends"},
    {"-loadstate", 1, [](char** a) { copyField(loadStateName, a[0]); }, "FILE",
     "start from the full machine state in FILE (.STA), after\nthe ROM, the media and an image are loaded"},
    {"-frames", 1, [](char** a) { runFrames = readNumber(a[0]); }, "N", "quit after frame N, as F12 does"},
    {"-snap", 1, [](char** a) { copyField(snapName, a[0]); }, "FILE",
     "write the last frame as a screenshot to FILE (.BMP)\nat exit"},
    {"-snap80", 1, [](char** a) { copyField(snap80Name, a[0]); }, "FILE",
     "write the 80-column picture to FILE at exit"},
    {"-type", 1, [](char** a) { copyField(typeText, a[0], "Text"); }, "TEXT",
     "type TEXT on the SVI keyboard after boot (from frame\n100 on); \\n types Enter"},
    {"-record", 1, [](char** a) { copyField(recordName, a[0]); }, "FILE",
     "record every input the machine gets, frame by frame,\nfrom the start on, as a replay (.REP)"},
    {"-replay", 1, [](char** a) { copyField(replayName, a[0]); }, "FILE",
     "run a replay (.REP) from its starting state; your\nkeys reach the machine once it has ended"},
    {"-rewind", 1, [](char** a) { rewindSeconds = within("-rewind", a[0], 0, kRewindMostSeconds, 60); }, "SECONDS",
     "how far back holding End rewinds the machine, in\nemulated seconds; 0 turns rewinding off [60]"},
    {"-go", 0, [](char**) { startAtOnce = 1; }, "",
     "start at once, without the start prompt (for launchers\nand scripts without a terminal)"},
    {"-help", 0, showHelp, "", "show this list and quit (also -h and --help)"},
    {"-h", 0, showHelp, nullptr, nullptr},
    {"--help", 0, showHelp, nullptr, nullptr},
};
// Index 21 is the 22nd row. Adding or removing a row above it stops the build; swapping two
// earlier rows does not.
static_assert(std::string_view(kOptions[21].name) == "-video", "the machine's 22 options come first");

// Gives nullptr when the table has no such name; parseArg then tells files from configurations by
// the leading '-'.
const Option* findOption(const char* text) {
    const Option* found = nullptr;
    for (const Option& o : kOptions)
        if (::strcasecmp(text, o.name) == 0) found = &o;
    return found;
}

}  // namespace

int sviOptionArguments(const char* option) {
    const Option* o = findOption(option);
    return o ? o->params : -1;
}

namespace {

// Applies every configuration named text without its '-' that has not been
// applied yet; false when no configuration has that name.
bool applyConfigurations(const char* text) {
    if (text[0] != '-') return false;
    bool matched = false;
    // Configurations that share a name are all applied, in table order, so the later one wins
    // where they set the same thing.
    for (int k = 0; k < noCfgs; ++k) {
        if (::strcasecmp(cfg[k].name, text + 1) != 0) continue;
        // Set before the test of used, so naming a configuration a second time does nothing
        // instead of ending as a wrong option.
        matched = true;
        if (cfg[k].used) continue;
        // Marked before its arguments are parsed, because they may name configurations themselves.
        // If A names B and B names A, the second A is skipped; marked afterwards, the two would
        // call each other without end.
        cfg[k].used = 1;
        parseArg(cfg[k].argc, cfg[k].argv);
    }
    return matched;
}

// Gives a name field its extension; the longer name must still fit.  The
// name as typed is kept for opening a file the designed name does not find.
template <size_t N>
void fixField(char (&field)[N], const char* ext) {
    // An empty field means that no file was given and has to stay empty, as that is what later
    // tests look for.
    if (field[0]) copyField(field, fixTypedName(field, ext));
}

// The same for the files svi writes to (the recordings), which must not
// be another existing file than the one named: written under the designed
// name only.
template <size_t N>
void fixWrittenField(char (&field)[N], const char* ext) {
    if (!field[0]) return;
    // The copy below overwrites the field, while cutNameClash needs the name as it was given to
    // compare with the new one.
    char given[N];
    std::memcpy(given, field, N);
    copyField(field, fixFileName(field, ext));
    if (const char* clash = cutNameClash(given, field)) exitWithError("%s\n", clash);
}

// The same for the files svi reads and writes back (the disk images): the
// name as typed when the designed name is another file.
template <size_t N>
void fixReadWrittenField(char (&field)[N], const char* ext) {
    if (!field[0]) return;
    char given[N];
    std::memcpy(given, field, N);
    fixField(field, ext);
    const char* clash = nullptr;
    const char* name = readWrittenName(given, field, ext, &clash);
    if (!name) exitWithError("%s\n", clash);
    if (name != field) copyField(field, name);
}

// An unknown option that names a file, or has the extension of one svi
// starts on, was most likely meant as that file.
[[noreturn]] void wrongOption(const char* text) {
    // In svi.cfg only spaces separate arguments: "-speed<tab>2" is one.
    if (givenIn >= 0 && std::strchr(text, '\t'))
        exitWithError("Wrong option: %s (a tab does not separate arguments: write a space)\n", text);
    bool file = fileExists(text) || hasExtension(text, "cas") || hasExtension(text, "rom") || hasExtension(text, "img");
    if (!file) exitWithError("Wrong option: %s\n", text);
    exitWithError("Wrong option: %s (for a file of that name, give ./%s or put -- before it)\n", text, text);
}

}  // namespace

void parseArg(int argc, char** argv) {
    const int outer = givenIn;
    givenIn = configurationOf(argv);
    int i = 1;
    while (i < argc) {
        if (std::strcmp(argv[i], "--") == 0) {
            // The end of the options: what follows are files, even "-game.rom".
            while (++i < argc) startOnFile(argv[i]);
            break;
        }
        const Option* option = findOption(argv[i]);
        if (!option && argv[i][0] != '-') {
            startOnFile(argv[i]);
            ++i;
            continue;
        }
        if (!option) {
            if (!applyConfigurations(argv[i])) wrongOption(argv[i]);
            ++i;
            continue;
        }
        if (argc - 1 - i < option->params) exitWithError("Missing parameter: %s\n", argv[i]);
        option->apply(argv + i + 1);
        i += 1 + option->params;
    }
    givenIn = outer;
}

void adjustParameters() {
    if (joy1 < 0 || joy1 > 4) joy1 = 1;
    if (joy2 < 0 || joy2 > 4) joy2 = 1;
    joyDis[0] = (joy1 == 3 || joy2 == 3) ? 1 : 0;
    joyDis[1] = (joy1 == 4 || joy2 == 4) ? 1 : 0;
    if (joy1 > 2) joy1 -= 2;
    if (joy2 > 2) joy2 -= 2;
    if (model != 318 && model != 328) model = 328;
    if (cpu != 0 && cpu != 1) cpu = 0;
    if (speed != 0 && speed != 1 && speed != 2 && speed != 4) speed = 1;
    if (pal < 0 || pal > 2) pal = 0;
    if (video < 0 || video > 1) video = 0;
    if (gamepads != 0) gamepads = 1;
    if (view80 && !col80Card) {
        cprintf("-view 80: no 80-column card plugged in (-col80 1), so the video chip's picture is shown\n");
        view80 = 0;
    }
    setPalette(pal);
    copyField(ROMName, fixTypedName(ROMName, ".ROM"));
    fixField(cartName, ".ROM");
    fixField(imgName, ".IMG");
    fixField(font80Name, ".ROM");
    fixWrittenField(psgName, ".PSG");
    fixWrittenField(smpName, ".SMP");
    fixWrittenField(wavName, ".WAV");
    for (auto& name : diskName) {
        fixReadWrittenField(name, ".DSK");
        if (name[0]) fdcCard = true;
    }
    fixWrittenField(snapName, ".BMP");
    fixWrittenField(snap80Name, ".BMP");
    for (const char* name : {snapName, snap80Name})
        if (name[0] && !canSaveTo(name)) exitWithError("Cannot write the screenshot %s: %s\n", name, fileError());
    fixField(replayName, ".REP");
    fixWrittenField(recordName, ".REP");
    if (recordName[0] && !canReplaceFile(recordName))
        exitWithError("Cannot write the replay %s: %s\n", recordName, fileError());
    if (recordName[0] && replayName[0] && sameFile(recordName, replayName))
        exitWithError("%s is the replay to run; -record must name another file\n", recordName);
    fixField(loadStateName, ".STA");
    fixWrittenField(saveStateName, ".STA");
    if (saveStateName[0] && !canSaveTo(saveStateName))
        exitWithError("Cannot write the machine state %s: %s\n", saveStateName, fileError());
}

// The pair is recorded before the result is returned, because callers such as fixField pass their
// own field as typed and then copy the result over it.
const char* fixTypedName(const char* typed, const char* ext) {
    const char* fixed = fixFileName(typed, ext);
    rememberTypedName(fixed, typed);
    return fixed;
}

// Gives nullptr when there is nothing to object to, otherwise a message in a static buffer that
// holds until the next call. The options end the program with it; the menu shows it.
const char* cutNameClash(const char* given, const char* fixed) {
    // Room for two names and 55 characters of fixed text; snprintf cuts a longer typed name.
    static char message[2 * (kNameSize + 8) + 64];
    const char* file = cutext(given);
    // A name typed without a dot only gains an extension, so an existing file of that name is the
    // one the user meant. When the fixed name is SONG.PSG and that file exists, "song" and
    // "song.psg" pass, but "song.old" gives the message.
    if (!std::strchr(file, '.') || ::strcasecmp(file, cutext(fixed)) == 0 || !fileExists(fixed)) return nullptr;
    std::snprintf(message, sizeof message, "%s would be written as %s, another file that exists already", given,
                  fixed);
    return message;
}

const char* readWrittenName(const char* typed, const char* fixed, const char* ext, const char** clash) {
    *clash = cutNameClash(typed, fixed);
    if (!*clash) return fixed;
    if (fileExists(typed)) return typed;
    // "v1.2-work" for v1.2-work.dsk: the typed name with the extension added.
    static char withExt[kNameSize + 8];
    std::snprintf(withExt, sizeof withExt, "%s%s", typed, ext);
    return std::strlen(withExt) < static_cast<size_t>(kNameSize) && fileExists(withExt) ? withExt : nullptr;
}

// Looks only behind the last folder separator, so "games.cas/side" has no extension, and takes the
// last dot, so "a.rom.cas" is a cas file. ext is given without its dot.
bool hasExtension(const char* name, const char* ext) {
    const char* dot = std::strrchr(cutext(name), '.');
    return dot && ::strcasecmp(dot + 1, ext) == 0;
}

// The text must be writable, as it is changed to upper case in place. "c000" gives 49152; empty
// text and any character that is no hexadecimal digit, such as the x of "0x8000", give 0.
int readHex(char* text) {
    for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    unsigned value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p, ++digits) {
        if (*p >= '0' && *p <= '9') value = value * 16 + unsigned(*p - '0');
        else if (*p >= 'A' && *p <= 'F') value = value * 16 + unsigned(*p - 'A' + 10);
        else return 0;
    }
    // Leading zeros count as digits, so "08000" gives 0. A very long text only wraps the unsigned
    // value, which is dropped here.
    return digits > 4 ? 0 : static_cast<int>(value);
}

void extraRAM(const char* text) {
    for (const char* p = text; p[0] && p[1];) {
        bool digits = std::isdigit(static_cast<unsigned char>(p[0])) && std::isdigit(static_cast<unsigned char>(p[1]));
        // Anything but two digits becomes -1, which the test below refuses with the unknown banks.
        // "02" gives bank 2.
        int bank = digits ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
        if (bank != 21 && bank != 31 && bank != 2 && bank != 22 && bank != 32)
            exitWithError("Not a valid set of banks: %s\n", text);
        // Stops at the bank itself or at the first 0, which ends the list. A repeated bank is
        // written over itself, so the five valid numbers never take more than five places, even
        // over several -ram64 options.
        int k = 0;
        while (ram64[k] && ram64[k] != bank) ++k;  // the list holds five banks and its end
        ram64[k] = static_cast<int16_t>(bank);
        p += 2;
        if (*p == ';') ++p;
    }
}

// Reads a leading number and ignores what follows: "12abc" gives 12, "abc" and "" give 0. The menu
// counts on that 0 to ask again.
int readNumber(const char* text) {
    // The character tests are undefined for negative values, which a plain char can have outside
    // ASCII.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long value = 0;
    // Once past INT_MAX the value stops growing and the remaining digits are only skipped, so it
    // stays below ten times that limit and cannot overflow long long. "2147483648" then gives
    // INT_MAX, and with a minus sign exactly INT_MIN.
    for (; std::isdigit(*p); ++p)
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

void printUsage() {
    cprintf("Usage: svi [options] [FILE]\n\n"
            "FILE, before or after the options, is what to start on: a tape (.cas) as\n"
            "with -tapa, a cartridge (.rom) as with -cart, a machine image (.img) as with\n"
            "-image.  -tapa boots BASIC and, at its prompt, types cload and run (or\n"
            "bload\"cas:\",r for machine code); it gives up after 30 seconds without one.\n\n"
            "Options, matched without regard to case (defaults in brackets):\n");
    for (const Option& o : kOptions) {
        if (!o.meaning) continue;
        char head[32];
        std::snprintf(head, sizeof head, "%s %s", o.name, o.argument);
        cprintf("  %-18s", head);
        for (const char* m = o.meaning; *m;) {
            const char* end = std::strchr(m, '\n');
            int n = end ? static_cast<int>(end - m) : static_cast<int>(std::strlen(m));
            cprintf("%s%.*s\n", m == o.meaning ? "" : "                    ", n, m);
            m += n + (end ? 1 : 0);
        }
    }
    cprintf("  -NAME             apply the configuration NAME of svi.cfg\n"
            "  --                end the options: what follows are files, even one\n"
            "                    whose name begins with '-' (svi -- -game.rom)\n\n"
            "File names get their extension and are shown upper-cased; they are found\n"
            "whatever their case, with '/' or '\\' between folders.  Later options\n"
            "override earlier ones and the configuration \"default\" of svi.cfg, where an\n"
            "argument with spaces goes in double quotes: -disk1 \"my disk\".  A number an\n"
            "option does not take becomes its default (1 for -joy1 and -joy2), and svi\n"
            "says so.  svi.cfg is read from the current folder, then from\n"
            "~/.config/svi/ ($XDG_CONFIG_HOME/svi/); the ROM, cartridges, tapes and\n"
            "disks are looked for in the current folder, then in ~/.local/share/svi/\n"
            "($XDG_DATA_HOME/svi/).\n\n"
            "While the machine runs, Ctrl+F11 saves its full state to QUICK.STA and\n"
            "Ctrl+Shift+F11 loads it back (F11 alone saves the machine image); holding\n"
            "End runs it backwards (-rewind).\n\n"
            "Hot keys in the window (Shift+F10 lists them there too):\n");
    for (const HotKeyLine& k : hotKeyLines()) cprintf("  %-18s%s\n", k.keys, k.does);
}

void exitWithError(const char* format, ...) {
    // An option of a configuration: the line says which, and of which file.
    if (givenIn >= 0) cprintf("%s, configuration %s: ", configFileOf(givenIn), cfg[givenIn].name);
    va_list args;
    va_start(args, format);
    vcprintf(format, args);
    va_end(args);
    startFailed();
}

namespace {
void (*failureHandler)();
}  // namespace

void setStartFailureHandler(void (*handler)()) { failureHandler = handler; }

void startFailed() {
    console().flush();
    if (failureHandler) failureHandler();
    // Started from a desktop, nobody sees the terminal: the report goes
    // into a message box too.
    if (&console() == &terminalConsole() && !inputIsTerminal())
        hostShowError("svi cannot start", terminalOutput().c_str());
    std::exit(1);
}
