// Reading svi.cfg: line by line, every error reported with its line
// number, the program ended only after the whole file has been read.
#include "shell/config.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/console.h"
#include "host/files.h"
#include "media/disk.h"
#include "media/tape.h"
#include "shell/options.h"
#include "shell/settings.h"

ConfigRecord cfg[kMaxConfigs];
int noCfgs;

namespace {

enum class Section { None, Paths, Configurations };

// No configuration needs more: 128 configurations of whole lines and as
// many comments again.  A file that goes on (a link to a device that never
// ends) is not read past this.
constexpr long kMaxFileBytes = 1L << 20;
constexpr int kEndOfFile = -1;
constexpr int kPastTheLimit = -2;

// Reads one line into line (at most size - 1 characters kept) and returns
// its whole length without the line end ("\n", or "\r\n" as DOS wrote it),
// kEndOfFile at the end of the file, or kPastTheLimit when the file's bytes read so
// far (counted in budget) pass kMaxFileBytes.  A last line without a line
// end is a line like the others: an editor that does not end the file's
// last line does not lose it.
int readLine(FILE* f, char* line, int size, long& budget) {
    int length = 0;
    int c;
    int last = 0;
    while ((c = std::getc(f)) != EOF) {
        if (--budget < 0) return kPastTheLimit;
        if (c == '\n') break;
        if (length < size - 1) line[length] = static_cast<char>(c);
        ++length;
        last = c;
    }
    if (c == EOF && length == 0) return kEndOfFile;
    if (last == '\r') --length;
    line[length < size - 1 ? length : size - 1] = 0;
    return length;
}

static_assert(kConfigArgSize == 255 && kNameSize == 4096, "the limits the messages below name");

// The keys of [Paths] and the folders they set.
constexpr const char* kPathKeys[] = {"tape", "cart", "psg", "smp", "img", "disk"};
constexpr int kPathKeyCount = sizeof kPathKeys / sizeof kPathKeys[0];

// Which file is read: the current folder's svi.cfg first, then the user's.
// What the first sets, the second does not change.
bool secondFile;
bool setByFirst[kPathKeyCount];   // the first file set this folder
int firstOfSecond = kMaxConfigs;  // the index of the second file's first record

// A folder ends with a separator, so that a file name can follow it.
const char* pathEntry(const char* key, const char* value) {
    char* const fields[] = {nullptr, cartPath, psgPath, smpPath, imgPath, diskPath};
    int k = 0;
    while (k < kPathKeyCount && ::strcasecmp(key, kPathKeys[k]) != 0) ++k;
    if (k == kPathKeyCount) return "Unknown pathtype";
    if (const char* why = nameRefusal(value)) return why;
    size_t n = std::strlen(value);
    bool separator = n > 0 && (value[n - 1] == '\\' || value[n - 1] == '/');
    if (n + (separator ? 0 : 1) >= static_cast<size_t>(kNameSize))
        return "Folder name too long (at most 4095 characters, the closing \\ included)";
    if (secondFile && setByFirst[k]) return nullptr;
    if (!secondFile) setByFirst[k] = true;
    char folder[kNameSize];
    std::snprintf(folder, sizeof folder, "%s%s", value, separator ? "" : "\\");
    if (fields[k]) std::memcpy(fields[k], folder, sizeof folder);
    else setTapePath(folder);
    return nullptr;
}

// Whether the first file has a configuration of this name.
bool namedInFirst(const char* name) {
    for (int k = 0; k < noCfgs && k < firstOfSecond; ++k)
        if (::strcasecmp(cfg[k].name, name) == 0) return true;
    return false;
}

// A configuration of the second file that the first has too is checked
// as any other and then dropped.
const char* configurationEntry(const char* name, char* value) {
    if (!secondFile || !namedInFirst(name)) return addConfiguration(name, value);
    if (noCfgs >= kMaxConfigs) return nullptr;
    const int keptDefault = defcfg;
    const char* error = addConfiguration(name, value);
    if (!error) --noCfgs;
    defcfg = keptDefault;
    return error;
}

// One line of the file; returns nullptr or the error message.
const char* handleLine(Section& section, char* text) {
    char* line = trim(text);
    size_t n = std::strlen(line);
    if (line[0] == '[' && std::strchr(line, ']') == line + n - 1) {
        if (::strcasecmp(line, "[Paths]") == 0) section = Section::Paths;
        else if (::strcasecmp(line, "[Configurations]") == 0) section = Section::Configurations;
        else return "Unknown section: the sections are [Paths] and [Configurations]";
        return nullptr;
    }
    if (line[0] == 0 || line[0] == ';' || line[0] == '#') return nullptr;
    if (section == Section::None) return "No section specified";
    char* equals = std::strchr(line, '=');
    if (!equals) return "Missing =";
    *equals = 0;
    const char* key = trim(line);
    char* value = trim(equals + 1);
    return section == Section::Paths ? pathEntry(key, value) : configurationEntry(key, value);
}

// Reads the open file f to its end and closes it; every error is told with
// its line number and then the program ends.
void readLines(FILE* f) {
    Section section = Section::None;
    bool failed = false;
    char line[kMaxLineLength + 2];
    int length;
    long budget = kMaxFileBytes;
    for (int number = 1; (length = readLine(f, line, sizeof line, budget)) != kEndOfFile; ++number) {
        if (length == kPastTheLimit) {
            cprintf("\nLine %d: File too long (more than %ld bytes)", number, kMaxFileBytes);
            failed = true;
            break;
        }
        const char* error = length > kMaxLineLength ? "Line too long (more than 254 characters)"
                                                    : handleLine(section, line);
        if (!error) continue;
        cprintf("\nLine %d: %s", number, error);
        failed = true;
    }
    if (std::ferror(f)) {
        cprintf("\nThe file cannot be read to its end");
        failed = true;
    }
    std::fclose(f);
    if (failed) exitWithError("\n");
    cprintf("OK\n");
}

}  // namespace

void readconfig() {
    noCfgs = 0;
    defcfg = -1;
    secondFile = false;
    firstOfSecond = kMaxConfigs;
    for (bool& set : setByFirst) set = false;
    cprintf("Reading configuration file... ");
    FILE* f = openRegularFile("svi.cfg");
    if (!f && errno == ENOENT) cprintf("file not found!\n");
    else if (!f) exitWithError("\nsvi.cfg: %s\n", fileError());
    else readLines(f);

    // The user's own, for every folder svi is started in; said only when
    // it is there.  Static: an error in it ends the program.
    static std::string user;
    user = userConfigFile();
    if (user.empty() || sameFile("svi.cfg", user.c_str())) return;
    f = openRegularFile(user.c_str());
    if (!f && errno == ENOENT) return;
    cprintf("Reading configuration file %s... ", user.c_str());
    if (!f) exitWithError("\n%s: %s\n", user.c_str(), fileError());
    secondFile = true;
    firstOfSecond = noCfgs;
    readLines(f);
}

const char* configFileOf(int record) {
    static std::string user;
    if (record < firstOfSecond) return "svi.cfg";
    user = userConfigFile();
    return user.c_str();
}

const char* addConfiguration(const char* name, char* value) {
    if (!name[0]) return "Missing configuration name";
    if (noCfgs >= kMaxConfigs) return "Too many configurations";
    if (std::strlen(name) >= sizeof cfg[0].name) return "Configuration name too long (at most 63 characters)";
    ConfigRecord& record = cfg[noCfgs];
    record = {};
    int count = 0;
    for (char* p = trim(value); *p;) {
        if (count == kMaxConfigArgs) return "Too many arguments (at most 32)";
        // An argument runs to the next space outside double quotes, as in a
        // shell: -disk1 "my disk.dsk".  The quotes go; \" is a quote kept.
        char* arg = record.args[count + 1];
        size_t n = 0;
        bool quoted = false;
        for (; *p && (quoted || *p != ' '); ++p) {
            if (*p == '"') {
                quoted = !quoted;
                continue;
            }
            if (*p == '\\' && p[1] == '"') ++p;
            if (n + 1 >= sizeof record.args[0]) return "Argument too long (at most 254 characters)";
            arg[n++] = *p;
        }
        if (quoted) return "Missing closing \" (a quote inside an argument is written \\\")";
        ++count;
        while (*p == ' ') ++p;
    }
    std::memcpy(record.name, name, std::strlen(name) + 1);
    record.argc = count + 1;
    for (int k = 0; k <= count; ++k) record.argv[k] = record.args[k];
    if (::strcasecmp(name, "default") == 0) defcfg = noCfgs;
    ++noCfgs;
    return nullptr;
}

char* trim(char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
    return text;
}
