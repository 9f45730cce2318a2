// svi.cfg and the command line as the user meets them: what the console
// shows and how the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_svi.h"

namespace {

// This text opens the output in the tests that compare it as a whole, so a change of wording or
// spacing in the program's banner fails all of those at once.
const char* const kBanner =
    "SVI-318/328 emulator v0.3\n"
    "Spectravideo SVI-318 and SVI-328 on SDL2\n"
    "\n";

// These are the start-up steps of a run with sound off. With sound on, an "Initializing sound"
// line comes between the first two, so a test using this text must have -sound 0 in force.
const char* const kStart =
    "Initializing system... OK\n"
    "Loading ROM... OK\n"
    "Patching ROM... OK\n";

// A folder with the test ROM as SVI.ROM, a cartridge only in carts/ and
// svi.cfg holding cfg.
class Run : public testing::Test {
protected:
    // Call this once, before run(): a second mkdir of the same folder would fail. The ASSERT
    // leaves only this function, so after a failure the calling test still goes on, without
    // svi.cfg. The folder is Carts and the file game.rom in lower case, which lets a test ask for
    // them in another case.
    void prepare(const std::string& cfg) {
        writeFile(dir_.file("SVI.ROM"), readFile(romPath("spine")));
        ASSERT_EQ(mkdir(dir_.file("Carts").c_str(), 0755), 0);
        writeFile(dir_.file("Carts/game.rom"), std::string(100, '\0'));
        writeFile(dir_.file("svi.cfg"), cfg);
    }
    // The default "x" answers the start prompt as any other key would; a test passes "\x1b" to
    // cancel there instead.
    SviRun run(const std::vector<std::string>& args, const std::string& input = "x") {
        return runSvi(args, input, dir_.path());
    }

    // GoogleTest builds a new fixture for each test, so files are shared between the runs of one
    // test but not between tests.
    TempDir dir_;
};

TEST_F(Run, ConfigurationAndOptionsTogether) {
    // The configuration short names itself in its last option, and the run below gives -default
    // once more, so the start must get through both and still stop after 3 frames.
    prepare("; media folders\n"
            "[Paths]\n"
            "cart = carts\n"
            "\n"
            "[Configurations]\n"
            "default = -sound 0 -speed 0\n"
            "short   = -frames 3 -short\n");
    // GAME has to lead to Carts/game.rom: the folder comes from "cart = carts", the extension is
    // added, and case differs in folder and file. -SHORT likewise has to find short.
    SviRun r = run({"-cart", "GAME", "-SHORT", "-default"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, std::string(kBanner) + "Reading configuration file... OK\n" + kStart +
                            "Loading cartridge... OK\n"
                            "Press ESC to cancel, any other key to start SVI emulation...\n"
                            "In the window, F10 opens the menu and Shift+F10 lists the hot keys.\n"
                            "Emulation stopped after 3 frames.\n"
                            "User abort.\n");
}

TEST_F(Run, CommandLineOverridesTheDefaultConfiguration) {
    prepare("[Configurations]\ndefault=-sound 0\n");
    // ESC ends this run at the prompt, so no -frames is needed. Giving -speed shows that options
    // on the command line leave the default's -sound 0 in force.
    SviRun quiet = run({"-speed", "0"}, "\x1b");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output.find("Initializing sound"), std::string::npos) << quiet.output;
    SviRun loud = run({"-speed", "0", "-sound", "1"}, "\x1b");
    EXPECT_EQ(loud.status, 0);
    EXPECT_NE(loud.output.find("Initializing system... OK\nInitializing sound... OK\n"), std::string::npos)
        << loud.output;
}

TEST_F(Run, ConfigurationErrorsAreAllReportedBeforeTheEnd) {
    prepare("[Paths]\n"
            "cart carts\n"
            "[configurations]\n"
            "= -speed 2\n"
            "ok = -speed 2\n"
            "[Path]\n");
    SviRun r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string(kBanner) +
                            "Reading configuration file... \n"
                            "Line 2: Missing =\n"
                            "Line 4: Missing configuration name\n"
                            "Line 6: Unknown section: the sections are [Paths] and [Configurations]\n");
}

// The options that came after the machine's first set say when they do not
// take a value, from svi.cfg as from the command line, and the start goes on.
TEST_F(Run, BadValuesOfTheNewerOptionsAreToldAndTheStartGoesOn) {
    // The value 7 comes from svi.cfg, so its message names the configuration, while those for -cpu
    // and -view do not. The fallbacks differ: 1 for -pad, 0 for -cpu.
    prepare("[Configurations]\ndefault = -sound 0 -speed 0 -pad 7\n");
    SviRun r = run({"-cpu", "one", "-view", "80", "-frames", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Reading configuration file... OK\n"
                            "-pad 7 (configuration default of svi.cfg): not 0 or 1, so 1 is used\n"
                            "-cpu one: not 0 or 1, so 0 is used\n"
                            "-view 80: no 80-column card plugged in (-col80 1), so the video chip's picture is shown\n" +
                            std::string(kStart)),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Emulation stopped after 3 frames.\n"), std::string::npos) << r.output;
}

// A name with spaces in double quotes, and a file whose name begins with
// '-' after "--": both are the files named.
TEST_F(Run, QuotedNameInTheConfigurationAndDashedNameAfterDoubleDash) {
    prepare("[Configurations]\ndefault = -sound 0 -speed 0 -frames 3\nspaced = -cart \"my game\"\n");
    writeFile(dir_.file("my game.rom"), std::string(100, '\0'));
    writeFile(dir_.file("-game.rom"), std::string(100, '\0'));
    // The first element spells out its type because the loop cannot deduce one from bare braces.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-spaced"}, {"--", "-game.rom"}}) {
        SviRun r = run(args);
        EXPECT_EQ(r.status, 0) << args.back();
        EXPECT_NE(r.output.find("Loading cartridge... OK\n"), std::string::npos) << r.output;
    }
}

struct ErrorCase {
    std::vector<std::string> args;
    // It follows the configuration file's OK directly and is compared exactly, so it needs its own
    // newline.
    std::string last;  // the line that ends the output
};

class CommandLineError : public Run, public testing::WithParamInterface<ErrorCase> {};

TEST_P(CommandLineError, EndsTheStartWithOneLine) {
    // The file itself reads as OK although broken lacks the address after -bin prog.bin; the error
    // appears only when -broken is given.
    prepare("[Configurations]\nfast = -speed 4\nbroken = -sound 0 -bin prog.bin\n");
    SviRun r = run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string(kBanner) + "Reading configuration file... OK\n" + GetParam().last);
}

// With no name generator the cases are numbered from 0, so inserting one renumbers those after it.
// The last name, at 4200 characters, is past the limit of 4095.
INSTANTIATE_TEST_SUITE_P(, CommandLineError,
                         testing::Values(ErrorCase{{"-fast", "-nosuch"}, "Wrong option: -nosuch\n"},
                                         ErrorCase{{"game.txt"}, "Cannot start on game.txt: give a tape (.cas), a "
                                                                   "cartridge (.rom) or a machine image (.img)\n"},
                                         ErrorCase{{"-broken"}, "svi.cfg, configuration broken: Missing parameter: -bin\n"},
                                         ErrorCase{{"-fast", "-joy1"}, "Missing parameter: -joy1\n"},
                                         ErrorCase{{"-ram64", "2;21"}, "Not a valid set of banks: 2;21\n"},
                                         ErrorCase{{"-game.rom"}, "Wrong option: -game.rom (for a file of that name, "
                                                                   "give ./-game.rom or put -- before it)\n"},
                                         ErrorCase{{"--", "-help"}, "Cannot start on -help: give a tape (.cas), a "
                                                                    "cartridge (.rom) or a machine image (.img)\n"},
                                         ErrorCase{{"-cart", std::string(4200, 'c')},
                                                   "File name too long (at most 4095 characters): " +
                                                       std::string(4200, 'c') + "\n"}));

TEST(Help, ListsEveryOptionAndEndsWithStatus0) {
    // The folder stays empty, so help has to work without SVI.ROM or svi.cfg.
    TempDir dir;
    for (const char* help : {"-help", "--help", "-h"}) {
        SviRun r = runSvi({help}, "", dir.path());
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_NE(r.output.find("Usage: svi [options] [FILE]\n"), std::string::npos) << r.output;
        for (const char* option :
             {"-traceio ", "-showspeed ", "-sound N ", "-cart FILE ", "-image FILE ", "-joy1 N ", "-joy2 N ",
              "-tape FILE ", "-rom FILE ", "-bin FILE ADDR ", "-pal N ", "-psg FILE ", "-tracepsg ", "-speed N ",
              "-smp FILE ", "-sprite N ", "-tracevdp ", "-model N ", "-ram16 ", "-ram64 BANKS ", "-tapa FILE ",
              "-video N ", "-cpu N ", "-wav FILE ", "-pad N ", "-frames N ", "-snap FILE ", "-type TEXT ", "-go ", "-help ", "-NAME "})
            EXPECT_NE(r.output.find(std::string("\n  ") + option), std::string::npos) << option;
        EXPECT_EQ(r.output.find("Initializing"), std::string::npos) << "the machine is not started";
    }
}

}  // namespace
