#include "shell/frame.h"

#include <cstdio>

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "media/autorun.h"
#include "media/image.h"
#include "media/tape.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/drop.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "video/render.h"
#include "video/vdp.h"

namespace {

// PC set-1 scan codes of the hot keys.
constexpr int kF6 = 64, kF7 = 65, kF9 = 67, kF10 = 68, kF11 = 87, kF12 = 88;
constexpr int kFastKey = 43;  // held: no pacing (the backslash key of a US keyboard)

bool held(int code) { return hostKeys[code] & 1; }
bool fastKeyHeld() { return hostKeys[kFastKey] != 0; }   // either held bit
void releaseOnce(int code) { hostKeys[code] &= static_cast<uint8_t>(~1); }
// No pacing: speed 0, the fast key held, or autorun still on its way to
// the program (the boot up to BASIC's prompt and the typing).
bool unthrottled() { return speed == 0 || fastKeyHeld() || autoRunPending(); }

// The frame's samples (AYBufSize of them: 440 / speed) to the audio stream:
// never more than one block.
void feedAudio() {
    if (!snd || !hostAudioActive()) return;
    if (unthrottled()) {
        if (hostAudioFree()) hostAudioQueue(smpbuf, AYBufSize);
        return;
    }
    // Throttled: wait for room, which ties the emulation to the sound
    // card's clock as well as to the tick; F12 breaks the wait.
    while (!hostAudioFree() && !held(kF12)) hostWaitSlice();
    if (hostAudioFree()) hostAudioQueue(smpbuf, AYBufSize);
}

void hotKeys() {
    if (held(kF6)) rewindTape();
    if (held(kF7)) {
        windTape();
        releaseOnce(kF7);
    }
    if (held(kF9)) trace = 1;
    if (held(kF10)) mainmenu();
    if (held(kF11)) {
        if (imgName[0]) quickSave();
        releaseOnce(kF11);
    }
    if (held(kF12) || hostQuitRequested()) quit = 1;
}

}  // namespace

void interrupt() {
    hostPumpEvents();
    while (syncFlag == 0 && !unthrottled()) hostWaitSlice();
    syncFlag = 0;

    updateVideo();
    presentFrame();
    updateTape();

    if (curFPS && showFPS) {
        char text[16];
        std::snprintf(text, sizeof text, "%3d%%", curFPS * 2);
        hostShowSpeed(text);
    }

    ++frames;
    ++fps;

    capturePSGframe();
    AYUpdate();
    if (smpName[0]) saveSMPbuf();
    saveWAVbuf();
    feedAudio();

    hotKeys();
    serveDrops();
    if (runFrames > 0 && frames >= runFrames) quit = 1;

    autoTypeFrame();
    scanKeyboard();
    hostKeysRead();
    vdpFrameEnd();
}

bool quickSave() {
    if (saveImage(imgName)) return true;
    notice("Cannot save image %s: %s", imgName, fileError());
    return false;
}

void syncHandler() { syncFlag = 1; }

// Taken and cleared in one step: a frame the emulation counts between a
// separate read and clear would be lost from the next second.
void fpsHandler() { curFPS = fps.exchange(0); }
