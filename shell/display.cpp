#include "shell/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "machine/keyboard.h"
#include "machine/ports.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/display.h"
#include "video/render.h"
#include "video/screenshot.h"
#include "z80/z80.h"

namespace {
int samplesPerFrame() { return kSmpBufSize / (speed ? speed : 1); }

// The card's picture with each scan line repeated so that it keeps about
// the proportion of the video chip's (8:5): 640 x 192 is shown as
// 640 x 384, sharp at every whole scale of the window.
constexpr int kShownMaxHeight = 1024;
uint8_t col80Shown80[kCol80MaxWidth * kShownMaxHeight];

void presentCol80() {
    renderCol80();
    int repeat = std::max(1, (col80Width * 5 / 8 + col80Height / 2) / col80Height);
    repeat = std::min(repeat, kShownMaxHeight / col80Height);
    for (int y = 0; y < col80Height * repeat; ++y)
        std::memcpy(col80Shown80 + y * col80Width, col80Screen + (y / repeat) * col80Width, col80Width);
    hostPresent(col80Shown80, col80Width, col80Height * repeat, displayPalette);
}

void showTitle() { hostSetTitleNote(!col80Card ? "" : col80Shown() ? "  [80 COLUMNS]" : "  [VIDEO CHIP]"); }
}  // namespace

// Without a window there is nothing to see and no key to stop with: the
// run ends at once, with the host's reason on the terminal.
void initVMode() {
    initDisplay();
    if (!hostOpenDisplay(displayWidth(), displayHeight())) {
        std::fprintf(stderr, "%s\n", hostError());
        quit = 1;
    }
}

void exitVMode() { hostCloseDisplay(); }

bool col80Shown() { return col80Card && view80; }

void switchScreen() {
    if (!col80Card) return;
    view80 = !view80;
    showTitle();
}

void presentFrame() {
    if (col80Shown()) presentCol80();
    else hostPresent(shownPage(), displayWidth(), displayHeight(), displayPalette);
}

bool snapShown(const char* name) {
    return col80Shown() ? snapCol80(name) != 0 : createBMP(name, kScreenWidth, kScreenHeight, vscr) != 0;
}

void setEmuMode(int16_t on) {
    emuActive = on;
    connectInput();
    if (on) {
        initVMode();
        // A fresh key-state table: every key held before counts as released.
        hostClearKeys();
        updateCapsLock();
        if (snd && !hostAudioStart(samplesPerFrame())) snd = 0;
        AYInit(kAudioRate, samplesPerFrame(), smpbuf);
    } else {
        exitVMode();
        hostClearKeys();
        if (snd) hostAudioStop();
    }
}
