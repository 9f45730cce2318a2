// Finding files whatever their case and separators, and replacing files
// whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/files.h"
#include "shell/helpers.h"

namespace {

class Files : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir("Carts", 0755), 0);
        ASSERT_EQ(mkdir("Carts/My.Games", 0755), 0);
        writeFile("game.rom", "lower");
        writeFile("Carts/Game.Rom", "mixed");
        writeFile("Carts/My.Games/BOOT.ROM", "boot");
    }
    static std::string contents(const char* name) {
        FILE* f = openFile(name, "rb");
        if (!f) return "(cannot open)";
        char buffer[64];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        return std::string(buffer, n);
    }

    InTempDir here_;
};

struct LookupCase {
    const char* name;
    const char* path;
};

class Lookup : public Files, public testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FindsFoldersAndFilesWhateverTheirCase) { EXPECT_EQ(hostPath(GetParam().name), GetParam().path); }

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
    EXPECT_FALSE(fileReadable("CARTS")) << "a folder is no file";
    EXPECT_FALSE(fileReadable("MISSING.ROM"));
}

TEST_F(Files, AnExactMatchComesFirst) {
    writeFile("GAME.ROM", "upper");
    EXPECT_EQ(contents("game.rom"), "lower");
    EXPECT_EQ(contents("GAME.ROM"), "upper");
    EXPECT_EQ(contents("Game.rom"), "upper") << "the first in byte order of the other spellings";
}

TEST_F(Files, AbsoluteNamesAreLookedUpToo) {
    char cwd[4096];
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    std::string name = std::string(cwd) + "\\CARTS\\GAME.ROM";
    EXPECT_EQ(hostPath(name.c_str()), std::string(cwd) + "/Carts/Game.Rom");
    EXPECT_EQ(contents(name.c_str()), "mixed");
}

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
    EXPECT_FALSE(removeFile("CARTS\\GAME.ROM"));
    EXPECT_FALSE(removeFile(""));
}

TEST_F(Files, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
    ASSERT_EQ(chmod("Carts/Game.Rom", 0640), 0);
    EXPECT_TRUE(writeFileAtomic("CARTS\\GAME.ROM", "new contents", 12));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "new contents");
    struct stat st;
    ASSERT_EQ(stat("Carts/Game.Rom", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_NE(stat("Carts/Game.Rom.tmp~", &st), 0) << "no temporary file is left";
}

TEST_F(Files, FailedWriteLeavesTheOldFile) {
    ASSERT_EQ(mkdir("Carts/Game.Rom.tmp~", 0755), 0);  // the temporary file cannot be made
    EXPECT_FALSE(writeFileAtomic("CARTS\\GAME.ROM", "lost", 4));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "mixed");
    EXPECT_FALSE(writeFileAtomic("NOSUCH\\GAME.ROM", "lost", 4));
}

TEST_F(Files, WriteThroughALinkReplacesItsTarget) {
    ASSERT_EQ(symlink("Carts/Game.Rom", "link.rom"), 0);
    EXPECT_TRUE(writeFileAtomic("LINK.ROM", "via link", 8));
    EXPECT_EQ(readFile("Carts/Game.Rom"), "via link");
    struct stat st;
    ASSERT_EQ(lstat("link.rom", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
