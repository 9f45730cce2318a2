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

// The host path that a machine file name refers to.  For reading, every
// component is looked up; for writing, the folders are looked up and the
// file keeps an existing file's spelling or else the name as given.
std::string hostPath(const char* name);

// fopen through hostPath; nullptr for an empty name and for a folder.
FILE* openFile(const char* name, const char* mode);
bool fileReadable(const char* name);                  // a file that can be opened for reading
bool removeFile(const char* name);

// True when the name starts in the current folder: ".\" or "./".
bool inCurrentFolder(const char* name);

// Appends size bytes to the end of the file, which is created when missing:
// all or nothing, so a write that fails partway (a full disk) is cut back
// off and the file keeps only whole appends.  False when nothing was added.
bool appendFile(const char* name, const void* data, size_t size);

// Writes the whole file through a temporary file in the same folder that is
// renamed over the old one, so a failed write never leaves half a file.
// The new file keeps the old one's permissions; through a link, the file
// the link points to is replaced.
bool writeFileAtomic(const char* name, const void* data, size_t size);

// The same for a file longer than the data: its first size bytes are
// replaced by data and the rest of it is kept, streamed through a small
// buffer whatever the file's length (holes stay holes).
bool replaceFileFront(const char* name, const void* data, size_t size);
