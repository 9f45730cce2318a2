// Files on a Linux host.
//
// The machine's file names use '\' between folders and are upper-cased
// (GAMES\BOOT.ROM).  Opening accepts both '/' and '\' as separators and
// finds each folder and the file whatever their case: an exact match
// first, then a case-insensitive one.  So `-cart game` finds game.rom,
// GAME.ROM or Game.Rom.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A file name field holds any path Linux takes (4095 characters + NUL):
// no stored format holds these names, so none keeps the short fields of a
// DOS-era program.
constexpr int kNameSize = 4096;

// The name with its extension replaced by ext and upper-cased.  The file
// part begins after the last '\' or '/', so a dot in a folder name stays.
// Returns a static buffer of kNameSize + 8 bytes, valid until the next call.
const char* fixFileName(const char* name, const char* ext);

// The name as the user typed it, for the name svi made of it (upper-cased,
// its extension replaced): a designed name that finds no file, alone or
// after a folder, finds the typed one instead, so `-rom svi328.bin` opens
// svi328.bin when there is no SVI328.ROM.  A typed name equal to the
// designed one is not kept.
void rememberTypedName(const char* designed, const char* typed);
// The typed name kept for designed, or nullptr.
const char* typedNameOf(const char* designed);
void forgetTypedNames();

// The name of the file that opening name finds: name itself, or the typed
// name kept for it when only that file is there (svi328.bin for
// SVI328.ROM), for showing which file is in use.  Returns name or a static
// buffer.
const char* nameOpened(const char* name);

// Why a name cannot be a file name, or nullptr when it can: a name holding
// a control character (a byte below 0x20, or 0x7F: an ESC typed, a tab)
// is refused, so that no such file is ever made or looked for:
//   ^[GAME.CAS: a file name may hold no control character (this one holds 0x1B)
// The name is shown with each control character as ^ and a letter.
// Returns a static buffer, valid until the next call.
const char* nameRefusal(const char* name);

// The host path that a machine file name refers to.  For reading, every
// component is looked up; for writing, the folders are looked up and the
// file keeps an existing file's spelling or else the name as given.
std::string hostPath(const char* name);

// fopen through hostPath; nullptr for an empty name and for a folder, with
// fileError saying why ("not found", "a folder, not a file", the system's
// text).  For reading (mode "r" or "rb") only a regular file is opened: a
// FIFO is neither waited on nor read, a device never opened ("not a regular
// file but a FIFO", errno EINVAL, whose own text would mislead).
FILE* openFile(const char* name, const char* mode);
// The same for reading, where the name may also be a pipe that something
// writes to: a shell pipeline's /dev/stdin, or bash's <(...).  A FIFO that
// nothing writes to is refused at once ("a FIFO that nothing writes to");
// from one that has a writer the bytes are read as they come.
FILE* openFileOrPipe(const char* name);
// The length of the file in bytes, or -1 (fileError set) when it cannot be
// opened for reading.
long fileLength(const char* name);
// The absolute folder that a name is looked for in ("/home/me/svi/"), or
// "" when that folder does not exist.
std::string folderLookedIn(const char* name);
bool fileReadable(const char* name);                  // a regular file that can be opened for reading (never waits)
bool fileExists(const char* name);                    // an entry of that name, of any kind
bool isFolder(const char* name);                      // a folder of that name (through links)
bool removeFile(const char* name);

// The user's own folders, as Linux programs have them (the XDG base
// directories): svi's data folder "$XDG_DATA_HOME/svi/", by default
// "$HOME/.local/share/svi/", where the ROM, cartridges, tapes and disks
// are looked for after the current folder, and svi's configuration file
// "$XDG_CONFIG_HOME/svi/svi.cfg", by default "$HOME/.config/svi/svi.cfg".
// A relative XDG folder does not count (the default is taken).  Each is
// "" when neither its variable nor HOME gives an absolute folder; the data
// folder ends with '/'.  Both are read from the environment at every call.
std::string userDataFolder();
std::string userConfigFile();
// Whether a name is looked for in the user's data folder at all: one that
// is neither absolute nor in the current folder ("./", ".\").
bool searchedInUserData(const char* name);
// For a file to be read: name itself when it names an entry (whatever its
// kind, so that its own reason is told) or is not searched in the data
// folder; else the data folder's entry of that name (the typed name too)
// when there is one; else name.  Returns name or a static buffer.
const char* inUserData(const char* name);

// Why a file to be read cannot be used, as one line for the user after a
// failed load: the name as it was looked for and the reason.
//   SVI328.ROM: not found in /home/me/svi/ (nor svi328.bin, as typed)
//   GAMES.ROM: a folder, not a file
//   PIPE.ROM: not a regular file but a FIFO
//   SHORT.ROM: too short: 1000 bytes, 32768 needed
// needed: the bytes the file must hold at least (0: any length).  folder:
// a folder of svi.cfg that is searched first, "" none.  userData: the
// user's data folder is searched last, and a name not found is said not to
// be there either (SVI.ROM: not found in /home/me/svi/ nor in
// /home/me/.local/share/svi/).  Looks at the file again, so it may be
// called after any failed open or read.
// Returns a static buffer, valid until the next call.
const char* whyUnusable(const char* name, long needed = 0, const char* folder = "", bool userData = false);

// Claims the file for this process, without touching the file or its
// folder, until releaseFile or the end of the process: false when another
// svi holds the same file (the same absolute path) already.  A file this
// process holds already is claimed once more (true).
bool claimFile(const char* name);
// Gives back one claim of the file made under this name; the last one lets
// another svi claim it.  A file not claimed is left alone.
void releaseFile(const char* name);
// The line that says another svi holds the file, for a medium opened
// write-protected because of it:
//   WORK.DSK is in use by another svi running now, so it is opened write-protected
// Returns a static buffer, valid until the next call.
const char* inUseElsewhere(const char* name);

// True when the name starts in the current folder: ".\" or "./".
bool inCurrentFolder(const char* name);

// Why the last call below that returned false or nothing failed, as a short
// text for a message ("not a regular file", "No space left on device").
const char* fileError();

// Whether a file may be saved under this name, without touching anything:
// the name (through links) is a regular file that is not read-only, or no
// file yet in an existing folder.  False (see fileError) for a folder, a
// device, a FIFO, a read-only file or a missing folder.
bool canSaveTo(const char* name);

// Whether writeFileAtomic (and replaceFileFront) may replace the file:
// canSaveTo's rule, and the folder its temporary file goes in (that of the
// file a link points to) can be written.  False (see fileError) otherwise.
bool canReplaceFile(const char* name);

// Whether two names are one file: the same device and inode, so another
// spelling, another case, a link or a hard link is the same file.  Names
// of which neither is a file yet are one when their absolute paths, links
// resolved, are.
bool sameFile(const char* a, const char* b);

// Appends size bytes to the end of the file, which is created when missing:
// all or nothing, so a write that fails partway (a full disk) is cut back
// off and the file keeps only whole appends.  With sync the data is on the
// disk before it returns.  False when nothing was added; a name canSaveTo
// refuses is never opened.
bool appendFile(const char* name, const void* data, size_t size, bool sync = false);

// The same for a file that grows by a little every frame (a replay being
// recorded), kept open: openAppend checks and opens it once, as appendFile
// does, and gives its handle, -1 when it must not or cannot be written;
// each appendTo is one append, all or nothing, without the name being
// looked up and the file opened again.  False / -1: see fileError.
int openAppend(const char* name);
bool appendTo(int file, const void* data, size_t size, bool sync = false);
bool closeAppend(int file);

// Appends as appendFile does, then writes header over the file's first
// headerSize bytes, in the same open: for a file whose header counts what
// follows it.  The data goes first, so a program killed in between leaves
// a header that counts less than the file holds, never more.  False (the
// append taken back) when either write fails, or when the file is shorter
// than its header or missing (it is not created).
bool appendFileUpdatingHeader(const char* name, const void* data, size_t size, const void* header,
                              size_t headerSize);

// Makes the file ready for appends of records of recordSize bytes: creates
// it when missing (an existing file is kept) and cuts off a last record
// that an append broken off by a kill left partial.  The bytes cut off
// (0 normally), or -1 when the file cannot be written (see fileError).
long startAppending(const char* name, size_t recordSize);

// Writes the whole file through a temporary file with a short unique name
// in the same folder that is renamed over the old one, then syncs the
// folder, so a failed write or a power cut never leaves half a file.  The
// new file keeps the old one's permissions; through a link, the file the
// link points to is replaced.  Names canReplaceFile refuses are left alone.
bool writeFileAtomic(const char* name, const void* data, size_t size);

// The same for a file longer than the data: its first size bytes are
// replaced by data and the rest of it is kept, streamed through a small
// buffer whatever the file's length (holes stay holes).
bool replaceFileFront(const char* name, const void* data, size_t size);

// The temporary files of saves that were cut short (the program killed
// while it saved), removed from the folders the saves of these files use
// (beside each file, or beside the file a link points to), each folder
// once: entries named `.svi-` and six letters or digits that are regular
// files and that no save holds locked now, so another svi's save that is
// being written stays.  The absolute names of the files removed.
std::vector<std::string> removeStaleTemporaries(const std::vector<std::string>& names);

// openFile(name, "rb"): a regular file only (a FIFO is not waited on, a
// device not read); nullptr otherwise, with errno ENOENT when there is no
// such file and fileError saying why.
FILE* openRegularFile(const char* name);
