// Cost of showing the picture: hostPresent of a 320 x 240 indexed picture
// with the speed overlay (palette to ARGB, texture upload), then the
// window's redraw (scaling, present) which hostPresent itself does at most
// every 15 ms and this benchmark forces every time; and a redraw of the
// 80 x 25 text layer, timed over a number of frames.  A further row
// presents pictures as the running machine does, the window redrawn only
// when due (the picture converted only then).
// Prints pictures per host second and the ratio to the 50 the real machine
// needs.  Uses SDL's dummy video driver unless SDL_VIDEODRIVER names another
// (under a real display, vsync of the desktop may cap the figure).
//
//   build/bench/present [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/console.h"
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

double secondsFor(int frames, void (*draw)(int)) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        draw(f);
        hostPumpEvents();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<uint8_t> pixels(320 * 240);
uint8_t palette[256][3];

void presentPicture(int f) {
    pixels[static_cast<size_t>(f) % pixels.size()] ^= 1;   // a changing picture
    hostPresent(pixels.data(), 320, 240, palette);
    redrawWindow();
}

void presentPaced(int f) {
    pixels[static_cast<size_t>(f) % pixels.size()] ^= 1;
    hostPresent(pixels.data(), 320, 240, palette);
}

void redrawText(int f) {
    console().gotoxy(1 + f % 70, 1 + f % 25);
    console().write("0100  3E 12 D3 80 ");
    console().flush();
}

void report(const char* what, int frames, double seconds) {
    double perSecond = frames / seconds;
    std::printf("%s: %d in %.3f s = %.0f per second = %.1f x the 50 per second of the real machine\n",
                what, frames, seconds, perSecond, perSecond / 50.0);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!hostInit() || !hostOpenDisplay(320, 240)) {
        std::fprintf(stderr, "cannot open the display: %s\n", hostError());
        return 1;
    }
    for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 17);
    hostShowSpeed("100%");
    report("pictures presented", frames, secondsFor(frames, presentPicture));
    report("pictures presented, redrawn when due", frames * 10, secondsFor(frames * 10, presentPaced));
    hostCloseDisplay();
    report("text layer redraws", frames, secondsFor(frames, redrawText));
    hostShutdown();
    return 0;
}
