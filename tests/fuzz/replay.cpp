// Replays: any file is loaded as a .REP, as -replay loads it at start-up,
// on a machine running the project's own test ROM; when it loads, its
// frames run (at most four) under the real frame handler and run loop.
//
// Input: a mode byte, then
//   0  the whole file
//   1  the frame entries of a file whose head (magic, version, the
//      machine's own state) is right
//   2  one frame's record, put behind a right head with its length
// so that the fuzzer reaches the frames without first having to find a
// machine state.
//
// Oracles: a refused file leaves the machine exactly as it was and says
// why, naming the file; a loaded one puts the machine in its starting
// state, and its parts written out again read back as the same frames;
// each frame that runs hands its record on as the frame's inputs; the
// frames end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"
#include "machine/memory.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input_log.h"
#include "shell/replay.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr char kName[] = "F.REP";

}  // namespace

void fuzz::setUp() { startHeadlessHost(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    resetInputLog();
    snd = 0;
    speed = 0;
    fuzz::startMachine();

    static std::vector<uint8_t> before, file, entries;
    captureState(before);
    const uint8_t mode = size ? data[0] % 3 : 0;
    const uint8_t* rest = size ? data + 1 : data;
    const size_t restSize = size ? size - 1 : 0;
    if (mode == 0) {
        file.assign(rest, rest + restSize);
    } else {
        makeReplayHead(file, before);
        if (mode == 1) file.insert(file.end(), rest, rest + restSize);
        else appendReplayEntry(file, rest, restSize);
    }
    fuzz::writeFile(kName, file.data(), file.size());
    std::snprintf(replayName, kNameSize, "%s", kName);

    static std::vector<uint8_t> after;
    const char* why = loadReplay();
    captureState(after);
    if (why) {
        fuzz::check(after == before, "a refused replay changes nothing");
        fuzz::check(std::strstr(why, kName) != nullptr, "a refusal names the file");
        return 0;
    }
    fuzz::check(mode != 0 || file.size() >= kReplayHeaderSize, "a replay has its whole header");

    // Written out again, the parts read back as the same frames.
    ReplayParts parts;
    fuzz::check(readReplay(file.data(), file.size(), parts) == nullptr, "a replay loaded reads again");
    std::vector<uint8_t> state(file.begin() + static_cast<long>(parts.stateAt),
                               file.begin() + static_cast<long>(parts.stateAt + parts.stateSize));
    makeReplayHead(entries, state);
    for (auto [at, length] : parts.frames) appendReplayEntry(entries, file.data() + at, length);
    ReplayParts again;
    fuzz::check(readReplay(entries.data(), entries.size(), again) == nullptr && again.frames.size() == parts.frames.size() &&
                    again.cutShort == 0,
                "a replay written out again reads back whole");
    for (size_t i = 0; i < parts.frames.size(); ++i)
        fuzz::check(std::memcmp(file.data() + parts.frames[i].first, entries.data() + again.frames[i].first,
                                parts.frames[i].second) == 0 &&
                        parts.frames[i].second == again.frames[i].second,
                    "a frame written out again is the same");

    // A few frames; an instruction that enters the monitor meets the end of
    // its (empty) script there and ends the run as ESC would.
    const int count = static_cast<int>(parts.frames.size());
    runFrames = count < 4 ? count + 1 : 4;
    setEmuMode(1);
    startReplay();
    emZ80();
    setEmuMode(0);
    hostStopTimers();
    fuzz::check(quit != 0 && frames <= runFrames, "the frames end");
    if (frames >= 1 && frames <= count && !parts.frames.empty()) {
        const auto [at, length] = parts.frames[static_cast<size_t>(frames) - 1];
        fuzz::check(lastFrameInputs() == std::vector<uint8_t>(file.data() + at, file.data() + at + length),
                    "a frame's record is the frame's inputs");
    }
    return 0;
}
