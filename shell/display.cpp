#include "shell/display.h"

#include <cstdio>

#include "host/host.h"
#include "machine/keyboard.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/display.h"
#include "z80/z80.h"

namespace {
int samplesPerFrame() { return kSmpBufSize / (speed ? speed : 1); }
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

void presentFrame() { hostPresent(shownPage(), displayWidth(), displayHeight(), displayPalette); }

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
