// Autorun as a user sees it, with the test BASIC (roms/mini_basic.asm) and
// the project's tapes (roms/tapes/): the program starts with no key
// pressed, after the commands a person would have typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/screenshot.h"
#include "media/image.h"
#include "media/parked_machine.h"
#include "support/run_svi.h"

namespace {

using Args = std::vector<std::string>;
using Rows = std::vector<std::pair<int, std::string>>;   // text of the test BASIC's rows, from column 1

const std::string kCursor = "\x7F";   // the font's block, as the cursor shows
const std::string kGaveUp = "Autorun gave up: BASIC showed no prompt within 30 seconds\n";

std::string tape(const std::string& name) { return readFile(std::string(SVI_ROM_DIR) + "/" + name + ".cas"); }

// The test BASIC's screen with these rows, white on dark blue.
Picture basicScreen(const Rows& rows) {
    std::string rom = readFile(romPath("mini_basic"));
    Picture p = textScreen(4);
    for (const auto& [row, text] : rows) paintText(p, rom, row, 1, text, 15, 4);
    return p;
}

const Rows kBooted = {{0, "Test BASIC"}, {2, "Ok"}, {3, kCursor}};
const Rows kBasicRan = {{0, "Test BASIC"},
                        {2, "Ok"},
                        {3, "cload"},
                        {4, "Found: HELLO"},
                        {5, "Ok"},
                        {6, "run"},
                        {7, "Hello from the tape"},
                        {8, "Two lines, one program"},
                        {9, "Ok"},
                        {10, kCursor}};
const Rows kMachineCodeRan = {{0, "Test BASIC"},
                              {2, "Ok"},
                              {3, "bload\"cas:\",r"},
                              {4, "Found: MCODE"},
                              {5, kCursor},
                              {20, "Machine code runs"}};

// A folder with the two tapes, in which svi runs the test BASIC headless.
class AutorunRun : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("HELLO.CAS"), tape("hello"));
        writeFile(dir.file("MCODE.CAS"), tape("mcode"));
        // For -bin: a text at 0xE800 that the machine-code program shows.
        writeFile(dir.file("TEXT.BIN"), std::string("Placed by -bin") + '\0');
    }
    SviRun run(const Args& args, int frames = 200, const std::string& rom = "mini_basic") {
        Args all = {"-rom", romPath(rom), "-sound", "0", "-speed", "0", "-frames", std::to_string(frames),
                    "-snap", dir.file("SHOT.BMP")};
        all.insert(all.end(), args.begin(), args.end());
        return runSvi(all, "x", dir.path());
    }
    testing::AssertionResult shows(const Picture& want) {
        Picture shot;
        if (auto read = readShot(dir.file("SHOT.BMP"), shot); !read) return read;
        return samePixels(want, shot);
    }
    TempDir dir;
};

// ---- A program is started -------------------------------------------------------

struct StartCase {
    const char* name;
    Args args;
    Rows rows;
    const char* media;   // what init reports loading
};

class Starts : public AutorunRun, public testing::WithParamInterface<StartCase> {};

TEST_P(Starts, TheTapesProgramAfterTheCommandsTyped) {
    SviRun r = run(GetParam().args);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(GetParam().media), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Autorun"), std::string::npos) << r.output;
    EXPECT_TRUE(shows(basicScreen(GetParam().rows)));
}

Rows withBinary(Rows rows) {
    rows.push_back({21, "Placed by -bin"});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    , Starts,
    testing::Values(
        StartCase{"BasicProgram", {"-tapa", "hello"}, kBasicRan, "Loading tape image... OK\nPress"},
        StartCase{"MachineCode", {"-tapa", "mcode"}, kMachineCodeRan, "Loading tape image... OK\nPress"},
        StartCase{"TapeWithoutAnOption", {"hello.cas"}, kBasicRan, "Loading tape image... OK\nPress"},
        StartCase{"TapeBeforeTheOptions", {"MCODE.CAS", "-joy1", "0"}, kMachineCodeRan, "Loading tape image... OK\n"},
        // -bin is placed after the autorun's reset, so the program finds it.
        StartCase{"MachineCodeWithBin",
                  {"-bin", "TEXT.BIN", "e800", "-tapa", "mcode"},
                  withBinary(kMachineCodeRan),
                  "Loading tape image... OK\nLoading binary file... OK\n"}),
    [](const auto& info) { return info.param.name; });

// ---- Nothing to start: BASIC boots as usual -----------------------------------------

struct NoProgramCase {
    const char* name;
    std::string bytes;
    const char* what;   // on the tape instead, as the start-up says
};

class NoProgram : public AutorunRun, public testing::WithParamInterface<NoProgramCase> {};

// The start says, in one line naming the tape, that there is no program to
// start, whether the tape is given with -tapa or alone.
TEST_P(NoProgram, BootsBasicTypesNothingAndSaysSo) {
    writeFile(dir.file("OTHER.CAS"), GetParam().bytes);
    for (const Args& args : {Args{"-tapa", "other"}, Args{"other.cas"}}) {
        SviRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("Autorun"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("Loading tape image... OK\nOTHER.CAS holds no program to start: ") +
                                GetParam().what + "; BASIC boots as usual\n"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(shows(basicScreen(kBooted)));
        EXPECT_EQ(readFile(dir.file("OTHER.CAS")), GetParam().bytes) << "the tape is kept as it was";
    }
}

const std::string kMark = std::string(16, '\x55') + "\x7F";

// Bytes of no tape: a noise without a sync mark.
std::string noise(size_t n) {
    std::string bytes;
    for (uint32_t x = 7; bytes.size() < n;) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 16);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    , NoProgram,
    testing::Values(NoProgramCase{"DataFile", kMark + std::string(10, '\xEA') + "DATA  ", "its first file is not a program"},
                    NoProgramCase{"EmptyTape", "", "the tape is empty"},
                    NoProgramCase{"NoSyncMark", std::string(9, '\x55') + "\x7F\xD3",
                                  "nothing on it begins with a sync mark"},
                    NoProgramCase{"RandomBytes", noise(3000), "nothing on it begins with a sync mark"}),
    [](const auto& info) { return info.param.name; });

// A tape to start a program from must be there (-tape makes a missing
// one as a new empty tape instead).
TEST_F(AutorunRun, AMissingTapeStopsTheStart) {
    SviRun r = run({"-tapa", "missing"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Loading tape image... FAILED\nMISSING.CAS: not found in "), std::string::npos)
        << r.output;
}

// ---- No prompt: autorun gives up, the machine runs on --------------------------------

TEST_F(AutorunRun, GivesUpOnAProgramThatNeverShowsThePromptAndTypesNothing) {
    const int frames = 1600;   // past the 1500 frames (30 seconds) autorun waits
    SviRun plain = run({}, frames, "echo_keys");
    ASSERT_EQ(plain.status, 0) << plain.output;
    std::string shot = readFile(dir.file("SHOT.BMP"));

    SviRun r = run({"-tapa", "hello"}, frames, "echo_keys");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(kGaveUp), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(kGaveUp), r.output.rfind(kGaveUp)) << "one line";
    EXPECT_NE(r.output.find("Emulation stopped after 1600 frames."), std::string::npos) << r.output;
    // The line is also drawn over the window's picture for two seconds,
    // which the screenshot at frame 1600 is taken within: it is not in it.
    EXPECT_TRUE(readFile(dir.file("SHOT.BMP")) == shot) << "the echo program got no key, and no notice shows";
}

// ---- The order of -image, autorun and -bin ---------------------------------------

TEST_F(AutorunRun, AnImageIsReplacedWhenTheTapeHoldsAProgram) {
    parkedTextScreen();
    saveImage(dir.file("SLOT.IMG").c_str());
    SviRun r = run({"-image", "slot", "-tapa", "hello"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Loading tape image... OK\nLoading image... OK\n"), std::string::npos) << r.output;
    EXPECT_TRUE(shows(basicScreen(kBasicRan)));

    writeFile(dir.file("OTHER.CAS"), "");
    r = run({"slot.img", "other.cas"});
    ASSERT_EQ(r.status, 0) << r.output;
    Picture parked = textScreen(4);
    parked.box(8, 0, 13, 7, 15);
    EXPECT_TRUE(shows(parked)) << "a tape without a program leaves the image alone";
}

// ---- More typing --------------------------------------------------------------------

// A -type text waits until autorun has typed its commands, then goes to
// the same BASIC.
TEST_F(AutorunRun, TypeTextFollowsTheAutorunCommands) {
    SviRun r = run({"-tapa", "hello", "-type", "run\\n"}, 260);
    ASSERT_EQ(r.status, 0) << r.output;
    Rows rows = kBasicRan;
    rows.pop_back();
    for (auto [row, text] : Rows{{10, "run"}, {11, "Hello from the tape"}, {12, "Two lines, one program"},
                                 {13, "Ok"}, {14, kCursor}})
        rows.push_back({row, text});
    EXPECT_TRUE(shows(basicScreen(rows)));
}

// csave writes through the write trap what cload read through the others.
TEST_F(AutorunRun, CsaveWritesTheProgramCloadRead) {
    SviRun r = run({"-tape", "hello", "-type", "CLOAD\\ncsave\\n"}, 260);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(dir.file("HELLO.CAS")), tape("hello") + tape("hello"));
    EXPECT_TRUE(shows(basicScreen({{0, "Test BASIC"},
                                   {2, "Ok"},
                                   {3, "CLOAD"},
                                   {4, "Found: HELLO"},
                                   {5, "Ok"},
                                   {6, "csave"},
                                   {7, "Ok"},
                                   {8, kCursor}})));
}

// The test BASIC takes its commands in any case, as BASIC does.
TEST_F(AutorunRun, BloadInCapitalsStartsTheMachineCodeToo) {
    SviRun r = run({"-tape", "mcode", "-type", "BLOAD\"CAS:\",R\n"}, 260);
    ASSERT_EQ(r.status, 0) << r.output;
    Rows rows = kMachineCodeRan;
    rows[2].second = "BLOAD\"CAS:\",R";
    EXPECT_TRUE(shows(basicScreen(rows)));
}

// ---- Starting svi on a file -----------------------------------------------------------

TEST_F(AutorunRun, ACartridgeOrAnImageWithoutAnOption) {
    writeFile(dir.file("GAME.ROM"), readFile(romPath("spine")));
    SviRun r = run({"game.rom"}, 5);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Patching ROM... OK\nLoading cartridge... OK\n"), std::string::npos) << r.output;

    parkedTextScreen();
    saveImage(dir.file("SNAP.IMG").c_str());
    r = run({"-joy2", "0", "snap.img"}, 5);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Patching ROM... OK\nLoading image... OK\n"), std::string::npos) << r.output;
    Picture parked = textScreen(4);
    parked.box(8, 0, 13, 7, 15);
    EXPECT_TRUE(shows(parked));
}

TEST_F(AutorunRun, AFileOfAnotherKindIsAnError) {
    writeFile(dir.file("GAME.BAS"), "10 PRINT");
    SviRun r = run({"game.bas"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with(
        "Cannot start on game.bas: give a tape (.cas), a cartridge (.rom) or a machine image (.img)\n"))
        << r.output;
    EXPECT_EQ(r.output.find("Initializing"), std::string::npos) << "the machine is not started";
}

}  // namespace
