// Command-line options, configurations named on the command line, the range
// checks and the helpers for names, addresses and bank lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/console.h"
#include "host/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/tape.h"
#include "shell/config.h"
#include "shell/helpers.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "sound/record.h"
#include "video/display.h"
#include "video/sprites.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

using Args = std::vector<std::string>;

// Fixture shared by the tests that touch the program's settings. Those settings are globals, so
// SetUp puts them back first; a test then feeds options through parse, or through parseToEnd when
// the program is expected to end, and reads the globals or the captured text.
class Options : public testing::Test {
protected:
    // Settings, configurations and the tape are reset separately. Without this a configuration or
    // tape left by one test would be found by the next one run in the same process.
    void SetUp() override {
        resetSettings();
        // Zero makes the next addConfiguration start the list afresh; the test of defcfg relies on
        // this when it expects index 1 for its second record.
        noCfgs = 0;
        ejectTape();
        setTapePath("");
    }

    // parseArg on "svi" followed by args; the texts live as long as the
    // test, as the real command line does (binFile keeps a reference).
    void parse(const Args& args) {
        // argv[0] is the program's name, as in main, but no null pointer follows the last
        // argument, so the count passed below is what marks the end.
        std::vector<char*> argv{store("svi")};
        for (const std::string& a : args) argv.push_back(store(a));
        parseArg(static_cast<int>(argv.size()), argv.data());
    }
    // For options that end the program. The parsing is done in a child, so settings it changes do
    // not reach the test; what comes back is the exit status, or kReturned if the code came back
    // normally, and the printed output.
    Ended parseToEnd(const Args& args) {
        return runToEnd([&] { parse(args); });
    }
    // What the code printed on the console.
    template <class F>
    static std::string told(F code) {
        // The capture starts before the code runs and ends after both flushes. The console is
        // flushed ahead of stdio, so that text handed from one to the other is still caught.
        testing::internal::CaptureStdout();
        code();
        console().flush();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // Adds one configuration as if read from svi.cfg; a null result means it was accepted.
    // ASSERT_EQ leaves just this helper when it fails, so the calling test carries on with the
    // failure recorded.
    void configuration(const char* name, const char* value) {
        // addConfiguration gets a writable buffer rather than the literal. It holds 255 characters
        // and its terminator; a longer value would be cut silently by snprintf.
        char text[256];
        std::snprintf(text, sizeof text, "%s", value);
        ASSERT_EQ(addConfiguration(name, text), nullptr) << name;
    }

private:
    // Returns a writable pointer into the stored copy. It stays valid as more texts are added,
    // because a deque does not move its elements when it grows at the end; a vector would move
    // them, and short strings keep their characters inside the object.
    char* store(const std::string& text) { return texts_.emplace_back(text).data(); }
    // Grows over all parse calls of one test and is freed with the fixture, so pointers kept from
    // an earlier call still hold during a later one.
    std::deque<std::string> texts_;
};

// ---- Options and their arguments --------------------------------------------

struct NumberCase {
    Args args;
    // Points at the global itself, so the test reads the value after parsing, not the one present
    // when the table was built.
    int16_t* setting;
    int expected;
};

// Uses WithParamInterface because Options already derives from testing::Test; TestWithParam would
// bring in a second Test base.
class NumberOption : public Options, public testing::WithParamInterface<NumberCase> {};

// Checks the value right after parsing, before adjustParameters has run, which is why the table
// can expect numbers outside a setting's range, such as -318 for the model.
TEST_P(NumberOption, SetsItsSetting) {
    parse(GetParam().args);
    EXPECT_EQ(*GetParam().setting, GetParam().expected);
}

// -sprite works the other way round: 0, or text that reads as 0 such as "none", stores 0x20 in
// chkfifth, while 1 and -5 store 0. Numbers too large for int16_t stop at its limits: 99999999999
// gives 32767, whereas merely cutting INT_MAX to 16 bits would give -1.
INSTANTIATE_TEST_SUITE_P(
    , NumberOption,
    testing::Values(NumberCase{{"-traceio"}, &traceIO, 1}, NumberCase{{"-TraceIO"}, &traceIO, 1},
                    NumberCase{{"-showspeed"}, &showFPS, 1}, NumberCase{{"-sound", "0"}, &snd, 0},
                    NumberCase{{"-SOUND", "3"}, &snd, 3}, NumberCase{{"-joy1", "3"}, &joy1, 3},
                    NumberCase{{"-joy2", "0"}, &joy2, 0}, NumberCase{{"-pal", "2"}, &pal, 2},
                    NumberCase{{"-tracepsg"}, &tracePSG, 1}, NumberCase{{"-speed", "4"}, &speed, 4},
                    NumberCase{{"-SPEED", "2"}, &speed, 2}, NumberCase{{"-sprite", "0"}, &chkfifth, 0x20},
                    NumberCase{{"-sprite", "1"}, &chkfifth, 0}, NumberCase{{"-sprite", "-5"}, &chkfifth, 0},
                    NumberCase{{"-sprite", "none"}, &chkfifth, 0x20}, NumberCase{{"-tracevdp"}, &traceVDP, 1},
                    NumberCase{{"-model", "318"}, &model, 318}, NumberCase{{"-Ram16"}, &ram16, 1},
                    NumberCase{{"-video", "1"}, &video, 1}, NumberCase{{"-cpu", "1"}, &cpu, 1},
                    // numbers as atoi reads them
                    NumberCase{{"-speed", " +2"}, &speed, 2}, NumberCase{{"-speed", "\t4"}, &speed, 4},
                    NumberCase{{"-speed", "2x"}, &speed, 2}, NumberCase{{"-speed", "x2"}, &speed, 0},
                    NumberCase{{"-speed", ""}, &speed, 0}, NumberCase{{"-model", "-318"}, &model, -318},
                    NumberCase{{"-joy1", "99999999999"}, &joy1, INT16_MAX},
                    NumberCase{{"-joy1", "-99999999999"}, &joy1, INT16_MIN},
                    // a later option overrides an earlier one
                    NumberCase{{"-speed", "2", "-speed", "4"}, &speed, 4},
                    NumberCase{{"-sprite", "1", "-sprite", "0"}, &chkfifth, 0x20}));

struct NameCase {
    Args args;
    // Points at the global character array that the option fills.
    char* field;
    const char* expected;
};

class NameOption : public Options, public testing::WithParamInterface<NameCase> {};

// Parsing copies these texts as typed, with case and extension untouched. Upper case and the
// proper extension come later, in adjustParameters; tape names differ, as they are fixed while
// parsing.
TEST_P(NameOption, IsCopiedUnchanged) {
    parse(GetParam().args);
    EXPECT_STREQ(GetParam().field, GetParam().expected);
}

// One less than the field's size, leaving room for the terminating zero. Being at namespace scope,
// the string outlives the tests, so the c_str() pointers in the table below stay valid.
const std::string kLongest(kNameSize - 1, 'n');   // the longest name a field holds
const std::string kLongestRom(kNameSize - 1, 'r');

INSTANTIATE_TEST_SUITE_P(, NameOption,
                         testing::Values(NameCase{{"-cart", "game"}, cartName, "game"},
                                         NameCase{{"-image", "c:\\saves\\slot.1"}, imgName, "c:\\saves\\slot.1"},
                                         NameCase{{"-ROM", "roms/svi328"}, ROMName, "roms/svi328"},
                                         NameCase{{"-psg", "tune"}, psgName, "tune"},
                                         NameCase{{"-smp", "noise.raw"}, smpName, "noise.raw"},
                                         NameCase{{"-wav", "take"}, wavName, "take"},
                                         NameCase{{"-cart", kLongest}, cartName, kLongest.c_str()},
                                         NameCase{{"-rom", kLongestRom}, ROMName, kLongestRom.c_str()},
                                         NameCase{{"-snap", "last.bmp"}, snapName, "last.bmp"},
                                         NameCase{{"-type", "10 PRINT 1"}, typeText, "10 PRINT 1"}));

// A tape's name is already upper-cased and given .CAS when parse returns, without
// adjustParameters. The third call shows that -tape switches autorun off again after -tapa had set
// it.
TEST_F(Options, TapeOptionsNameTheTapeAndChooseAutorun) {
    parse({"-tape", "demo.txt"});
    EXPECT_STREQ(getTapeName(), "DEMO.CAS");
    EXPECT_EQ(autorun, 0);
    parse({"-TAPA", "games\\demo"});
    EXPECT_STREQ(getTapeName(), "GAMES\\DEMO.CAS");
    EXPECT_EQ(autorun, 1);
    parse({"-tape", "other"});
    EXPECT_EQ(autorun, 0);
}

// A file without an option, before or after the options: its extension,
// in any case, says whether it is a tape to start, a cartridge or an image.
TEST_F(Options, AFileWithoutAnOptionIsStartedByItsKind) {
    // The calls in this test follow one another without a reset, so a later expectation must
    // differ from what the earlier calls left behind. The tape's name is upper-cased at once, the
    // cartridge's and the image's are kept as typed.
    parse({"games/Space.CAS", "-speed", "2"});
    EXPECT_STREQ(getTapeName(), "GAMES/SPACE.CAS");
    EXPECT_EQ(autorun, 1);
    EXPECT_EQ(speed, 2);
    parse({"-speed", "4", "carts/zap.rom"});
    EXPECT_STREQ(cartName, "carts/zap.rom");
    EXPECT_EQ(speed, 4);
    parse({"saves\\slot.IMG"});
    EXPECT_STREQ(imgName, "saves\\slot.IMG");
    parse({"-tape", "other", "game.cas"});
    EXPECT_EQ(autorun, 1) << "the later of the two tapes counts";
}

// -bin consumes two arguments, so the parser has to step past both before it looks for the next
// option.
TEST_F(Options, BinTakesAFileAndAHexadecimalAddress) {
    parse({"-bin", "prog.bin", "c000", "-speed", "2"});
    EXPECT_STREQ(binFile, "prog.bin");
    EXPECT_EQ(binAddr, 0xC000);
    EXPECT_EQ(speed, 2) << "the option after both arguments is read";
    // Five digits are more than readHex takes, so the address becomes 0 and replaces the 0xC000 of
    // the first call, with no error raised.
    parse({"-bin", "prog.bin", "12345"});
    EXPECT_EQ(binAddr, 0);
}

TEST_F(Options, AutomationOptions) {
    parse({"-frames", "250"});
    EXPECT_EQ(runFrames, 250);
}

// The second list is appended to the first, whatever the option's case. 22 is already recorded and
// is skipped, so 22;31 followed by 32;22 gives 22, 31, 32, and the unused slots stay 0.
TEST_F(Options, Ram64ListsAddUp) {
    parse({"-ram64", "22;31", "-RAM64", "32;22"});
    const int16_t expected[7] = {22, 31, 32, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(ram64, expected, sizeof expected), 0);
}

// ---- Errors ----------------------------------------------------------------

struct ErrorCase {
    Args args;
    std::string output;
};

class OptionError : public Options, public testing::WithParamInterface<ErrorCase> {};

// The output is compared as a whole, so a second message or a usage text after the error would
// fail the test too.
TEST_P(OptionError, PrintsOneLineAndEndsWithStatus1) {
    Ended ended = parseToEnd(GetParam().args);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.output, GetParam().output);
}

// Message for a plain argument whose extension is none of the three kinds; also used for names
// after "--", where even "-speed" is taken as a file.
std::string kindError(const std::string& name) {
    return "Cannot start on " + name + ": give a tape (.cas), a cartridge (.rom) or a machine image (.img)\n";
}

// One character more than a field can hold beside its terminating zero.
const std::string kTooLong(kNameSize, 'n');
const std::string kTooLongRom(kNameSize, 'r');
// Fits as typed, but the four characters of ".CAS" bring it to kNameSize, one over the limit. The
// error therefore shows the finished name, in upper case and with its extension.
const std::string kTooLongWithCas(kNameSize - 4, 't');   // too long once ".CAS" is added
// The limit shown is the number of usable characters, so the terminating zero is already taken
// off.
const std::string kAtMost = "File name too long (at most " + std::to_string(kNameSize - 1) + " characters): ";

INSTANTIATE_TEST_SUITE_P(
    , OptionError,
    testing::Values(
        ErrorCase{{"foo"}, kindError("foo")}, ErrorCase{{"-nosuch"}, "Wrong option: -nosuch\n"},
        ErrorCase{{"game.txt"}, kindError("game.txt")}, ErrorCase{{"tapes.cas/game"}, kindError("tapes.cas/game")},
        ErrorCase{{"-"}, "Wrong option: -\n"}, ErrorCase{{"-speed"}, "Missing parameter: -speed\n"},
        ErrorCase{{"-SPEED"}, "Missing parameter: -SPEED\n"}, ErrorCase{{"-bin"}, "Missing parameter: -bin\n"},
        ErrorCase{{"-bin", "prog.bin"}, "Missing parameter: -bin\n"},
        ErrorCase{{"-speed", "2", "-cart"}, "Missing parameter: -cart\n"},
        ErrorCase{{"-tapa"}, "Missing parameter: -tapa\n"},
        ErrorCase{{"-speed", "2", "-bogus", "-cart"}, "Wrong option: -bogus\n"},  // the first error counts
        ErrorCase{{"-ram64", "12"}, "Not a valid set of banks: 12\n"},
        ErrorCase{{"-cart", kTooLong}, kAtMost + kTooLong + "\n"},
        ErrorCase{{"-image", kTooLong}, kAtMost + kTooLong + "\n"},
        ErrorCase{{"-rom", kTooLongRom}, kAtMost + kTooLongRom + "\n"},
        ErrorCase{{"-tape", kTooLong}, kAtMost + kTooLong + "\n"},
        ErrorCase{{"-tape", kTooLongWithCas}, kAtMost + std::string(kNameSize - 4, 'T') + ".CAS\n"},
        ErrorCase{{"-type", std::string(256, 'x')}, "Text too long (at most 255 characters): " + std::string(256, 'x') + "\n"},
        // an unknown option that looks like a file to start on says how to name it
        ErrorCase{{"-game.rom"}, "Wrong option: -game.rom (for a file of that name, give ./-game.rom or put -- before it)\n"},
        ErrorCase{{"-speed", "2", "-Demo.CAS"},
                  "Wrong option: -Demo.CAS (for a file of that name, give ./-Demo.CAS or put -- before it)\n"},
        ErrorCase{{"-saves/slot.img"},
                  "Wrong option: -saves/slot.img (for a file of that name, give ./-saves/slot.img or put -- before it)\n"},
        // after "--" everything is a file, an option's name too
        ErrorCase{{"--", "-speed", "2"}, kindError("-speed")}, ErrorCase{{"--", "-h"}, kindError("-h")},
        // no control character reaches a file name, however the name is given
        ErrorCase{{"-cart", "\x1bgame.rom"},
                  "^[game.rom: a file name may hold no control character (this one holds 0x1B)\n"},
        ErrorCase{{"-tape", "two\tparts"}, "two^Iparts: a file name may hold no control character (this one holds 0x09)\n"},
        ErrorCase{{"-bin", "prog\x7f", "9000"}, "prog^?: a file name may hold no control character (this one holds 0x7F)\n"},
        ErrorCase{{"\x01.img"}, "^A.img: a file name may hold no control character (this one holds 0x01)\n"},
        ErrorCase{{"-savestate", "end\n"}, "end^J: a file name may hold no control character (this one holds 0x0A)\n"}));

// "-notes" has no extension that would suggest a file, so here the hint depends on the file being
// present in the current directory. "-other" does not exist and gets the plain message.
TEST_F(Options, UnknownOptionThatNamesAnExistingFileGetsTheHint) {
    InTempDir here;
    writeFile("-notes", "a file, not an option");
    EXPECT_EQ(parseToEnd({"-notes"}).output,
              "Wrong option: -notes (for a file of that name, give ./-notes or put -- before it)\n");
    EXPECT_EQ(parseToEnd({"-other"}).output, "Wrong option: -other\n");
}

TEST_F(Options, DoubleDashEndsTheOptions) {
    // In a child: before "--" was known it ended the program.
    Ended ended = runToEnd([&] {
        // The values are printed inside the child because its globals are lost when it ends. The
        // tape's name is already upper-cased, the cartridge's is still as typed since
        // adjustParameters has not run.
        parse({"-speed", "2", "--", "-game.rom", "-demo.cas"});
        std::printf("speed %d, cartridge %s, tape %s, autorun %d\n", speed, cartName, getTapeName(), autorun);
    });
    EXPECT_EQ(ended.status, kReturned);
    EXPECT_EQ(ended.output, "speed 2, cartridge -game.rom, tape -DEMO.CAS, autorun 1\n");
    EXPECT_EQ(parseToEnd({"--", "--"}).output, kindError("--")) << "a second -- is a file's name";
}

// "bogus" after the help option would end the program with status 1 if it were read, so status 0
// shows that help takes effect as soon as it is met.
TEST_F(Options, HelpEndsWithStatus0) {
    for (const char* help : {"-help", "--help", "-HELP", "-h"}) {
        Ended ended = parseToEnd({"-speed", "2", help, "bogus"});
        EXPECT_EQ(ended.status, 0) << help;
        EXPECT_TRUE(ended.output.starts_with("Usage: svi [options] [FILE]\n")) << ended.output;
    }
}

// ---- Configurations named on the command line ---------------------------------

TEST_F(Options, ConfigurationNameAppliesItsOptions) {
    // The value is a line of options separated by spaces. The name is matched without regard to
    // case, so -FAST finds "fast".
    configuration("fast", "-speed 4 -joy1 0");
    parse({"-FAST"});
    EXPECT_EQ(speed, 4);
    EXPECT_EQ(joy1, 0);
}

// The inner -loop is passed over without an error and the options after it are still read. If it
// were applied again, it would name itself without end.
TEST_F(Options, ConfigurationNamingItselfIsAppliedOnce) {
    configuration("loop", "-loop -speed 2");
    parse({"-loop"});
    EXPECT_EQ(speed, 2);
}

// -a leads to b, whose own -a is passed over because a is already in use; then -joy1 3 is read and
// control returns to a for -speed 2. Both settings arriving shows that neither configuration is
// cut short.
TEST_F(Options, ConfigurationsNamingEachOtherAreEachAppliedOnce) {
    configuration("a", "-b -speed 2");
    configuration("b", "-a -joy1 3");
    parse({"-a"});
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(joy1, 3);
}

// The second -j is ignored, so the 0 given between the two stays. Applying it again would bring
// joy1 back to 3.
TEST_F(Options, ConfigurationIsNotAppliedASecondTime) {
    configuration("j", "-joy1 3");
    parse({"-j", "-joy1", "0", "-j"});
    EXPECT_EQ(joy1, 0);
}

// The names differ only in case and so count as the same. The search must not stop at the first
// match, and being applied is noted for the record, not for the name.
TEST_F(Options, RecordsWithTheSameNameAreBothApplied) {
    configuration("x", "-speed 2");
    configuration("X", "-joy1 4");
    parse({"-x"});
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(joy1, 4);
}

// "other" is added first so that the default's index is 1 and cannot be mistaken for a zero left
// over from the start.
TEST_F(Options, DefaultOnTheCommandLineDoesNothingOnceApplied) {
    configuration("other", "");
    configuration("default", "-speed 2");
    ASSERT_EQ(defcfg, 1);
    // The mark is set by hand here because the record's options are passed to parseArg directly,
    // without going through its name. It makes the later -default do nothing, so -speed 4 stands.
    cfg[defcfg].used = 1;  // as at start-up, before the command line
    parseArg(cfg[defcfg].argc, cfg[defcfg].argv);
    parse({"-speed", "4", "-default"});
    EXPECT_EQ(speed, 4);
}

// 1 is the speed resetSettings leaves, so this shows that an empty value neither changes it nor
// counts as an error.
TEST_F(Options, EmptyConfigurationDoesNothing) {
    configuration("empty", "");
    parse({"-empty"});
    EXPECT_EQ(speed, 1);
}

// -speed is the built-in option here and takes its argument as usual; the configuration of that
// name is not applied, so joy1 keeps its reset value of 1.
TEST_F(Options, OptionNamesComeBeforeConfigurationNames) {
    configuration("speed", "-joy1 0");
    parse({"-speed", "2"});
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(joy1, 1);
}

// The line says which configuration of which file the option came from,
// also when one configuration names another; a tab, which does not
// separate arguments there, gets a hint.
TEST_F(Options, ErrorsInsideAConfigurationEndTheProgramNamingIt) {
    configuration("bad", "-speed 2 -speed");
    configuration("worse", "-foo");
    // Reaches the error through another configuration. The message names worse, where the wrong
    // option stands, not outer, which was given on the command line.
    configuration("outer", "-joy1 3 -worse");
    // Arguments in a configuration are split at spaces, so this is a single argument with a tab
    // inside it.
    configuration("tabbed", "-speed\t2");
    struct Case {
        Args args;
        std::string output;
    };
    // The last two cases give the same wrong options directly: no configuration is named, and the
    // tab gets no hint. Each case runs in its own child, so a configuration marked as applied in
    // one is fresh again in the next.
    for (const Case& c : {Case{{"-bad"}, "svi.cfg, configuration bad: Missing parameter: -speed\n"},
                          Case{{"-worse"}, "svi.cfg, configuration worse: Wrong option: -foo\n"},
                          Case{{"-outer"}, "svi.cfg, configuration worse: Wrong option: -foo\n"},
                          Case{{"-tabbed"}, "svi.cfg, configuration tabbed: Wrong option: -speed\t2 (a tab does not "
                                            "separate arguments: write a space)\n"},
                          Case{{"-foo"}, "Wrong option: -foo\n"},
                          Case{{"-speed\t2"}, "Wrong option: -speed\t2\n"}}) {
        Ended ended = parseToEnd(c.args);
        EXPECT_EQ(ended.status, 1) << c.args[0];
        EXPECT_EQ(ended.output, c.output);
    }
}

// ---- Values the later options do not take -----------------------------------------

// A number an option does not take is told on one line with the value
// used instead: of the options added since the machine's first 22 a value
// out of range or no number at all; of the first 22, which read numbers as
// atoi does ("left" is 0), a number out of the range adjustParameters
// brings it into.
struct ToldCase {
    Args args;
    // A function returning int rather than a pointer, so the table does not depend on the type in
    // which a setting is stored.
    int (*setting)();
    // The value held straight after parsing. For the machine's first options that is still the
    // number given: -speed 3 leaves 3 although the line says 1, and adjustParameters makes it 1
    // later.
    int used;
    // An empty text means that nothing may be printed.
    std::string told;
};

class ToldValue : public Options, public testing::WithParamInterface<ToldCase> {};

// Runs in the test's own process, since these values do not end the program and the setting must
// be readable afterwards.
TEST_P(ToldValue, IsSaidOnOneLineWithTheValueUsed) {
    const ToldCase& c = GetParam();
    EXPECT_EQ(told([&] { parse(c.args); }), c.told);
    EXPECT_EQ(c.setting(), c.used);
}

int cpuMode() { return cpu; }
int chipsSet() { return chips; }
int sides() { return diskSidesAlternate; }
int card80() { return col80Card; }
int view() { return view80; }
int diskCard() { return fdcCard; }
int pads() { return gamepads; }
int speedSet() { return speed; }
int modelSet() { return model; }
int palSet() { return pal; }
int videoSet() { return video; }
int soundSet() { return snd; }
int joystick1() { return joy1; }
int joystick2() { return joy2; }

// The later options want a whole number: "1x" is refused for -cpu, while -speed reads "2x" as 2. A
// refused value gives the option's fixed fallback, not the one set before it: -cpu 1 followed by
// -cpu 7 ends at 0. -col80 differs in taking 3 as 1, and -view takes 80 but stores 1. The line
// names the option in lower case even when it was typed as -CPU.
INSTANTIATE_TEST_SUITE_P(
    , ToldValue,
    testing::Values(ToldCase{{"-cpu", "2"}, cpuMode, 0, "-cpu 2: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-cpu", "one"}, cpuMode, 0, "-cpu one: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-CPU", "1x"}, cpuMode, 0, "-cpu 1x: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-cpu", ""}, cpuMode, 0, "-cpu : not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-cpu", "1"}, cpuMode, 1, ""}, ToldCase{{"-cpu", "+1"}, cpuMode, 1, ""},
                    ToldCase{{"-chips", "2"}, chipsSet, 0, "-chips 2: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-chips", "exact"}, chipsSet, 0, "-chips exact: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-chips", "1"}, chipsSet, 1, ""},
                    ToldCase{{"-disksides", "yes"}, sides, 0, "-disksides yes: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-disksides", "2"}, sides, 0, "-disksides 2: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-disksides", "1"}, sides, 1, ""},
                    ToldCase{{"-col80", "banana"}, card80, 0, "-col80 banana: not a number, so 0 is used\n"},
                    ToldCase{{"-col80", "3"}, card80, 1, ""}, ToldCase{{"-col80", "0"}, card80, 0, ""},
                    ToldCase{{"-view", "eighty"}, view, 0, "-view eighty: not 0 or 80, so 0 is used\n"},
                    ToldCase{{"-view", "1"}, view, 0, "-view 1: not 0 or 80, so 0 is used\n"},
                    ToldCase{{"-view", "80"}, view, 1, ""},
                    ToldCase{{"-fdc", "9"}, diskCard, 0, "-fdc 9: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-fdc", "1"}, diskCard, 1, ""},
                    ToldCase{{"-pad", "7"}, pads, 1, "-pad 7: not 0 or 1, so 1 is used\n"},
                    ToldCase{{"-pad", "none"}, pads, 1, "-pad none: not 0 or 1, so 1 is used\n"},
                    ToldCase{{"-pad", "0"}, pads, 0, ""},
                    // each bad value is told, the later one counts
                    ToldCase{{"-cpu", "1", "-cpu", "7"}, cpuMode, 0, "-cpu 7: not 0 or 1, so 0 is used\n"},
                    // the machine's first options: told, and kept for adjustParameters
                    ToldCase{{"-speed", "3"}, speedSet, 3, "-speed 3: not 0, 1, 2 or 4, so 1 is used\n"},
                    ToldCase{{"-speed", "4"}, speedSet, 4, ""}, ToldCase{{"-speed", "0"}, speedSet, 0, ""},
                    ToldCase{{"-model", "327"}, modelSet, 327, "-model 327: not 318 or 328, so 328 is used\n"},
                    ToldCase{{"-model", "318"}, modelSet, 318, ""},
                    ToldCase{{"-pal", "3"}, palSet, 3, "-pal 3: not 0, 1 or 2, so 0 is used\n"},
                    ToldCase{{"-pal", "2"}, palSet, 2, ""},
                    ToldCase{{"-video", "-1"}, videoSet, -1, "-video -1: not 0 or 1, so 0 is used\n"},
                    ToldCase{{"-video", "1"}, videoSet, 1, ""},
                    ToldCase{{"-joy1", "5"}, joystick1, 5, "-joy1 5: not 0 to 4, so 1 is used\n"},
                    ToldCase{{"-joy2", "9"}, joystick2, 9, "-joy2 9: not 0 to 4, so 1 is used\n"},
                    ToldCase{{"-joy2", "4"}, joystick2, 4, ""},
                    ToldCase{{"-joy1", "left"}, joystick1, 0, ""}, ToldCase{{"-sound", "7"}, soundSet, 7, ""}));

// The lines come in the order the options are read. Values reached through outer and fast are told
// with fast, where they are written; once back on the command line no configuration is named. The
// valid -speed 4 prints nothing.
TEST_F(Options, ValueFromAConfigurationIsToldWithItsName) {
    configuration("fast", "-speed 4 -cpu 2 -model 327");
    configuration("outer", "-fast -pad 7");
    EXPECT_EQ(told([&] { parse({"-outer", "-fdc", "x", "-speed", "3"}); }),
              "-cpu 2 (configuration fast of svi.cfg): not 0 or 1, so 0 is used\n"
              "-model 327 (configuration fast of svi.cfg): not 318 or 328, so 328 is used\n"
              "-pad 7 (configuration outer of svi.cfg): not 0 or 1, so 1 is used\n"
              "-fdc x: not 0 or 1, so 0 is used\n"
              "-speed 3: not 0, 1, 2 or 4, so 1 is used\n");
}

// The card may be given after -view, or on the command line for a -view
// of svi.cfg: the picture is settled once all options are read.
TEST_F(Options, View80WithoutTheCardShowsTheVideoChip) {
    parse({"-view", "80"});
    EXPECT_EQ(told(adjustParameters),
              "-view 80: no 80-column card plugged in (-col80 1), so the video chip's picture is shown\n");
    EXPECT_EQ(view80, 0);

    // Takes back the first half's settings, so the silence expected below is owed to the card
    // given after the configuration, not to a -view already turned off.
    resetSettings();
    configuration("card", "-view 80");
    parse({"-card", "-col80", "1"});
    EXPECT_EQ(told(adjustParameters), "");
    EXPECT_EQ(view80, 1);
}

// ---- Range adjustments and file names ------------------------------------------

struct Ranges {
    // Plain int keeps the table free of casts; the test narrows the values to int16_t when it
    // stores them.
    int joy1, joy2, model, speed, pal, video;
};
struct AdjustCase {
    Ranges given;
    Ranges kept;
    // Expected joyDis entries. They go by key set, not by joystick: a setting of 3 marks entry 0
    // and a setting of 4 marks entry 1, whichever joystick has it.
    int joyDis0, joyDis1;
};

class Adjust : public Options, public testing::WithParamInterface<AdjustCase> {};

// Writes the globals directly, bypassing the parser and its messages, so that adjustParameters is
// tested alone.
TEST_P(Adjust, BringsEverySettingIntoItsRange) {
    const AdjustCase& c = GetParam();
    joy1 = int16_t(c.given.joy1);
    joy2 = int16_t(c.given.joy2);
    model = int16_t(c.given.model);
    speed = int16_t(c.given.speed);
    pal = int16_t(c.given.pal);
    video = int16_t(c.given.video);
    adjustParameters();
    EXPECT_EQ(joy1, c.kept.joy1);
    EXPECT_EQ(joy2, c.kept.joy2);
    EXPECT_EQ(model, c.kept.model);
    EXPECT_EQ(speed, c.kept.speed);
    EXPECT_EQ(pal, c.kept.pal);
    EXPECT_EQ(video, c.kept.video);
    EXPECT_EQ(joyDis[0], c.joyDis0);
    EXPECT_EQ(joyDis[1], c.joyDis1);
}

// cpu is set directly because the parser already replaces a bad -cpu value with 0; this reaches
// the check that adjustParameters makes itself.
TEST_F(Options, ProcessorModeOutsideZeroAndOneIsZero) {
    for (auto [given, kept] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 0}, std::pair{-1, 0}}) {
        cpu = int16_t(given);
        adjustParameters();
        EXPECT_EQ(cpu, kept) << given;
    }
}

// Joystick settings 3 and 4 become 1 and 2 with the matching key set withheld. In the case {3, 3}
// both joysticks become 1 and only entry 0 is marked, which tells a mark by key set from a mark by
// joystick. Values outside a range fall back to a default, not to the nearest limit: speed 3
// becomes 1 and model 300 becomes 328.
INSTANTIATE_TEST_SUITE_P(, Adjust,
                         testing::Values(
                             // joy1 joy2 model speed pal video -> kept; withheld key sets
                             AdjustCase{{1, 2, 328, 1, 0, 0}, {1, 2, 328, 1, 0, 0}, 0, 0},
                             AdjustCase{{7, 2, 318, 0, 2, 1}, {1, 2, 318, 0, 2, 1}, 0, 0},
                             AdjustCase{{3, 4, 328, 2, 1, 0}, {1, 2, 328, 2, 1, 0}, 1, 1},
                             AdjustCase{{0, 4, 328, 4, 0, 0}, {0, 2, 328, 4, 0, 0}, 0, 1},
                             AdjustCase{{3, 3, 328, 1, 0, 0}, {1, 1, 328, 1, 0, 0}, 1, 0},
                             AdjustCase{{-1, 5, 300, 3, 3, 2}, {1, 1, 328, 1, 0, 0}, 0, 0},
                             AdjustCase{{2, 0, 0, -1, -1, -1}, {2, 0, 328, 1, 0, 0}, 0, 0}));

// The name is cut at the first dot after the last folder separator, then the field's own extension
// is added and the whole path upper-cased. No -rom is given, so SVI.ROM comes from the reset
// value.
TEST_F(Options, FileNamesGetTheirExtensions) {
    parse({"-cart", "game", "-image", "c:\\saves\\slot.1", "-psg", "tune.x", "-smp", "noise", "-wav", "takes/one"});
    adjustParameters();
    EXPECT_STREQ(ROMName, "SVI.ROM");
    EXPECT_STREQ(cartName, "GAME.ROM");
    EXPECT_STREQ(imgName, "C:\\SAVES\\SLOT.IMG");
    EXPECT_STREQ(psgName, "TUNE.PSG");
    EXPECT_STREQ(smpName, "NOISE.SMP");
    EXPECT_STREQ(wavName, "TAKES/ONE.WAV");
}

// The cut at the first dot of the file part stays, but a recording is
// never written to another existing file than the one named.
TEST_F(Options, RecordingNameWhoseCutFindsAnotherFileIsRefused) {
    InTempDir here;
    writeFile("TAKE.PSG", "an earlier take");
    // Lower case on purpose: the message below still speaks of TAKE.SMP, so an existing file must
    // be found whatever the case of its name.
    writeFile("take.smp", "samples");
    writeFile("TAKE.WAV", "a song");
    for (auto [option, ext] : {std::pair{"-psg", "PSG"}, {"-smp", "SMP"}, {"-wav", "WAV"}}) {
        resetSettings();
        // The cut at the dot turns take.2 into TAKE plus the extension, which is a file the user
        // did not name.
        parse({option, "take.2"});
        Ended ended = runToEnd(adjustParameters);
        EXPECT_EQ(ended.status, 1) << option;
        EXPECT_EQ(ended.output, std::string("take.2 would be written as TAKE.") + ext +
                                    ", another file that exists already\n");
    }
    // The refusal has to come before the recording is opened for writing, or the earlier take
    // would be emptied.
    EXPECT_EQ(readFile("TAKE.PSG"), "an earlier take");
    // The name as given, with or without its extension, or a cut name that
    // finds no file, are the file named.
    for (Args args : {Args{"-psg", "take"}, Args{"-psg", "Take.psg"}, Args{"-psg", "new.2"}, Args{"-smp", "take.smp"}}) {
        // Drops the previous case's names; otherwise a -psg name would still be checked when the
        // -smp case runs.
        resetSettings();
        parse(args);
        EXPECT_EQ(runToEnd(adjustParameters).status, kReturned) << args[1];
    }
}

// A disk image is written back, so its cut name must not open another
// existing image: the name as typed is opened instead when it is a file,
// and refused when it is not.
TEST_F(Options, DiskNameWhoseCutFindsAnotherFileOpensTheTypedOneOrIsRefused) {
    InTempDir here;
    writeFile("v1.dsk", "another disk");
    // Cut at its first dot this name becomes V1.DSK, which matches v1.dsk above, so the two files
    // together set up the clash.
    writeFile("v1.2-work.dsk", "the disk named");
    struct Case {
        Args args;
        const char* drive1;
        const char* drive2;
    };
    // "v1.2-work" keeps its typed form and gains .DSK, which finds v1.2-work.dsk whatever the
    // case. "V1.dsk" cuts to the very file it names, and "new.2" cuts to a name no file has, so
    // both take the usual upper-case form.
    for (const Case& c : {Case{{"-disk1", "v1.2-work.dsk"}, "v1.2-work.dsk", ""},
                          Case{{"-disk2", "v1.2-work.dsk"}, "", "v1.2-work.dsk"},
                          Case{{"-disk1", "v1.2-work"}, "v1.2-work.DSK", ""},
                          Case{{"-disk1", "v1"}, "V1.DSK", ""},
                          Case{{"-disk1", "V1.dsk"}, "V1.DSK", ""},
                          Case{{"-disk1", "new.2"}, "NEW.DSK", ""}}) {
        resetSettings();
        parse(c.args);
        adjustParameters();
        EXPECT_STREQ(diskName[0], c.drive1) << c.args[1];
        EXPECT_STREQ(diskName[1], c.drive2) << c.args[1];
        // No -fdc is given in these cases, so naming a disk for either drive is enough to have the
        // disk card plugged in.
        EXPECT_TRUE(fdcCard);
    }
    resetSettings();
    // Neither v1.3 nor v1.3 with the extension exists, so there is no typed file to open instead
    // and the cut name would reach v1.dsk.
    parse({"-disk2", "v1.3"});
    Ended ended = runToEnd(adjustParameters);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.output, "v1.3 would be written as V1.DSK, another file that exists already\n");
}

TEST_F(Options, EmptyNamesStayEmptyButTheRomAlwaysGetsItsExtension) {
    // The reset leaves a ROM name in place, so it is emptied by hand to reach this case.
    ROMName[0] = 0;
    adjustParameters();
    EXPECT_STREQ(ROMName, ".ROM");
    EXPECT_STREQ(cartName, "");
    EXPECT_STREQ(imgName, "");
    EXPECT_STREQ(psgName, "");
    EXPECT_STREQ(smpName, "");
}

TEST_F(Options, NameWithItsExtensionMustFitItsField) {
    // kNameSize - 5 characters plus four for ".ROM" make kNameSize - 1, the longest name that
    // still leaves room for the terminating zero.
    std::snprintf(cartName, sizeof cartName, "%s", std::string(kNameSize - 5, 'g').c_str());
    std::snprintf(ROMName, sizeof ROMName, "%s", std::string(kNameSize - 5, 'r').c_str());
    adjustParameters();
    EXPECT_EQ(std::strlen(cartName), static_cast<size_t>(kNameSize - 1));
    EXPECT_EQ(std::strlen(ROMName), static_cast<size_t>(kNameSize - 1));

    // One character more than above: kNameSize - 4 plus four is kNameSize, which no longer fits.
    std::snprintf(cartName, sizeof cartName, "%s", std::string(kNameSize - 4, 'g').c_str());
    Ended cart = runToEnd(adjustParameters);
    EXPECT_EQ(cart.status, 1);
    EXPECT_EQ(cart.output, kAtMost + std::string(kNameSize - 4, 'G') + ".ROM\n");

    // The child did not change this process's copy, so the long cartridge name is still here and
    // must go before the ROM's error can be tested by itself.
    cartName[0] = 0;
    // With ".b" the name is kNameSize - 2 characters long and fits as given. Replacing ".b" by the
    // longer ".ROM" brings it to kNameSize, so the length has to be checked on the finished name.
    std::snprintf(ROMName, sizeof ROMName, "%s.b", std::string(kNameSize - 4, 'r').c_str());
    Ended rom = runToEnd(adjustParameters);
    EXPECT_EQ(rom.status, 1);
    EXPECT_EQ(rom.output, kAtMost + std::string(kNameSize - 4, 'R') + ".ROM\n");
}

// Folders and names far past the 63 characters of a DOS-era field work
// together: the file found in the folder gets the combined name.
TEST_F(Options, LongFolderAndNameWorkTogether) {
    InTempDir here;
    std::string folder(100, 'f');
    std::string name = std::string(100, 'C') + ".ROM";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/" + name, "x");
    // The folder ends in a backslash, as a DOS path would, although mkdir made it under a plain
    // name. The readable check at the end therefore also needs the backslash taken as a folder
    // separator.
    std::snprintf(cartPath, sizeof cartPath, "%s\\", folder.c_str());
    // Already in upper case with .ROM, so adjustParameters should leave it exactly as it is.
    std::snprintf(cartName, sizeof cartName, "%s", name.c_str());
    adjustParameters();
    EXPECT_STREQ(cartName, name.c_str());
    EXPECT_TRUE(fileReadable((std::string(cartPath) + cartName).c_str()));
}

// ---- fixFileName, readHex, extraRAM, readNumber -----------------------------------

struct FixCase {
    const char* name;
    const char* ext;
    const char* fixed;
};

// Needs no settings, so it derives from TestWithParam directly instead of from Options.
class FixFileName : public testing::TestWithParam<FixCase> {};

TEST_P(FixFileName, ReplacesTheExtensionAndUpperCases) {
    // The result is copied into a string before the second call, so the comparison does not depend
    // on where fixFileName keeps its text. Fixing a fixed name must change nothing, because
    // adjustParameters can run more than once on the same fields.
    std::string once = fixFileName(GetParam().name, GetParam().ext);
    EXPECT_EQ(once, GetParam().fixed);
    EXPECT_EQ(fixFileName(once.c_str(), GetParam().ext), once) << "applied again";
}

// The cut is made at the first dot, so a.b.c becomes A.PSG and not A.B.PSG. Dots in folder names,
// including a leading "./", are left alone, and both kinds of slash separate folders and are kept
// as typed.
INSTANTIATE_TEST_SUITE_P(, FixFileName,
                         testing::Values(FixCase{"games\\boot.bin", ".ROM", "GAMES\\BOOT.ROM"},
                                         FixCase{"GAME.ROM", ".ROM", "GAME.ROM"},
                                         FixCase{"game", ".ROM", "GAME.ROM"},
                                         FixCase{"c:\\saves\\slot.1", ".IMG", "C:\\SAVES\\SLOT.IMG"},
                                         FixCase{"demo.txt", ".CAS", "DEMO.CAS"},
                                         FixCase{"a.b.c", ".PSG", "A.PSG"},
                                         FixCase{"my.games\\boot", ".ROM", "MY.GAMES\\BOOT.ROM"},
                                         FixCase{"./my.games/boot", ".ROM", "./MY.GAMES/BOOT.ROM"},
                                         FixCase{"mixed.1\\sub.2/file.x", ".SMP", "MIXED.1\\SUB.2/FILE.SMP"},
                                         FixCase{".\\tape", ".CAS", ".\\TAPE.CAS"}));

struct HexCase {
    const char* text;
    int value;
    // The buffer after the call: letters are upper-cased in place, even when the text is refused,
    // as 12g4 becomes 12G4 while the value is 0.
    const char* upper;
};

class ReadHex : public testing::TestWithParam<HexCase> {};

TEST_P(ReadHex, ReadsUpToFourHexadecimalDigits) {
    // readHex changes the text it is given, so it gets a writable copy instead of the table's
    // literal.
    char text[16];
    std::snprintf(text, sizeof text, "%s", GetParam().text);
    EXPECT_EQ(readHex(text), GetParam().value);
    EXPECT_STREQ(text, GetParam().upper);
}

// 0 stands both for the number zero and for text that is refused, so a caller cannot tell them
// apart. The limit is on digits, not on value: 00001 is refused although the number would fit.
// Signs, spaces and an 0x prefix are not skipped.
INSTANTIATE_TEST_SUITE_P(, ReadHex,
                         testing::Values(HexCase{"c000", 0xC000, "C000"}, HexCase{"8000", 0x8000, "8000"},
                                         HexCase{"fFfF", 0xFFFF, "FFFF"}, HexCase{"7fe", 0x7FE, "7FE"},
                                         HexCase{"0", 0, "0"}, HexCase{"", 0, ""},
                                         HexCase{"12345", 0, "12345"}, HexCase{"00001", 0, "00001"},
                                         HexCase{"12g4", 0, "12G4"}, HexCase{"-100", 0, "-100"},
                                         HexCase{" 100", 0, " 100"}, HexCase{"0x80", 0, "0X80"}));

struct BankCase {
    const char* text;
    std::vector<int16_t> banks;
};

class ExtraRAM : public Options, public testing::WithParamInterface<BankCase> {};

TEST_P(ExtraRAM, RecordsEachBankOnceInTheOrderGiven) {
    extraRAM(GetParam().text);
    std::vector<int16_t> expected = GetParam().banks;
    // Fills the expectation up with zeros to the seven slots of ram64, so that unused slots are
    // checked as well.
    expected.resize(7, 0);
    EXPECT_EQ(std::vector<int16_t>(ram64, ram64 + 7), expected);
}

// The text is read as pairs of digits with an optional semicolon after each, so 02213132 equals
// 02;21;31;32. A single character left at the end is ignored: "21;3" records just 21, and "2"
// records nothing.
INSTANTIATE_TEST_SUITE_P(, ExtraRAM,
                         testing::Values(BankCase{"02;21;31;32", {2, 21, 31, 32}}, BankCase{"02213132", {2, 21, 31, 32}},
                                         BankCase{"21;21", {21}}, BankCase{"21;", {21}}, BankCase{"21;3", {21}},
                                         BankCase{"32;22;31;21;02", {32, 22, 31, 21, 2}},
                                         BankCase{"02;21;22;31;32;02;21;32", {2, 21, 22, 31, 32}},
                                         BankCase{"", {}}, BankCase{"2", {}}));

class BadBanks : public Options, public testing::WithParamInterface<const char*> {};

// extraRAM is called directly, without the parser, yet must end the program with the same line
// that -ram64 gives. The child keeps an exit from ending the test program.
TEST_P(BadBanks, EndTheProgram) {
    Ended ended = runToEnd([this] { extraRAM(GetParam()); });
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.output, std::string("Not a valid set of banks: ") + GetParam() + "\n");
}

// "2;21" fails because its first pair is "2;", and "21;;31" because one semicolon is skipped and
// the next pair is ";3". A valid bank in front does not help: 21;12 is refused for its 12. The
// complete text is quoted, not just the pair at fault.
INSTANTIATE_TEST_SUITE_P(, BadBanks, testing::Values("12", "2;21", "ab", "21;;31", "21;12", "00", "2 ", "21-31"));

struct NumberText {
    const char* text;
    int value;
};

class ReadNumber : public testing::TestWithParam<NumberText> {};

// Reads leading white space, one sign and then digits, stopping at the first other character; text
// without a number gives 0.
TEST_P(ReadNumber, ReadsLikeAtoi) { EXPECT_EQ(readNumber(GetParam().text), GetParam().value); }

// A sign must be followed directly by a digit, so "- 4" is 0, and 0x10 stops at the x. Numbers
// beyond int stop at INT_MAX or INT_MIN, a case in which the C standard leaves atoi itself
// undefined.
INSTANTIATE_TEST_SUITE_P(, ReadNumber,
                         testing::Values(NumberText{"42", 42}, NumberText{"  -7", -7}, NumberText{"+3", 3},
                                         NumberText{"\t\n5", 5}, NumberText{"12abc", 12}, NumberText{"abc", 0},
                                         NumberText{"", 0}, NumberText{"-", 0}, NumberText{"- 4", 0},
                                         NumberText{"0x10", 0}, NumberText{"2147483647", INT_MAX},
                                         NumberText{"99999999999999999999", INT_MAX},
                                         NumberText{"-2147483648", INT_MIN},
                                         NumberText{"-99999999999999999999", INT_MIN}));

}  // namespace
