#include "shell/display.h"

#include "host/host.h"
#include "machine/keyboard.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/display.h"

namespace {
int samplesPerFrame() { return kSmpBufSize / (speed ? speed : 1); }
}  // namespace

void initVMode() {
    initDisplay();
    hostOpenDisplay(displayWidth(), displayHeight());
}

void exitVMode() { hostCloseDisplay(); }

void presentFrame() { hostPresent(shownPage(), displayWidth(), displayHeight(), displayPalette); }

void setEmuMode(int16_t on) {
    emuActive = on;
    if (on) {
        initVMode();
        // A fresh key-state table: every key held before counts as released.
        hostClearKeys();
        updateCapsLock();
        if (snd && !hostAudioStart(samplesPerFrame())) snd = 0;
        AYInit(22000, samplesPerFrame(), smpbuf);
    } else {
        exitVMode();
        hostClearKeys();
        if (snd) hostAudioStop();
    }
}
