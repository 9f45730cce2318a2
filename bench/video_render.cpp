// Frames drawn per host second in each screen mode, with 32 sprites on
// screen: updateVideo() in full, including the copy to the display page.
// The real machine draws 50 frames per second.
#include <cstdint>
#include <cstdio>

#include "bench/rate.h"
#include "shell/settings.h"
#include "video/display.h"
#include "video/render.h"
#include "video/vdp.h"

namespace {

struct Mode {
    const char* name;
    uint8_t regs[8];
};

// Registers 1 have SIZE and MAG set: 32 x 32 sprites, the most work.
const Mode kModes[] = {
    {"text", {0x00, 0x53, 0x00, 0x00, 0x01, 0x36, 0x07, 0xF4}},
    {"Graphics I", {0x00, 0x43, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04}},
    {"Graphics II", {0x02, 0x43, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x04}},
    {"multicolour", {0x00, 0x4B, 0x06, 0x00, 0x00, 0x36, 0x07, 0x04}},
    {"blanked", {0x00, 0x03, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04}},
};

// Video RAM full of varied bytes, and 32 sprites spread over the screen.
void prepare(const Mode& m) {
    resetVDP();
    uint32_t seed = 12345;
    for (uint8_t& b : VRAM) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
    for (int r = 0; r < 8; ++r) VDP[r] = m.regs[r];
    for (int s = 0; s < 32; ++s) {
        uint8_t* a = VRAM + 0x1B00 + 4 * s;
        a[0] = static_cast<uint8_t>((s % 8) * 20);   // rows 1-141
        a[1] = static_cast<uint8_t>((s / 8) * 56 + (s % 8) * 3);
        a[2] = static_cast<uint8_t>(4 * s);
        a[3] = static_cast<uint8_t>(1 + s % 15);
    }
}

}  // namespace

int main() {
    std::printf("video_render: updateVideo with 32 magnified 16x16 sprites, frames per host second\n");
    for (int displayMode : {0, 1}) {
        video = static_cast<int16_t>(displayMode);
        initDisplay();
        for (const Mode& m : kModes) {
            prepare(m);
            updateVideo();
            double fps = callsPerSecond(updateVideo, 500);
            std::printf("  display %d  %-12s %9.0f frames/s  %7.1f x real time (50 frames/s)\n", displayMode,
                        m.name, fps, fps / 50);
        }
    }
    return 0;
}
