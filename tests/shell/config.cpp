// Reading svi.cfg: sections, folders, configurations, the errors with their
// line numbers and the limits of names, arguments and lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "media/disk.h"
#include "media/tape.h"
#include "shell/config.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "support/user_folders.h"

namespace {

// Runs readconfig over small svi.cfg files and compares both the text it prints and the globals it
// fills: cfg, noCfgs, defcfg and the folder paths. A text expected to pass goes through read,
// which tries it in a child process and then reads it again in this one, so that the globals can
// be looked at. A text expected to fail goes through readToEnd alone, since the errors end the
// process with status 1. UserConfig adds a second file, found through XDG_CONFIG_HOME, and
// ConfigError runs a table of faulty files. Trim stands apart and tests the blank-trimming helper
// directly.
class Config : public testing::Test {
protected:
    // The settings are globals that outlive a test in the same process, so each test starts by
    // clearing what an earlier one may have read.
    void SetUp() override {
        resetSettings();
        noCfgs = 0;
        setTapePath("");
    }

    // Reads text as svi.cfg; returns what was printed.  A file that ends
    // the program is caught in a child process first.
    std::string read(const std::string& text) {
        // The file is parsed twice. If the child ends instead of returning, the failure is
        // recorded here with its output and the other tests still run; otherwise the second
        // reading, in this process, leaves its results in the globals.
        Ended ended = readToEnd(text);
        if (ended.status != kReturned) {
            ADD_FAILURE() << "exit status " << ended.status << ", output:\n" << ended.output;
            return ended.output;
        }
        testing::internal::CaptureStdout();
        readconfig();
        return testing::internal::GetCapturedStdout();
    }
    // Reads text as svi.cfg in a child process, where the errors end it.
    Ended readToEnd(const std::string& text) {
        // The file stays in the folder after the child is done; read counts on that, as it calls
        // readconfig again without writing the file anew.
        writeFile("svi.cfg", text);
        return runToEnd(readconfig);
    }
    // The arguments of configuration k without the empty slot 0, which argc counts: an argc of 5
    // gives four strings, an argc of 1 gives none. k must be below noCfgs.
    static std::vector<std::string> arguments(int k) {
        return std::vector<std::string>(cfg[k].argv + 1, cfg[k].argv + cfg[k].argc);
    }

    // As a member it is there before SetUp runs and goes only after TearDown, so the bare names
    // the tests use stay valid throughout.
    InTempDir here_;
};

// This is the whole output of a reading without errors, so a comparison with it also fails on any
// extra line.
const char* const kOK = "Reading configuration file... OK\n";
// A raw string, so the backslash and the quotes stand as they are printed; the text itself ends in
// the first of the two closing brackets.
const std::string kNotClosedText = R"(Missing closing " (a quote inside an argument is written \"))";

TEST_F(Config, MissingFileIsNoError) {
    // readconfig is called directly because read would create the file first.
    testing::internal::CaptureStdout();
    readconfig();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading configuration file... file not found!\n");
    EXPECT_EQ(noCfgs, 0);
    // No default is -1, since 0 is the index of the first configuration.
    EXPECT_EQ(defcfg, -1);
}

// A configuration file that is not a regular file (a FIFO would be waited
// on for ever, a link to /dev/zero never ends) is refused; a regular file
// is read to a sane length only.
TEST_F(Config, FileThatIsNoRegularFileIsRefused) {
    ASSERT_EQ(symlink("/dev/zero", "svi.cfg"), 0);
    // runToEnd is used without readToEnd, which would first write to svi.cfg and so to what the
    // link points at.
    Ended zero = runToEnd(readconfig);
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.output, "Reading configuration file... \nsvi.cfg: not a regular file but a device\n");
    // The link has to go first: mkfifo fails when the name exists.
    ASSERT_EQ(unlink("svi.cfg"), 0);
    ASSERT_EQ(mkfifo("svi.cfg", 0644), 0);
    Ended fifo = runToEnd(readconfig);
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.output, "Reading configuration file... \nsvi.cfg: not a regular file but a FIFO\n");
}

TEST_F(Config, ReadingStopsAfterAMegabyte) {
    std::string comments;
    // With the 8 bytes of the section line, 4144 comment lines make 1048440 bytes, still within
    // 1048576; one more makes 1048693.
    for (int line = 0; line < 5000; ++line) comments += "; " + std::string(250, 'c') + "\n";  // 253 bytes a line
    // The 4145th comment line, line 4146 of the file, passes 1 MiB.
    Ended ended = readToEnd("[Paths]\n" + comments);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.output, "Reading configuration file... \nLine 4146: File too long (more than 1048576 bytes)\n");
}

TEST_F(Config, ReadsFoldersAndConfigurations) {
    EXPECT_EQ(read("[Paths]\ncart=c:\\svi\\carts\n[Configurations]\ndefault=-model 328 -speed 1\n"
                   "game=-cart game -joy1 3\n"),
              kOK);
    // The file gives the folder without an end; the backslash is added in reading, so that a file
    // name can follow directly.
    EXPECT_STREQ(cartPath, "c:\\svi\\carts\\");
    ASSERT_EQ(noCfgs, 2);
    EXPECT_EQ(defcfg, 0);
    EXPECT_STREQ(cfg[1].name, "game");
    // Four arguments and the empty slot 0.
    EXPECT_EQ(cfg[1].argc, 5);
    EXPECT_EQ(cfg[1].used, 0);
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"-cart", "game", "-joy1", "3"}));
    EXPECT_STREQ(cfg[1].argv[0], "") << "slot 0 stays empty";
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-model", "328", "-speed", "1"}));
}

TEST_F(Config, EveryFolderHasItsKey) {
    // Keys and section names are written in mixed case here, and blanks stand on either side of
    // some of the equals signs; none of this may matter.
    EXPECT_EQ(read("[paths]\nTAPE = tapes\ncart=carts\\\npsg = /home/me/psg/\nsmp=s\nImg=\ncart = other\nDisk = disks\n"),
              kOK);
    EXPECT_STREQ(diskPath, "disks\\");
    EXPECT_STREQ(getTapePath(), "tapes\\");
    EXPECT_STREQ(cartPath, "other\\") << "a later entry replaces an earlier one";
    EXPECT_STREQ(psgPath, "/home/me/psg/") << "a folder ending in / keeps it";
    EXPECT_STREQ(smpPath, "s\\");
    EXPECT_STREQ(imgPath, "\\") << "an empty folder becomes a single backslash";
}

// Blanks are spaces and tabs, wherever an editor put them; inside a
// configuration's value only spaces separate the arguments.
TEST_F(Config, BlanksAreTrimmedTabsSeparateNoArguments) {
    EXPECT_EQ(read("   [Configurations]   \n"
                   "  spaced   =   -ram16   -traceio  \n"
                   "tabbed=-ram16\t-traceio\n"
                   "equals = -type a=b\n"
                   "empty =   \n"),
              kOK);
    ASSERT_EQ(noCfgs, 4);
    EXPECT_STREQ(cfg[0].name, "spaced");
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-ram16", "-traceio"}));
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"-ram16\t-traceio"}));
    // The first = of the line divides name from value; a later one belongs to the argument.
    EXPECT_EQ(arguments(2), (std::vector<std::string>{"-type", "a=b"}));
    // A value of blanks alone gives no arguments, which leaves only slot 0.
    EXPECT_EQ(cfg[3].argc, 1);
}

// Double quotes hold an argument together as a shell's do, wherever they
// stand in it; they are not part of the argument, \" is a quote kept, and
// a backslash before anything else stays (folders, \n of -type).
TEST_F(Config, DoubleQuotesHoldAnArgumentWithSpaces) {
    // The raw string puts the backslashes into the file as they are seen here, without C++
    // escapes.
    EXPECT_EQ(read(R"([Configurations]
disks = -disk1 "my disk.dsk" -disk2 "  two  spaces "
mixed = -cart my" "games\a" b" -type "say \"hi\"\n" "" x
)"),
              kOK);
    ASSERT_EQ(noCfgs, 2);
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-disk1", "my disk.dsk", "-disk2", "  two  spaces "}));
    // my" "games\a" b" is one argument, as no blank in it stands outside quotes. The pair "" gives
    // an empty argument instead of vanishing, and the \n stays two characters.
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"-cart", R"(my games\a b)", "-type", R"(say "hi"\n)", "", "x"}));
}

TEST_F(Config, CommentsAndEmptyLinesAreSkipped) {
    // The first two lines come before any section and yet raise no error, unlike an entry there; a
    // comment may also be indented.
    EXPECT_EQ(read("; before any section\n# also\n\n   \n[Configurations]\n  ; a=1\n#b=2\nc=\n"), kOK);
    ASSERT_EQ(noCfgs, 1);
    EXPECT_STREQ(cfg[0].name, "c");
}

TEST_F(Config, TheLastDefaultWins) {
    EXPECT_EQ(read("[CONFIGURATIONS]\nDefault=-speed 2\nother=\ndefault=-speed 4\n"), kOK);
    // Both defaults keep a place in the list: the first is 0, other is 1 and the second default is
    // 2.
    EXPECT_EQ(defcfg, 2);
}

TEST_F(Config, TabsAroundLinesKeysAndValuesAreBlanks) {
    EXPECT_EQ(read("\t[Paths]\t\n\tcart\t=\tcarts\t\n[Configurations]\n\tgame\t= -cart game\t\n"
                   "\t; a comment\n"),
              kOK);
    EXPECT_STREQ(cartPath, "carts\\");
    ASSERT_EQ(noCfgs, 1);
    EXPECT_STREQ(cfg[0].name, "game");
    // The tab after game is trimmed off with the end of the value before the arguments are split;
    // within the value it would have stayed part of the argument.
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-cart", "game"}));
}

// An editor that does not end the last line does not lose it: read, and
// its errors told, as any other line's.
TEST_F(Config, LastLineWithoutALineEndIsRead) {
    EXPECT_EQ(read("[Configurations]\na=-speed 2\nb=-speed 3"), kOK);
    ASSERT_EQ(noCfgs, 2);
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"-speed", "3"}));
    EXPECT_EQ(read("[Paths]\r\ncart = carts\r"), kOK);
    EXPECT_STREQ(cartPath, "carts\\") << "a DOS line end cut short";
    EXPECT_EQ(read("[Configurations]\n"), kOK);
    // The count starts again with each reading, so nothing of the two configurations read first is
    // left.
    EXPECT_EQ(noCfgs, 0);
    Ended ended = readToEnd("[Paths]\nno equals here");
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.output, "Reading configuration file... \nLine 2: Missing =\n");
}

TEST_F(Config, DosLineEndsAreLineEnds) {
    EXPECT_EQ(read("[Paths]\r\ncart = carts\r\n[Configurations]\r\ngame=-cart game\r\n"), kOK);
    EXPECT_STREQ(cartPath, "carts\\");
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-cart", "game"}));
}

TEST_F(Config, LimitsThatFitAreAccepted) {
    std::string many;
    for (int k = 0; k < 32; ++k) many += " -ram16";
    // 8 characters, 240 spaces and 6 characters. The run of spaces separates two arguments and
    // makes no empty ones between them.
    std::string longest = "x=-ram16" + std::string(240, ' ') + "-ram16";  // 254 characters
    // Each value sits on its limit: a name of 63, 32 arguments, a line of 254. One more of each is
    // refused in the ConfigError table.
    EXPECT_EQ(read("[Configurations]\n" + std::string(63, 'n') + "=\nmany=" + many + "\nlong=" +
                   std::string(31, 'a') + "\n" + longest + "\n[Paths]\ncart=" + std::string(62, 'c') +
                   "\nimg=" + std::string(62, 'i') + "\\\n"),
              kOK);
    ASSERT_EQ(noCfgs, 4);
    EXPECT_EQ(std::string(cfg[0].name), std::string(63, 'n'));
    // 32 arguments and slot 0.
    EXPECT_EQ(cfg[1].argc, 33);
    EXPECT_EQ(arguments(2), std::vector<std::string>{std::string(31, 'a')});
    EXPECT_EQ(arguments(3), (std::vector<std::string>{"-ram16", "-ram16"}));
    EXPECT_EQ(std::string(cartPath), std::string(62, 'c') + "\\");
    // This folder ended in a backslash in the file already, and gets no second one.
    EXPECT_EQ(std::string(imgPath), std::string(62, 'i') + "\\");
}

// An argument or a folder takes as much of its line as it needs: a path
// under a home folder is longer than a DOS-era field of 31 or 63.
TEST_F(Config, ArgumentsAndFoldersAsLongAsTheirLine) {
    std::string path = "/home/" + std::string(230, 'p');
    EXPECT_EQ(read("[Configurations]\nlong=-cart " + path + "\n[Paths]\ntape=" + path + "\n"), kOK);
    EXPECT_EQ(arguments(0), (std::vector<std::string>{"-cart", path}));
    EXPECT_EQ(std::string(getTapePath()), path + "\\");
}

TEST_F(Config, OneHundredAndTwentyEightConfigurationsFit) {
    std::string text = "[Configurations]\n";
    // c0 to c127 fill the list; the 129th is refused in the ConfigError table.
    for (int k = 0; k < 128; ++k) text += "c" + std::to_string(k) + "=\n";
    EXPECT_EQ(read(text), kOK);
    EXPECT_EQ(noCfgs, 128);
}

// ---- The user's own file ------------------------------------------------------

// $XDG_CONFIG_HOME/svi/svi.cfg, read after the current folder's svi.cfg:
// a folder or configuration the current folder's file has wins.
class UserConfig : public Config {
protected:
    // The base SetUp is overridden and has to be called by hand. The path is made absolute because
    // readconfig prints the user's file by its full path, which user_ must match to the letter.
    void SetUp() override {
        Config::SetUp();
        ASSERT_EQ(mkdir("home", 0755), 0);
        ASSERT_EQ(mkdir("home/svi", 0755), 0);
        setenv("XDG_CONFIG_HOME", (realFolder(".") + "home").c_str(), 1);
        user_ = realFolder(".") + "home/svi/svi.cfg";
    }
    // The environment belongs to the whole process, so without this later tests would look for a
    // user's file in this test's folder.
    void TearDown() override { setenv("XDG_CONFIG_HOME", kTestXdgConfigHome, 1); }
    // What readconfig prints for the user's file, whose line names the path, unlike that of the
    // current folder's file. The caller's text brings its own line end.
    std::string told(const std::string& mine) const {
        return "Reading configuration file " + user_ + "... " + mine;
    }
    std::string user_;
};

TEST_F(UserConfig, AddsToTheCurrentFoldersFileWhichWins) {
    // The user's file must be there before read is called, as one readconfig reads both files.
    writeFile("home/svi/svi.cfg",
              "[Paths]\ncart = mine\ntape = tapes\n[Configurations]\ndefault = -speed 4\nmine = -model 318\n"
              "GAME = -cart b\n");
    EXPECT_EQ(read("[Paths]\ncart = here\n[Configurations]\ndefault = -speed 2\ngame = -cart a\n"),
              std::string(kOK) + told("OK\n"));
    EXPECT_STREQ(cartPath, "here\\");
    EXPECT_STREQ(getTapePath(), "tapes\\");
    // default and game come from the current folder's file and only mine is added: GAME counts as
    // the same name as game, and the second default is dropped without moving defcfg from 0.
    ASSERT_EQ(noCfgs, 3);
    EXPECT_STREQ(cfg[2].name, "mine");
    EXPECT_EQ(arguments(2), (std::vector<std::string>{"-model", "318"}));
    EXPECT_EQ(defcfg, 0);
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"-cart", "a"}));
    EXPECT_STREQ(configFileOf(1), "svi.cfg");
    EXPECT_EQ(configFileOf(2), user_);
}

TEST_F(UserConfig, IsReadWithoutAFileInTheCurrentFolder) {
    writeFile("home/svi/svi.cfg", "[Configurations]\nother =\ndefault = -speed 4");
    // Not through read, which would create the missing svi.cfg.
    testing::internal::CaptureStdout();
    readconfig();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Reading configuration file... file not found!\n" + told("OK\n"));
    ASSERT_EQ(noCfgs, 2);
    // With no default in the current folder, the user's own counts, at its place in the joint
    // list.
    EXPECT_EQ(defcfg, 1);
    EXPECT_EQ(configFileOf(1), user_);
}

// Its errors come after its own line; a record of a name the current
// folder's file has is checked too, and then dropped.
TEST_F(UserConfig, ErrorsAreToldUnderItsName) {
    writeFile("home/svi/svi.cfg", "[Configurations]\ngame = -cart \"b\n[Path]\n");
    Ended ended = readToEnd("[Configurations]\ngame = -cart a\n");
    EXPECT_EQ(ended.status, 1);
    // The first file has already been told OK when the second fails, and the line numbers start
    // again at 1 for the second.
    EXPECT_EQ(ended.output, std::string(kOK) + told("\nLine 2: " + kNotClosedText +
                                                    "\nLine 3: Unknown section: the sections are [Paths] and "
                                                    "[Configurations]\n"));
}

// Started in the folder of the user's file, svi reads that file once.
TEST_F(UserConfig, IsReadOnceWhenItIsTheCurrentFoldersFile) {
    ASSERT_EQ(chdir("home/svi"), 0);
    writeFile("svi.cfg", "[Configurations]\ngame = -cart a\n");
    testing::internal::CaptureStdout();
    readconfig();
    std::string output = testing::internal::GetCapturedStdout();
    // The current folder, too, belongs to the process and is put back before the test ends.
    ASSERT_EQ(chdir("../.."), 0);
    // A second reading would show as another line with the path.
    EXPECT_EQ(output, kOK);
    EXPECT_EQ(noCfgs, 1);
}

// A faulty file and the errors expected of it. what becomes part of the test's name, so it must be
// unique and hold letters, digits or underscores only. errors begins with a line end, because the
// first error starts a new line, and leaves out the last one, which the test adds.
struct ErrorCase {
    const char* what;
    std::string file;
    std::string errors;  // what follows "Reading configuration file... "
};

// Config is a plain fixture, so the parameter has to come in through the second base.
class ConfigError : public Config, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ConfigError, IsReportedWithItsLineNumber) {
    Ended ended = readToEnd(GetParam().file);
    EXPECT_EQ(ended.status, 1);
    // The whole output is compared, so an error too many fails as surely as one missing.
    EXPECT_EQ(ended.output, "Reading configuration file... " + GetParam().errors + "\n");
}

std::string manyConfigurations(int n) {
    std::string text = "[Configurations]\n";
    for (int k = 0; k < n; ++k) text += "c" + std::to_string(k) + "=-speed 2\n";
    return text;
}

const std::string kUnknownSection = "Unknown section: the sections are [Paths] and [Configurations]";

// A copy made at start-up; it relies on kNotClosedText being defined above it in the same file,
// since such strings are set up in that order.
const std::string kNotClosed = kNotClosedText;

// 33 of these with x= before them make 233 characters, so the limit on arguments is met before
// that on the line.
std::string ramOptions(int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += "-ram16 ";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigError,
    testing::Values(
        ErrorCase{"UnknownSection", "[Path]\n", "\nLine 1: " + kUnknownSection},
        ErrorCase{"BlanksInsideTheBrackets", "[ Paths ]\n", "\nLine 1: " + kUnknownSection},
        ErrorCase{"EntryBeforeAnySection", "; comment\nspeed=1\n", "\nLine 2: No section specified"},
        ErrorCase{"TabIsNoBlankInsideTheBrackets", "[\tPaths]\n", "\nLine 1: " + kUnknownSection},
        ErrorCase{"MissingEquals", "[Paths]\ncart\n", "\nLine 2: Missing ="},
        ErrorCase{"BracketLineThatIsNoHeader", "[Paths]\n[Paths] x\n", "\nLine 2: Missing ="},
        ErrorCase{"UnknownPathtype", "[Paths]\nrom = roms\n", "\nLine 2: Unknown pathtype"},
        ErrorCase{"ControlCharacterInAFolder", "[Paths]\ncart = my\x1b" "carts\n",
                  "\nLine 2: my^[carts: a file name may hold no control character (this one holds 0x1B)"},
        ErrorCase{"MissingName", "[Configurations]\n  = -speed 2\n", "\nLine 2: Missing configuration name"},
        ErrorCase{"TooManyConfigurations", manyConfigurations(129), "\nLine 130: Too many configurations"},
        ErrorCase{"LineTooLong", "[Configurations]\nx=" + std::string(253, 'v') + "\n",
                  "\nLine 2: Line too long (more than 254 characters)"},
        ErrorCase{"NameTooLong", "[Configurations]\n" + std::string(64, 'n') + "=\n",
                  "\nLine 2: Configuration name too long (at most 63 characters)"},
        ErrorCase{"TooManyArguments", "[Configurations]\nx=" + ramOptions(33) + "\n",
                  "\nLine 2: Too many arguments (at most 32)"},
        ErrorCase{"QuoteNotClosed", "[Configurations]\nok = -disk1 \"a b\"\nx = -disk1 \"my disk.dsk -speed 2\n",
                  "\nLine 3: " + kNotClosed},
        ErrorCase{"QuoteKeptIsNoClosingQuote", "[Configurations]\nx = -type \"say \\\"\n", "\nLine 2: " + kNotClosed},
        ErrorCase{"SeveralErrors", "[Paths]\ncart=x\nbad line\n[Configurations]\n[Path]\nok=\n",
                  "\nLine 3: Missing =\nLine 5: " + kUnknownSection},
        ErrorCase{"LongLineCountsAsOneLine",
                  "[Paths]\n" + std::string(300, 'x') + "\n=\n[Configurations]\n=x\n",
                  "\nLine 2: Line too long (more than 254 characters)\nLine 3: Unknown pathtype"
                  "\nLine 5: Missing configuration name"}),
    [](const auto& info) { return std::string(info.param.what); });

struct TrimCase {
    const char* text;
    const char* trimmed;
};

class Trim : public testing::TestWithParam<TrimCase> {};

TEST_P(Trim, RemovesSpacesAndTabs) {
    // trim gets a writable copy, as the parameter is a constant literal. A text of more than 31
    // characters would be cut here.
    char text[32];
    std::snprintf(text, sizeof text, "%s", GetParam().text);
    // The returned pointer is what counts, not the array passed in.
    EXPECT_STREQ(trim(text), GetParam().trimmed);
}

// Blanks alone and an empty text both give an empty string, and a tab between two letters stays.
INSTANTIATE_TEST_SUITE_P(, Trim,
                         testing::Values(TrimCase{"  a b  ", "a b"}, TrimCase{"   ", ""}, TrimCase{"", ""},
                                         TrimCase{"\ta\t", "a"}, TrimCase{"x", "x"}, TrimCase{" \t ", ""},
                                         TrimCase{"\t a\tb \t", "a\tb"}));

}  // namespace
