#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kTypedNamesKept = 64;
std::vector<std::pair<std::string, std::string>> typedNames;  // designed name, as typed; oldest first

char lastError[96];  // what fileError() returns

// Records why an operation failed; errno is kept for the caller.
bool fail(const char* why) {
    int saved = errno;
    std::snprintf(lastError, sizeof lastError, "%s", why);
    errno = saved;
    return false;
}
bool failErrno() { return fail(std::strerror(errno)); }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string join(const std::string& dir, const std::string& entry) {
    if (dir.empty()) return entry;
    return dir.back() == '/' ? dir + entry : dir + "/" + entry;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

// Follows path while it names a symbolic link, each link's text read
// relative to the link's own folder, so that a save replaces the file the
// link points to (which may not exist yet) and keeps the link.  False
// (errno set) for a link that cannot be read or a loop of links.
bool resolveLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = 0;
        size_t slash = path.rfind('/');
        if (target[0] == '/' || slash == std::string::npos) path = target;
        else path = path.substr(0, slash + 1) + target;
    }
    errno = ELOOP;
    return false;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "not a regular file but a folder";
    if (S_ISFIFO(mode)) return "not a regular file but a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file but a device";
    return "not a regular file";
}

// Why the file at path (links resolved) may not be saved, or nullptr.  A
// file without any write permission is read-only even for root, who could
// otherwise write it anyway.
const char* saveProblem(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        std::string folder = folderOf(path);
        struct stat dir;
        if (::stat(folder.c_str(), &dir) != 0) return "the folder does not exist";
        if (!S_ISDIR(dir.st_mode)) return std::strerror(ENOTDIR);
        if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) return kindOf(st.st_mode);
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return "the file is read-only";
    return nullptr;
}

// The host path to save name at, links resolved; false (fileError set)
// when it must not be saved.
bool saveTarget(const char* name, std::string& path) {
    if (!name || !name[0]) return fail("no file name");
    path = hostPath(name);
    if (!resolveLinks(path)) return failErrno();
    if (const char* problem = saveProblem(path)) return fail(problem);
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Opens the file for appending, created when missing (unless create is
// false); -1 (fileError set) when it must not be written.  The file is
// checked again once open, in case another took its place meanwhile.
int openForAppend(const char* name, off_t& size, bool create = true) {
    std::string path;
    if (!saveTarget(name, path)) return -1;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | (create ? O_CREAT : 0) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return failErrno(), -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fail("not a regular file");
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

// A folder's entries reach the disk only when the folder itself is synced;
// file systems that cannot sync a folder say EINVAL, and need not.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void rememberTypedName(const char* designed, const char* typed) {
    for (auto& [d, t] : typedNames)
        if (d == designed) {
            t = typed;
            return;
        }
    if (std::strcmp(designed, typed) == 0) return;
    // A run names a handful of files; a program that names ever more (a
    // fuzzer) keeps only the latest.
    if (typedNames.size() >= kTypedNamesKept) typedNames.erase(typedNames.begin());
    typedNames.emplace_back(designed, typed);
}

const char* typedNameOf(const char* designed) {
    for (const auto& [d, t] : typedNames)
        if (d == designed && t != d) return t.c_str();
    return nullptr;
}

void forgetTypedNames() { typedNames.clear(); }

namespace {

std::string lookUp(const char* name) {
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

// The typed name for name: for a designed name alone, or after a folder
// (the cartridge and tape folders of svi.cfg); "" when there is none.
std::string typedFor(const std::string& name) {
    for (const auto& [designed, typed] : typedNames) {
        if (name == designed) return typed;
        size_t at = name.size() - designed.size();
        if (name.size() > designed.size() && name.compare(at, designed.size(), designed) == 0 &&
            isSeparator(name[at - 1]))
            return name.substr(0, at) + typed;
    }
    return "";
}

}  // namespace

std::string hostPath(const char* name) {
    std::string path = lookUp(name);
    if (exists(path)) return path;
    std::string typed = typedFor(name);
    if (typed.empty()) return path;
    std::string other = lookUp(typed.c_str());
    return exists(other) ? other : path;
}

const char* nameOpened(const char* name) {
    static std::string typed;
    if (exists(lookUp(name))) return name;
    typed = typedFor(name);
    return !typed.empty() && exists(lookUp(typed.c_str())) ? typed.c_str() : name;
}

const char* nameRefusal(const char* name) {
    static std::string why;
    const unsigned char* bad = nullptr;
    std::string shown;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const bool control = *p < 0x20 || *p == 0x7F;
        if (control && !bad) bad = p;
        if (control) shown += '^', shown += static_cast<char>(*p == 0x7F ? '?' : *p + 0x40);
        else shown += static_cast<char>(*p);
    }
    if (!bad) return nullptr;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", *bad);
    why = shown + ": a file name may hold no control character (this one holds " + code + ")";
    return why.c_str();
}

namespace {

// Why a read of a file of this kind is refused: only regular files are read.
bool refuseKind(mode_t mode) {
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return fail(S_ISDIR(mode) ? "a folder, not a file" : kindOf(mode));
}

bool failOpen() { return fail(errno == ENOENT ? "not found" : std::strerror(errno)); }

// Opens path for reading, only when it is a regular file: its kind is
// looked at before the open, so that a device is never opened, and again
// on the open file, in case another took the name meanwhile.  A FIFO is
// opened without waiting for a writer, then refused.  -1 (errno and
// fileError set) otherwise.
int openRegular(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuseKind(st.st_mode), -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failOpen(), -1;
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return failErrno(), -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuseKind(st.st_mode), -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* streamOf(int fd, const char* mode) {
    FILE* f = ::fdopen(fd, mode);
    if (!f) {
        failErrno();
        ::close(fd);
    }
    return f;
}

bool forReading(const char* mode) { return mode[0] == 'r' && !std::strchr(mode, '+'); }

}  // namespace

FILE* openFile(const char* name, const char* mode) {
    if (!name || !name[0]) {
        errno = ENOENT;
        return fail("no file name"), nullptr;
    }
    if (forReading(mode)) {
        int fd = openRegular(hostPath(name));
        return fd < 0 ? nullptr : streamOf(fd, mode);
    }
    FILE* f = std::fopen(hostPath(name).c_str(), mode);
    struct stat st;
    if (f && ::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        f = nullptr;
    }
    if (!f) fail(errno == ENOENT ? "not found" : errno == EISDIR ? "a folder, not a file" : std::strerror(errno));
    return f;
}

FILE* openRegularFile(const char* name) { return openFile(name, "rb"); }

// A FIFO is opened without waiting; a read that finds no writer ends at
// once (0), one that finds a writer but no data yet says so (EAGAIN).  The
// first byte, when there is one, goes back into the stream.
FILE* openFileOrPipe(const char* name) {
    struct stat st;
    if (!name || !name[0] || ::stat(hostPath(name).c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return openFile(name, "rb");
    int fd = ::open(hostPath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failOpen(), nullptr;
    unsigned char first = 0;
    ssize_t n;
    do n = ::read(fd, &first, 1);
    while (n < 0 && errno == EINTR);
    const bool written = n == 1 || (n < 0 && errno == EAGAIN);
    if (!written) {
        int error = n == 0 ? EINVAL : errno;
        ::close(fd);
        errno = error;
        return fail(n == 0 ? "a FIFO that nothing writes to" : std::strerror(error)), nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = streamOf(fd, "rb");
    if (f && n == 1) std::ungetc(first, f);
    return f;
}

long fileLength(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) return -1;
    struct stat st;
    long length = ::fstat(::fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    if (length < 0) failErrno();
    std::fclose(f);
    return length;
}

std::string folderLookedIn(const char* name) {
    std::string folder = folderOf(hostPath(name));
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real)) return "";
    std::string text = real;
    return text.back() == '/' ? text : text + "/";
}

bool fileReadable(const char* name) {
    if (!name || !name[0]) return false;
    int fd = openRegular(hostPath(name));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool fileExists(const char* name) { return name && name[0] && exists(hostPath(name)); }

bool isFolder(const char* name) {
    struct stat st;
    return name && name[0] && ::stat(hostPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFile(const char* name) { return name[0] && std::remove(hostPath(name).c_str()) == 0; }

namespace {

// "in /home/me/svi/", or where the folder is missing, that it is.
std::string whereLooked(const std::string& name) {
    std::string folder = folderLookedIn(name.c_str());
    if (!folder.empty()) return "in " + folder;
    return "in " + folderOf(hostPath(name.c_str())) + ", a folder that does not exist";
}

}  // namespace

namespace {

std::string reasonLine(const char* name, long needed, const char* folder, bool userData) {
    std::string line = std::string(name) + ": ";
    long length = fileLength(name);
    bool inFolder = folder && folder[0] && !inCurrentFolder(name);
    // The folder's file is the one looked at first: when the name alone
    // finds nothing, the reason is that file's (a FIFO there, say).
    const bool missing = length < 0 && errno == ENOENT;
    const std::string there = std::string(folder) + name;
    if (length < 0 && inFolder && (fileReadable(there.c_str()) || (missing && fileExists(there.c_str()))))
        return reasonLine(there.c_str(), needed, "", false);
    // The data folder's file is the one looked at last: the same for it.
    const std::string data = userData && searchedInUserData(name) ? userDataFolder() : "";
    if (missing && !data.empty() && fileExists((data + name).c_str()))
        return reasonLine((data + name).c_str(), needed, "", false);
    if (missing) {
        std::vector<std::string> places;
        if (inFolder) places.push_back(whereLooked(there));
        places.push_back(whereLooked(name));
        if (!data.empty()) places.push_back(whereLooked(data + name));
        line += "not found ";
        for (size_t k = 0; k < places.size(); ++k)
            line += (k == 0 ? "" : k + 1 == places.size() ? " nor " : ", ") + places[k];
        if (const char* typed = typedNameOf(name)) line += std::string(" (nor ") + typed + ", as typed)";
        return line;
    }
    if (length < 0) return line + fileError();
    if (length < needed)
        return line + "too short: " + std::to_string(length) + " bytes, " + std::to_string(needed) + " needed";
    return line + "cannot be read to its end";
}

}  // namespace

// In a static buffer, so that a caller may end the program right after
// with nothing left to free.
const char* whyUnusable(const char* name, long needed, const char* folder, bool userData) {
    static char line[4 * PATH_MAX];   // a name, two folders and the reason
    std::snprintf(line, sizeof line, "%s", reasonLine(name, needed, folder, userData).c_str());
    return line;
}

namespace {

// The folder svi's own subfolder goes in: the XDG variable's when it is
// absolute, else the default under HOME; "" when neither gives one.
std::string xdgFolder(const char* variable, const char* underHome) {
    const char* set = std::getenv(variable);
    if (set && set[0] == '/') return join(set, "svi");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return join(join(home, underHome), "svi");
    return "";
}

}  // namespace

std::string userDataFolder() {
    std::string folder = xdgFolder("XDG_DATA_HOME", ".local/share");
    return folder.empty() ? folder : folder + "/";
}

std::string userConfigFile() {
    std::string folder = xdgFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder + "/svi.cfg";
}

bool searchedInUserData(const char* name) { return name[0] && !isSeparator(name[0]) && !inCurrentFolder(name); }

const char* inUserData(const char* name) {
    static std::string found;
    if (!searchedInUserData(name) || fileExists(name)) return name;
    std::string folder = userDataFolder();
    if (folder.empty()) return name;
    found = folder + name;
    return found.size() < static_cast<size_t>(kNameSize) && fileExists(found.c_str()) ? found.c_str() : name;
}

namespace {

// A file this process holds: the socket that holds it, and how many of
// this process's media hold it (a disk in both drives is two).
struct Claim {
    std::string full;   // the absolute path the socket is named after
    std::string name;   // the name it was claimed under
    int fd;
    int holders;
};
std::vector<Claim> claims;

// The absolute path of a file, links resolved; path itself when its
// folder does not exist.
std::string absolutePath(std::string path) {
    if (!resolveLinks(path)) return path;
    char real[PATH_MAX];
    if (!::realpath(folderOf(path).c_str(), real)) return path;
    size_t slash = path.rfind('/');
    return join(real, slash == std::string::npos ? path : path.substr(slash + 1));
}

// The file's absolute path as claims name it: through links, the file they
// point to, so that two names of one image are one claim.
std::string claimPath(const char* name) { return absolutePath(hostPath(name)); }

}  // namespace

// An abstract Unix socket named after the file's absolute path: the
// kernel refuses a second socket of the same name and frees the name when
// the process ends, however it ends.  The path is hashed to fit a name.
bool claimFile(const char* name) {
    std::string full = claimPath(name);
    for (Claim& c : claims)
        if (c.full == full) {
            ++c.holders;
            return true;
        }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;   // nothing to claim with: nobody can be told
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int n = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "svi-%016zx",
                          std::hash<std::string>{}(full));
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0) {
        claims.push_back({full, name, fd, 1});   // the socket stays open until released
        return true;
    }
    bool taken = errno == EADDRINUSE;
    ::close(fd);
    return !taken;
}

// Found by the name it was claimed under first: the file may be gone by
// now, and its path then be looked up differently.
void releaseFile(const char* name) {
    if (!name || !name[0]) return;
    auto held = std::find_if(claims.begin(), claims.end(), [&](const Claim& c) { return c.name == name; });
    if (held == claims.end()) {
        std::string full = claimPath(name);
        held = std::find_if(claims.begin(), claims.end(), [&](const Claim& c) { return c.full == full; });
    }
    if (held == claims.end() || --held->holders > 0) return;
    ::close(held->fd);
    claims.erase(held);
}

const char* inUseElsewhere(const char* name) {
    static char line[kNameSize + 96];
    std::snprintf(line, sizeof line, "%s is in use by another svi running now, so it is opened write-protected",
                  name);
    return line;
}

bool inCurrentFolder(const char* name) { return name[0] == '.' && isSeparator(name[1]); }

const char* fileError() { return lastError; }

bool canSaveTo(const char* name) {
    std::string path;
    return saveTarget(name, path);
}

namespace {

// saveTarget for a file replaced through a temporary file beside it.
bool replaceTarget(const char* name, std::string& path) {
    if (!saveTarget(name, path)) return false;
    if (::access(folderOf(path).c_str(), W_OK | X_OK) != 0) return fail("its folder cannot be written");
    return true;
}

}  // namespace

bool canReplaceFile(const char* name) {
    std::string path;
    return replaceTarget(name, path);
}

bool sameFile(const char* a, const char* b) {
    std::string pathA = hostPath(a), pathB = hostPath(b);
    struct stat stA, stB;
    bool fileA = ::stat(pathA.c_str(), &stA) == 0, fileB = ::stat(pathB.c_str(), &stB) == 0;
    if (fileA || fileB) return fileA && fileB && sameInode(stA, stB);
    return absolutePath(pathA) == absolutePath(pathB);
}

int openAppend(const char* name) {
    off_t size;
    return openForAppend(name, size);
}

bool appendTo(int file, const void* data, size_t size, bool sync) {
    struct stat st;
    if (::fstat(file, &st) != 0) return failErrno();
    bool ok = writeAll(file, data, size) && (!sync || ::fsync(file) == 0);
    if (ok) return true;
    int error = errno;
    (void)::ftruncate(file, st.st_size);
    return fail(std::strerror(error));
}

bool closeAppend(int file) { return ::close(file) == 0 || failErrno(); }

bool appendFile(const char* name, const void* data, size_t size, bool sync) {
    int fd = openAppend(name);
    if (fd < 0) return false;
    bool ok = appendTo(fd, data, size, sync);
    if (!ok) {
        ::close(fd);
        return false;
    }
    return closeAppend(fd);
}

bool appendFileUpdatingHeader(const char* name, const void* data, size_t size, const void* header,
                              size_t headerSize) {
    off_t before;
    int fd = openForAppend(name, before, false);
    if (fd < 0) return false;
    if (before < static_cast<off_t>(headerSize)) {
        ::close(fd);
        return fail("the file is shorter than its header");
    }
    // Linux's pwrite appends whatever the offset while O_APPEND is set.
    auto writeHeader = [&] {
        ssize_t n = ::pwrite(fd, header, headerSize, 0);
        if (n >= 0 && n != static_cast<ssize_t>(headerSize)) errno = EIO;
        return n == static_cast<ssize_t>(headerSize);
    };
    bool ok = writeAll(fd, data, size) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_APPEND) == 0 &&
              writeHeader();
    int error = errno;
    if (!ok) (void)::ftruncate(fd, before);
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (!ok) fail(std::strerror(error));
    return ok;
}

long startAppending(const char* name, size_t recordSize) {
    off_t size;
    int fd = openForAppend(name, size);
    if (fd < 0) return -1;
    long partial = recordSize ? static_cast<long>(size % static_cast<off_t>(recordSize)) : 0;
    bool ok = partial == 0 || (::ftruncate(fd, size - partial) == 0 && ::fsync(fd) == 0);
    if (!ok) failErrno();
    ::close(fd);
    return ok ? partial : -1;
}

namespace {

constexpr char kTempPrefix[] = ".svi-";   // a temporary's name: this and six characters
constexpr size_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr size_t kTempNameLength = kTempPrefixLength + 6;

// Six letters or digits for a temporary's name, different at every call.
std::string randomTempName() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t state = 0;
    if (state == 0) {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        state = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                (static_cast<uint64_t>(::getpid()) << 40) ^ 0x9E3779B97F4A7C15u;
    }
    std::string name = kTempPrefix;
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;   // xorshift64
        state ^= state >> 7;
        state ^= state << 17;
        name += kChars[state % (sizeof kChars - 1)];
    }
    return name;
}

// Makes a temporary file in folder and locks it (flock) for as long as it
// is open, so that a start-up sweeping stale temporaries passes it by: the
// kernel drops the lock when the process ends, however it ends.  The file
// is made without a name, locked, and only then given one, so no sweep
// ever sees it unlocked.  Where the file system cannot make a file without
// a name, mkstemp makes it; a sweep may take that one in the moment before
// it is locked, so the lock is only good once the name is seen to still be
// the file, and else another name is tried.  The descriptor (temp named),
// or -1 with errno.
int makeLockedTemporary(const std::string& folder, std::string& temp) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char self[32];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            for (int tries = 0; tries < 16; ++tries) {
                temp = join(folder, randomTempName());
                if (::linkat(AT_FDCWD, self, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
                if (errno != EEXIST) break;
            }
        ::close(fd);
    }
    for (int tries = 0; tries < 16; ++tries) {
        temp = join(folder, std::string(kTempPrefix) + "XXXXXX");
        fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        struct stat mine, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            sameInode(mine, named))
            return fd;
        ::close(fd);   // a sweep holds it and removes it
    }
    errno = EBUSY;
    return -1;
}

// Writes a file through a temporary file with a short unique name in the
// same folder: write fills it (given its descriptor), and only a complete
// and synced temporary is renamed over the old file; then the folder is
// synced.  The temporary goes on every failure.  Its lock is held until it
// has been renamed: a second descriptor keeps it while the first is closed
// (where a late write error shows).
template <class Write>
bool writeThroughTemporary(const char* name, Write write) {
    std::string path;
    if (!replaceTarget(name, path)) return false;
    std::string folder = folderOf(path);
    std::string temp;
    int fd = makeLockedTemporary(folder, temp);
    if (fd < 0) return failErrno();
    int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat old;
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode();
    bool ok = lock >= 0 && write(fd) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
    if (!ok) ::unlink(temp.c_str());
    if (lock >= 0) ::close(lock);
    if (!ok) {
        errno = error;
        return failErrno();
    }
    if (!syncFolder(folder)) return fail("saved, but the folder could not be synced to the disk");
    return true;
}

// Where the data and the holes of a file begin.  A system that cannot
// tell (the browser's files) has no holes: all of it is data.
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
off_t dataFrom(int fd, off_t pos, off_t) { return ::lseek(fd, pos, SEEK_DATA); }
off_t holeFrom(int fd, off_t pos, off_t) { return ::lseek(fd, pos, SEEK_HOLE); }
#else
off_t dataFrom(int, off_t pos, off_t) { return pos; }
off_t holeFrom(int, off_t, off_t end) { return end; }
#endif

// Copies the bytes of src from offset from to its end into dst at the same
// offsets, through a small buffer.  Holes are skipped and stay holes, so a
// huge sparse file costs neither memory nor disk.
bool copyTail(int src, off_t from, int dst) {
    static uint8_t chunk[1 << 16];
    off_t end = ::lseek(src, 0, SEEK_END);
    if (end < 0) return false;
    for (off_t pos = from; pos < end;) {
        off_t data = dataFrom(src, pos, end);
        if (data < 0) {
            if (errno == ENXIO) break;  // nothing but a hole up to the end
            return false;
        }
        off_t hole = holeFrom(src, data, end);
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
    return writeThroughTemporary(name, [&](int fd) { return writeAll(fd, data, size); });
}

bool replaceFileFront(const char* name, const void* data, size_t size) {
    FILE* old = openFile(name, "rb");
    if (!old) return false;
    bool ok = writeThroughTemporary(name, [&](int fd) {
        return writeAll(fd, data, size) && copyTail(::fileno(old), static_cast<off_t>(size), fd);
    });
    std::fclose(old);
    return ok;
}

namespace {

// A name mkstemp makes of the temporaries' pattern: the prefix and six
// letters or digits.
bool isTemporaryName(const char* entry) {
    if (std::strlen(entry) != kTempNameLength || std::strncmp(entry, kTempPrefix, kTempPrefixLength) != 0)
        return false;
    for (const char* p = entry + kTempPrefixLength; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
    return true;
}

// Removes the entry when it is a regular file whose lock can be taken at
// once: no save is writing it.  The name is looked at again once locked,
// in case the save renamed it meanwhile.
bool removeIfStale(const std::string& path) {
    struct stat named, opened;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && sameInode(named, opened) &&
                 ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                 sameInode(named, opened) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return stale;
}

}  // namespace

std::vector<std::string> removeStaleTemporaries(const std::vector<std::string>& names) {
    std::vector<std::string> swept, removed;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        std::string path = hostPath(name.c_str());
        char real[PATH_MAX];
        if (!resolveLinks(path) || !::realpath(folderOf(path).c_str(), real)) continue;
        if (std::find(swept.begin(), swept.end(), real) != swept.end()) continue;
        swept.emplace_back(real);
        DIR* d = ::opendir(real);
        if (!d) continue;
        std::vector<std::string> found;
        while (const dirent* e = ::readdir(d))
            if (isTemporaryName(e->d_name)) found.push_back(join(real, e->d_name));
        ::closedir(d);
        std::sort(found.begin(), found.end());
        for (const std::string& temp : found)
            if (removeIfStale(temp)) removed.push_back(temp);
    }
    return removed;
}

const char* fixFileName(const char* name, const char* ext) {
    static char buffer[kNameSize + 8];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    char* file = buffer;
    for (char* p = buffer; *p; ++p)
        if (*p == '\\' || *p == '/') file = p + 1;
    if (char* dot = std::strchr(file, '.')) *dot = 0;
    std::strncat(buffer, ext, sizeof buffer - std::strlen(buffer) - 1);
    for (char* p = buffer; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return buffer;
}
