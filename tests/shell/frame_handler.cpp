// The frame handler with the real SDL host (dummy drivers): pacing, hot
// keys and their repeat rules, the keyboard scan with withheld joystick
// keys, the frame end, and the display-mode switch's fresh key table.
// Keys arrive as SDL key events pushed into SDL's queue, as the window
// would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "host/sdl_host.h"
#include "host/window_console.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/autorun.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "support/readme.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "video/col80.h"
#include "video/render.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

void push(SDL_Scancode sc, bool down) { pushKeyEvent(sc, down); }

class FrameHandler : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(hostInit()) << hostError();
        hostSetTimerHandlers(syncHandler, fpsHandler);
    }

    void SetUp() override {
        resetSettings();
        snd = 0;
        setupBanks();
        resetSVI();
        setEmuMode(1);
    }
    void TearDown() override {
        setEmuMode(0);
        hostStopTimers();
    }

    // One frame that does not wait for the tick.
    static void frame() {
        syncFlag = 1;
        interrupt();
    }

    // One frame while the user presses key again and again, as a user
    // does until what the frame opened (the menu, the help) has closed: a
    // key pressed before it opened is dropped.
    static void frameWhileUserPresses(SDL_Scancode key) {
        std::atomic<bool> closed{false};
        std::thread user([&] {
            while (!closed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.state = SDL_PRESSED;
                e.key.keysym.scancode = key;
                e.key.keysym.sym = SDL_GetKeyFromScancode(key);
                SDL_PushEvent(&e);
            }
        });
        frame();
        closed = true;
        user.join();
    }
};

TEST_F(FrameHandler, F12QuitsAtOnce) {
    push(SDL_SCANCODE_F12, true);
    frame();
    EXPECT_NE(quit, 0);
}

// A key pressed and released before the frame reads the keys (a quick tap,
// or a key sent by a tool) is still seen by that frame, and only that one.
TEST_F(FrameHandler, ATapShorterThanAFrameCounts) {
    push(SDL_SCANCODE_A, true);
    push(SDL_SCANCODE_A, false);
    frame();
    EXPECT_EQ(keyMatrix[2] & 0x02, 0) << "A is seen held by this frame";
    frame();
    EXPECT_EQ(keyMatrix[2] & 0x02, 0x02) << "and released by the next";
    push(SDL_SCANCODE_F12, true);
    push(SDL_SCANCODE_F12, false);
    frame();
    EXPECT_NE(quit, 0);
}

// With the 80-column card every frame is one of its fields: a cursor that
// blinks at 1/16 of the field rate is on for 8 frames and off for 8; what
// the CPU wrote through the open window is the card's at the frame's end;
// F8 switches to its screen.  Without the card nothing of it moves.
TEST_F(FrameHandler, TheCol80CardsFieldsAndWindowFollowTheFrames) {
    for (int card : {0, 1}) {
        col80Card = static_cast<int16_t>(card);
        resetSVI();
        for (auto [r, v] : {std::pair{1, 80}, std::pair{6, 24}, std::pair{9, 7}, std::pair{10, 0x40},
                            std::pair{11, 7}}) {
            doOut(0x50, static_cast<uint8_t>(r));
            doOut(0x51, static_cast<uint8_t>(v));
        }
        doOut(0x58, 1);
        writeMem(0xF001, 0x21);
        for (int k = 1; k <= 16; ++k) {
            frame();
            renderCol80();
            bool cursorLit = col80Screen[0] == kCol80Lit;
            EXPECT_EQ(cursorLit, card && (k & 8) == 0) << "card " << card << ", after frame " << k;
        }
        EXPECT_EQ(col80Fields, card ? 16u : 0u);
        EXPECT_EQ(col80RAM[1], card ? 0x21 : 0x00);
        push(SDL_SCANCODE_F8, true);
        push(SDL_SCANCODE_F8, false);
        frame();
        EXPECT_EQ(col80Shown(), card == 1);
        view80 = 0;
    }
    col80Card = 0;
    resetSVI();
}

TEST_F(FrameHandler, F9EntersTheMonitorEveryFrameWhileHeld) {
    push(SDL_SCANCODE_F9, true);
    for (int i = 0; i < 3; ++i) {
        trace = 0;
        frame();
        EXPECT_EQ(trace, 1) << "frame " << i;
    }
    push(SDL_SCANCODE_F9, false);
    trace = 0;
    frame();
    EXPECT_EQ(trace, 0);
}
// An unthrottled frame that comes before the window is due for a redraw
// is not drawn: vscr keeps the older picture while the sprite status is the
// frame's own, and a screenshot (or the menu) draws the frame it sees
// without touching the status.  Paced frames and frames while a breakpoint
// is set are always drawn.
TEST_F(FrameHandler, FramesAreDrawnWhenTheyCanBeSeenAndTheStatusIsAlwaysTheFrames) {
    // Graphics I over backdrop 1, two solid sprites of colour 9 overlapping.
    const uint8_t regs[8] = {0x00, 0x40, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01};
    auto drawnPixel = [] { return vscr[kScreenWidth * 51 + 51]; };
    auto twoFrames = [&] {
        SDL_Delay(16);   // the window is due for its next redraw
        VDP[1] = 0x00;   // display off: all backdrop
        frame();
        EXPECT_EQ(drawnPixel(), kBackdrop);
        std::memcpy(VDP, regs, sizeof regs);
        for (int a = 0; a < 8; ++a) VRAM[0x3800 + a] = 0xFF;
        const uint8_t table[] = {49, 50, 0, 9, 50, 51, 0, 9, 0xD0};
        std::memcpy(VRAM + 0x1B00, table, sizeof table);
        sprcoll = 0;
        frame();
        EXPECT_EQ(sprcoll, 1) << "the collision of the frame just run";
        return drawnPixel() == 9;
    };
    struct Case { const char* name; int16_t speed; int brk; bool drawn; };
    for (const Case c : {Case{"unthrottled", 0, -1, false}, Case{"speed 1", 1, -1, true},
                         Case{"unthrottled, a breakpoint set", 0, 0x1234, true}}) {
        SCOPED_TRACE(c.name);
        speed = c.speed;
        brkAddr = c.brk;
        bool drawn = twoFrames();
        // A loaded machine may take longer than the redraw interval between
        // the two frames: then the second was due too.
        for (int attempt = 0; attempt < 20 && drawn && !c.drawn; ++attempt) drawn = twoFrames();
        EXPECT_EQ(drawn, c.drawn);
        TempDir dir;
        ASSERT_TRUE(snapShown(dir.file("SHOT.BMP").c_str()));
        EXPECT_EQ(drawnPixel(), 9) << "the screenshot shows the frame";
        EXPECT_EQ(sprcoll, 1);
        EXPECT_EQ(vdpReadStatus() & 0x20, 0x20);
    }
    brkAddr = -1;

    // Behind the 80-column card's screen the chip's picture is not drawn,
    // even at speed 1; back on the chip's screen, a screenshot draws it.
    speed = 1;
    col80Card = 1;
    view80 = 1;
    std::memset(vscr, 0, sizeof vscr);
    sprcoll = 0;
    frame();
    EXPECT_EQ(drawnPixel(), 0);
    EXPECT_EQ(sprcoll, 1);
    view80 = 0;
    TempDir dir;
    ASSERT_TRUE(snapShown(dir.file("SHOT.BMP").c_str()));
    EXPECT_EQ(drawnPixel(), 9);
    col80Card = 0;
}


// F11 (quick save) and F7 (wind) act once per press: the handler releases
// the key itself, and only a new key-down presses it again.  F6 (rewind)
// acts in every frame while held.
TEST_F(FrameHandler, F11SavesTheQuickImageOncePerPress) {
    TempDir dir;
    std::string image = dir.file("QUICK.IMG");
    std::snprintf(imgName, sizeof imgName, "%s", image.c_str());
    push(SDL_SCANCODE_F11, true);
    frame();
    EXPECT_EQ(readFile(image).size(), 180675u);
    std::remove(image.c_str());
    frame();  // still held on the host, but no new press
    EXPECT_FALSE(fileReadable(image.c_str()));
    push(SDL_SCANCODE_F11, false);
    push(SDL_SCANCODE_F11, true);
    frame();   // the release: one change of a key a frame
    frame();
    EXPECT_EQ(readFile(image).size(), 180675u) << "a new press saves again";
}

// A quick save that cannot be written is told once per press, on the
// terminal and over the picture, and the old file stays.
TEST_F(FrameHandler, FailedQuickSaveIsToldAndKeepsTheOldImage) {
    TempDir dir;
    std::string image = dir.file("QUICK.IMG");
    writeFile(image, "the old image");
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    std::snprintf(imgName, sizeof imgName, "%s", image.c_str());
    clearNotice();
    testing::internal::CaptureStderr();
    push(SDL_SCANCODE_F11, true);
    frame();
    frame();  // held: no second try
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot save image " + image + ": the file is read-only\n");
    EXPECT_EQ(readFile(image), "the old image");
    const char* shown = noticeToShow(SDL_GetTicks64());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown), said.substr(0, said.size() - 1));
    push(SDL_SCANCODE_F11, false);
    clearNotice();
}

// F10 opens the menu in the window's text layer; ESC, and F10 again,
// leave it as item 9 does: the machine runs on.
class MenuKey : public FrameHandler, public testing::WithParamInterface<SDL_Scancode> {};

TEST_P(MenuKey, LeavesTheMenu) {
    push(SDL_SCANCODE_F10, true);
    push(SDL_SCANCODE_F10, false);
    frameWhileUserPresses(GetParam());
    EXPECT_EQ(emuActive, 1) << "back in the emulation display";
    EXPECT_EQ(quit, 0);
    EXPECT_NE(windowConsole().rowText(3).find("MAIN MENU"), std::string::npos) << "the menu was shown";
}

INSTANTIATE_TEST_SUITE_P(, MenuKey, testing::Values(SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F10),
                         [](const auto& info) { return info.param == SDL_SCANCODE_ESCAPE ? "Esc" : "F10"; });

TEST_F(FrameHandler, F7WindsOneProgramPerPressAndF6RewindsWhileHeld) {
    // Six programs, each a sync mark (twelve 0x55, then 0x7F) and a byte.
    tapeLen = 0;
    int afterMark[6];
    for (int p = 0; p < 6; ++p) {
        for (int i = 0; i < 12; ++i) tapedata[tapeLen++] = 0x55;
        tapedata[tapeLen++] = 0x7F;
        afterMark[p] = tapeLen;
        tapedata[tapeLen++] = static_cast<uint8_t>(0xD0 + p);
    }
    tapeStatus = 1;
    tapePos = 0;
    push(SDL_SCANCODE_F7, true);
    frame();
    EXPECT_EQ(tapePos, afterMark[1]) << "one wind is two sync-mark searches";
    frame();
    EXPECT_EQ(tapePos, afterMark[1]) << "held: no second wind";
    push(SDL_SCANCODE_F7, false);
    push(SDL_SCANCODE_F7, true);
    frame();   // the release: one change of a key a frame
    frame();
    EXPECT_EQ(tapePos, afterMark[3]);
    push(SDL_SCANCODE_F7, false);
    push(SDL_SCANCODE_F6, true);
    frame();
    EXPECT_EQ(tapePos, 0);
    tapePos = 7;
    frame();
    EXPECT_EQ(tapePos, 0) << "F6 rewinds again while held";
    tapeStatus = 0;
    tapeLen = 0;
}

// Every hot key that acts on a file or the tape says what it did, once
// per press, on the terminal and over the picture.
TEST_F(FrameHandler, HotKeysSayWhatTheyDid) {
    // Three programs, each a header and a data block behind a sync mark.
    tapeLen = 0;
    for (int block = 0; block < 6; ++block) {
        for (int i = 0; i < 12; ++i) tapedata[tapeLen++] = 0x55;
        tapedata[tapeLen++] = 0x7F;
        tapedata[tapeLen++] = static_cast<uint8_t>(0xD0 + block);
    }
    tapeStatus = 1;
    tapePos = 0;
    TempDir dir;
    std::snprintf(imgName, sizeof imgName, "%s", dir.file("QUICK.IMG").c_str());
    struct Press {
        SDL_Scancode key;
        const char* said;
    };
    const Press presses[] = {
        {SDL_SCANCODE_F7, "Tape at program 2"}, {SDL_SCANCODE_F7, "Tape at program 3"},
        {SDL_SCANCODE_F7, "Tape at its end"},   {SDL_SCANCODE_F6, "Tape rewound"},
        {SDL_SCANCODE_F11, "Saved QUICK.IMG"},
    };
    for (const Press& p : presses) {
        clearNotice();
        testing::internal::CaptureStderr();
        push(p.key, true);
        frame();
        frame();   // still held: said once
        push(p.key, false);
        frame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(p.said) + "\n");
        EXPECT_STREQ(lastNotice(), p.said);
    }
    // The last of them is drawn over the bottom of the window's picture,
    // which is black all over without it.
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(readWindowPixels(pixels, w, h));
    int litBottom = 0, litElsewhere = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y) * w + x] & 0x00FFFFFF) ++(y >= h - h / 25 ? litBottom : litElsewhere);
    EXPECT_GT(litBottom, 0) << "Saved QUICK.IMG over the picture";
    EXPECT_EQ(litElsewhere, 0);
    tapeStatus = 0;
    tapeLen = 0;
    clearNotice();
    testing::internal::CaptureStderr();
    for (SDL_Scancode key : {SDL_SCANCODE_F6, SDL_SCANCODE_F7}) {
        push(key, true);
        frame();
        push(key, false);
        frame();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No tape to rewind\nNo tape to wind\n");
    clearNotice();
}

TEST_F(FrameHandler, LeavingAndReenteringTheEmulationDisplayReleasesEveryKey) {
    push(SDL_SCANCODE_A, true);
    push(SDL_SCANCODE_UP, true);
    frame();
    ASSERT_EQ(keyMatrix[2] & 0x02, 0) << "A is held";
    setEmuMode(0);
    setEmuMode(1);
    for (int code = 0; code < 128; ++code) EXPECT_EQ(hostKeys[code], 0) << code;
    frame();
    EXPECT_EQ(keyMatrix[2], 0xFF);
    EXPECT_EQ(keyMatrix[5], 0xFF);
}

TEST_F(FrameHandler, RaisesTheInterruptExactlyWhenTheVdpEnablesIt) {
    for (uint8_t reg1 : {0x20, 0x00, 0x60, 0x40}) {
        VDP[1] = reg1;
        intrq = 0;
        intflag = 0;
        frame();
        EXPECT_EQ(intrq, reg1 & 0x20) << int(reg1);
        EXPECT_EQ(intflag, 1);
    }
}

struct JoyCase {
    int16_t joy1;
    bool upReachesTheKeyboard;
};

class JoystickKeys : public FrameHandler, public testing::WithParamInterface<JoyCase> {};

TEST_P(JoystickKeys, Type3WithholdsTheArrowKeysFromTheKeyboard) {
    setEmuMode(0);
    joy1 = GetParam().joy1;
    adjustParameters();
    setEmuMode(1);
    push(SDL_SCANCODE_UP, true);
    frame();
    EXPECT_EQ((keyMatrix[5] & 0x80) == 0, GetParam().upReachesTheKeyboard);
    EXPECT_EQ(PSGin(14), 0xFE) << "the joystick sees Up either way";
}

INSTANTIATE_TEST_SUITE_P(, JoystickKeys, testing::Values(JoyCase{1, true}, JoyCase{3, false}));

// Pacing: a frame waits for the tick; the unthrottle key (scan code 43,
// backslash on a US keyboard) and speed 0 skip the wait.
TEST_F(FrameHandler, WaitsForTheTick) {
    std::atomic<bool> ticked{false};
    syncFlag = 0;
    std::thread tick([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ticked = true;
        syncHandler();
    });
    interrupt();
    EXPECT_TRUE(ticked) << "the frame ran before the tick";
    EXPECT_EQ(syncFlag, 0) << "the frame consumed the tick";
    tick.join();
}

enum class Unthrottled { byKey, bySpeed0, byAutorun };
class NoWait : public FrameHandler, public testing::WithParamInterface<Unthrottled> {
protected:
    void TearDown() override {
        tapeLen = 0;
        autoRunProg();  // disarmed again
        FrameHandler::TearDown();
    }
};

TEST_P(NoWait, UnthrottledFramesDoNotWaitForTheTick) {
    switch (GetParam()) {
    case Unthrottled::byKey: push(SDL_SCANCODE_BACKSLASH, true); break;
    case Unthrottled::bySpeed0: speed = 0; break;
    case Unthrottled::byAutorun: {
        // A tape with a BASIC program: the boot to BASIC's prompt is not paced.
        const uint8_t program[] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x7F, 0xD3};
        std::memcpy(tapedata, program, sizeof program);
        tapeLen = sizeof program;
        tapeStatus = 1;
        autoRunProg();
        ASSERT_TRUE(autoRunPending());
        break;
    }
    }
    // No timer runs: a frame that waited would only end through the
    // watchdog's tick, which marks the failure.
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            rescued = true;
            syncHandler();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 20; ++i) {
        syncFlag = 0;
        interrupt();
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued);
}

std::string unthrottledName(const testing::TestParamInfo<Unthrottled>& info) {
    static const char* const names[] = {"UnthrottleKey", "Speed0", "AutorunOnItsWay"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(, NoWait, testing::Values(Unthrottled::byKey, Unthrottled::bySpeed0, Unthrottled::byAutorun),
                         unthrottledName);

// With the host's timers, the speed meter counts 50 frames a second at
// speed 1 and 100 at speed 2: the frames follow the ticks.
class Pacing : public FrameHandler, public testing::WithParamInterface<int> {};

TEST_P(Pacing, FramesFollowTheTicks) {
    setEmuMode(0);
    speed = static_cast<int16_t>(GetParam());
    setEmuMode(1);
    hostStartTimers(20 / speed, true);
    curFPS = 0;
    while (curFPS == 0) interrupt();  // the first meter reading is partial
    curFPS = 0;
    while (curFPS == 0) interrupt();  // the next one counts a full second
    int expected = 50 * speed;
    // Wide enough for a loaded machine; no pacing would give thousands.
    EXPECT_NEAR(curFPS.load(), expected, expected / 10 + 1);
}

INSTANTIATE_TEST_SUITE_P(, Pacing, testing::Values(1, 2));

TEST_F(FrameHandler, SoundGeneratorFollowsTheSpeed) {
    for (int16_t s : {1, 2, 4, 0}) {
        setEmuMode(0);
        speed = s;
        setEmuMode(1);
        EXPECT_EQ(AYBufSize, s ? 440 / s : 440) << s;
    }
}

// The keys pressed together in one frame, then let go.
void pressTogether(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys) push(k, true);
    syncFlag = 1;
    interrupt();
    for (SDL_Scancode k : keys) push(k, false);
    syncFlag = 1;
    interrupt();
}

// F11 alone saves the image and with Shift loads it back; with Ctrl it
// saves the state, with Ctrl and Shift (either of each) it loads the state.
TEST_F(FrameHandler, F11WithCtrlAndShiftSavesAndLoadsTheState) {
    TempDir dir;
    std::snprintf(imgName, sizeof imgName, "%s", dir.file("QUICK.IMG").c_str());
    std::snprintf(stateName, sizeof stateName, "%s", dir.file("QUICK.STA").c_str());
    clearNotice();
    struct Case {
        const char* keys;
        std::initializer_list<SDL_Scancode> press;
        bool image, saved;
        uint8_t vram;      // VRAM 0 after it: 0x5A from the state, 0x77 from the image
        const char* told;
    };
    const Case cases[] = {
        {"F11", {SDL_SCANCODE_F11}, true, false, 0x11, "Saved QUICK.IMG"},
        {"Ctrl+F11", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_F11}, false, true, 0x11, "Saved QUICK.STA"},
        {"right Ctrl+F11", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_F11}, false, true, 0x11, "Saved QUICK.STA"},
        {"Shift+F11", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11}, true, false, 0x77, "Loaded QUICK.IMG"},
        {"right Shift+F11", {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_F11}, true, false, 0x77, "Loaded QUICK.IMG"},
        {"Ctrl+Shift+F11", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11}, false, false, 0x5A,
         "Loaded QUICK.STA"},
        {"Ctrl+right Shift+F11", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_F11}, false, false, 0x5A,
         "Loaded QUICK.STA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The state file holds a machine of its own: VRAM 0 = 0x5A; the
        // image, for the quick load, one with 0x77.
        VRAM[0] = 0x5A;
        ASSERT_TRUE(saveState(stateName));
        const std::string file = readFile(stateName);
        std::remove(imgName);
        if (c.vram == 0x77) {
            VRAM[0] = 0x77;
            ASSERT_TRUE(saveImage(imgName));
        }
        VRAM[0] = 0x11;
        clearNotice();
        pressTogether(c.press);
        EXPECT_EQ(fileReadable(imgName), c.image);
        EXPECT_EQ(readFile(stateName) != file, c.saved) << "the file holds the machine of the key's frame";
        EXPECT_EQ(VRAM[0], c.vram);
        EXPECT_EQ(std::string(lastNotice()), c.told);
        for (int k = 0; k < 128; ++k) EXPECT_EQ(hostKey(k), 0) << "key " << k << " held after " << c.keys;
    }
}

// Saved at the frame's end: the state is the machine the next frame starts
// from, and loading it gives that machine back, whatever ran since.
TEST_F(FrameHandler, TheQuickStateIsTheMachineBetweenTwoFrames) {
    TempDir dir;
    std::snprintf(imgName, sizeof imgName, "%s", dir.file("QUICK.IMG").c_str());
    std::snprintf(stateName, sizeof stateName, "%s", dir.file("QUICK.STA").c_str());
    clearNotice();
    pressTogether({SDL_SCANCODE_LCTRL, SDL_SCANCODE_F11});
    const std::string file = readFile(stateName);
    ASSERT_GT(file.size(), 85000u);
    EXPECT_EQ(intflag, 1) << "after the frame's end";
    Z80_vars.rPC = 0x4321;
    intflag = 0;
    pressTogether({SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11});
    EXPECT_EQ(Z80_vars.rPC, 0);
    EXPECT_EQ(intflag, 1);
}

// A state that is not there, or not one of this machine, is told and
// changes nothing; a state that cannot be written is told and the old file
// stays.
TEST_F(FrameHandler, RefusalsAreToldAndChangeNothing) {
    TempDir dir;
    std::snprintf(imgName, sizeof imgName, "%s", dir.file("QUICK.IMG").c_str());
    std::snprintf(stateName, sizeof stateName, "%s", dir.file("QUICK.STA").c_str());
    clearNotice();
    VRAM[0] = 0x11;
    testing::internal::CaptureStderr();
    pressTogether({SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Cannot load state " + std::string(stateName) + ": not found in ", 0), 0u) << said;
    EXPECT_EQ(VRAM[0], 0x11);

    writeFile(stateName, "no state at all");
    ASSERT_EQ(chmod(stateName, 0444), 0);
    testing::internal::CaptureStderr();
    pressTogether({SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11});
    pressTogether({SDL_SCANCODE_LCTRL, SDL_SCANCODE_F11});
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot load state " + std::string(stateName) + ": not a machine state (it does not begin with "
                  "SVISTATE)\nCannot save state " + stateName + ": the file is read-only\n");
    EXPECT_EQ(readFile(stateName), "no state at all");
    EXPECT_EQ(VRAM[0], 0x11);
}

// Shift+F12 resets the machine as at power-on, its tape still in and where
// it was, and says so; F12 alone still quits, but not when it is held on
// after a reset whose Shift was let go first.
TEST_F(FrameHandler, ShiftF12ResetsTheMachineAndF12StillQuits) {
    tapeLen = 20;
    tapeStatus = 1;
    tapePos = 7;
    Bank02[0x100] = 0x42;
    VRAM[0x10] = 0x33;
    Z80_vars.rPC = 0x1234;
    clearNotice();
    testing::internal::CaptureStderr();
    push(SDL_SCANCODE_LSHIFT, true);
    push(SDL_SCANCODE_F12, true);
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Reset: the machine as at power-on\n");
    EXPECT_EQ(Bank02[0x100], 0xFF);
    EXPECT_EQ(VRAM[0x10], 0);
    EXPECT_EQ(Z80_vars.rPC, 0);
    EXPECT_EQ(tapeStatus, 1);
    EXPECT_EQ(tapePos, 7) << "the tape stays where it was";
    EXPECT_EQ(quit, 0);
    push(SDL_SCANCODE_LSHIFT, false);
    frame();
    frame();
    EXPECT_EQ(quit, 0) << "F12 held on from the reset";
    push(SDL_SCANCODE_F12, false);
    frame();
    push(SDL_SCANCODE_F12, true);
    frame();
    EXPECT_NE(quit, 0) << "a press of F12 alone";
    push(SDL_SCANCODE_F12, false);
    tapeStatus = 0;
    tapeLen = 0;
    clearNotice();
}

// Pause keeps the frame handler from returning, so the machine and its
// sound stop, while the hot keys still act (F11 saves the image); Pause
// again goes on.  Each is told.
TEST_F(FrameHandler, PauseStopsTheMachineUntilPauseAgainAndTheHotKeysAct) {
    TempDir dir;
    const std::string image = dir.file("QUICK.IMG");
    std::snprintf(imgName, sizeof imgName, "%s", image.c_str());
    clearNotice();
    testing::internal::CaptureStderr();
    push(SDL_SCANCODE_PAUSE, true);
    push(SDL_SCANCODE_PAUSE, false);
    std::atomic<bool> goOnPressed{false}, returned{false};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        push(SDL_SCANCODE_F11, true);
        push(SDL_SCANCODE_F11, false);
        for (int ms = 0; ms < 10000 && !fileReadable(image.c_str()); ms += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        goOnPressed = true;
        push(SDL_SCANCODE_PAUSE, true);
        push(SDL_SCANCODE_PAUSE, false);
        // A handler that never goes on is stopped, so that the test fails
        // instead of hanging.
        for (int ms = 0; ms < 5000 && !returned; ms += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned) push(SDL_SCANCODE_F12, true);
    });
    const int before = frames;
    frame();
    returned = true;
    user.join();
    EXPECT_TRUE(goOnPressed) << "the frame handler returned before Pause went on";
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(frames, before + 1);
    EXPECT_EQ(readFile(image).size(), 180675u) << "F11 saved while paused";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Paused: press Pause to go on\nSaved QUICK.IMG\nGoing on\n");
    EXPECT_FALSE(machinePaused());
    frame();   // and the next frame runs at once
    EXPECT_EQ(frames, before + 2);
    clearNotice();
}

// Shift+F10 shows the hot keys of the table in the window's text layer
// until any key, then the picture again; the machine runs on.
TEST_F(FrameHandler, ShiftF10ListsTheHotKeysUntilAnyKey) {
    push(SDL_SCANCODE_LSHIFT, true);
    push(SDL_SCANCODE_F10, true);
    frameWhileUserPresses(SDL_SCANCODE_RETURN);
    EXPECT_EQ(emuActive, 1) << "back in the emulation display";
    EXPECT_EQ(quit, 0);
    const GridConsole& c = windowConsole();
    EXPECT_NE(c.rowText(3).find("HOT KEYS"), std::string::npos);
    int row = 5;
    for (const HotKeyLine& k : hotKeyLines()) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-16s%s", k.keys, k.does);
        EXPECT_EQ(c.rowText(row++), line);
    }
    EXPECT_EQ(windowConsole().rowText(3).find("MAIN MENU"), std::string::npos) << "not the menu";
}

// F8 says which picture the window shows (or that there is no card); the
// fast key says fast forward when pressed and then, in the window only,
// the speed of each second the meter measured.
TEST_F(FrameHandler, F8AndTheFastKeySayWhatTheyDo) {
    auto tap = [](SDL_Scancode key) {
        push(key, true);
        frame();
        push(key, false);
        frame();
    };
    clearNotice();
    testing::internal::CaptureStderr();
    tap(SDL_SCANCODE_F8);
    col80Card = 1;
    tap(SDL_SCANCODE_F8);
    tap(SDL_SCANCODE_F8);
    col80Card = 0;
    view80 = 0;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No 80-column card to switch to (-col80 1 plugs one in)\n"
              "The 80-column card's screen\n"
              "The video chip's picture\n");
    testing::internal::CaptureStderr();
    push(SDL_SCANCODE_BACKSLASH, true);
    frame();
    EXPECT_STREQ(lastNotice(), "Fast forward");
    fps = 600;
    fpsHandler();   // the meter: 600 frames in the last second
    frame();
    EXPECT_STREQ(lastNotice(), "Fast forward: 1200 %");
    frame();
    EXPECT_STREQ(lastNotice(), "Fast forward: 1200 %");
    push(SDL_SCANCODE_BACKSLASH, false);
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fast forward\n") << "the figures in the window only";
    clearNotice();
}

// The help's table is the README's: the same keys in the same order, and
// what each does fits the help's row.
TEST(HotKeyTable, IsTheReadmesTable) {
    std::vector<std::string> keys;
    for (const HotKeyLine& k : hotKeyLines()) {
        keys.push_back(k.keys);
        EXPECT_LE(std::strlen(k.keys), 15u) << k.keys;
        EXPECT_LE(std::strlen(k.does), 60u) << k.keys;
    }
    EXPECT_EQ(keys, readmeHotKeys(SVI_README));
}

}  // namespace
