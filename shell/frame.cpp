#include "shell/frame.h"

#include <atomic>
#include <cstdio>

#include "debugger/monitor.h"
#include "host/host.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/autorun.h"
#include "media/tape.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/drop.h"
#include "shell/input.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/rewind.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "sound/ay.h"
#include "sound/record.h"
#include "video/col80.h"
#include "video/render.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// No pacing: speed 0, the fast key held, or autorun still on its way to
// the program (the boot up to BASIC's prompt and the typing).
bool unthrottled() { return speed == 0 || fastKeyHeld() || autoRunPending(); }

// The picture is drawn for every paced frame (at most 200 a second, at
// speed 4) and, unthrottled, when the window is due for a redraw; also
// while the monitor may stop within the next frame (single-stepping, a
// breakpoint): it stops after the machine has run on, when the frame's
// picture can no longer be drawn afterwards (for a -snap after its quit).
bool pictureWanted() { return !unthrottled() || hostPictureDue() || trace || brkAddr != -1; }

// Someone hears or records the frame's samples: the sound card, -smp, -wav.
bool soundUsed() { return (snd && hostAudioActive()) || smpName[0] || wavName[0]; }

// The frame's samples (AYBufSize of them: 440 / speed; with the
// cycle-timed chip its AYExactSamples(), 960 / speed, of 16 bits) to the
// audio stream: never more than one block.
void queueFrameSamples() {
    if (psgExact) hostAudioQueue(reinterpret_cast<const uint8_t*>(exactbuf), AYExactSamples());
    else hostAudioQueue(smpbuf, AYBufSize);
}

void feedAudio() {
    if (!snd || !hostAudioActive()) return;
    if (unthrottled()) {
        if (hostAudioFree()) queueFrameSamples();
        return;
    }
    // Throttled: wait for room, which ties the emulation to the sound
    // card's clock as well as to the tick; F12 breaks the wait.
    while (!hostAudioFree() && !quitKeyHeld()) hostWaitSlice();
    if (hostAudioFree()) queueFrameSamples();
}

}  // namespace

void interrupt() {
    // A frame run again (rewind) is the machine's alone: it takes no event
    // and waits for no tick, saves, records and plays nothing, counts no
    // frame of the session's, and serves no hot key, drop or paste.
    const bool again = frameRunAgain();
    if (!again) replayFrame();   // a replay's next frame, or the machine handed back to the user
    reachInputPoint(InputPoint::FrameStart);
    reachInputPoint(InputPoint::Keys);
    if (!again) {
        hostTakeEvents();
        takeKeyEvents();   // the keys this frame sees, in the order they came
        while (syncFlag == 0 && !unthrottled()) hostWaitTick();
        syncFlag = 0;
    }

    // The 80-column card's RAM and the RAM beneath its open window up to
    // date for the picture, the menu and the monitor.
    syncCol80Window();
    showFrame(again ? rewindShowsFrame() : pictureWanted());
    if (!again) updateTape();
    diskCardFrame();
    if (!again) updateDisks();

    if (!again) {
        if (curFPS && showFPS) {
            char text[16];
            std::snprintf(text, sizeof text, "%3d%%", curFPS * 2);
            hostShowSpeed(text);
        }
        ++frames;
        ++fps;
        capturePSGframe();
    }
    if (!again && soundUsed()) AYUpdate();
    else AYAdvance();   // the same state for a recording started later and for images
    if (!again) {
        if (smpName[0]) saveSMPbuf();
        saveWAVbuf();
        feedAudio();
    }

    reachInputPoint(InputPoint::HotKeys);
    if (!again) hotKeys();
    reachInputPoint(InputPoint::Drops);
    if (!again) serveDrops();
    if (!again && runFrames > 0 && frames >= runFrames) quit = 1;

    // While a replay feeds the machine, a paste is let go and nothing is
    // typed: the replay holds what was typed.
    const char* text = again ? nullptr : hostTakePaste();
    reachInputPoint(InputPoint::Typing);
    if (liveInputReachesMachine()) {
        if (text) typePaste(text);
        autoTypeFrame();
    }
    scanKeyboard();
    hostKeysRead();
    vdpFrameEnd();
    if (col80Card) col80FieldEnd();
    // The states the hot keys and the menu asked for: the machine between
    // two frames, as a state holds it; a load goes into the frame's record.
    reachInputPoint(InputPoint::End);
    if (!again) serveStateAsks();
    endFrameInputs();
    if (again) return;
    rewindFrameEnd();
    rewindWhileHeld();
}

void enterMonitor() {
    // What the monitor changes goes into the next frame's inputs as the
    // machine's whole state.
    machineChangedWhileRunning();
    if (monitorOpensAnew()) setEmuMode(0);
    if (debug()) setEmuMode(1);
    // The emulation runs again, if only for one instruction.
    emuActive = 1;
}

void syncHandler() { syncFlag = 1; }

namespace {
std::atomic<int> meterReadings{0};   // fpsHandler's runs so far
}  // namespace

// Taken and cleared in one step: a frame the emulation counts between a
// separate read and clear would be lost from the next second.
void fpsHandler() {
    curFPS = fps.exchange(0);
    ++meterReadings;
}

int speedMeterReadings() { return meterReadings; }
