// Autorun on its own: which tapes arm it, the rule that tells BASIC's
// prompt on the screen, and when the commands are handed to the typing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "media/autorun.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "video/vdp.h"

namespace {

const std::string kMark = std::string(12, '\x55') + "\x7F";

void loadTape(const std::string& bytes, int status = 1) {
    std::memcpy(tapedata, bytes.data(), bytes.size());
    tapeLen = static_cast<int>(bytes.size());
    tapePos = 7;
    tapeStatus = status;
}

// The 40-column text screen as BASIC sets it up: name table at 0x0000,
// display and frame interrupt on, every cell blank.
void textScreen() {
    std::memset(VRAM, 0, sizeof VRAM);
    const uint8_t regs[8] = {0x00, 0xF0, 0x00, 0xFF, 0x01, 0x36, 0x07, 0xF4};
    std::memcpy(VDP, regs, sizeof regs);
}

// Writes text as screen codes (ASCII minus 0x20) at row, col of the name
// table at base.
void put(int row, int col, const std::string& text, int base = 0) {
    for (char c : text) VRAM[base + row * 40 + col++] = static_cast<uint8_t>(c - 0x20);
}
void cursor(int row, int col, int base = 0) { VRAM[base + row * 40 + col] = 0xBF; }

// BASIC's screen after its start: Ok in row 2, the cursor below, both in
// column 1.
void basicPrompt() {
    textScreen();
    put(0, 1, "SV BASIC");
    put(2, 1, "Ok");
    cursor(3, 1);
}

class Autorun : public testing::Test {
protected:
    void SetUp() override {
        resetSettings();
        setupBanks();
        resetSVI();
    }
    void TearDown() override {
        loadTape("");
        autoRunProg();  // nothing on the tape: disarmed for the next test
    }

    // One frame of a program that reads the keyboard rows (or does not).
    static const char* frame(bool reads = true, bool typing = false) {
        if (reads) ++keyRowReads;
        return autoRunFrame(typing);
    }
    // Frames until a command comes, at most limit; the count in frames.
    static std::string untilCommand(int limit, int& frames, bool reads = true) {
        for (frames = 1; frames <= limit; ++frames)
            if (const char* c = frame(reads)) return c;
        return "";
    }
};

// ---- Which tapes arm it ------------------------------------------------------

struct TapeCase {
    const char* name;
    std::string bytes;
    int status;
    const char* firstCommand;  // nullptr: autorun leaves the machine alone
};

class TapeKinds : public Autorun, public testing::WithParamInterface<TapeCase> {};

TEST_P(TapeKinds, TheFirstProgramChoosesTheCommands) {
    const TapeCase& c = GetParam();
    loadTape(c.bytes, c.status);
    Bank02[0x7000] = 0x42;  // the loaded machine, or an image
    autoRunProg();
    EXPECT_EQ(autoRunPending(), c.firstCommand != nullptr);
    if (!c.firstCommand) {
        EXPECT_EQ(Bank02[0x7000], 0x42) << "the machine is left as it was";
        return;
    }
    EXPECT_EQ(Bank02[0x7000], 0xFF) << "the machine is reset";
    EXPECT_EQ(tapePos, 0) << "the tape is at its start";
    basicPrompt();
    int frames;
    EXPECT_EQ(untilCommand(kStableFrames, frames), c.firstCommand);
}

INSTANTIATE_TEST_SUITE_P(
    , TapeKinds,
    testing::Values(TapeCase{"Basic", kMark + "\xD3\xD3\xD3GAME", 1, "cload\n"},
                    TapeCase{"MachineCode", std::string(40, '\0') + kMark + "\xD0\xD0", 1, "bload\"cas:\",r\n"},
                    TapeCase{"AsciiData", kMark + "\xEA\xEA\xEA", 1, nullptr},
                    TapeCase{"MarkAtTheEnd", kMark, 1, nullptr},
                    TapeCase{"NoMark", "just some bytes", 1, nullptr},
                    TapeCase{"Empty", "", 1, nullptr},
                    TapeCase{"NoTape", kMark + "\xD3", 0, nullptr}),
    [](const auto& info) { return info.param.name; });

// ---- The prompt on the screen ------------------------------------------------

struct ScreenCase {
    const char* name;
    std::function<void()> draw;
    int row;  // where promptRow finds Ok, -1: no prompt
};

class PromptScreens : public testing::TestWithParam<ScreenCase> {};

TEST_P(PromptScreens, OkAloneWithTheCursorAloneBelowIt) {
    textScreen();
    GetParam().draw();
    EXPECT_EQ(promptRow(), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    , PromptScreens,
    testing::Values(
        ScreenCase{"AsBasicLeavesIt", basicPrompt, 2},
        ScreenCase{"InColumn0", [] { put(5, 0, "Ok"); cursor(6, 0); }, 5},
        ScreenCase{"OkInColumn1CursorInColumn0", [] { put(5, 1, "Ok"); cursor(6, 0); }, 5},
        ScreenCase{"BelowOtherText", [] { basicPrompt(); put(3, 1, "cload"); put(4, 1, "Ok"); cursor(5, 1); }, 4},
        ScreenCase{"OnTheLastRowsButOne", [] { put(22, 1, "Ok"); cursor(23, 1); }, 22},
        ScreenCase{"InColumn2", [] { put(2, 2, "Ok"); cursor(3, 1); }, -1},
        ScreenCase{"WithoutTheCursor", [] { put(2, 1, "Ok"); }, -1},
        ScreenCase{"CursorTwoRowsDown", [] { put(2, 1, "Ok"); cursor(4, 1); }, -1},
        ScreenCase{"SomethingTyped", [] { basicPrompt(); put(3, 1, "cl"); cursor(3, 3); }, -1},
        ScreenCase{"TextBeforeTheCursor", [] { put(2, 1, "Ok"); put(3, 1, "x"); cursor(3, 2); }, -1},
        ScreenCase{"CursorInColumn2", [] { put(2, 1, "Ok"); cursor(3, 2); }, -1},
        ScreenCase{"OkAndMore", [] { put(2, 1, "Ok computer"); cursor(3, 1); }, -1},
        ScreenCase{"LowerCaseOK", [] { put(2, 1, "OK"); cursor(3, 1); }, -1},
        ScreenCase{"OkOnTheLastRow", [] { put(23, 1, "Ok"); }, -1},
        ScreenCase{"AsciiCodes", [] { VRAM[81] = 'O'; VRAM[82] = 'k'; cursor(3, 1); }, -1},
        ScreenCase{"NameTableElsewhere", [] { VDP[2] = 0x04; put(7, 1, "Ok", 0x1000); cursor(8, 1, 0x1000); }, 7},
        ScreenCase{"OutsideTheNameTable", [] { basicPrompt(); VDP[2] = 0x04; }, -1},
        ScreenCase{"GraphicsMode", [] { basicPrompt(); VDP[1] = 0xE0; }, -1},
        ScreenCase{"MulticolourMode", [] { basicPrompt(); VDP[1] = 0xE8; }, -1},
        ScreenCase{"GraphicsIIWithM1", [] { basicPrompt(); VDP[0] = 0x02; }, -1},
        ScreenCase{"DisplayOff", [] { basicPrompt(); VDP[1] = 0xB0; }, -1}),
    [](const auto& info) { return info.param.name; });

// ---- When the commands are typed ---------------------------------------------

TEST_F(Autorun, ABasicProgramIsLoadedAndRunAtTwoPrompts) {
    loadTape(kMark + "\xD3");
    autoRunProg();
    basicPrompt();
    int frames;
    EXPECT_EQ(untilCommand(100, frames), "cload\n");
    EXPECT_EQ(frames, kStableFrames) << "the prompt stood still for kStableFrames frames";
    EXPECT_EQ(frame(true, true), nullptr) << "nothing while the typing goes on";
    put(3, 1, "cload");
    cursor(4, 1);
    EXPECT_EQ(untilCommand(50, frames), "") << "no prompt while BASIC loads";
    put(4, 1, "Ok");
    cursor(5, 1);
    EXPECT_EQ(untilCommand(100, frames), "run\n");
    EXPECT_TRUE(autoRunPending()) << "until the last command is typed";
    EXPECT_EQ(frame(true, true), nullptr);
    EXPECT_TRUE(autoRunPending());
    EXPECT_EQ(frame(), nullptr);
    EXPECT_FALSE(autoRunPending()) << "done once the typing is";
    EXPECT_EQ(untilCommand(100, frames), "") << "nothing more, prompt or not";
}

TEST_F(Autorun, APromptWithoutKeyboardReadsIsNoPrompt) {
    loadTape(kMark + "\xD3");
    autoRunProg();
    basicPrompt();
    int frames;
    EXPECT_EQ(untilCommand(100, frames, false), "");
    EXPECT_EQ(untilCommand(100, frames, true), "cload\n");
    EXPECT_EQ(frames, kStableFrames);
}

TEST_F(Autorun, APromptMustStandStillForItsFrames) {
    loadTape(kMark + "\xD0");
    autoRunProg();
    basicPrompt();
    // One frame short of the count, a frame without keyboard reads, then
    // one while something else types: each starts the count again.
    for (bool reads : {false, true}) {
        for (int k = 1; k < kStableFrames; ++k) ASSERT_EQ(frame(), nullptr);
        ASSERT_EQ(frame(reads, reads), nullptr);
    }
    // The prompt moves: the frame it moves in is the first of the count.
    for (int k = 1; k < kStableFrames; ++k) ASSERT_EQ(frame(), nullptr);
    textScreen();
    put(7, 1, "Ok");
    cursor(8, 1);
    int frames;
    EXPECT_EQ(untilCommand(100, frames), "bload\"cas:\",r\n");
    EXPECT_EQ(frames, kStableFrames);
}

TEST_F(Autorun, GivesUpWithOneLineWhenNoPromptComes) {
    loadTape(kMark + "\xD3");
    autoRunProg();
    textScreen();
    put(0, 0, "Keys typed:");
    testing::internal::CaptureStderr();
    int frames;
    EXPECT_EQ(untilCommand(kGiveUpFrames, frames), "");
    EXPECT_TRUE(autoRunPending()) << "waits kGiveUpFrames frames";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame(), nullptr);
    EXPECT_FALSE(autoRunPending());
    basicPrompt();
    EXPECT_EQ(untilCommand(100, frames), "") << "a prompt that comes later gets nothing";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Autorun gave up: BASIC showed no prompt within 30 seconds\n");
}

TEST_F(Autorun, TheTimeLimitCountsFromTheLastCommand) {
    loadTape(kMark + "\xD3");
    autoRunProg();
    textScreen();
    int frames;
    EXPECT_EQ(untilCommand(kGiveUpFrames - 10, frames), "");
    basicPrompt();
    EXPECT_EQ(untilCommand(10, frames), "cload\n");
    textScreen();
    EXPECT_EQ(untilCommand(kGiveUpFrames - 10, frames), "");
    basicPrompt();
    EXPECT_EQ(untilCommand(100, frames), "run\n");
}

}  // namespace
