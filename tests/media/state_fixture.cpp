/*
 * Builds, drives and compares whole machines for the state tests. start() puts settings, cards,
 * media and counters back to a fixed beginning, so that two runs of one program can be compared
 * byte for byte. runFrames() then carries the machine from frame to frame, pressing keys at set
 * frame numbers, and state() and picture() read out what has come of it. The machine lives in
 * globals that outlast a test, so a test has to call start() before it runs anything.
 * stateDifference() turns two unequal states into a place a reader can find.
 */
#include "state_fixture.h"

#include <cstring>

#include "host/host.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/render.h"
#include "z80/z80.h"

std::string stateDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    if (want == got) return "";
    constexpr size_t kHeader = 42;
    // `at` ends on the first unequal byte, or on the shorter length when one state is the
    // beginning of the other. A part's bytes are counted from behind its tag and length: a
    // difference at 70, in a part whose tag stands at 42, is byte 70 - 42 - 8 = 20.
    size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    if (at < kHeader) return "the header, byte " + std::to_string(at);
    // Walk the parts of the wanted state: a tag of four letters and a length.
    for (size_t p = kHeader; p + 8 <= want.size();) {
        // The top byte is widened before the shift; as an int, 0x80 or more would reach the sign
        // bit.
        const size_t length = want[p + 4] | want[p + 5] << 8 | want[p + 6] << 16 | size_t{want[p + 7]} << 24;
        if (at < p + 8 + length)
            return "the " + std::string(want.begin() + long(p), want.begin() + long(p) + 4) + " part, byte " +
                   std::to_string(at < p + 8 ? 0 : at - p - 8) + " of " + std::to_string(length) + " (" +
                   std::to_string(want.size()) + " and " + std::to_string(got.size()) + " bytes)";
        p += 8 + length;
    }
    return "the end (" + std::to_string(want.size()) + " and " + std::to_string(got.size()) + " bytes)";
}

void StateMachine::SetUpTestSuite() {
    ASSERT_TRUE(hostInit()) << hostError();
    hostSetTimerHandlers(syncHandler, fpsHandler);
}

void StateMachine::TearDown() {
    setEmuMode(0);
    hostStopTimers();
    for (int n = 0; n < kDiskDrives; ++n) discardDisk(n);
    discardTape();
}

void StateMachine::start(const Program& p, int mode) {
    program_ = p;
    frame_ = 0;
    setEmuMode(0);
    resetSettings();
    snd = 0;
    speed = 0;
    cpu = static_cast<int16_t>(mode);
    col80Card = p.col80 ? 1 : 0;
    for (int n = 0; n < kDiskDrives; ++n) discardDisk(n);
    discardTape();
    // What a reset leaves as it was (the sound chip's counters run on, the
    // heads stay where they are) as in a program just started.
    std::memset(tapedata, 0, sizeof tapedata);
    tapeLen = tapePos = 0;
    AYPSG = AYState{};
    for (DiskDrive& d : diskDrive) d.cylinder = 0;
    std::memset(Bank01, 0xFF, kBankSize);
    std::memset(Bank11, 0xFF, kBankSize);
    std::memset(Bank12, 0xFF, kBankSize);
    setupBanks();
    resetSVI();
    const std::string rom = readFile(romPath(p.rom));
    ASSERT_EQ(rom.size(), size_t{kBankSize}) << p.rom;
    std::memcpy(Bank01, rom.data(), kBankSize);
    // This has to follow the copy, which would overwrite the patches.
    patchROM(Bank01);
    if (p.disk) {
        fdcCard = true;
        const std::string disk = checkDisk();
        writeFile(dir_.file("CHECK.DSK"), disk);
        ASSERT_EQ(loadDisk(0, dir_.file("CHECK.DSK").c_str(), reinterpret_cast<const uint8_t*>(disk.data()),
                           disk.size()),
                  1);
    }
    setEmuMode(1);
}

namespace {

// The keys typed through the door: a PC key pressed at frame `down` and
// released three frames later.  "svi 123" Enter, twice.
struct Stroke {
    int down;
    int code;
};
std::vector<Stroke> strokes() {
    std::vector<Stroke> s;
    const int codes[] = {0x1F, 0x2F, 0x17, 0x39, 0x02, 0x03, 0x04, 0x1C};
    // Strokes begin six frames apart and last three, so no two keys are down together: the first
    // line's keys go down at 20, 26 and so on to 62, and the last comes up at 65.
    for (int first : {20, 180})
        for (int k = 0; k < 8; ++k) s.push_back({first + 6 * k, codes[k]});
    return s;
}

void typeAt(int frame) {
    static const std::vector<Stroke> all = strokes();
    for (const Stroke& s : all) {
        if (s.down == frame) keyDown(s.code);
        if (s.down + 3 == frame) keyUp(s.code);
    }
}

}  // namespace

void StateMachine::runFrames(int n) {
    // k moves on only when the core stops at a frame's end, and counts this call's frames; frame_
    // counts on across calls, which is what the typing goes by.
    for (int k = 0; k < n;) {
        switch (runZ80()) {
            case Z80Stop::Frame:
                ++frame_;
                if (program_.typing) typeAt(frame_);
                syncFlag = 1;
                interrupt();
                ++k;
                break;
            case Z80Stop::Monitor: FAIL() << "the monitor was entered at frame " << frame_;
            case Z80Stop::Quit: FAIL() << "the run ended at frame " << frame_;
        }
    }
}

std::vector<uint8_t> StateMachine::state() {
    std::vector<uint8_t> bytes;
    captureState(bytes);
    return bytes;
}

std::vector<uint8_t> StateMachine::picture() {
    catchUpPicture();
    std::vector<uint8_t> p(vscr, vscr + sizeof vscr);
    if (col80Card) {
        renderCol80();
        p.insert(p.end(), col80Screen, col80Screen + col80Width * col80Height);
    }
    return p;
}
