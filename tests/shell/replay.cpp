// Replays in-process: the demo runs under the real frame handler and the
// SDL host (dummy drivers), started as the program starts it.  A session
// of one kind of input (keys, a gamepad, a paste and -type, F6 and F7 on a
// tape, the menu loading an image, a dropped image, the monitor setting a
// VDP register and stepping) is recorded to a replay; running the replay
// gives the machine exactly the state it had after every frame, whatever
// the user does meanwhile, and so does feeding the frames' records back
// one by one, as rewind does.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/host.h"
#include "host/notice.h"
#include "host/scripted_console.h"
#include "machine/keyboard.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/frames.h"
#include "shell/helpers.h"
#include "shell/init.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "support/file_size_limit.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 160;   // frames of every session

using Actions = std::map<int, std::function<void()>>;   // what the user does before frame n runs

void tap(SDL_Scancode sc) {
    pushKeyEvent(sc, true);
    pushKeyEvent(sc, false);
}

void drop(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    pushSdlEvent(e);
}

// The window loses the keyboard focus: every key is let go.
void loseFocus() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pushSdlEvent(e);
}

std::string here(const char* name) {
    char folder[4096];
    return std::string(getcwd(folder, sizeof folder) ? folder : ".") + "/" + name;
}

void paste(const char* text) {
    ASSERT_EQ(SDL_SetClipboardText(text), 0) << SDL_GetError();
    const Uint16 mods = KMOD_LCTRL | KMOD_LSHIFT;
    pushKeyEvent(SDL_SCANCODE_LCTRL, true);
    pushKeyEvent(SDL_SCANCODE_LSHIFT, true, false, KMOD_LCTRL);
    pushKeyEvent(SDL_SCANCODE_V, true, false, mods);
    pushKeyEvent(SDL_SCANCODE_V, false, false, mods);
    pushKeyEvent(SDL_SCANCODE_LSHIFT, false, false, KMOD_LCTRL);
    pushKeyEvent(SDL_SCANCODE_LCTRL, false);
}

// A session: what the user does, and what the monitor and the menu read.
struct Session {
    const char* name;
    std::function<Actions(std::unique_ptr<VirtualPad>& pad)> actions;
    const char* script = "";    // lines for the menu and the monitor
    const char* typed = "";     // -type
    // Frames after whose handler the monitor opened: it changed the machine
    // before the next frame ran, and the replay puts its changes back only
    // at the next frame's start.
    std::vector<int> monitorAfter = {};
};

const Session kSessions[] = {
    {"keys",
     [](auto&) {
         return Actions{
             {5, [] { pushKeyEvent(SDL_SCANCODE_A, true); }},
             {9, [] { pushKeyEvent(SDL_SCANCODE_A, false); }},
             // Taps shorter than a frame, two in one frame: one a frame each.
             {12, [] { tap(SDL_SCANCODE_B), tap(SDL_SCANCODE_C), tap(SDL_SCANCODE_B); }},
             {20, [] { pushKeyEvent(SDL_SCANCODE_RIGHT, true); }},   // joystick 1 on the arrows
             {40, [] { pushKeyEvent(SDL_SCANCODE_RIGHT, false); }},
             {45, [] { tap(SDL_SCANCODE_F2); }},                     // the demo's graphics screen
             {60, [] { pushKeyEvent(SDL_SCANCODE_DOWN, true); }},
             {61, [] { pushKeyEvent(SDL_SCANCODE_SPACE, true); }},
             {90, [] { loseFocus(); }},
         };
     }},
    {"gamepad",
     [](std::unique_ptr<VirtualPad>& pad) {
         return Actions{
             {3, [&pad] { pad = std::make_unique<VirtualPad>("Replay Pad"); }},
             {45, [] { tap(SDL_SCANCODE_F2); }},
             {50, [&pad] { pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }},
             {70, [&pad] { pad->button(SDL_CONTROLLER_BUTTON_A, true); }},
             {75, [&pad] { pad->button(SDL_CONTROLLER_BUTTON_A, false); }},
             {90, [&pad] { pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 30000); }},
             {110, [&pad] { pad->unplug(); }},
         };
     }},
    {"paste and typing",
     [](auto&) { return Actions{{20, [] { paste("ab\r\ncd"); }}}; },
     "",
     "x1\\n"},
    {"tape keys",
     [](auto&) {
         return Actions{
             {10, [] { pushKeyEvent(SDL_SCANCODE_F7, true); }},
             {11, [] { pushKeyEvent(SDL_SCANCODE_F7, false); }},
             {30, [] { tap(SDL_SCANCODE_F7); }},
             {50, [] { pushKeyEvent(SDL_SCANCODE_F6, true); }},
             {53, [] { pushKeyEvent(SDL_SCANCODE_F6, false); }},
             {60, [] { tap(SDL_SCANCODE_F7); }},
         };
     }},
    {"menu",
     [](auto&) { return Actions{{30, [] { saveImage("D.IMG"); }}, {100, [] { tap(SDL_SCANCODE_F10); }}}; },
     "2\nD\n7\n9\n"},
    {"drop",
     [](auto&) {
         return Actions{{30, [] { saveImage("D.IMG"); }},
                        {60, [] { tap(SDL_SCANCODE_F2); }},
                        {100, [] { drop(here("D.IMG")); }}};
     }},
    {"drop a tape",
     [](auto&) {
         return Actions{{40, [] { drop(here("T2.CAS")); }}, {60, [] { tap(SDL_SCANCODE_F7); }}};
     }},
    {"drop a cartridge", [](auto&) { return Actions{{50, [] { drop(here("CART.ROM")); }}}; }},
    {"drop a disk", [](auto&) { return Actions{{50, [] { drop(here("BLANK.DSK")); }}}; }},
    {"menu changes the tape and a disk",
     [](auto&) { return Actions{{40, [] { tap(SDL_SCANCODE_F10); }}, {90, [] { tap(SDL_SCANCODE_F10); }}}; },
     "11\nBLANK\n9\n1\nT2\n9\n"},
    {"quick state",
     [](auto&) {
         return Actions{
             {20, [] { pushKeyEvent(SDL_SCANCODE_LCTRL, true); }},
             {21, [] { tap(SDL_SCANCODE_F11); }},   // Ctrl+F11 saves QUICK.STA
             {22, [] { pushKeyEvent(SDL_SCANCODE_LCTRL, false); }},
             {45, [] { tap(SDL_SCANCODE_F2); }},
             {70, [] { pushKeyEvent(SDL_SCANCODE_LCTRL, true), pushKeyEvent(SDL_SCANCODE_LSHIFT, true); }},
             {71, [] { tap(SDL_SCANCODE_F11); }},   // Ctrl+Shift+F11 loads it back
             {72, [] { pushKeyEvent(SDL_SCANCODE_LCTRL, false), pushKeyEvent(SDL_SCANCODE_LSHIFT, false); }},
         };
     }},
    {"reset, quick load and pause",
     [](auto&) {
         return Actions{
             {20, [] { tap(SDL_SCANCODE_F11); }},   // F11 saves QUICK.IMG
             {45, [] { tap(SDL_SCANCODE_F2); }},
             {60, [] { pushKeyEvent(SDL_SCANCODE_LSHIFT, true); }},
             {61, [] { tap(SDL_SCANCODE_F12); }},   // Shift+F12 resets
             {62, [] { tap(SDL_SCANCODE_F11); }},   // Shift+F11 loads QUICK.IMG back
             {63, [] { pushKeyEvent(SDL_SCANCODE_LSHIFT, false); }},
             // Pause, and Pause again within the pause: the keys taken while
             // it lasts are the frame's.
             {90, [] { tap(SDL_SCANCODE_PAUSE), tap(SDL_SCANCODE_A), tap(SDL_SCANCODE_PAUSE); }},
         };
     }},
    {"monitor",
     [](auto&) {
         return Actions{{60, [] { tap(SDL_SCANCODE_F9); }}, {120, [] { tap(SDL_SCANCODE_F9); }}};
     },
     "hv71c\n\n\n\ng\nhv1e0\ng\n",
     "",
     {60, 120}},
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class Replays : public testing::TestWithParam<Session> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_TRUE(hostInit()) << hostError();
    }
    static void TearDownTestSuite() { hostShutdown(); }

    void TearDown() override {
        setConsole(nullptr);
        resetInputLog();
    }

    // The media a session may put in.
    void SetUp() override {
        writeFile("HELLO.CAS", readFile(std::string(SVI_ROM_DIR) + "/hello.cas"));
        writeFile("T2.CAS", readFile(std::string(SVI_ROM_DIR) + "/mcode.cas"));
        writeFile("CART.ROM", readFile(romPath("spine")));
        writeFile("BLANK.DSK", std::string(172032, '\xE5'));
    }
    // Every file of the folder but the replays, with its bytes.
    static std::map<std::string, std::string> media() {
        std::map<std::string, std::string> files;
        for (const char* name : {"HELLO.CAS", "T2.CAS", "CART.ROM", "BLANK.DSK", "D.IMG"})
            if (access(name, F_OK) == 0) files[name] = readFile(name);
        return files;
    }

    // The start-up as the program makes it, on the demo with a tape in.
    void start(const char* record, const char* replay, const char* typed) {
        resetSettings();
        resetInputLog();
        std::snprintf(ROMName, sizeof ROMName, "%s", romPath("demo").c_str());
        setTapeName("HELLO.CAS");
        std::snprintf(recordName, sizeof recordName, "%s", record);
        std::snprintf(replayName, sizeof replayName, "%s", replay);
        snd = 0;
        speed = 0;
        testing::internal::CaptureStdout();
        init();
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_EQ(said.find("FAILED"), std::string::npos) << said;
        startTyping(typed);
        setEmuMode(1);
        startReplay();
        startRecording();
    }
    void finish() {
        setEmuMode(0);
        hostCloseWindow();
        hostStopPads();
        EXPECT_TRUE(endRecording());
        endRunQuietly();
    }
    static void frame() { runOneFrame(); }
    static std::vector<uint8_t> state() {
        std::vector<uint8_t> s;
        captureState(s);
        return s;
    }
    // The frames whose states differ.
    static std::vector<int> differences(const std::vector<std::vector<uint8_t>>& want,
                                        const std::vector<std::vector<uint8_t>>& got) {
        std::vector<int> frames;
        for (size_t f = 0; f < want.size(); ++f)
            if (f >= got.size() || want[f] != got[f]) frames.push_back(static_cast<int>(f) + 1);
        return frames;
    }

    InTempDir dir_;
};

TEST_P(Replays, GiveTheMachineItsStateAtEveryFrame) {
    const Session& s = GetParam();
    ScriptedConsole script;
    for (const char* p = s.script; *p;) {
        const char* end = std::strchr(p, '\n');
        script.typeLine(std::string(p, end));
        p = end + 1;
    }
    setConsole(&script);

    // The recording: the machine's state and the record after every frame.
    std::unique_ptr<VirtualPad> pad;
    Actions actions = s.actions(pad);
    start("S.REP", "", s.typed);
    std::vector<uint8_t> first = state();
    std::vector<std::vector<uint8_t>> recorded, records;
    for (int f = 1; f <= kFrames; ++f) {
        if (actions.count(f)) actions[f]();
        frame();
        recorded.push_back(state());
        records.push_back(lastFrameInputs());
    }
    finish();
    pad.reset();
    EXPECT_TRUE(script.scriptDone()) << "the menu and the monitor read their script";
    size_t inputs = 0;
    for (const auto& r : records) inputs += r.size();
    EXPECT_GT(inputs, 0u) << "the session gave the machine inputs";
    EXPECT_NE(recorded.front(), recorded.back()) << "the machine ran";

    // The replay, while the user types, plugs a pad, drops a file, pastes,
    // and presses the hot keys that would change the machine.  It writes
    // none of the media's files.
    const auto files = media();
    ScriptedConsole nobody;
    setConsole(&nobody);
    start("", "S.REP", s.typed);
    ASSERT_EQ(replayFrames(), kFrames);
    EXPECT_EQ(state(), first) << "the replay starts where the recording did";
    std::unique_ptr<VirtualPad> livePad;
    Actions noise = {
        {4, [] { pushKeyEvent(SDL_SCANCODE_Q, true); }},
        {6, [&livePad] { livePad = std::make_unique<VirtualPad>("Live Pad"); }},
        {8, [&livePad] { livePad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }},
        {25, [] { tap(SDL_SCANCODE_F6), tap(SDL_SCANCODE_F7); }},
        {35, [] { tap(SDL_SCANCODE_F9); }},
        {45, [] { tap(SDL_SCANCODE_F10); }},
        {50, [] {
             pushKeyEvent(SDL_SCANCODE_LSHIFT, true);
             tap(SDL_SCANCODE_F12), tap(SDL_SCANCODE_F11);   // reset and quick load: passed over
         }},
        {52, [] { pushKeyEvent(SDL_SCANCODE_LSHIFT, false); }},
        {55, [] { drop(here("HELLO.CAS")); }},
        {65, [] { paste("zz"); }},
        {100, [] { pushKeyEvent(SDL_SCANCODE_Q, false); }},
    };
    std::vector<std::vector<uint8_t>> replayed;
    for (int f = 1; f <= kFrames; ++f) {
        if (noise.count(f)) noise[f]();
        frame();
        replayed.push_back(state());
        EXPECT_EQ(lastFrameInputs(), records[static_cast<size_t>(f) - 1]) << "frame " << f;
    }
    EXPECT_TRUE(replayRunning()) << "the replay lasts until its frames are all run";
    finish();
    livePad.reset();
    EXPECT_EQ(differences(recorded, replayed), s.monitorAfter) << "the frames whose states differ";
    EXPECT_EQ(nobody.keysRead(), 0) << "neither the menu nor the monitor opened";
    EXPECT_EQ(media(), files) << "the replay wrote to a medium's file";

    // The records fed back one by one, as rewind runs frames again.
    start("", "", "");
    std::string why;
    ASSERT_TRUE(restoreState(first.data(), first.size(), why)) << why;
    std::vector<std::vector<uint8_t>> again;
    for (int f = 1; f <= kFrames; ++f) {
        const auto& r = records[static_cast<size_t>(f) - 1];
        ASSERT_TRUE(feedFrameInputs(r.data(), r.size())) << "frame " << f;
        // As rewind runs a frame again: the machine to the frame's end,
        // then the frame handler, which counts no frame of the session's.
        for (Z80Stop stop; (stop = runZ80()) != Z80Stop::Frame;)
            if (stop == Z80Stop::Monitor) trace = 0;
        interrupt();
        // frame() above stopped the run loop with quit, which lets one more
        // instruction run before it stops: the same here.
        quit = 1;
        (void)runZ80();
        quit = 0;
        again.push_back(state());
    }
    finish();
    EXPECT_EQ(differences(recorded, again), s.monitorAfter) << "the frames whose states differ";
}

// A replay's keys reach the machine's key table and never act as the
// session's hot keys; the machine side of F6 and F7 is replayed as it was
// recorded, and only that.
struct Recorded {
    const char* name;
    std::vector<uint8_t> record;   // one frame's inputs
    int keyHeld;                   // a key the machine's table holds after it, -1: none
    int tapeAt;                    // the tape's position after it (it starts at kTapeStart)
};

constexpr int kTapeStart = 20;
constexpr uint8_t kAtKeys = 0x10, kAtHotKeys = 0x20;   // points in the tag's high bits

const Recorded kRecorded[] = {
    {"F12", {kAtKeys | 1, 0x58, 0}, 0x58, kTapeStart},
    {"F9", {kAtKeys | 1, 0x43, 0}, 0x43, kTapeStart},
    {"F10", {kAtKeys | 1, 0x44, 0}, 0x44, kTapeStart},
    {"F6", {kAtKeys | 1, 0x40, 0}, 0x40, kTapeStart},
    {"F7", {kAtKeys | 1, 0x41, 0}, 0x41, kTapeStart},
    {"TapeRewound", {kAtHotKeys | 5}, -1, 0},
    {"TapeWound", {kAtHotKeys | 6}, -1, -2},   // -2: past the next program, wherever that is
    {"GreyUpAndSpace", {kAtKeys | 1, 0x48, 1, kAtKeys | 1, 0x39, 0}, 0x39, kTapeStart},
};

class RecordedInputs : public Replays {};

TEST_F(RecordedInputs, ActOnTheMachineOnly) {
    ScriptedConsole nobody;
    setConsole(&nobody);
    for (const Recorded& r : kRecorded) {
        SCOPED_TRACE(r.name);
        start("", "", "");
        tapePos = kTapeStart;
        ASSERT_TRUE(feedReplayedFrame(r.record.data(), r.record.size()));
        frame();
        EXPECT_EQ(quit & ~1, 0);
        EXPECT_EQ(frames, 1) << "the frame ran to its end: no quit";
        EXPECT_EQ(trace, 0) << "no monitor";
        if (r.keyHeld >= 0) {
            EXPECT_TRUE(hostKey(r.keyHeld) & kKeyPlain) << "the key reached the machine";
        }
        if (r.tapeAt == -2) EXPECT_GT(tapePos, kTapeStart);
        else EXPECT_EQ(tapePos, r.tapeAt);
        EXPECT_EQ(lastFrameInputs(), r.record);
        // One more frame: a key that acted as a hot key would act now.
        frame();
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(trace, 0);
        finish();
    }
    EXPECT_EQ(nobody.keysRead(), 0) << "the menu never opened";
}

// A recording cut short anywhere in its frames (an append broken off)
// keeps every whole frame before the cut, and only those.
TEST_F(RecordedInputs, ACutShortFrameIsLeftOutAndTheRestPlays) {
    start("C.REP", "", "x1\\n");
    for (int f = 0; f < 130; ++f) frame();
    finish();
    const std::string file = readFile("C.REP");
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    ReplayParts whole;
    ASSERT_EQ(readReplay(data, file.size(), whole), nullptr);
    ASSERT_EQ(whole.frames.size(), 130u);
    const size_t framesAt = whole.stateAt + whole.stateSize;
    for (size_t cut = framesAt; cut <= file.size(); ++cut) {
        ReplayParts parts;
        ASSERT_EQ(readReplay(data, cut, parts), nullptr) << "cut at " << cut;
        size_t frames = 0;
        while (frames < whole.frames.size() && whole.frames[frames].first + whole.frames[frames].second <= cut) ++frames;
        ASSERT_EQ(parts.frames.size(), frames) << "cut at " << cut;
        const size_t end = frames ? whole.frames[frames - 1].first + whole.frames[frames - 1].second : framesAt;
        ASSERT_EQ(parts.cutShort, cut - end) << "cut at " << cut;
    }
}

// An append that fails (the disk full: here the file size limit reached)
// stops the recording with a notice and the end of the run says so; the
// file keeps the frames appended before, and plays them.
TEST_F(RecordedInputs, AFailedAppendStopsTheRecordingAndKeepsItsFrames) {
    start("F.REP", "", "");
    for (int f = 0; f < 40; ++f) frame();
    struct stat st;
    ASSERT_EQ(stat("F.REP", &st), 0);
    std::string said;
    {
        FileSizeLimit full(static_cast<rlim_t>(st.st_size));
        testing::internal::CaptureStderr();
        for (int f = 0; f < 20; ++f) frame();
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(said, "Cannot append to the replay F.REP: File too large; it holds the first 40 frames\n");
    EXPECT_EQ(readFile("F.REP").size(), static_cast<size_t>(st.st_size)) << "no part of a frame is left";
    setEmuMode(0);
    hostCloseWindow();   // the terminal is the console again, as at the end of a run
    hostStopPads();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(endRecording());
    trashEmu();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot append to the replay F.REP"), std::string::npos);
    start("", "F.REP", "");
    EXPECT_EQ(replayFrames(), 40);
    finish();
}

INSTANTIATE_TEST_SUITE_P(, Replays, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<Session>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

}  // namespace
