// Cassette image files: names and folders, opening, creating, saving, the
// automatic save after writing, the full tape and files longer than the
// buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "host/files.h"
#include "host/notice.h"
#include "media/tape.h"
#include "tape_fixture.h"
#include "z80/z80.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// ---- Names ----------------------------------------------------------------

struct NameCase {
    const char* what;
    std::string given;
    std::string name;  // tapeName after setTapeName
};

class TapeName : public TapeTest, public testing::WithParamInterface<NameCase> {};

TEST_P(TapeName, ExtensionForcedAndUpperCased) {
    setTapeName(GetParam().given.c_str());
    EXPECT_EQ(getTapeName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Tape, TapeName,
                         testing::Values(NameCase{"other extension", "demo.txt", "DEMO.CAS"},
                                         NameCase{"no extension", "demo", "DEMO.CAS"},
                                         NameCase{"in a folder", "games\\space.bin", "GAMES\\SPACE.CAS"},
                                         NameCase{"the longest name fits", std::string(kNameSize - 5, 'x'),
                                                  std::string(kNameSize - 5, 'X') + ".CAS"},
                                         NameCase{"a longer name is no name", std::string(kNameSize - 4, 'x'), ""},
                                         NameCase{"an empty name is no name", "", ""}),
                         caseName<NameCase>);

TEST_F(TapeTest, FolderIsKeptExactlyAsGiven) {
    setTapePath("Tapes/");
    EXPECT_STREQ(getTapePath(), "Tapes/");
}

// ---- Opening --------------------------------------------------------------

struct OpenCase {
    const char* what;
    std::string folder;
    std::string given;                          // passed to setTapeName
    std::map<std::string, std::string> files;   // in the test's folder
    int result;                                 // of openTape
    std::string name;                           // tapeName after it
    std::string loaded;                         // the tape's contents after it
};

class OpenTape : public TapeTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTape, FolderFirstUnlessTheNameIsInTheCurrentFolder) {
    const OpenCase& c = GetParam();
    for (const auto& [file, contents] : c.files) put(file, contents);
    mount({'o', 'l', 'd'});
    tapePos = 2;
    cts = 20;
    setTapePath(c.folder.c_str());
    setTapeName(c.given.c_str());
    EXPECT_EQ(openTape(), c.result);
    EXPECT_EQ(getTapeName(), c.name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tapedata), tapeLen), c.loaded);
    EXPECT_EQ(tapeStatus, c.result == 1 ? 1 : 0);
    EXPECT_EQ(tapePos, c.result == -1 ? 2 : 0);
    EXPECT_EQ(cts, 0);
}

// A folder that leaves room for no tape name: "./" again and again, the
// current folder by a path that fits no name field.
std::string farFolder() {
    std::string folder;
    while (folder.size() < static_cast<size_t>(kNameSize - 4)) folder += "./";
    return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Tape, OpenTape,
    testing::Values(
        OpenCase{"in the folder", "tapes/", "game", {{"tapes/GAME.CAS", "AB"}, {"GAME.CAS", "CD"}}, 1,
                 "tapes/GAME.CAS", "AB"},
        OpenCase{"not in the folder", "tapes/", "game", {{"GAME.CAS", "CD"}}, 1, "GAME.CAS", "CD"},
        OpenCase{"dot backslash skips the folder", "tapes/", ".\\game",
                 {{"tapes/GAME.CAS", "AB"}, {"GAME.CAS", "CD"}}, 1, ".\\GAME.CAS", "CD"},
        OpenCase{"dot slash skips the folder", "tapes/", "./game", {{"tapes/GAME.CAS", "AB"}, {"GAME.CAS", "CD"}},
                 1, "./GAME.CAS", "CD"},
        OpenCase{"found whatever its case", "", "game", {{"game.cas", "ef"}}, 1, "GAME.CAS", "ef"},
        OpenCase{"an empty file is an empty tape", "", "game", {{"GAME.CAS", ""}}, 1, "GAME.CAS", ""},
        OpenCase{"folder and name too long together", farFolder(), "game", {{"GAME.CAS", "CD"}}, 1, "GAME.CAS",
                 "CD"},
        OpenCase{"long folder and name", std::string(120, 'f') + "/", std::string(120, 'g'),
                 {{std::string(120, 'f') + "/" + std::string(120, 'G') + ".CAS", "AB"}}, 1,
                 std::string(120, 'f') + "/" + std::string(120, 'G') + ".CAS", "AB"},
        OpenCase{"missing", "tapes/", "game", {}, 0, "GAME.CAS", "old"},
        OpenCase{"no name", "", "", {}, -1, "", "old"}),
    caseName<OpenCase>);

TEST_F(TapeTest, OpenLoadsAtMostTheBuffer) {
    std::string file(kTapeSize + 100, 'x');
    file[kTapeSize - 1] = 'y';
    put("BIG.CAS", file);
    setTapeName("big");
    ASSERT_EQ(openTape(), 1);
    EXPECT_EQ(tapeLen, kTapeSize);
    EXPECT_EQ(tapedata[kTapeSize - 1], 'y');
}

// ---- Creating and saving --------------------------------------------------

TEST_F(TapeTest, CreateMakesAnEmptyFileInTheFolder) {
    mkdir("tapes", 0755);
    mount({'o', 'l', 'd'}, 0);
    setTapePath("tapes/");
    setTapeName("new");
    createTape();
    EXPECT_STREQ(getTapeName(), "tapes/NEW.CAS");
    EXPECT_EQ(tapeStatus, 1);
    EXPECT_EQ(tapeLen, 0);
    EXPECT_EQ(tapePos, 0);
    EXPECT_TRUE(exists("tapes/NEW.CAS"));
    EXPECT_EQ(readFile("tapes/NEW.CAS"), "");
}

TEST_F(TapeTest, CreateInTheCurrentFolderOrWhenTheFolderLeavesNoRoom) {
    setTapePath("tapes/");
    setTapeName("./here");
    createTape();
    EXPECT_STREQ(getTapeName(), "./HERE.CAS");
    EXPECT_TRUE(exists("HERE.CAS"));

    setTapePath(farFolder().c_str());
    setTapeName("there");
    createTape();
    EXPECT_STREQ(getTapeName(), "THERE.CAS");
    EXPECT_TRUE(exists("THERE.CAS"));
}

// A new tape never empties a file that is there, and a tape that could not
// be created does not save the previous tape's buffer under the new name.
TEST_F(TapeTest, CreateLeavesAnExistingFileAlone) {
    put("KEEP.CAS", "precious");
    mount({'o', 'l', 'd'}, 0);
    setTapeName("keep");
    createTape();
    EXPECT_STREQ(fileError(), "File exists");   // the caller tells the user
    EXPECT_EQ(tapeStatus, 0);
    closeTape();
    EXPECT_EQ(readFile("KEEP.CAS"), "precious");
}

TEST_F(TapeTest, SaveWritesExactlyTheTapeLength) {
    put("T.CAS", std::string(100, 'z'));
    setTapeName("t");
    ASSERT_EQ(openTape(), 1);
    for (uint8_t b : {'a', 'b', 'c'}) tapeWrite(b);
    saveTape();
    EXPECT_EQ(readFile("T.CAS"), "abc" + std::string(97, 'z'));

    setTapeName("fresh");
    createTape();
    for (uint8_t b : {'x', 'y'}) tapeWrite(b);
    saveTape();
    EXPECT_EQ(readFile("FRESH.CAS"), "xy");
    EXPECT_FALSE(exists("FRESH.CAS.tmp~"));
}

TEST_F(TapeTest, AFailedSaveSaysSoAndKeepsTheTape) {
    setTapeName("t");
    createTape();
    tapeWrite('a');
    setTapeName("nowhere/t");
    testing::internal::CaptureStderr();
    saveTape();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot save tape image NOWHERE/T.CAS: the folder does not exist\n");
    EXPECT_STREQ(lastNotice(), "Cannot save tape image NOWHERE/T.CAS: the folder does not exist")
        << "and over the picture";
    EXPECT_FALSE(exists("nowhere"));
    EXPECT_EQ(tapeStatus, 1);
    EXPECT_EQ(tapeLen, 1);
    EXPECT_EQ(readFile("T.CAS"), "");
    setTapeName("t");
    closeTape();  // still unsaved, so written now
    EXPECT_EQ(readFile("T.CAS"), "a");
}

// A tape whose save fails stays in the recorder with its bytes, saying
// why, until a save succeeds or it is discarded on purpose.
TEST_F(TapeTest, ATapeWhoseSaveFailsStaysInUntilSavedOrDiscarded) {
    put("OLD.CAS", "abc");
    setTapeName("old");
    ASSERT_EQ(openTape(), 1);
    tapeWrite('x');
    ASSERT_EQ(chmod("OLD.CAS", 0444), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(closeTape());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot save tape image OLD.CAS: the file is read-only\n");
    EXPECT_STREQ(tapeRefusal(), "Cannot save tape image OLD.CAS: the file is read-only; it stays in the recorder");
    EXPECT_STREQ(getTapeName(), "OLD.CAS");
    EXPECT_EQ(tapeStatus, 1);
    EXPECT_EQ(tapePos, 1);
    EXPECT_EQ(readFile("OLD.CAS"), "abc");

    ASSERT_EQ(chmod("OLD.CAS", 0644), 0);
    EXPECT_TRUE(closeTape()) << "the save is tried again";
    EXPECT_EQ(readFile("OLD.CAS"), "xbc");
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_EQ(tapeStatus, 0);

    setTapeName("old");
    ASSERT_EQ(openTape(), 1);
    tapeWrite('y');
    ASSERT_EQ(chmod("OLD.CAS", 0444), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(closeTape());
    testing::internal::GetCapturedStderr();
    discardTape();
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_EQ(tapeStatus, 0);
    EXPECT_EQ(tapeWrite('z'), 0x100) << "no tape";
    EXPECT_EQ(readFile("OLD.CAS"), "xbc") << "discarded: nothing written";
    EXPECT_TRUE(closeTape()) << "no tape: nothing to save";
}

// A tape is held against other svi processes (here build/svi, which says
// so) while it is in, and given back when it is closed or discarded; one
// whose save failed is still in, and still held.
TEST_F(TapeTest, ATapeIsHeldWhileInAndGivenBackWhenItGoes) {
    auto heldForSvi = [&](const char* name) { return heldForAnotherSvi(dir_.path(), "-tape", name); };
    put("ONE.CAS", "1");
    setTapeName("one");
    ASSERT_EQ(openTape(), 1);
    EXPECT_FALSE(tapeShared);
    EXPECT_TRUE(heldForSvi("ONE.CAS"));
    tapeWrite('x');
    ASSERT_EQ(chmod("ONE.CAS", 0444), 0);
    testing::internal::CaptureStderr();
    ASSERT_FALSE(closeTape());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(heldForSvi("ONE.CAS")) << "still in";
    ASSERT_EQ(chmod("ONE.CAS", 0644), 0);
    ASSERT_TRUE(closeTape());
    EXPECT_FALSE(heldForSvi("ONE.CAS")) << "closed";

    setTapeName("new");
    createTape();
    ASSERT_EQ(tapeStatus, 1);
    EXPECT_TRUE(heldForSvi("NEW.CAS"));
    discardTape();
    EXPECT_FALSE(heldForSvi("NEW.CAS")) << "discarded";
}

// A tape nothing wrote to since it was loaded or saved is not written back,
// so a newer file the user put in its place meanwhile survives.
TEST_F(TapeTest, OnlyATapeWrittenToSinceItsLastSaveIsWrittenBack) {
    put("T.CAS", "abc");
    setTapeName("t");
    ASSERT_EQ(openTape(), 1);
    put("T.CAS", "newer");
    saveTape();
    EXPECT_EQ(readFile("T.CAS"), "newer");

    tapeWrite('x');
    saveTape();
    EXPECT_EQ(readFile("T.CAS"), "xbc");
    put("T.CAS", "newest");
    for (int frame = 0; frame < 50; ++frame) updateTape();  // the automatic save was due
    closeTape();
    EXPECT_EQ(readFile("T.CAS"), "newest");
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_EQ(tapeStatus, 0);

    setTapeName("new");
    createTape();
    std::remove("NEW.CAS");
    closeTape();
    EXPECT_FALSE(exists("NEW.CAS"));
}

// ---- The automatic save ---------------------------------------------------

TEST_F(TapeTest, FiftyFramesAfterTheLastWriteTheTapeIsSaved) {
    put("T.CAS", "");
    setTapeName("t");
    ASSERT_EQ(openTape(), 1);
    tapeWrite('a');
    for (int frame = 1; frame < 50; ++frame) updateTape();
    EXPECT_EQ(readFile("T.CAS"), "");
    updateTape();
    EXPECT_EQ(readFile("T.CAS"), "a");
    EXPECT_EQ(cts, 0);

    tapeWrite('b');
    for (int frame = 1; frame <= 30; ++frame) updateTape();
    tapeWrite('c');  // starts the count again
    for (int frame = 1; frame < 50; ++frame) updateTape();
    EXPECT_EQ(readFile("T.CAS"), "a");
    updateTape();
    EXPECT_EQ(readFile("T.CAS"), "abc");
}

// ---- A full tape ----------------------------------------------------------

TEST_F(TapeTest, AWrittenTapeHoldsOneByteLessThanTheBuffer) {
    setTapeName("full");
    createTape();
    Z80_vars.cycles = 0;
    for (int i = 0; i < kTapeSize; ++i) ASSERT_EQ(tapeWrite(i & 0xFF), 0);
    EXPECT_EQ(tapeLen, kTapeSize - 1);
    EXPECT_EQ(tapePos, kTapeSize - 1);
    EXPECT_EQ(tapedata[kTapeSize - 2], (kTapeSize - 2) & 0xFF);
    EXPECT_EQ(tapedata[kTapeSize - 1], (kTapeSize - 1) & 0xFF);  // the last byte, beyond the end
    EXPECT_EQ(Z80_vars.cycles, (kTapeSize * 120) % 65536);
    saveTape();
    EXPECT_EQ(readFile("FULL.CAS").size(), static_cast<size_t>(kTapeSize - 1));
}

// A full loaded tape keeps all of its bytes: its last one can be written
// over, and a byte written past it is lost.
TEST_F(TapeTest, AFullLoadedTapeKeepsItsLength) {
    put("FULL.CAS", std::string(kTapeSize, 'f'));
    setTapeName("full");
    ASSERT_EQ(openTape(), 1);
    tapePos = kTapeSize - 1;
    EXPECT_EQ(tapeWrite('w'), 0);
    EXPECT_EQ(tapeLen, kTapeSize);
    EXPECT_EQ(tapePos, kTapeSize);
    EXPECT_EQ(tapeWrite('x'), 0);  // at its end: no room
    EXPECT_EQ(tapeLen, kTapeSize);
    EXPECT_EQ(tapePos, kTapeSize);
    closeTape();
    EXPECT_EQ(readFile("FULL.CAS"), std::string(kTapeSize - 1, 'f') + "w");
}

// A file longer than the buffer keeps what lies beyond it: an unchanged
// tape leaves the file as it is, a written one replaces only its front.
TEST_F(TapeTest, AFileLongerThanTheBufferIsNeverCutShort) {
    std::string file(kTapeSize + kTapeSize / 2 + 1000, 'x');
    for (size_t i = kTapeSize; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
    put("LONG.CAS", file);
    setTapeName("long");
    ASSERT_EQ(openTape(), 1);
    closeTape();
    EXPECT_EQ(readFile("LONG.CAS"), file);

    setTapeName("long");
    ASSERT_EQ(openTape(), 1);
    for (uint8_t b : {'N', 'E', 'W'}) tapeWrite(b);
    closeTape();
    file.replace(0, 3, "NEW");
    EXPECT_EQ(readFile("LONG.CAS"), file);
}

// A file far larger than memory (a sparse one of 2 TB) is saved through a
// small buffer: the front is the tape, the rest and the length stay as they
// were, and its holes stay holes.
TEST_F(TapeTest, AHugeSparseFileKeepsItsTailAndItsHoles) {
    constexpr off_t kHuge = off_t{1} << 41;
    int fd = open("HUGE.CAS", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    bool made = ftruncate(fd, kHuge) == 0 && pwrite(fd, "MIDDLE", 6, kHuge / 2) == 6 &&
                pwrite(fd, "TAIL", 4, kHuge - 4) == 4;
    bool holes = made && lseek(fd, 0, SEEK_DATA) > 0;
    close(fd);
    if (!holes) GTEST_SKIP() << "the test folder's file system keeps no 2 TB sparse file";

    setTapeName("huge");
    ASSERT_EQ(openTape(), 1);
    for (uint8_t b : {'N', 'E', 'W'}) tapeWrite(b);
    closeTape();

    struct stat st;
    ASSERT_EQ(stat("HUGE.CAS", &st), 0);
    EXPECT_EQ(st.st_size, kHuge);
    EXPECT_LT(st.st_blocks * 512, 64 << 20) << "the holes were filled";
    fd = open("HUGE.CAS", O_RDONLY);
    ASSERT_GE(fd, 0);
    auto at = [fd](off_t offset, size_t n) {
        std::string got(n, '?');
        got.resize(static_cast<size_t>(std::max<ssize_t>(pread(fd, got.data(), n, offset), 0)));
        return got;
    };
    EXPECT_EQ(at(0, 4), std::string("NEW\0", 4));
    EXPECT_EQ(at(kHuge / 2 - 1, 8), std::string("\0MIDDLE\0", 8));
    EXPECT_EQ(at(kHuge - 5, 8), std::string("\0TAIL", 5));
    close(fd);
}

// ---- Winding --------------------------------------------------------------

TEST_F(TapeTest, WindSkipsTwoMarksAtNoCostAndRewindReturnsToTheStart) {
    const std::vector<uint8_t> mark = bytes({repeat(0x55, 10), {0x7F}});
    mount(bytes({mark, {0xD3, 1, 2}, mark, {0xD0, 3}, mark, {0xD3}}));
    Z80_vars.cycles = 300;
    windTape();
    EXPECT_EQ(tapePos, 25);  // just past the second mark
    EXPECT_EQ(Z80_vars.cycles, 300);
    windTape();
    EXPECT_EQ(tapePos, tapeLen);  // one mark left: the tape runs to its end
    rewindTape();
    EXPECT_EQ(tapePos, 0);
}

}  // namespace
