// The configuration file svi.cfg: media folders and named configurations.
//
// svi.cfg is a text file in the current folder with two sections:
//
//   [Paths]                         folders tried first for media files
//   cart = carts                    (tape, cart, psg, smp, img)
//   [Configurations]                lists of options under a name
//   default = -model 328 -speed 1   applied on every start
//   game = -cart game -joy1 3       applied with -game
//
// Blanks (spaces and tabs) around lines, keys and values do not count;
// inside a configuration's value only spaces separate the arguments.
// Empty lines and lines beginning with ';' or '#' are comments; a last
// line without a line end counts as any other.  Every error of the file is
// reported with its line number, then the program ends with exit status 1.
// A missing file is not an error.
//
// After it the user's own file is read, $XDG_CONFIG_HOME/svi/svi.cfg
// (~/.config/svi/svi.cfg), when it is there and is not the same file: its
// folders and configurations add to those of the current folder's file,
// which win where both have the same key or name (the user's record of
// that name is checked, then dropped).
//
// Smallest use:  readconfig(); then parseArg on cfg[defcfg] if defcfg >= 0.
#pragma once

constexpr int kMaxConfigs = 128;     // records in cfg
constexpr int kMaxConfigArgs = 32;   // arguments of one configuration
constexpr int kMaxLineLength = 254;  // characters of a line without its line end
// One argument: as long as a line can hold (a path under a home folder is
// no exception), + NUL.
constexpr int kConfigArgSize = kMaxLineLength + 1;
constexpr int kConfigNameSize = 64;  // a name: 63 characters + NUL

struct ConfigRecord {
    int argc;                                      // arguments + 1 (slot 0 stays empty), 1..33
    int used;                                      // non-zero once applied by parseArg
    char name[kConfigNameSize];                    // as written in the file
    char args[kMaxConfigArgs + 1][kConfigArgSize]; // slot 0 empty, 1..argc-1 the arguments
    char* argv[kMaxConfigArgs + 1];                // argv[k] -> args[k], k < argc
};

extern ConfigRecord cfg[kMaxConfigs];  // the configurations in file order
extern int noCfgs;                     // records filled, 0..128

// Reads svi.cfg, then the user's file, into cfg, noCfgs, defcfg and the
// folders; prints its progress and ends the program when a file has errors.
void readconfig();

// Stores one configuration (the value is cut into arguments at spaces
// outside double quotes, the quotes removed, \" kept as a quote; the
// value is changed in place).  Returns nullptr, or the error message when
// it was not stored (a quote not closed among them).
const char* addConfiguration(const char* name, char* value);

// The file a record came from: "svi.cfg" or the user's file, for messages.
// Returns a static buffer, valid until the next call.
const char* configFileOf(int record);

// Removes the blanks (spaces and tabs) around text: ends the text behind
// its last non-blank and returns a pointer past its leading blanks.
char* trim(char* text);
