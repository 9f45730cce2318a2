// The real window on an X server, for tests: a virtual one (Xvfb) is
// started for each test, the host opens its window there, and the X
// server's own picture of the screen (ImageMagick's import) shows what a
// user would see.  A test is skipped when no X server can be started.
// Include it in one source file of a test program.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/host.h"
#include "host/sdl_host.h"
#include "support/xvfb_server.h"

// The X and GL libraries keep some allocations for the whole process.
// SDL loads them at run time and unloads them at SDL_Quit, which leaves
// those allocations unreachable (a leak report without a name); loaded
// here as well, they stay, and what they hold stays reachable.  D-Bus,
// which SDL uses for the screen saver, keeps one buffer it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

inline void keepXLibrariesLoaded() {
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3",
                            "libXrandr.so.2", "libXss.so.1", "libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})   // Mesa's renderer on Xvfb
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL);
}

inline constexpr int kScreenW = XvfbServer::kScreenW, kScreenH = XvfbServer::kScreenH;

// An RGB picture as read from a binary PPM (P6) file.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

inline bool readPpm(const std::string& path, Image& img) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    if (!(in >> magic >> img.w >> img.h >> maxval) || magic != "P6" || maxval != 255) return false;
    in.get();   // the single white space after the header
    img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(img.rgb.data()), img.rgb.size()));
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::installed() || access("/usr/bin/import", X_OK) != 0)
            GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        keepXLibrariesLoaded();
        // A server that has just said its number may not take connections
        // yet: a few tries.  Now and then, with many servers starting at
        // once, one never does: then a fresh server.
        for (int servers = 0; !started && servers < 3; ++servers) {
            if (!server.start()) GTEST_SKIP() << "no X server could be started";
            display = server.display();
            setenv("DISPLAY", display.c_str(), 1);
            for (int tries = 0; !started && tries < 30; ++tries) {
                started = hostInit();
                if (!started) SDL_Delay(100);
            }
        }
        ASSERT_TRUE(started) << hostError();
    }
    void TearDown() override {
        if (started) hostShutdown();
        server.stop();
        std::remove(shotFile.c_str());
    }

    // Presents a few times and lets the server draw, then takes the screen.
    bool screenshot(Image& img, void (*draw)()) {
        for (int i = 0; i < 10; ++i) {
            draw();
            hostPumpEvents();
            SDL_Delay(30);
        }
        std::string cmd = "/usr/bin/import -display " + display + " -window root -depth 8 ppm:" + shotFile +
                          " 2>/dev/null";
        return std::system(cmd.c_str()) == 0 && readPpm(shotFile, img);
    }

    // Takes screenshots until shows(img) holds, a few times at most: on a
    // loaded machine the server may not have drawn the last picture yet.
    template <class Shows>
    bool screenshotShowing(Image& img, void (*draw)(), Shows shows) {
        for (int tries = 0; tries < 5; ++tries)
            if (screenshot(img, draw) && shows(img)) return true;
        return false;
    }

    // The window's pixels, where it is on the screen, that differ from
    // want(x / 3, y / 3), the RGB of the picture pixel that window pixel
    // x, y shows at three times its size; -1 when the screen does not hold
    // the window.
    template <class Want>
    static int wrongAtThreeTimes(const Image& screen, Want want) {
        int wx, wy, ww, wh;
        SDL_GetWindowPosition(hostWindow(), &wx, &wy);
        SDL_GetWindowSize(hostWindow(), &ww, &wh);
        if (screen.w != kScreenW || wx + ww > screen.w || wy + wh > screen.h) return -1;
        int wrong = 0;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) wrong += std::memcmp(want(x / 3, y / 3), screen.at(wx + x, wy + y), 3) != 0;
        return wrong;
    }

    XvfbServer server;
    std::string display;
    bool started = false;
    std::string shotFile = ::testing::TempDir() + "svi_xshot_" + std::to_string(getpid()) + ".ppm";
};
