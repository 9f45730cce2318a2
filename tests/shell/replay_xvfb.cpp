// A replay of keys typed in svi's real window: build/svi runs on a virtual
// X server (Xvfb) at normal speed and records; the keys are typed on the X
// server's keyboard (the XTest extension) as a user types them, some
// faster than the frames come, and F12 ends the run.  The replay gives the
// picture the recording ended on at the same frame, and, run on past that
// frame, the recorded F12 does not end it.  The reset, quick load and pause
// keys are pressed the same way, and End held takes the program back: its
// own count of frames goes back by as many frames as the rewind says, and
// on again after.  Skipped when no X server or no XTest library is there.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e/screenshot.h"
#include "support/run_svi.h"
#include "../host/xvfb_window.h"

namespace {

// The X calls the test needs, from the libraries SDL's x11 driver uses;
// XTest's library may be missing (it has no header here either).
struct XCalls {
    Display* (*open)(const char*);
    int (*close)(Display*);
    KeyCode (*keycode)(Display*, KeySym);
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*);
    Status (*fetchName)(Display*, Window, char**);
    int (*free)(void*);
    int (*setFocus)(Display*, Window, int, Time);
    int (*sync)(Display*, Bool);
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long);
    bool load() {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (!x11 || !xtst) return false;
        open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
        keycode = reinterpret_cast<decltype(keycode)>(dlsym(x11, "XKeysymToKeycode"));
        queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(x11, "XQueryTree"));
        fetchName = reinterpret_cast<decltype(fetchName)>(dlsym(x11, "XFetchName"));
        free = reinterpret_cast<decltype(free)>(dlsym(x11, "XFree"));
        setFocus = reinterpret_cast<decltype(setFocus)>(dlsym(x11, "XSetInputFocus"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
        fakeKey = reinterpret_cast<decltype(fakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
        return open && close && keycode && queryTree && fetchName && free && setFocus && sync && fakeKey;
    }
};

// svi's window among the top-level windows: its title begins with "svi".
Window sviWindow(XCalls& x, Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!x.queryTree(d, root, &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (x.fetchName(d, children[i], &name) && name) {
            if (std::strncmp(name, "svi", 3) == 0) found = children[i];
            x.free(name);
        }
    }
    if (children) x.free(children);
    return found;
}

class ReplayInTheWindow : public RealWindow {
protected:
    // svi in the X server's window.  The X and GL libraries that SDL loads
    // and unloads keep allocations a leak check would report without a
    // name (see xvfb_window.h); svi's own leaks are checked in every
    // headless run.
    std::vector<std::string> windowEnv() const {
        return {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    }
    // Waits for svi's window and, when named, the file it writes as its
    // first frame runs (a recording begun), then gives the window the
    // keyboard; 0 when the window did not come.
    static Window focusWindow(XCalls& x, Display* d, SviProcess& svi, const std::string& file = "") {
        Window w = 0;
        struct stat st;
        auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (svi.running() && (!(w = sviWindow(x, d)) || (!file.empty() && stat(file.c_str(), &st) != 0)) &&
               std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!w) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.setFocus(d, w, RevertToPointerRoot, CurrentTime);
        return w;
    }
};

// A key going down or up on the X server's keyboard.
void sendKey(XCalls& x, Display* d, KeySym sym, bool down) {
    x.fakeKey(d, x.keycode(d, sym), down, CurrentTime);
    x.sync(d, False);
}

// F12 pressed on the X server's keyboard as the user ends the run: what svi
// printed and its status, the display closed.
SviRun endWithF12(XCalls& x, Display* d, SviProcess& svi) {
    sendKey(x, d, XK_F12, true);
    SviRun run = svi.finish(60);
    sendKey(x, d, XK_F12, false);
    x.close(d);
    return run;
}

// The frames a run said it ran ("Emulation stopped after N frames"), -1
// when it said nothing.
int framesRun(const std::string& output) {
    const std::string said = "Emulation stopped after ";
    const size_t at = output.find(said);
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + said.size()));
}

// The replay `name` run headless (away from the X server, whose D-Bus
// session SDL would open) for frames frames on the ROM, its last picture
// written as REPLAYED.BMP.
SviRun replayHeadless(const TempDir& dir, const std::string& rom, const std::string& name, int frames) {
    return runSvi({"-rom", romPath(rom), "-sound", "0", "-speed", "0", "-go", "-replay", name, "-frames",
                   std::to_string(frames), "-snap", "replayed"},
                  "", dir.path(), {"DISPLAY="});
}

TEST_F(ReplayInTheWindow, TypesTheKeysAgainAndTheirF12EndsNothing) {
    if (!started) return;
    XCalls x;
    if (!x.load()) GTEST_SKIP() << "no XTest library";
    Display* d = x.open(display.c_str());
    ASSERT_NE(d, nullptr);

    TempDir dir;
    SviProcess svi({"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-record", "typed", "-snap", "recorded"}, "",
                   dir.path(), windowEnv());
    ASSERT_NE(focusWindow(x, d, svi, dir.file("TYPED.REP")), 0u) << svi.finish(10).output;

    // "hi there", Enter, "ok": each key down 30 ms and up 15 ms after, some
    // of them within one frame; then F12.
    auto key = [&](KeySym sym, bool down) { sendKey(x, d, sym, down); };
    for (KeySym sym : {XK_h, XK_i, XK_space, XK_t, XK_h, XK_e, XK_r, XK_e, XK_Return, XK_o, XK_k}) {
        key(sym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        key(sym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SviRun recorded = endWithF12(x, d, svi);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const int frames = framesRun(recorded.output);
    ASSERT_GT(frames, 0) << recorded.output;

    // The replay: at the same frame the same picture.
    SviRun same = replayHeadless(dir, "echo_keys", "typed", frames);
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_EQ(readFile(dir.file("REPLAYED.BMP")), readFile(dir.file("RECORDED.BMP")));
    Picture shot;
    ASSERT_TRUE(readShot(dir.file("REPLAYED.BMP"), shot));
    const std::string rom = readFile(romPath("echo_keys"));
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Keys typed:", 15, 4);
    paintText(want, rom, 2, 0, "hi there", 15, 4);
    paintText(want, rom, 3, 0, "ok", 15, 4);
    want.box(20, 24, 25, 31, shot.at(20, 24));   // the cursor after "ok"
    EXPECT_TRUE(samePixels(want, shot)) << "the keys typed in the window";

    // Run on past the recorded F12.
    SviRun on = replayHeadless(dir, "echo_keys", "typed", frames + 50);
    EXPECT_EQ(on.status, 0) << on.output;
    EXPECT_EQ(framesRun(on.output), frames + 50) << on.output;
}

// The reset, the quick save and load and the pause, pressed on the X
// server's keyboard as a user presses them: "ab" typed and quick-saved,
// "c" typed, Shift+F12 resets the machine (the program starts anew), "d"
// typed, Shift+F11 loads the image back ("ab" again), Pause and Pause
// again, then "e": the screen reads "abe", each key said what it did, and
// the replay of the recording gives the same picture at the same frame.
TEST_F(ReplayInTheWindow, ResetQuickLoadAndPauseKeysInTheWindow) {
    if (!started) return;
    XCalls x;
    if (!x.load()) GTEST_SKIP() << "no XTest library";
    Display* d = x.open(display.c_str());
    ASSERT_NE(d, nullptr);

    TempDir dir;
    SviProcess svi({"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-record", "keys", "-snap", "recorded"}, "",
                   dir.path(), windowEnv());
    ASSERT_NE(focusWindow(x, d, svi, dir.file("KEYS.REP")), 0u) << svi.finish(10).output;

    auto key = [&](KeySym sym, bool down) { sendKey(x, d, sym, down); };
    auto tap = [&](KeySym sym, int afterMs = 60) {
        key(sym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        key(sym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    };
    auto withShift = [&](KeySym sym) {
        key(XK_Shift_L, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        tap(sym);
        key(XK_Shift_L, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));   // the program starts anew
    };
    tap(XK_a);
    tap(XK_b);
    tap(XK_F11, 300);
    tap(XK_c);
    withShift(XK_F12);
    tap(XK_d);
    withShift(XK_F11);
    tap(XK_Pause, 300);
    tap(XK_Pause, 100);
    tap(XK_e, 300);
    SviRun recorded = endWithF12(x, d, svi);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const std::string& out = recorded.output;
    size_t at = 0;
    for (const char* said : {"Saved QUICK.IMG", "Reset: the machine as at power-on", "Loaded QUICK.IMG",
                             "Paused: press Pause to go on", "Going on"}) {
        at = out.find(said, at);
        ASSERT_NE(at, std::string::npos) << said << " in " << out;
    }
    const int frames = framesRun(out);
    ASSERT_GT(frames, 0) << out;

    Picture shot;
    ASSERT_TRUE(readShot(dir.file("RECORDED.BMP"), shot));
    const std::string rom = readFile(romPath("echo_keys"));
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Keys typed:", 15, 4);
    paintText(want, rom, 2, 0, "abe", 15, 4);
    want.box(26, 16, 31, 23, shot.at(26, 16));   // the cursor after "abe"
    EXPECT_TRUE(samePixels(want, shot)) << "the keys after the quick load";

    SviRun replayed = replayHeadless(dir, "echo_keys", "keys", frames);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(readFile(dir.file("REPLAYED.BMP")), readFile(dir.file("RECORDED.BMP")));
}

// The frames the spine program has counted (a 16-bit count at 0xC010,
// behind its signature at 0xC000), read from a full state of the machine;
// -1 when the state holds no signature.
int spineCount(const std::string& state) {
    const std::string rom = readFile(romPath("spine"));
    const size_t at = state.find(rom.substr(0x100, 8));
    if (at == std::string::npos || at + 0x12 > state.size()) return -1;
    return static_cast<unsigned char>(state[at + 0x10]) | static_cast<unsigned char>(state[at + 0x11]) << 8;
}

TEST_F(ReplayInTheWindow, HoldingEndTakesTheProgramsFrameCountBackAndOn) {
    if (!started) return;
    XCalls x;
    if (!x.load()) GTEST_SKIP() << "no XTest library";
    TempDir dir;
    // Without a rewind, how the program's count stands to the frames run.
    SviRun plain = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-go", "-frames", "200",
                           "-savestate", "plain"},
                          "", dir.path(), {"DISPLAY="});
    ASSERT_EQ(plain.status, 0) << plain.output;
    const int lag = 200 - spineCount(readFile(dir.file("PLAIN.STA")));

    Display* d = x.open(display.c_str());
    ASSERT_NE(d, nullptr);
    SviProcess svi({"-rom", romPath("spine"), "-sound", "0", "-go", "-savestate", "end"}, "", dir.path(), windowEnv());
    ASSERT_NE(focusWindow(x, d, svi), 0u) << svi.finish(10).output;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    auto key = [&](KeySym sym, bool down) { sendKey(x, d, sym, down); };
    key(XK_End, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    key(XK_End, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    SviRun run = endWithF12(x, d, svi);
    ASSERT_EQ(run.status, 0) << run.output;

    // "Rewound 0.7 seconds": the frames it went back, to a tenth of a second.
    const std::string said = "Rewound ";
    const size_t at = run.output.find(said);
    ASSERT_NE(at, std::string::npos) << run.output;
    const double seconds = std::stod(run.output.substr(at + said.size()));
    const int back = static_cast<int>(seconds * 50 + 0.5);
    EXPECT_GE(back, 10) << "End held for most of a second went back some frames";
    const int frames = framesRun(run.output), count = spineCount(readFile(dir.file("END.STA")));
    ASSERT_GT(frames, 0) << run.output;
    ASSERT_GT(count, 0);
    // Every frame after the rewind counted again: the count is short of the
    // frames run by just the frames rewound.
    EXPECT_NEAR(frames - lag - count, back, 3) << "the program's count went back as far as the rewind said";
}

}  // namespace
