// The installed program: the tree that `cmake --install` leaves, the man
// page as man formats it, the desktop entry as desktop-file-validate sees it,
// the MIME types as the desktop's database reads them, and the option lists
// of the man page and the README against the one of `svi -help`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/readme.h"
#include "support/run_svi.h"

namespace {

namespace fs = std::filesystem;

// The folders of the install under DESTDIR, with the configured prefix.
std::string staged(const char* fullDir) { return std::string(SVI_DESTDIR) + fullDir; }
std::string installedSvi() { return staged(SVI_FULL_BINDIR) + "/svi"; }
std::string installedManPage() { return staged(SVI_FULL_MANDIR) + "/man6/svi.6"; }
std::string installedData(const std::string& name) { return staged(SVI_FULL_DATADIR) + "/" + name; }

// The folders of the install straight into a prefix.
std::string inPrefix(const char* dir) { return std::string(SVI_PREFIX_DIR) + "/" + dir; }
std::string inPrefix(const char* dir, const std::string& name) { return inPrefix(dir) + "/" + name; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

bool hasLine(const std::string& text, const std::string& wanted) {
    std::vector<std::string> all = lines(text);
    return std::find(all.begin(), all.end(), wanted) != all.end();
}

// The width and height a PNG file gives in its header; {0, 0} if it is none.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The man page as a reader sees it: plain ASCII, 100 columns.
std::string renderedManPage() {
    SviRun r = runProgram("man", {"-l", installedManPage()}, "", ".", {"LC_ALL=C", "MANWIDTH=100"});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The lines of a formatted man page from the heading `name` to the next one.
std::string manSection(const std::string& page, const std::string& name) {
    std::string section;
    bool inside = false;
    for (const std::string& line : lines(page)) {
        bool heading = !line.empty() && line[0] != ' ';
        if (heading) inside = line == name;
        else if (inside) section += line + "\n";
    }
    return section;
}

// The options of a two-column list: the lines with an option and its
// argument names at column tagAt and, when on the same line, the
// description at column textAt ("  -bin FILE ADDR    load ...").
std::vector<std::string> optionColumn(const std::string& text, size_t tagAt, size_t textAt) {
    static const std::regex tagForm("-[A-Za-z0-9-]+( [A-Z]+)*");
    std::vector<std::string> tags;
    for (const std::string& line : lines(text)) {
        if (line.size() <= tagAt || line.find_first_not_of(' ') != tagAt || line[tagAt] != '-') continue;
        bool sameLine = line.size() > textAt;
        if (sameLine && (line[textAt - 1] != ' ' || line[textAt] == ' ')) continue;
        std::string tag = line.substr(tagAt, sameLine ? textAt - tagAt : std::string::npos);
        tag.erase(tag.find_last_not_of(' ') + 1);
        if (std::regex_match(tag, tagForm)) tags.push_back(tag);
    }
    return tags;
}

// The options of the README's table: "| `-bin` | FILE ADDR | ..." is "-bin FILE ADDR".
std::vector<std::string> readmeOptions() {
    static const std::regex row(R"(^\| `(-[^`]+)` \| *([^|]*?) *\|.*)");
    std::vector<std::string> tags;
    std::smatch m;
    for (const std::string& line : lines(readFile(SVI_README)))
        if (std::regex_match(line, m, row)) tags.push_back(m[2].length() ? m[1].str() + " " + m[2].str() : m[1].str());
    return tags;
}

TEST(InstalledTree, HoldsTheProgramManPageDesktopEntryMimeTypesAndIcons) {
    struct Installed {
        std::string path;
        uint32_t pngSide;  // the side of a PNG icon; 0 for other files
    };
    std::vector<Installed> files = {{installedSvi(), 0},
                                    {installedManPage(), 0},
                                    {installedData("applications/svi.desktop"), 0},
                                    {installedData("mime/packages/svi.xml"), 0},
                                    {installedData("icons/hicolor/scalable/apps/svi.svg"), 0}};
    for (uint32_t side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string folder = std::to_string(side) + "x" + std::to_string(side);
        files.push_back({installedData("icons/hicolor/" + folder + "/apps/svi.png"), side});
    }
    for (const Installed& f : files) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.path))) << f.path;
        if (f.pngSide) {
            EXPECT_EQ(pngSize(readFile(f.path)), std::make_pair(f.pngSide, f.pngSide)) << f.path;
        }
    }
    EXPECT_EQ(access(installedSvi().c_str(), X_OK), 0);
    SviRun help = runProgram(installedSvi(), {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: svi [options]"), std::string::npos) << help.output;

    // A package's tree holds no caches of the desktop: its own triggers
    // build them on the machine it is installed on.
    EXPECT_FALSE(fs::exists(installedData("mime/mime.cache")));
    EXPECT_FALSE(fs::exists(installedData("applications/mimeinfo.cache")));
}

// The libretro core where frontends look for cores, with its information
// file beside it and where Debian's RetroArch reads them.
TEST(InstalledTree, HoldsTheLibretroCoreAndItsInformationFile) {
    if (!SVI_LIBRETRO_BUILT) GTEST_SKIP() << "configured with -DSVI_LIBRETRO=OFF";
    const std::string folder = staged(SVI_FULL_LIBDIR) + "/libretro/";
    EXPECT_TRUE(fs::is_regular_file(folder + "svi_libretro.so"));
    for (const std::string& info : {folder + "svi_libretro.info", installedData("libretro/info/svi_libretro.info")}) {
        const std::string text = readFile(info);
        EXPECT_NE(text.find("supported_extensions = \"cas|rom|dsk|img\""), std::string::npos) << info;
        EXPECT_NE(text.find("firmware0_path = \"SVI.ROM\""), std::string::npos) << info;
        EXPECT_NE(text.find("supports_no_game = \"true\""), std::string::npos) << info;
    }
}

TEST(ManPage, FormatsWithoutWarningsInEveryLocale) {
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        // Only the warnings are kept: man's page goes to /dev/null.
        SviRun r = runProgram("sh", {"-c", "man --warnings -l \"$1\" >/dev/null", "sh", installedManPage()}, "",
                              ".", {locale});
        EXPECT_EQ(r.status, 0) << locale;
        EXPECT_EQ(r.output, "") << locale;
    }
}

std::vector<std::string> readmeHotKeys() { return ::readmeHotKeys(SVI_README); }

TEST(ManPage, IsOfSection6AndTellsOptionsKeysConfigurationFilesStatusAndExamples) {
    std::string page = renderedManPage();
    EXPECT_EQ(page.rfind("SVI(6)", 0), 0u) << page.substr(0, 200);
    for (const char* heading :
         {"NAME", "SYNOPSIS", "OPTIONS", "CONFIGURATION FILE", "HOT KEYS", "FILES", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(manSection(page, heading), "") << heading;

    std::string keys = manSection(page, "HOT KEYS");
    std::vector<std::string> readme = readmeHotKeys();
    ASSERT_NE(std::find(readme.begin(), readme.end(), "F12"), readme.end());
    for (const std::string& key : readme) EXPECT_NE(keys.find("\n       " + key + " "), std::string::npos) << key;
}

// Whoever adds an option to `svi -help` adds it to the man page and the
// README too, with the same argument names and in the same place.
TEST(Documentation, ListsEveryOptionOfHelpInItsOrder) {
    SviRun help = runProgram(installedSvi(), {"-help"});
    std::vector<std::string> listed = optionColumn(help.output, 2, 20);
    ASSERT_NE(std::find(listed.begin(), listed.end(), "-bin FILE ADDR"), listed.end()) << help.output;
    ASSERT_NE(std::find(listed.begin(), listed.end(), "-NAME"), listed.end()) << help.output;
    EXPECT_EQ(optionColumn(manSection(renderedManPage(), "OPTIONS"), 7, 23), listed) << "the man page";
    EXPECT_EQ(readmeOptions(), listed) << "the README";
}

// The web page fetches the files a run reads before it starts, knowing
// which options read one (host/web/page/page.js; how many arguments each
// option takes it asks the program): each is an option of `svi -help`
// whose first argument is a FILE.
TEST(Documentation, WebPageFetchesOnlyWhatOptionsOfHelpRead) {
    SviRun help = runProgram(installedSvi(), {"-help"});
    std::map<std::string, std::string> firstArgument;   // option -> its first argument in -help
    for (const std::string& line : optionColumn(help.output, 2, 20)) {
        std::istringstream words(line);
        std::string option, argument;
        words >> option >> argument;
        for (char& c : option) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        firstArgument[option] = argument;
    }
    const std::string page = readFile(SVI_WEB_PAGE_SCRIPT);
    const size_t table = page.find("const kFileOptions = {");
    ASSERT_NE(table, std::string::npos) << "no table of file options in " << SVI_WEB_PAGE_SCRIPT;
    const std::string entries = page.substr(table, page.find("};", table) - table);
    const std::regex entry("'(-[a-z0-9]+)': '[^']*'");
    int options = 0;
    for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator(); ++it) {
        ++options;
        EXPECT_EQ(firstArgument[(*it)[1]], "FILE") << (*it)[1];
    }
    EXPECT_GE(options, 10);
}

// The closing list of `svi -help` is the hot-key table, as the README's
// table is: the same keys in the same order.
TEST(Documentation, HelpListsTheHotKeysOfTheReadme) {
    SviRun help = runProgram(installedSvi(), {"-help"});
    const size_t at = help.output.find("Hot keys in the window");
    ASSERT_NE(at, std::string::npos) << help.output;
    std::vector<std::string> listed;
    for (const std::string& line : lines(help.output.substr(at)))
        if (line.rfind("  ", 0) == 0 && line.size() > 20) listed.push_back(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ(listed, readmeHotKeys());
}

// The fuzz targets the README lists are the ones scripts/fuzz.sh runs when
// none is named, and the ones the build makes.
TEST(Documentation, ListsTheFuzzTargetsThatRun) {
    static const std::regex readmeRow(R"(^\| `([a-z0-9_]+)` \| .*)");
    std::vector<std::string> listed;
    bool inside = false;
    std::smatch m;
    for (const std::string& line : lines(readFile(SVI_README))) {
        if (line.rfind("| Fuzz target |", 0) == 0) inside = true;
        else if (inside && line.rfind("|", 0) != 0) inside = false;
        else if (inside && std::regex_match(line, m, readmeRow)) listed.push_back(m[1]);
    }
    auto words = [](const std::string& text, const std::regex& around) {
        std::smatch found;
        std::vector<std::string> result;
        if (!std::regex_search(text, found, around)) return result;
        std::istringstream in(found[1].str());
        for (std::string word; in >> word;) result.push_back(word);
        return result;
    };
    const std::vector<std::string> run = words(readFile(SVI_FUZZ_SCRIPT), std::regex(R"(targets=\(([a-z0-9_ ]+)\))"));
    const std::vector<std::string> built =
        words(readFile(SVI_FUZZ_CMAKE), std::regex(R"(set\(SVI_FUZZ_TARGETS ([a-z0-9_ ]+)\))"));
    ASSERT_FALSE(run.empty()) << "no list in scripts/fuzz.sh";
    EXPECT_EQ(listed, run) << "the README";
    EXPECT_EQ(built, run) << "tests/fuzz/CMakeLists.txt";
}

TEST(DesktopEntry, PassesDesktopFileValidateAndOpensTheInstalledTypes) {
    std::string entryPath = installedData("applications/svi.desktop");
    SviRun check = runProgram("desktop-file-validate", {entryPath});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "") << "not even a hint";

    std::string entry = readFile(entryPath);
    for (const char* line : {"Type=Application", "Exec=svi -go %f", "Icon=svi", "Terminal=false"})
        EXPECT_TRUE(hasLine(entry, line)) << line;

    // The entry opens exactly the types that the installed MIME file defines.
    std::string opened;
    for (const std::string& line : lines(entry))
        if (line.rfind("MimeType=", 0) == 0) opened = line.substr(9);
    std::string defined;
    static const std::regex type("<mime-type type=\"([^\"]+)\"");
    std::string xml = readFile(installedData("mime/packages/svi.xml"));
    for (std::sregex_iterator it(xml.begin(), xml.end(), type), end; it != end; ++it) defined += (*it)[1].str() + ";";
    EXPECT_EQ(opened, defined);
    EXPECT_EQ(defined, "application/x-svi-cassette;application/x-svi-machine-image;");
}

// Tapes are *.cas in any case; of the *.img files, which the common
// database names raw disk images, only the upper-case names svi writes.
TEST(MimeTypes, TheDesktopDatabaseReadsThemWithoutComplaint) {
    TempDir dir;
    fs::create_directories(dir.file("mime/packages"));
    fs::copy_file(installedData("mime/packages/svi.xml"), dir.file("mime/packages/svi.xml"));
    SviRun r = runProgram("update-mime-database", {dir.file("mime")}, "", ".", {"XDG_DATA_DIRS=" + dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    std::string globs = readFile(dir.file("mime/globs2"));
    EXPECT_TRUE(hasLine(globs, "50:application/x-svi-cassette:*.cas")) << globs;
    EXPECT_TRUE(hasLine(globs, "60:application/x-svi-machine-image:*.IMG:cs")) << globs;
}

TEST(PrefixInstall, PutsEverythingUnderThePrefixAndUpdatesTheDesktopCaches) {
    EXPECT_EQ(access(inPrefix(SVI_BINDIR, "svi").c_str(), X_OK), 0);
    // man finds the page by its name and section in the prefix's folder.
    SviRun where = runProgram("man", {"-w", "6", "svi"}, "", ".",
                              {"MANPATH=" + inPrefix(SVI_MANDIR)});
    EXPECT_EQ(where.output, inPrefix(SVI_MANDIR, "man6/svi.6") + "\n");

    EXPECT_TRUE(fs::is_regular_file(inPrefix(SVI_DATADIR, "mime/mime.cache")));
    EXPECT_TRUE(hasLine(readFile(inPrefix(SVI_DATADIR, "mime/globs2")), "50:application/x-svi-cassette:*.cas"));
    std::string opened = readFile(inPrefix(SVI_DATADIR, "applications/mimeinfo.cache"));
    for (const char* line : {"application/x-svi-cassette=svi.desktop;", "application/x-svi-machine-image=svi.desktop;"})
        EXPECT_TRUE(hasLine(opened, line)) << opened;
}

}  // namespace
