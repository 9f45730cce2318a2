// Finding files whatever their case and separators, replacing files
// whole, appending, and refusing names that are no regular file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/files.h"
#include "shell/helpers.h"
#include "support/fifo.h"
#include "support/file_size_limit.h"
#include "support/run_svi.h"

namespace {

class Files : public testing::Test {
protected:
    void SetUp() override {
        // mkdir makes one level at a time, so Carts has to exist before My.Games and both before
        // the files in them.
        ASSERT_EQ(mkdir("Carts", 0755), 0);
        ASSERT_EQ(mkdir("Carts/My.Games", 0755), 0);
        writeFile("game.rom", "lower");
        writeFile("Carts/Game.Rom", "mixed");
        writeFile("Carts/My.Games/BOOT.ROM", "boot");
    }
    // Opens through openFile, so the name goes through the lookup. A failed open gives a marker
    // text that compares like contents; at most 64 bytes are read, more than the fixture's files
    // hold.
    static std::string contents(const char* name) {
        FILE* f = openFile(name, "rb");
        if (!f) return "(cannot open)";
        char buffer[64];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        return std::string(buffer, n);
    }

    // As a member it is built before SetUp runs and lives until the fixture is destroyed, so the
    // relative names hold for the whole test.
    InTempDir here_;
};

struct LookupCase {
    const char* name;
    const char* path;
};

// Files gives each case a fresh tree, WithParamInterface its name and expected path.
class Lookup : public Files, public testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FindsFoldersAndFilesWhateverTheirCase) { EXPECT_EQ(hostPath(GetParam().name), GetParam().path); }

// Each part of a name is matched on its own: in CARTS\MY.GAMES/BOOT.ROM, CARTS becomes Carts and
// MY.GAMES becomes My.Games. Parts that match nothing keep their spelling, but the separators
// still turn into slashes, as in nosuch/x.rom. A doubled separator shrinks to one and a leading ./
// stays.
INSTANTIATE_TEST_SUITE_P(, Lookup,
                         testing::Values(LookupCase{"game.rom", "game.rom"}, LookupCase{"GAME.ROM", "game.rom"},
                                         LookupCase{"Game.Rom", "game.rom"},
                                         LookupCase{"CARTS\\GAME.ROM", "Carts/Game.Rom"},
                                         LookupCase{"carts/game.rom", "Carts/Game.Rom"},
                                         LookupCase{"CARTS\\MY.GAMES/BOOT.ROM", "Carts/My.Games/BOOT.ROM"},
                                         LookupCase{".\\CARTS\\GAME.ROM", "./Carts/Game.Rom"},
                                         LookupCase{"carts//game.rom", "Carts/Game.Rom"},
                                         // for writing: the folder is found, a new file keeps its name
                                         LookupCase{"CARTS\\NEW.IMG", "Carts/NEW.IMG"},
                                         LookupCase{"nosuch\\x.rom", "nosuch/x.rom"}, LookupCase{"", ""}));

TEST_F(Files, OpensThroughTheLookup) {
    EXPECT_EQ(contents("GAME.ROM"), "lower");
    EXPECT_EQ(contents("carts\\game"), "(cannot open)") << "no extension is added here";
    EXPECT_EQ(contents("CARTS\\MY.GAMES\\BOOT.ROM"), "boot");
    EXPECT_EQ(contents(""), "(cannot open)");
    EXPECT_TRUE(fileReadable("CARTS/GAME.ROM"));
    // On Linux a folder can be opened for reading with fopen, so a successful open alone would not
    // prove that the name is a file.
    EXPECT_FALSE(fileReadable("CARTS")) << "a folder is no file";
    EXPECT_FALSE(fileReadable("MISSING.ROM"));
}

TEST_F(Files, AnExactMatchComesFirst) {
    writeFile("GAME.ROM", "upper");
    EXPECT_EQ(contents("game.rom"), "lower");
    EXPECT_EQ(contents("GAME.ROM"), "upper");
    // Game.rom matches neither file exactly. 'G' (0x47) sorts before 'g' (0x67), so GAME.ROM wins
    // over game.rom, whatever order the folder is read in.
    EXPECT_EQ(contents("Game.rom"), "upper") << "the first in byte order of the other spellings";
}

TEST_F(Files, AbsoluteNamesAreLookedUpToo) {
    char cwd[4096];
    // getcwd returns the buffer it was given, or null when it fails, so comparing the pointers is
    // the check for success.
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    std::string name = std::string(cwd) + "\\CARTS\\GAME.ROM";
    EXPECT_EQ(hostPath(name.c_str()), std::string(cwd) + "/Carts/Game.Rom");
    EXPECT_EQ(contents(name.c_str()), "mixed");
}

// Only a dot followed by a separator counts: a bare name, a lone dot and the parent folder are all
// refused.
TEST(CurrentFolder, BothSeparatorsCount) {
    EXPECT_TRUE(inCurrentFolder(".\\GAME.ROM"));
    EXPECT_TRUE(inCurrentFolder("./GAME.ROM"));
    EXPECT_FALSE(inCurrentFolder("GAME.ROM"));
    EXPECT_FALSE(inCurrentFolder("..\\GAME.ROM"));
    EXPECT_FALSE(inCurrentFolder("."));
    EXPECT_FALSE(inCurrentFolder(""));
}

TEST_F(Files, RemoveFindsTheFileToo) {
    EXPECT_TRUE(removeFile("CARTS\\GAME.ROM"));
    EXPECT_FALSE(fileReadable("Carts/Game.Rom"));
    // The first call took the only file that matches, so the same name now finds nothing to
    // remove.
    EXPECT_FALSE(removeFile("CARTS\\GAME.ROM"));
    EXPECT_FALSE(removeFile(""));
}

// The names in the folder other than . and ..; a save leaves no other.
std::vector<std::string> entries(const char* folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder);
    // A folder that cannot be opened gives an empty list, as readdir is not called on a null
    // handle.
    while (const dirent* e = d ? readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    if (d) closedir(d);
    // readdir promises no order; sorting lets the tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Files, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
    // 0640 differs from the 0644 a new file gets under umask 022, so a replacement that did not
    // take over the old mode would show.
    ASSERT_EQ(chmod("Carts/Game.Rom", 0640), 0);
    EXPECT_TRUE(writeFileAtomic("CARTS\\GAME.ROM", "new contents", 12));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "new contents");
    struct stat st;
    ASSERT_EQ(stat("Carts/Game.Rom", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries("Carts"), (std::vector<std::string>{"Game.Rom", "My.Games"})) << "no temporary file is left";
}

TEST_F(Files, NewFileGetsTheUsualPermissions) {
    // The umask belongs to the whole process, so it is fixed for this one call and put back before
    // any check. A new file's 0666 less 022 gives the 0644 expected below.
    mode_t mask = umask(022);
    EXPECT_TRUE(writeFileAtomic("NEW.IMG", "x", 1));
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat("NEW.IMG", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A write that breaks off (here at a file-size limit, as on a full disk)
// keeps the old file and leaves no temporary file.
TEST_F(Files, FailedWriteLeavesTheOldFile) {
    std::optional<FileSizeLimit> full(std::in_place, 3);
    bool written = writeFileAtomic("CARTS\\GAME.ROM", "lost data", 9);
    std::string why = fileError();
    full.reset();
    EXPECT_FALSE(written);
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "mixed");
    EXPECT_EQ(entries("Carts"), (std::vector<std::string>{"Game.Rom", "My.Games"}));
    EXPECT_FALSE(writeFileAtomic("NOSUCH\\GAME.ROM", "lost", 4));
    EXPECT_STREQ(fileError(), "the folder does not exist");
}

// The temporary name is short, so a name as long as the file system
// allows can be saved.
TEST_F(Files, LongestNameCanBeSaved) {
    // With NAME_MAX at 255 this is 251 letters plus the four of .BMP, the full length. A temporary
    // name made by adding to it would be too long.
    std::string name(NAME_MAX - 4, 'a');
    name += ".BMP";
    EXPECT_TRUE(writeFileAtomic(name.c_str(), "pic", 3)) << fileError();
    EXPECT_EQ(readFile(name), "pic");
    // Carts, game.rom and the new picture; a leftover temporary file would make four.
    EXPECT_EQ(entries(".").size(), 3u);
}

TEST_F(Files, WriteThroughALinkReplacesItsTarget) {
    ASSERT_EQ(symlink("Carts/Game.Rom", "link.rom"), 0);
    ASSERT_EQ(symlink("link.rom", "link2.rom"), 0);    // a link to a link
    // The target is relative to Carts, where the link lies, and does not exist yet: the save has
    // to create Carts/My.Games/NEW.ROM.
    ASSERT_EQ(symlink("My.Games/NEW.ROM", "Carts/dangling.rom"), 0);
    EXPECT_TRUE(writeFileAtomic("LINK2.ROM", "via link", 8));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "via link");
    EXPECT_TRUE(writeFileAtomic("CARTS\\DANGLING.ROM", "new", 3)) << "relative to the link's folder";
    EXPECT_EQ(readFile("Carts/My.Games/NEW.ROM"), "new");
    for (const char* link : {"link.rom", "link2.rom", "Carts/dangling.rom"}) {
        struct stat st;
        // lstat looks at the link itself; stat would follow it and report the target.
        ASSERT_EQ(lstat(link, &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " stays a link";
    }
    // A link to itself never resolves, so the save has to give up with ELOOP.
    ASSERT_EQ(symlink("loop.rom", "loop.rom"), 0);
    EXPECT_FALSE(writeFileAtomic("LOOP.ROM", "x", 1));
    EXPECT_STREQ(fileError(), std::strerror(ELOOP));
}

// What a save, an append and a check refuse, leaving it as it was.
struct RefusedCase {
    const char* what;
    const char* name;
    const char* why;
};

// Adds four entries to the two that Files puts in the top folder. Where no device node can be
// made, a plain full.img takes its place, so the total stays six.
class Refused : public Files, public testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override {
        Files::SetUp();
        ASSERT_EQ(mkfifo("pipe.psg", 0644), 0);
        writeFile("ro.img", "keep");
        ASSERT_EQ(chmod("ro.img", 0444), 0);
        ASSERT_EQ(symlink("pipe.psg", "tofifo.img"), 0);
        // A device node of its own (the system's /dev/full), where one can be made.
        if (mknod("full.img", S_IFCHR | 0666, makedev(1, 7)) != 0) writeFile("full.img", "");
    }
};

TEST_P(Refused, NeitherSavedNorAppendedNorHungOn) {
    const RefusedCase& c = GetParam();
    struct stat st;
    // stat follows links, so for tofifo.img the mode and inode compared are those of the FIFO.
    ASSERT_EQ(stat(c.name, &st), 0);
    // A plain full.img would be a valid file to save to, so the case is skipped.
    if (std::string(c.name) == "full.img" && !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no device node can be made here";
    EXPECT_FALSE(canSaveTo(c.name));
    EXPECT_STREQ(fileError(), c.why);
    EXPECT_FALSE(writeFileAtomic(c.name, "new", 3));
    EXPECT_STREQ(fileError(), c.why);
    EXPECT_FALSE(appendFile(c.name, "new", 3));
    EXPECT_FALSE(appendFileUpdatingHeader(c.name, "new", 3, "h", 1));
    // -1 is the refusal; 0 or more is the number of bytes cut off.
    EXPECT_EQ(startAppending(c.name, 14), -1);
    struct stat after;
    ASSERT_EQ(stat(c.name, &after), 0);
    EXPECT_EQ(after.st_mode, st.st_mode);
    // Renaming a new file over the old one would change the inode even if mode and contents
    // agreed.
    EXPECT_EQ(after.st_ino, st.st_ino) << "not replaced";
    // Reading is kept to regular files, because opening the FIFO would wait for a writer.
    if (S_ISREG(st.st_mode)) {
        EXPECT_EQ(readFile(c.name), "keep");
    }
    EXPECT_EQ(entries(".").size(), 6u) << "no temporary file is left";
}

// The first field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(, Refused,
                         testing::Values(RefusedCase{"Folder", "Carts", "not a regular file but a folder"},
                                         RefusedCase{"Fifo", "pipe.psg", "not a regular file but a FIFO"},
                                         RefusedCase{"LinkToAFifo", "tofifo.img", "not a regular file but a FIFO"},
                                         RefusedCase{"Device", "full.img", "not a regular file but a device"},
                                         RefusedCase{"ReadOnlyFile", "ro.img", "the file is read-only"}),
                         [](const auto& info) { return std::string(info.param.what); });

// What a read refuses, with the reason, and never waits on: every file svi
// reads goes through openFile, and fileLength, fileReadable and
// whyUnusable look at it the same way.
class NotRead : public Files, public testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override {
        Files::SetUp();
        ASSERT_EQ(symlink("PIPE.ROM", "tofifo.rom"), 0);
        ASSERT_EQ(symlink("/dev/zero", "zero.rom"), 0);
    }
    FifoWithoutWriter fifo_{"PIPE.ROM"};
};

TEST_P(NotRead, IsRefusedAtOnceWithItsReason) {
    const RefusedCase& c = GetParam();
    FILE* f = openFile(c.name, "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_STREQ(fileError(), c.why);
    f = openRegularFile(c.name);
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_STREQ(fileError(), c.why);
    EXPECT_EQ(fileLength(c.name), -1);
    EXPECT_STREQ(fileError(), c.why);
    EXPECT_FALSE(fileReadable(c.name));
    EXPECT_EQ(std::string(whyUnusable(c.name, 4096)), std::string(c.name) + ": " + c.why);
}

INSTANTIATE_TEST_SUITE_P(, NotRead,
                         testing::Values(RefusedCase{"Fifo", "pipe.rom", "not a regular file but a FIFO"},
                                         RefusedCase{"LinkToAFifo", "tofifo.rom", "not a regular file but a FIFO"},
                                         RefusedCase{"Device", "zero.rom", "not a regular file but a device"},
                                         RefusedCase{"Folder", "carts", "a folder, not a file"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A program may come through a pipe that something writes to (/dev/stdin
// of a shell pipeline); a FIFO that nothing writes to is refused at once.
TEST_F(Files, PipeIsReadOnlyWhileSomethingWritesToIt) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "prog", 4), 4);
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    FILE* f = openFileOrPipe(name.c_str());
    ASSERT_NE(f, nullptr) << fileError();
    close(ends[1]);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 4u);
    EXPECT_STREQ(buffer, "prog");
    std::fclose(f);
    close(ends[0]);

    FifoWithoutWriter fifo("NOBODY.BIN");
    f = openFileOrPipe("NOBODY.BIN");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_STREQ(fileError(), "a FIFO that nothing writes to");
    f = openFileOrPipe("GAME.ROM");
    ASSERT_NE(f, nullptr) << "a regular file, as openFile opens it";
    std::fclose(f);
    ASSERT_EQ(symlink("/dev/zero", "zero.bin"), 0);
    EXPECT_EQ(openFileOrPipe("zero.bin"), nullptr);
    EXPECT_STREQ(fileError(), "not a regular file but a device");
}

TEST_F(Files, AppendAddsAtTheEndAndCreates) {
    EXPECT_TRUE(appendFile("NEW.SMP", "abc", 3));
    // The other spelling finds NEW.SMP instead of creating a second file.
    EXPECT_TRUE(appendFile("new.smp", "de", 2, true));
    EXPECT_EQ(readFile("NEW.SMP"), "abcde");
    ASSERT_EQ(symlink("NEW.SMP", "link.smp"), 0);
    EXPECT_TRUE(appendFile("LINK.SMP", "f", 1));
    EXPECT_EQ(readFile("NEW.SMP"), "abcdef");
}

// A file kept open for appends: each append whole or not at all (one that
// breaks off at a file-size limit, as on a full disk, is cut back off),
// and the next one goes on from there.
TEST_F(Files, AppendsToAnOpenFileAreWholeOrNone) {
    int file = openAppend("take.rep");
    ASSERT_GE(file, 0) << fileError();
    EXPECT_TRUE(appendTo(file, "abc", 3));
    std::optional<FileSizeLimit> full(std::in_place, 5);
    const bool appended = appendTo(file, "defg", 4);
    std::string why = fileError();
    full.reset();
    EXPECT_FALSE(appended);
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(readFile("take.rep"), "abc");
    EXPECT_TRUE(appendTo(file, "xy", 2));
    EXPECT_TRUE(closeAppend(file));
    EXPECT_EQ(readFile("take.rep"), "abcxy");
    ASSERT_EQ(mkdir("FOLDER.REP", 0755), 0);
    EXPECT_EQ(openAppend("FOLDER.REP"), -1);
}

// The data goes to the end, then the header over the file's start; a file
// shorter than its header (or missing) is left as it is.
TEST_F(Files, AppendUpdatingTheHeaderWritesBoth) {
    writeFile("TAKE.WAV", "HDR:");
    // "HDR:" grows to "HDR:abc" and its first four bytes then become "H03:". The next call does
    // the same with "de" and "H05:".
    EXPECT_TRUE(appendFileUpdatingHeader("take.wav", "abc", 3, "H03:", 4));
    EXPECT_TRUE(appendFileUpdatingHeader("TAKE.WAV", "de", 2, "H05:", 4));
    EXPECT_EQ(readFile("TAKE.WAV"), "H05:abcde");
    // The file holds 9 bytes and the header needs 13, so the refusal has to come before the data
    // is added.
    EXPECT_FALSE(appendFileUpdatingHeader("TAKE.WAV", "f", 1, "longer header", 13));
    EXPECT_STREQ(fileError(), "the file is shorter than its header");
    EXPECT_EQ(readFile("TAKE.WAV"), "H05:abcde");
    EXPECT_FALSE(appendFileUpdatingHeader("NONE.WAV", "f", 1, "H", 1));
    EXPECT_FALSE(fileExists("NONE.WAV"));
}

// A kill in the middle of an append leaves a partial record at the end;
// the next start of appends cuts it off and keeps the whole records.
TEST_F(Files, StartAppendingCutsAPartialRecord) {
    EXPECT_EQ(startAppending("TUNE.PSG", 14), 0);
    EXPECT_EQ(readFile("TUNE.PSG"), "") << "created when missing";
    writeFile("TUNE.PSG", std::string(28, 'r') + "part");
    // 28 + 4 bytes are two records of 14 and a rest of 4, which is cut off and returned.
    EXPECT_EQ(startAppending("tune.psg", 14), 4);
    EXPECT_EQ(readFile("TUNE.PSG"), std::string(28, 'r'));
    EXPECT_EQ(startAppending("TUNE.PSG", 14), 0);
    EXPECT_EQ(readFile("TUNE.PSG").size(), 28u);
}

TEST_F(Files, OpenRegularFileRefusesWhatNeverEnds) {
    ASSERT_EQ(mkfifo("svi.cfg", 0644), 0);
    EXPECT_EQ(openRegularFile("svi.cfg"), nullptr) << "a FIFO is not waited on";
    EXPECT_STREQ(fileError(), "not a regular file but a FIFO");
    ASSERT_EQ(symlink("/dev/zero", "zero.cfg"), 0);
    EXPECT_EQ(openRegularFile("zero.cfg"), nullptr);
    EXPECT_STREQ(fileError(), "not a regular file but a device");
    EXPECT_EQ(openRegularFile("missing.cfg"), nullptr);
    // errno still says that the file is missing, which sets this apart from a refused one.
    EXPECT_EQ(errno, ENOENT);
    FILE* f = openRegularFile("GAME.ROM");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the 5 bytes read, so the text is terminated for the comparison below.
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 5u);
    std::fclose(f);
    EXPECT_STREQ(buffer, "lower");
}

// ---- Temporaries that saves cut short left behind ---------------------------

// A file that another process (here another open of it) holds locked, as
// a save does while it writes its temporary.
class HeldLocked {
public:
    explicit HeldLocked(const char* name) : fd_(open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLocked() { close(fd_); }
    HeldLocked(const HeldLocked&) = delete;
    HeldLocked& operator=(const HeldLocked&) = delete;

private:
    int fd_;
};

// Only regular files of the temporaries' pattern that no save holds go,
// beside the files named or beside the files their links point to; the
// folders of files not named are not looked at.
TEST_F(Files, StaleTemporariesBesideTheNamedFilesGo) {
    const char* stale[] = {".svi-Ab12Cd", "Carts/My.Games/.svi-0000zz"};
    const char* kept[] = {".svi-ABCDE", ".svi-ABCDEFG", "svi-ABCDEF", ".svi-AB-DEF", ".svi-Ab12Cd.IMG",
                          "Carts/.svi-Other1", ".svi-Held00"};
    for (const char* name : stale) writeFile(name, "part of a save");
    for (const char* name : kept) writeFile(name, "kept");
    HeldLocked held(".svi-Held00");   // another svi's save being written now
    ASSERT_EQ(mkdir(".svi-Folder", 0755), 0);
    ASSERT_EQ(mkfifo(".svi-FIFO00", 0644), 0);
    ASSERT_EQ(symlink("game.rom", ".svi-Link00"), 0);
    ASSERT_EQ(symlink("Carts/My.Games/BOOT.ROM", "boot.rom"), 0);

    std::vector<std::string> removed = removeStaleTemporaries({"GAME.ROM", "", "game.rom", "BOOT.ROM", "NEW.IMG"});
    std::string here = realFolder("."), games = realFolder("Carts/My.Games");
    EXPECT_EQ(removed, (std::vector<std::string>{here + ".svi-Ab12Cd", games + ".svi-0000zz"}));
    for (const char* name : stale) EXPECT_NE(access(name, F_OK), 0) << name;
    for (const char* name : kept) EXPECT_EQ(readFile(name), "kept") << name;
    for (const char* name : {".svi-Folder", ".svi-FIFO00", ".svi-Link00", "game.rom"})
        EXPECT_EQ(access(name, F_OK), 0) << name;
    EXPECT_TRUE(removeStaleTemporaries({"GAME.ROM", "NOSUCH\\GAME.ROM"}).empty());
}

// A sweep that runs while another process saves never takes the save's
// temporary for a stale one: every save of the child succeeds, and none
// of its temporaries is said to be removed.
TEST_F(Files, ASaveBeingWrittenIsNotTakenForAStaleOne) {
    constexpr int kSaves = 40;
    const std::string data(1 << 20, 'd');
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < kSaves; ++i)
            if (!writeFileAtomic("BIG.DSK", data.data(), data.size())) {
                std::fprintf(stderr, "save %d failed: %s\n", i, fileError());
                _exit(1);
            }
        _exit(0);
    }
    std::vector<std::string> removed;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
        for (const std::string& r : removeStaleTemporaries({"BIG.DSK"})) removed.push_back(r);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save of the child failed";
    EXPECT_TRUE(removed.empty()) << removed.front();
    EXPECT_EQ(readFile("BIG.DSK"), data);
}

// A claim holds the file against another svi (here build/svi, which says
// when its QUICK.IMG is held) until this process gives back its last claim
// of it, also when the file went meanwhile and its name now finds it under
// another spelling.
// The file a designed name opens: the name itself, or the typed name kept
// for it when only that file is there, as the menu's status shows it.
TEST_F(Files, TheNameOpenedIsTheTypedOneWhenOnlyItIsThere) {
    rememberTypedName("SVI328.ROM", "svi328.bin");
    rememberTypedName("GAME.ROM", "game.bin");
    EXPECT_STREQ(nameOpened("SVI328.ROM"), "SVI328.ROM") << "neither file there";
    writeFile("svi328.bin", "x");
    EXPECT_STREQ(nameOpened("SVI328.ROM"), "svi328.bin");
    writeFile("Svi328.Rom", "x");
    EXPECT_STREQ(nameOpened("SVI328.ROM"), "SVI328.ROM") << "the designed name, whatever its case, first";
    EXPECT_STREQ(nameOpened("OTHER.ROM"), "OTHER.ROM") << "no typed name kept";
    forgetTypedNames();
}

// A name with a control character is no file name: the reason shows each
// such character as ^ and a letter and names the first one's code.
TEST(FileNames, AControlCharacterIsRefused) {
    struct Case {
        const char* name;
        const char* why;   // nullptr: a file name
    };
    const Case cases[] = {
        {"GAME.ROM", nullptr},
        {"my tape.cas", nullptr},
        {"\xC4\xE9t\xE9.cas", nullptr},   // bytes above 0x7F are characters
        {"\x1b.CAS", "^[.CAS: a file name may hold no control character (this one holds 0x1B)"},
        {"a\tb\x01", "a^Ib^A: a file name may hold no control character (this one holds 0x09)"},
        {"del\x7f", "del^?: a file name may hold no control character (this one holds 0x7F)"},
        {"line\nend", "line^Jend: a file name may hold no control character (this one holds 0x0A)"},
    };
    for (const Case& c : cases) {
        const char* why = nameRefusal(c.name);
        if (!c.why) EXPECT_EQ(why, nullptr) << c.name;
        else EXPECT_STREQ(why, c.why);
    }
}

TEST(FileClaims, HeldUntilTheLastClaimIsGivenBack) {
    TempDir dir;
    auto heldForSvi = [&] {
        SviRun r = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "1"}, "x", dir.path());
        return r.output.find("QUICK.IMG is shared with another svi running now") != std::string::npos;
    };
    const std::string image = dir.file("QUICK.IMG");
    ASSERT_TRUE(claimFile(image.c_str()));
    ASSERT_TRUE(claimFile(image.c_str())) << "this process holds it already";
    EXPECT_TRUE(heldForSvi());
    releaseFile(image.c_str());
    EXPECT_TRUE(heldForSvi()) << "one claim is left";
    releaseFile(image.c_str());
    EXPECT_FALSE(heldForSvi());
    releaseFile(image.c_str());   // nothing left to give back
    EXPECT_FALSE(heldForSvi());

    writeFile(dir.file("Quick.img"), "found whatever its case");
    ASSERT_TRUE(claimFile(image.c_str()));
    EXPECT_TRUE(heldForSvi());
    ASSERT_EQ(unlink(dir.file("Quick.img").c_str()), 0);
    releaseFile(image.c_str());
    writeFile(dir.file("Quick.img"), "back");
    EXPECT_FALSE(heldForSvi());

    // Through a link, the file it points to is the one held.
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
    writeFile(dir.file("elsewhere/REAL.IMG"), "the image");
    ASSERT_EQ(unlink(dir.file("Quick.img").c_str()), 0);
    ASSERT_EQ(symlink("elsewhere/REAL.IMG", image.c_str()), 0);
    const std::string real = dir.file("elsewhere/REAL.IMG");
    ASSERT_TRUE(claimFile(real.c_str()));
    EXPECT_TRUE(heldForSvi()) << "QUICK.IMG is a link to the image held";
    releaseFile(real.c_str());
}

}  // namespace
