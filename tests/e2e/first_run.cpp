// A new user's first runs of build/svi: every FAILED says which file and
// why, files are found under the names Linux users give them, a missing
// sound device or terminal does not stop the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_svi.h"
#include "support/user_folders.h"

namespace {

class FirstRun : public testing::Test {
protected:
    // The test ROM as SVI.ROM unless a case puts something else there.
    SviRun run(std::vector<std::string> args, const std::string& input = "x",
               const std::vector<std::string>& env = {}) {
        if (!exists("SVI.ROM")) writeFile(dir_.file("SVI.ROM"), readFile(romPath("spine")));
        return runSvi(args, input, dir_.path(), env);
    }
    bool exists(const std::string& name) const {
        struct stat st;
        return stat(dir_.file(name).c_str(), &st) == 0;
    }
    std::string here() const { return realFolder(dir_.path()); }
    TempDir dir_;
};

// ---- FAILED and the line that says why --------------------------------------

enum class Kind { Missing, Folder, Short };

struct FailCase {
    const char* what;
    std::vector<std::string> args;
    const char* file;    // what the case puts in the folder (nothing when missing)
    Kind kind;
    long size;           // of a short file
    const char* step;    // the start-up step's text
    std::string reason;  // the line after FAILED, "@" standing for the folder
};

class FailedStep : public FirstRun, public testing::WithParamInterface<FailCase> {};

TEST_P(FailedStep, NamesTheFileAndTheReason) {
    const FailCase& c = GetParam();
    if (c.kind == Kind::Folder) {
        ASSERT_EQ(mkdir(dir_.file(c.file).c_str(), 0755), 0);
    }
    if (c.kind == Kind::Short) writeFile(dir_.file(c.file), std::string(static_cast<size_t>(c.size), '\x55'));
    std::vector<std::string> args = {"-sound", "0", "-speed", "0", "-frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SviRun r = run(args);
    EXPECT_EQ(r.status, 1);
    std::string reason = c.reason;
    if (size_t at = reason.find('@'); at != std::string::npos) reason.replace(at, 1, here());
    EXPECT_NE(r.output.find(std::string(c.step) + "FAILED\n" + reason + "\n"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    , FailedStep,
    testing::Values(
        FailCase{"RomIsAFolder", {}, "SVI.ROM", Kind::Folder, 0, "Loading ROM... ", "SVI.ROM: a folder, not a file"},
        FailCase{"CartridgeMissing", {"-cart", "game"}, "", Kind::Missing, 0, "Loading cartridge... ",
                 "GAME.ROM: not found in @ nor " + std::string(kTestDataFolderLine) + " (nor game, as typed)"},
        FailCase{"CartridgeIsAFolder", {"-cart", "game"}, "GAME.ROM", Kind::Folder, 0, "Loading cartridge... ",
                 "GAME.ROM: a folder, not a file"},
        FailCase{"TapeMissing", {"-tapa", "game.cas"}, "", Kind::Missing, 0, "Loading tape image... ",
                 "GAME.CAS: not found in @ nor " + std::string(kTestDataFolderLine) + " (nor game.cas, as typed)"},
        FailCase{"TapeIsAFolder", {"-tape", "game"}, "GAME.CAS", Kind::Folder, 0, "Loading tape image... ",
                 "GAME.CAS: a folder, not a file"},
        FailCase{"ImageMissing", {"-image", "slot"}, "", Kind::Missing, 0, "Loading image... ",
                 "SLOT.IMG: not found in @ (nor slot, as typed)"},
        FailCase{"ImageIsAFolder", {"-image", "slot"}, "SLOT.IMG", Kind::Folder, 0, "Loading image... ",
                 "SLOT.IMG: a folder, not a file"},
        FailCase{"ImageTooShort", {"-image", "slot"}, "SLOT.IMG", Kind::Short, 1000, "Loading image... ",
                 "SLOT.IMG: too short: 1000 bytes, 180675 needed"},
        FailCase{"BinaryMissing", {"-bin", "prog.bin", "C000"}, "", Kind::Missing, 0, "Loading binary file... ",
                 "prog.bin: not found in @"},
        FailCase{"BinaryIsAFolder", {"-bin", "prog.bin", "C000"}, "prog.bin", Kind::Folder, 0,
                 "Loading binary file... ", "prog.bin: a folder, not a file"},
        FailCase{"BinaryTooLong", {"-bin", "prog.bin", "C000"}, "prog.bin", Kind::Short, 16385,
                 "Loading binary file... ", "prog.bin: too long: more than the 16384 bytes from C000 to FFFF"},
        FailCase{"BinaryBelowRam", {"-bin", "prog.bin", "4000"}, "prog.bin", Kind::Short, 10,
                 "Loading binary file... ", "prog.bin: the load address must be 8000 to FFFF (hexadecimal), not 4000"}),
    [](const auto& info) { return std::string(info.param.what); });

// The BASIC ROM is looked for where the user put it: the hint says how.
TEST_F(FirstRun, TooShortRomSaysHowToGiveTheRightOne) {
    writeFile(dir_.file("SVI.ROM"), std::string(16384, '\x55'));
    SviRun r = run({"-sound", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("Loading ROM... FAILED\nSVI.ROM: too short: 16384 bytes, 32768 needed\n"
                                   "The BASIC ROM is your own file: give it with -rom FILE, or put it in " +
                                   here() + " or " + kTestXdgDataHome + "/svi/ as SVI.ROM.\n"))
        << r.output;
}

// ---- Names as the user gives them ---------------------------------------------

TEST_F(FirstRun, RomNamedAsTypedIsFound) {
    writeFile(dir_.file("svi328.bin"), readFile(romPath("spine")));
    SviRun r = run({"-rom", "svi328.bin", "-sound", "0", "-speed", "0", "-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Loading ROM... OK\n"), std::string::npos) << r.output;
}

// The designed name comes first: SVI328.ROM wins over svi328.bin.
TEST_F(FirstRun, DesignedNameComesBeforeTheTypedOne) {
    writeFile(dir_.file("SVI328.ROM"), readFile(romPath("spine")));
    writeFile(dir_.file("svi328.bin"), "too short");
    SviRun r = run({"-rom", "svi328.bin", "-sound", "0", "-speed", "0", "-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
}

// An absolute path of 100 characters and more, as under a home folder.
TEST_F(FirstRun, LongAbsolutePathsWork) {
    std::string folder = dir_.path();
    while (folder.size() < 100) {
        folder += "/" + std::string(20, 'd');
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    }
    std::string rom = folder + "/My BASIC ROM.bin";
    ASSERT_GE(rom.size(), 100u);
    writeFile(rom, readFile(romPath("spine")));
    std::string shot = folder + "/shot";
    SviRun r = run({"-rom", rom, "-sound", "0", "-speed", "0", "-frames", "2", "-snap", shot});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(folder + "/SHOT.BMP").size(), 50230u) << r.output;
}

TEST_F(FirstRun, SnapIntoAFolderThatCannotBeWrittenStopsTheStart) {
    for (const char* option : {"-snap", "-snap80"}) {
        SviRun r = run({"-sound", "0", "-frames", "2", option, "nosuch/shot"});
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_TRUE(r.output.ends_with("Cannot write the screenshot NOSUCH/SHOT.BMP: the folder does not exist\n"))
            << option << "\n" << r.output;
    }
}

// ---- The user's folders, where a desktop's svi looks ------------------------------

// The desktop starts svi in the home folder: the ROM, cartridges, tapes and
// disks are looked for in the current folder first, then in svi's data
// folder, $XDG_DATA_HOME/svi/ (~/.local/share/svi/).
class UserFolders : public FirstRun {
protected:
    void SetUp() override {
        for (const char* folder : {"run", "data", "data/svi"}) ASSERT_EQ(mkdir(dir_.file(folder).c_str(), 0755), 0);
    }
    SviRun runIn(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        env.push_back("XDG_DATA_HOME=" + dir_.file("data"));
        return runSvi(args, "x", dir_.file("run"), env);
    }
    std::string data() const { return realFolder(dir_.file("data/svi")); }
    std::string cwd() const { return realFolder(dir_.file("run")); }
};

TEST_F(UserFolders, HoldTheRomCartridgeTapeAndDisk) {
    writeFile(dir_.file("data/svi/SVI.ROM"), readFile(romPath("spine")));
    writeFile(dir_.file("data/svi/GAME.ROM"), std::string(100, '\xC9'));
    writeFile(dir_.file("data/svi/hello.cas"), readFile(SVI_ROM_DIR "/hello.cas"));
    writeFile(dir_.file("data/svi/WORK.DSK"), std::string(172032, '\xE5'));
    SviRun r = runIn({"-cart", "game", "-tape", "hello", "-disk1", "work", "-sound", "0", "-speed", "0", "-frames", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* step : {"Loading ROM... OK\n", "Loading cartridge... OK\n", "Loading tape image... OK\n",
                             "Loading disk image... OK\n"})
        EXPECT_NE(r.output.find(step), std::string::npos) << step << r.output;
    EXPECT_EQ(readFile(dir_.file("data/svi/hello.cas")), readFile(SVI_ROM_DIR "/hello.cas"));
    struct stat st;
    EXPECT_NE(stat(dir_.file("run/HELLO.CAS").c_str(), &st), 0) << "no tape made in the current folder";
}

// The current folder comes first; a file of the data folder that cannot
// be used is told by its own name and reason.
TEST_F(UserFolders, ComeAfterTheCurrentFolder) {
    writeFile(dir_.file("data/svi/SVI.ROM"), std::string(16384, '\x55'));
    SviRun shortOne = runIn({"-sound", "0", "-frames", "1"});
    EXPECT_EQ(shortOne.status, 1);
    EXPECT_NE(shortOne.output.find("Loading ROM... FAILED\n" + data() + "SVI.ROM: too short: 16384 bytes, 32768 needed\n"),
              std::string::npos)
        << shortOne.output;
    writeFile(dir_.file("run/SVI.ROM"), readFile(romPath("spine")));
    SviRun here = runIn({"-sound", "0", "-speed", "0", "-frames", "1"});
    EXPECT_EQ(here.status, 0) << here.output;
}

// A file found nowhere is said not to be in the data folder either, which
// follows XDG_DATA_HOME when that is absolute and else HOME.
TEST_F(UserFolders, AreNamedWhereAFileIsNotFound) {
    const std::string hint = "The BASIC ROM is your own file: give it with -rom FILE, or put it in " + cwd() + " or ";
    SviRun r = runIn({"-sound", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with("Loading ROM... FAILED\nSVI.ROM: not found in " + cwd() + " nor in " + data() +
                                   "\n" + hint + dir_.file("data/svi/") + " as SVI.ROM.\n"))
        << r.output;

    for (const char* xdg : {"XDG_DATA_HOME=", "XDG_DATA_HOME=relative/data"}) {
        SviRun home = runSvi({"-sound", "0"}, "x", dir_.file("run"), {xdg, "HOME=" + dir_.path()});
        EXPECT_EQ(home.status, 1) << xdg;
        const std::string missing = dir_.path() + "/.local/share/svi";
        EXPECT_NE(home.output.find("SVI.ROM: not found in " + cwd() + " nor in " + missing +
                                   ", a folder that does not exist\n" + hint + missing + "/ as SVI.ROM.\n"),
                  std::string::npos)
            << xdg << "\n" << home.output;
    }
}

// $XDG_CONFIG_HOME/svi/svi.cfg is applied as the current folder's would
// be, and an option of it that is wrong says where it is.
TEST_F(UserFolders, SviCfgOfTheUserIsApplied) {
    writeFile(dir_.file("run/SVI.ROM"), readFile(romPath("spine")));
    ASSERT_EQ(mkdir(dir_.file("config").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir_.file("config/svi").c_str(), 0755), 0);
    const std::string file = realFolder(dir_.file("config/svi")) + "svi.cfg";
    const std::string env = "XDG_CONFIG_HOME=" + dir_.file("config");
    writeFile(dir_.file("config/svi/svi.cfg"), "[Configurations]\ndefault = -speed 0 -sound 0\nshort = -frames 3\n");
    SviRun r = runIn({"-short"}, {env});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Initializing sound"), std::string::npos) << "the default configuration applied";
    EXPECT_NE(r.output.find("Reading configuration file... file not found!\nReading configuration file " + file +
                            "... OK\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(r.output.ends_with("Emulation stopped after 3 frames.\nUser abort.\n")) << r.output;

    writeFile(dir_.file("config/svi/svi.cfg"), "[Configurations]\ndefault = -speeed 2");
    SviRun wrong = runIn({}, {env});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.output.ends_with(file + ", configuration default: Wrong option: -speeed\n")) << wrong.output;
}

// ---- No sound device, no terminal -----------------------------------------------

TEST_F(FirstRun, WithoutASoundDeviceTheMachineRunsSilent) {
    SviRun r = run({"-speed", "0", "-frames", "5"}, "x", {"SDL_AUDIODRIVER=nosuch"});
    EXPECT_EQ(r.status, 0) << r.output;
    size_t failed = r.output.find("Initializing sound... FAILED\n");
    ASSERT_NE(failed, std::string::npos) << r.output;
    size_t reasonEnd = r.output.find('\n', failed + 29);
    EXPECT_NE(r.output.find("Cannot start SDL's audio", failed), std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(reasonEnd + 1, 48), "svi runs without sound (-sound 0 silences this).") << r.output;
    EXPECT_TRUE(r.output.ends_with("Emulation stopped after 5 frames.\nUser abort.\n")) << r.output;
}

TEST_F(FirstRun, GoStartsAtOnceWithoutATerminal) {
    SviRun r = run({"-go", "-sound", "0", "-speed", "0", "-frames", "5"}, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Press ESC"), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.ends_with("Emulation stopped after 5 frames.\nUser abort.\n")) << r.output;
}

TEST_F(FirstRun, GoInTheDefaultConfiguration) {
    writeFile(dir_.file("svi.cfg"), "[Configurations]\ndefault = -go -sound 0\n");
    SviRun r = run({"-speed", "0", "-frames", "3"}, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.output.ends_with("Emulation stopped after 3 frames.\nUser abort.\n")) << r.output;
}

// /dev/null (or a launcher) gives the end of input at once: svi ends, and
// says how to start without the prompt.
TEST_F(FirstRun, EndOfInputAtThePromptTellsAboutGo) {
    writeFile(dir_.file("SVI.ROM"), readFile(romPath("spine")));
    SviRun r = runProgram("sh", {"-c", "exec \"$0\" -sound 0 </dev/null", SVI_BINARY}, "", dir_.path(),
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Press ESC to cancel, any other key to start SVI emulation...\n"
                            "In the window, F10 opens the menu and Shift+F10 lists the hot keys.\n"
                            "The start prompt read the end of its input (no terminal), so svi ends here; "
                            "svi -go starts at once.\n"
                            "Emulation stopped after 0 frames.\nUser abort.\n"),
              std::string::npos)
        << r.output;
}

// ESC typed at the prompt is the user's choice: nothing more is said.
TEST_F(FirstRun, EscAtThePromptSaysNothingAboutGo) {
    SviRun r = run({"-sound", "0"}, "\x1b");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.find("-go"), std::string::npos) << r.output;
}

// ---- Two copies in one folder ---------------------------------------------------

// The first copy runs three seconds at normal speed; the second, started
// a second later in the same folder, says that their quick-save image is
// one file.  A copy started after the first has ended says nothing.
TEST_F(FirstRun, SecondCopyInOneFolderIsToldThatQuickImgIsShared) {
    writeFile(dir_.file("SVI.ROM"), readFile(romPath("spine")));
    const std::string svi = SVI_BINARY;
    SviRun r = runProgram("sh",
                          {"-c",
                           "\"$0\" -go -sound 0 -frames 150 >/dev/null 2>&1 & sleep 1; "
                           "echo second; \"$0\" -sound 0 </dev/null 2>/dev/null; wait; "
                           "echo third; \"$0\" -sound 0 </dev/null 2>/dev/null",
                           svi},
                          "", dir_.path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string shared =
        "QUICK.IMG is shared with another svi running now: a quick save (F11) of either replaces the other's.\n";
    size_t second = r.output.find("second\n"), third = r.output.find("third\n");
    ASSERT_NE(third, std::string::npos) << r.output;
    EXPECT_NE(r.output.substr(second, third - second).find(shared), std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(third).find(shared), std::string::npos) << r.output;
}

}  // namespace
