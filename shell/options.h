// Command-line options and the validation of the settings.
//
// The user sets the emulator up with options ("-speed 2", "-cart game")
// on the command line and in the named configurations of svi.cfg, which
// are lists of the same options applied with "-name".  `parseArg` reads
// one such list into the settings (the shell's in shell/settings.h, the
// others with the module that uses them, as that header lists);
// `adjustParameters` then brings every setting into its range and gives
// the file names their extensions, once, after all lists have been read.
//
// Smallest use:  parseArg(argc, argv); adjustParameters();
//
// Errors (an unknown option, a missing argument, a bad bank list, a name
// longer than its field) print one line and end the program with exit
// status 1; the line of an option from a configuration begins with the
// file and the configuration ("svi.cfg, configuration default: Wrong
// option: -speeed").  "-help" prints the list of options and ends it with
// status 0.  "--" ends the options: every argument after it is a file to
// start on.  A value that -col80, -view, -cpu, -pad, -fdc or -disksides
// does not take is told on one line and its default used; so is a number
// of -joy1, -joy2, -pal, -speed, -model or -video out of its range, which
// parseArg keeps as given and adjustParameters brings into range.
#pragma once

// Reads an argument list; entry 0 is skipped (the program name, or the
// empty slot of a configuration).  Names of configurations are applied
// recursively, each at most once per run.
void parseArg(int argc, char** argv);

// Ranges, the joystick key-set flags, the colour set and the extensions
// of the file names, in that order.
void adjustParameters();

// fixFileName of a name the user typed, which is kept (host/files.h) so
// that opening the designed name that finds no file opens the typed one.
const char* fixTypedName(const char* typed, const char* ext);

// The designed cut keeps only the file part's text before its first dot,
// so "take.2" becomes TAKE.PSG.  A file svi writes must not be another
// existing file than the one the user named: nullptr when fixed is the
// given name with its extension (added or as given) or names no file yet,
// else a message that names both.  Returns a static buffer.
const char* cutNameClash(const char* given, const char* fixed);

// For a file svi reads and writes back (a disk image), given as typed and
// cut to fixed: fixed, or typed itself (or typed with ext added) when fixed
// is another existing file and typed names a file; nullptr when it names
// none, with clash set to cutNameClash's message.  May return a static
// buffer, valid until the next call.
const char* readWrittenName(const char* typed, const char* fixed, const char* ext, const char** clash);

// Whether the file part of name (after the last '\' or '/') ends in a
// dot and ext (without its dot), in any case: hasExtension("A/game.Cas", "cas").
bool hasExtension(const char* name, const char* ext);

// A hexadecimal number of at most four digits; 0 for anything else.
// Upper-cases the text in place.
int readHex(char* text);

// Adds the banks of a -ram64 list (two digits each: 02, 21, 22, 31, 32,
// optionally separated by ';') to ram64; ends the program on a bad list.
void extraRAM(const char* text);

// A decimal number as C's atoi reads it: leading white space, an optional
// sign, digits; 0 when the text does not begin with a number.  Numbers
// beyond the int range stop at INT_MIN or INT_MAX.
int readNumber(const char* text);

// How many arguments the option (matched as parseArg matches it, whatever
// its case) takes, -1 for no option of that name: for a shell that reads an
// argument list before the program does (the web page, which fetches the
// files a run reads first).  C-callable for that page.
extern "C" int sviOptionArguments(const char* option);

// Prints the list of options with their arguments and meanings.
void printUsage();

// Prints the message on the console and ends the program with status 1
// (startFailed).
[[noreturn]] void exitWithError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends a start that failed with status 1, after its lines were printed.
// Without a terminal on standard input (started from a desktop) the
// terminal's report is also shown in a message box, which nobody would
// see otherwise.
[[noreturn]] void startFailed();
// A shell that cannot end the program (the libretro core, inside its
// frontend) names what a failed start does instead: the handler must not
// return (it throws to the shell's own start).  nullptr: the exit above.
void setStartFailureHandler(void (*handler)());
