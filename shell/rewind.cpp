#include "shell/rewind.h"

#include <string>
#include <vector>

#include "host/host.h"
#include "host/notice.h"
#include "media/state.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/settings.h"
#include "shell/state_history.h"
#include "z80/z80.h"



int rewindGapMs = 2;

namespace {

StateHistory history;
std::vector<std::vector<uint8_t>> records;   // each frame's inputs, frame f at f % size
uint32_t frameClock = 0;                          // frames run since the history began; goes back on a rewind
bool shownByRerun = false;                   // the frame being run again is the one to show
bool beginAfterReplay = false;               // a replay ran: the history begins when it has ended
uint32_t keptFrame = 0;                      // frameClock of the newest state kept
uint64_t keptAt = 0;                         // the host's clock then, in milliseconds
std::vector<uint8_t> state;                  // a state being put into the history
std::vector<uint8_t> cursor;                 // the state of the entry a rewind has reached

std::vector<uint8_t>& recordOf(uint32_t frame) { return records[frame % records.size()]; }

// Runs frame f again from the state before it, with the inputs it had;
// shown: its picture is drawn and shown.
void runAgain(uint32_t f, bool shown) {
    const std::vector<uint8_t>& r = recordOf(f);
    feedFrameInputs(r.data(), r.size());
    // An undefined opcode asks for the monitor: run again, the frame goes on.
    for (Z80Stop stop; (stop = runZ80()) != Z80Stop::Frame;)
        if (stop == Z80Stop::Monitor) trace = 0;
    shownByRerun = shown;
    interrupt();
    shownByRerun = false;
}

// One frame's wait at normal speed, whatever -speed says, with the
// window's events flowing.
void waitOneFrame() {
    if (speed) {
        while (syncFlag == 0) hostWaitTick();
        syncFlag = 0;
        return;
    }
    for (int ms = 0; ms < 1000 / kRewindFramesPerSecond; ++ms) hostWaitSlice();
}

// The history from the machine as it is now.
void keep() {
    captureState(state);
    history.push(state, frameClock);
    keptFrame = frameClock;
    keptAt = hostMilliseconds();
}

void beginHistory() {
    history.clear();
    keep();
}

}  // namespace

// The frames a rewind must reach back, and a third more: a state is kept
// at least every quarter of the frames whose inputs are kept, so the oldest
// state held is never further than that from the reach asked for.
void startRewind() {
    const int reach = rewindSeconds > 0 ? rewindSeconds * kRewindFramesPerSecond : 0;
    const int frames = reach ? reach + reach / 3 + kRewindEvery : 0;
    history.start(static_cast<size_t>(reach / kRewindFramesPerSecond) * kRewindBytesPerSecond,
                  frames ? frames / kRewindEvery + 2 : 0);
    records.assign(static_cast<size_t>(frames), {});
    frameClock = 0;
    if (!records.empty()) beginHistory();
}

void rewindFrameEnd() {
    if (records.empty() || frameRunAgain()) return;
    ++frameClock;
    const std::vector<uint8_t>& inputs = lastFrameInputs();
    if (replayRunning()) {
        beginAfterReplay = true;   // the history begins where the replay has ended
        return;
    }
    if (beginAfterReplay || frameInputsSwapMedia(inputs.data(), inputs.size())) {
        beginAfterReplay = false;
        return beginHistory();
    }
    recordOf(frameClock) = inputs;
    // A state whose frames after it are no longer kept cannot be gone on from.
    while (history.count() > 1 && frameClock - history.frameOf(0) >= records.size()) history.forgetOldest();
    const uint32_t since = frameClock - keptFrame;
    if (since < kRewindEvery) return;
    if (hostMilliseconds() - keptAt < static_cast<uint64_t>(rewindGapMs) && since < records.size() / 4) return;
    keep();
}

bool rewindShowsFrame() { return shownByRerun; }

void rewindWhileHeld() {
    if (records.empty() || quit || replayRunning() || !rewindKeyHeld() || history.count() == 0) return;
    int i = history.newestIndex();
    history.newest(cursor);
    const uint32_t from = frameClock;
    uint32_t at = frameClock;
    const int16_t oldTrace = trace;
    const int oldBreak = brkAddr;
    trace = 0;   // a breakpoint or a step does not stop a frame run again
    brkAddr = -1;
    shutLiveInput(true);
    bool toldEnd = false;
    while (rewindKeyHeld() && !quit && !quitKeyHeld() && !hostQuitRequested()) {
        if (at > history.frameOf(0)) {
            const uint32_t target = at - 1;
            while (history.frameOf(i) > target) {
                history.stepBack(i, cursor);
                --i;
            }
            std::string why;
            restoreState(cursor.data(), cursor.size(), why);
            for (uint32_t f = history.frameOf(i) + 1; f <= target; ++f) runAgain(f, f == target);
            if (history.frameOf(i) == target) showMachinePicture();
            at = target;
        } else if (!toldEnd) {
            notice("Rewound as far as it goes: %.1f seconds", (from - at) / double(kRewindFramesPerSecond));
            toldEnd = true;
        }
        waitOneFrame();
        takeKeyEvents();   // the rewind key's release; none of them reaches the machine
    }
    trace = oldTrace;
    brkAddr = oldBreak;
    shutLiveInput(false);
    if (at == from) return;
    history.cutAfter(i, cursor);
    frameClock = at;
    machineChangedWhileRunning();   // a recording sees the machine go on from here
    handLiveInputOver();
    notice("Rewound %.1f seconds", (from - at) / double(kRewindFramesPerSecond));
}

int rewindReach() { return history.count() ? static_cast<int>(frameClock - history.frameOf(0)) : 0; }

size_t rewindBytesHeld() {
    size_t held = history.bytesHeld() + state.size();
    for (const auto& r : records) held += r.size();
    return held;
}

size_t rewindMemory() { return history.ringBytes() + 2 * state.capacity(); }
