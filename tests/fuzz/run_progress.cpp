// The run's progress that the libretro core's save states carry after the
// machine's state (shell/automation.h): the frame count, the text left to
// type and the key it holds, and autorun's progress.  A frontend hands the
// core whatever bytes a state file holds, so any bytes are offered to
// loadRunProgress; what it takes then types for two real frames.
//
// Oracles: refused bytes change nothing (the progress saved before and
// after is the same); taken bytes give back, saved again, exactly what was
// taken; the two frames end.
#include <cstring>
#include <vector>

#include "base/state_io.h"
#include "fuzz/harness.h"
#include "shell/automation.h"
#include "shell/settings.h"

namespace {

std::vector<uint8_t> progressNow() {
    std::vector<uint8_t> bytes;
    StateWriter w(bytes);
    saveRunProgress(w);
    return bytes;
}

}  // namespace

void fuzz::setUp() {
    startHeadlessHost();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    fuzz::startMachine();
    const std::vector<uint8_t> before = progressNow();
    StateReader r(data, size);
    const bool taken = loadRunProgress(r);
    const std::vector<uint8_t> after = progressNow();
    if (!taken) {
        fuzz::check(after == before, "refused progress changed the run");
        return 0;
    }
    const size_t used = size - r.left();
    fuzz::check(after.size() == used && std::memcmp(after.data(), data, used) == 0,
                "progress taken is not saved again as the same bytes");
    speed = 0;   // nothing to wait for: the frames are the same unpaced
    fuzz::check(fuzz::runTwoFrames(), "two frames after the progress did not end");
    return 0;
}
