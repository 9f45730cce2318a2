#include "host/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string join(const std::string& dir, const std::string& entry) {
    if (dir.empty()) return entry;
    return dir.back() == '/' ? dir + entry : dir + "/" + entry;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir spelt as part: part itself when it exists, else
// the entry equal to it ignoring case (the first in byte order, should
// there be several), else part as given.
std::string matchEntry(const std::string& dir, const std::string& part) {
    if (part == "." || part == ".." || exists(join(dir, part))) return part;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return part;
    std::string found;
    while (const dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, part.c_str()) == 0 && (found.empty() || found > e->d_name))
            found = e->d_name;
    ::closedir(d);
    return found.empty() ? part : found;
}

// A file written through a link replaces the file the link points to.
std::string linkTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

}  // namespace

std::string hostPath(const char* name) {
    std::string path = isSeparator(name[0]) ? "/" : "";
    for (const char* p = name; *p;) {
        while (isSeparator(*p)) ++p;
        const char* end = p;
        while (*end && !isSeparator(*end)) ++end;
        if (end == p) break;
        path = join(path, matchEntry(path, std::string(p, end)));
        p = end;
    }
    return path;
}

FILE* openFile(const char* name, const char* mode) {
    if (!name || !name[0]) return nullptr;
    FILE* f = std::fopen(hostPath(name).c_str(), mode);
    struct stat st;
    if (f && ::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

bool fileReadable(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool removeFile(const char* name) { return name[0] && std::remove(hostPath(name).c_str()) == 0; }

bool inCurrentFolder(const char* name) { return name[0] == '.' && isSeparator(name[1]); }

bool appendFile(const char* name, const void* data, size_t size) {
    FILE* f = openFile(name, "ab");
    if (!f) return false;
    // Unbuffered, so that what failed to go out is not tried again at the close.
    std::setvbuf(f, nullptr, _IONBF, 0);
    struct stat st;
    bool ok = ::fstat(::fileno(f), &st) == 0;
    if (ok && std::fwrite(data, 1, size, f) != size) {
        if (S_ISREG(st.st_mode)) (void)::ftruncate(::fileno(f), st.st_size);
        ok = false;
    }
    return std::fclose(f) == 0 && ok;
}

namespace {

// Writes a file through a temporary file in the same folder: write fills
// it, and only a complete, flushed and synced temporary is renamed over
// the old file.
template <class Write>
bool writeThroughTemporary(const char* name, Write write) {
    if (!name[0]) return false;
    std::string path = linkTarget(hostPath(name));
    std::string temp = path + ".tmp~";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    struct stat old;
    bool ok = write(f);
    if (::stat(path.c_str(), &old) == 0) ok = ::fchmod(::fileno(f), old.st_mode & 07777) == 0 && ok;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// Copies the bytes of in from offset from to its end into out at the same
// offsets, through a small buffer.  Holes are skipped and stay holes, so a
// huge sparse file costs neither memory nor disk.
bool copyTail(FILE* in, off_t from, FILE* out) {
    static uint8_t chunk[1 << 16];
    int src = ::fileno(in);
    off_t end = ::lseek(src, 0, SEEK_END);
    if (end < 0 || std::fflush(out) != 0) return false;
    int dst = ::fileno(out);
    for (off_t pos = from; pos < end;) {
        off_t data = ::lseek(src, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // nothing but a hole up to the end
            return false;
        }
        off_t hole = ::lseek(src, data, SEEK_HOLE);
        if (hole < 0) return false;
        for (pos = data; pos < hole;) {
            size_t want = static_cast<size_t>(std::min<off_t>(hole - pos, sizeof chunk));
            ssize_t got = ::pread(src, chunk, want, pos);
            if (got <= 0 || ::pwrite(dst, chunk, static_cast<size_t>(got), pos) != got) return false;
            pos += got;
        }
    }
    return ::ftruncate(dst, std::max(end, from)) == 0;  // a hole at the end, too
}

}  // namespace

bool writeFileAtomic(const char* name, const void* data, size_t size) {
    return writeThroughTemporary(name, [&](FILE* f) { return std::fwrite(data, 1, size, f) == size; });
}

bool replaceFileFront(const char* name, const void* data, size_t size) {
    FILE* old = openFile(name, "rb");
    if (!old) return false;
    bool ok = writeThroughTemporary(name, [&](FILE* f) {
        return std::fwrite(data, 1, size, f) == size && copyTail(old, static_cast<off_t>(size), f);
    });
    std::fclose(old);
    return ok;
}
