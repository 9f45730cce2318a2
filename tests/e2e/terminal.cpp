// What build/svi writes on the terminal, as a log of standard output and
// standard error together keeps it: in the order written, without the
// sound library's own lines, and a display that cannot be opened said so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_svi.h"

namespace {

class Terminal : public testing::Test {
protected:
    SviRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = {"-rom", romPath("spine")};
        all.insert(all.end(), args.begin(), args.end());
        return runSvi(all, "", dir_.path(), env);
    }
    TempDir dir_;
};

// A notice (standard error) during the run comes after the start-up report
// (standard output) and before the closing lines: standard output goes out
// a line at a time, also into a pipe.
TEST_F(Terminal, StandardOutputAndErrorKeepTheirOrder) {
    SviRun r = run({"-go", "-sound", "0", "-speed", "0", "-frames", "1600", "-tapa", SVI_ROM_DIR "/hello.cas"});
    EXPECT_EQ(r.status, 0) << r.output;
    size_t loaded = r.output.find("Loading tape image... OK\n");
    size_t gaveUp = r.output.find("Autorun gave up: BASIC showed no prompt within 30 seconds\n");
    size_t stopped = r.output.find("Emulation stopped after 1600 frames.\n");
    ASSERT_NE(gaveUp, std::string::npos) << r.output;
    EXPECT_LT(loaded, gaveUp) << r.output;
    EXPECT_LT(gaveUp, stopped) << r.output;
    EXPECT_EQ(r.output.rfind("SVI-318/328 emulator v", 0), 0u) << r.output;
}

// ALSA without a device prints lines of its own ("ALSA lib pcm.c:...");
// svi keeps them off the terminal, and its own reason carries ALSA's last.
// An ALSA configuration without any device stands for a machine without a
// sound card.
TEST_F(Terminal, TheSoundLibrarysOwnLinesStayOff) {
    writeFile(dir_.file("no-devices.conf"), "");
    SviRun r = run({"-go", "-speed", "0", "-frames", "2"},
                   {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + dir_.file("no-devices.conf"),
                    "ASAN_OPTIONS=detect_leaks=0"});   // ALSA's own allocations
    if (r.output.find("Cannot start SDL's audio") != std::string::npos)
        GTEST_SKIP() << "SDL has no ALSA here: " << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.rfind("SVI-318/328 emulator v", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("Initializing sound... FAILED\nCannot open the sound output: "), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("(ALSA: Unknown PCM default)\nsvi runs without sound"), std::string::npos) << r.output;
}

// Without X11 or Wayland SDL would fall back on a driver that draws where
// nobody sees: svi says that no display opens and ends.  A driver named in
// SDL_VIDEODRIVER is chosen on purpose, also that one.
struct DisplayCase {
    const char* what;
    std::vector<std::string> env;
    int status;
    std::string told;   // a line of the output
};

class NoDisplay : public Terminal, public testing::WithParamInterface<DisplayCase> {};

TEST_P(NoDisplay, IsToldInsteadOfRunningUnseen) {
    // putenv of a name without '=' removes it; no Wayland socket in an
    // empty runtime folder.
    std::vector<std::string> env = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY",
                                    "XDG_RUNTIME_DIR=" + dir_.path()};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    SviRun r = run({"-go", "-sound", "0", "-speed", "0", "-frames", "2"}, env);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(GetParam().told), std::string::npos) << r.output;
    if (GetParam().status) {
        EXPECT_EQ(r.output.find("Initializing"), std::string::npos) << r.output;
    }
}

const std::string kNeedsOne = "; svi's window needs one (SDL_VIDEODRIVER=dummy runs svi without a window)\n";

INSTANTIATE_TEST_SUITE_P(
    , NoDisplay,
    testing::Values(
        DisplayCase{"NeitherX11NorWayland", {}, 1,
                    "\n\nCannot open a display: DISPLAY names no X display, WAYLAND_DISPLAY names no Wayland "
                    "display" + kNeedsOne},
        DisplayCase{"AnXDisplayThatDoesNotOpen", {"DISPLAY=:9071", "WAYLAND_DISPLAY=wayland-9071"}, 1,
                    "Cannot open a display: the X display :9071 does not open, the Wayland display wayland-9071 "
                    "does not open" + kNeedsOne},
        // the offscreen driver's graphics libraries keep allocations to the end
        DisplayCase{"OffscreenOnPurpose", {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"}, 0,
                    "Emulation stopped after 2 frames.\n"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
