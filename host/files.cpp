#include "host/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder `dir` whose name equals `part` ignoring case, or
// `part` itself when none does.
std::string matchEntry(const std::string& dir, const std::string& part) {
    if (exists(dir + "/" + part)) return part;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return part;
    std::string found = part;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string hostPath(const char* name) {
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    bool absolute = !text.empty() && text[0] == '/';
    std::vector<std::string> parts;
    size_t start = absolute ? 1 : 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string dir = absolute ? "" : ".";
    std::string result = absolute ? "" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string entry = (part == "." || part == "..") ? part : matchEntry(dir.empty() ? "/" : dir, part);
        dir += "/" + entry;
        if (!result.empty() || absolute) result += "/";
        result += entry;
    }
    if (absolute && result.empty()) result = "/";
    return result;
}

FILE* openFile(const char* name, const char* mode) {
    if (!name || !name[0]) return nullptr;
    return std::fopen(hostPath(name).c_str(), mode);
}

bool fileReadable(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool removeFile(const char* name) { return std::remove(hostPath(name).c_str()) == 0; }

bool inCurrentFolder(const char* name) {
    return name[0] == '.' && (name[1] == '\\' || name[1] == '/');
}

bool writeFileAtomic(const char* name, const void* data, size_t size) {
    std::string path = hostPath(name);
    std::string temp = path + ".tmp~";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
