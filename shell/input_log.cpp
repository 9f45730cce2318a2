#include "shell/input_log.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/le_bytes.h"
#include "host/notice.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/settings.h"
#include "video/vdp.h"

namespace {

enum Kind : uint8_t {
    kKeyDown = 1,
    kKeyUp = 2,
    kReleaseAll = 3,
    kJoystick = 4,
    kTapeRewound = 5,
    kTapeWound = 6,
    kState = 7,
    kMedia = 8,
};

// The bits of a media input.
constexpr uint8_t kTapeIn = 0x01, kTapeSwapped = 0x02, kDiskCard = 0x04, kCartridgeIn = 0x08,
                  kCartridgeSwapped = 0x10, kDriveSwapped = 0x20;   // drive n: kDriveSwapped << n
constexpr size_t kCartridgeBytes = 2 * kBankSize;
constexpr uint8_t kLastPoint = static_cast<uint8_t>(InputPoint::End);

// One input of a record, as read.
struct Input {
    uint8_t point = 0;      // InputPoint, 0-5
    uint8_t kind = 0;       // Kind
    uint16_t key = 0;       // key down / up: the door's key
    uint8_t stick = 0;      // joystick: 1 or 2
    uint8_t bits = 0;       // joystick: controller bits
    size_t stateAt = 0;     // state, cartridge: where its bytes start in the record
    size_t stateSize = 0;   // state: how many
    uint8_t media = 0;      // media: the bits
    uint32_t drive[kDiskDrives] = {};   // media: each drive's disk size
    size_t length = 0;      // bytes of the whole input, tag included
};

char why[160];   // the last reason a record was refused

const char* refuse(const char* format, size_t at, unsigned value = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    std::snprintf(why, sizeof why, "%s at byte %zu of the frame's inputs", text, at);
    return why;
}

// The input at byte `at` of the record, which must not go back before
// point `after`; nullptr, or why it is none.
const char* readInput(const uint8_t* r, size_t size, size_t at, uint8_t after, Input& in) {
    const uint8_t tag = r[at];
    in = {};
    in.point = static_cast<uint8_t>(tag >> 4);
    in.kind = tag & 0x0F;
    if (tag & 0x80 || in.point > kLastPoint) return refuse("no point of the frame (tag 0x%02X)", at, tag);
    if (in.point < after) return refuse("an input out of order (tag 0x%02X)", at, tag);
    static constexpr size_t kLength[] = {0, 3, 3, 1, 3, 1, 1, 5, 10};
    if (in.kind == 0 || in.kind > kMedia) return refuse("an input of unknown kind (tag 0x%02X)", at, tag);
    in.length = kLength[in.kind];
    if (size - at < in.length) return refuse("an input cut short (tag 0x%02X)", at, tag);
    const uint8_t* p = r + at + 1;
    switch (in.kind) {
        case kKeyDown:
        case kKeyUp:
            in.key = getLE16(p);
            if (in.key & ~(kKeyE0Entry | 0x7F)) return refuse("no key (0x%X)", at, in.key);
            break;
        case kJoystick:
            in.stick = p[0];
            in.bits = p[1];
            if (in.stick != 1 && in.stick != 2) return refuse("no joystick (%u)", at, in.stick);
            if (in.bits > 0x1F) return refuse("no controller bits (0x%02X)", at, in.bits);
            break;
        case kState:
            in.stateSize = getLE32(p);
            in.stateAt = at + in.length;
            if (size - in.stateAt < in.stateSize) return refuse("a machine state cut short (tag 0x%02X)", at, tag);
            in.length += in.stateSize;
            break;
        case kMedia:
            in.media = p[0];
            if (in.media & 0x80) return refuse("media of no kind (0x%02X)", at, in.media);
            for (int n = 0; n < kDiskDrives; ++n) {
                in.drive[n] = getLE32(p + 1 + 4 * n);
                if (in.drive[n] != 0 && in.drive[n] != kDiskSizeSS && in.drive[n] != kDiskSizeDS)
                    return refuse("a disk of no size (%u bytes)", at, in.drive[n]);
            }
            if ((in.media & (kCartridgeIn | kCartridgeSwapped)) == (kCartridgeIn | kCartridgeSwapped)) {
                in.stateAt = at + in.length;
                if (size - in.stateAt < kCartridgeBytes) return refuse("a cartridge cut short (tag 0x%02X)", at, tag);
                in.length += kCartridgeBytes;
            }
            break;
        default:
            break;
    }
    return nullptr;
}

// The live frame's record and the point it is at.  A fed frame keeps its
// own, so a frame run again from within a live frame's handler (rewind)
// leaves the live frame's record as it was.
std::vector<uint8_t> current;    // this frame's record so far
InputPoint point = InputPoint::FrameStart;
std::vector<uint8_t> fedRecord;  // the record the frame takes, when fed
size_t cursor;                   // its next input to apply
bool fed;              // the frame takes fedRecord
bool fedForSink;       // ... and goes to the sink (a replayed frame, not one run again)
std::vector<uint8_t> finished;   // the record of the last frame that ended
std::vector<uint8_t> scratch;    // a state being taken
bool shut;             // live input is kept from the machine
bool fedFailed;        // a fed record's state did not fit: the rest of it was passed over
bool changedWhileRunning;   // the machine's state goes into the next record at its start
void (*sink)(const std::vector<uint8_t>& record);

// The media as the last record of the machine's state found them, to tell
// which were swapped since.
struct Media {
    bool tape = false;
    std::string tapeName, cartName, diskName[kDiskDrives];
    size_t diskSize[kDiskDrives] = {};
    bool cartridge = false;
};
Media lastMedia;

Media mediaNow() {
    Media m;
    m.tape = tapeStatus != 0;
    m.tapeName = getTapeName();
    for (int n = 0; n < kDiskDrives; ++n) {
        m.diskName[n] = diskDrive[n].name;
        m.diskSize[n] = diskDrive[n].size;
    }
    m.cartridge = bankE[1] != 0;
    m.cartName = cartName;
    return m;
}

bool liveBlocked() { return fed || shut; }

void put(uint8_t kind, std::initializer_list<uint8_t> bytes = {}) {
    current.push_back(static_cast<uint8_t>(static_cast<uint8_t>(point) << 4 | kind));
    current.insert(current.end(), bytes);
}

void putKey(uint8_t kind, int key) {
    const uint16_t k = static_cast<uint16_t>(key & (kKeyE0Entry | 0x7F));
    put(kind, {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)});
}

void putState() {
    captureState(scratch);
    uint8_t head[4];
    putLE32(head, static_cast<uint32_t>(scratch.size()));
    put(kState);
    current.insert(current.end(), head, head + 4);
    current.insert(current.end(), scratch.begin(), scratch.end());
}

// What the machine holds besides its state: which media are in, and
// which were swapped for others since the last such record.
void putMedia() {
    const Media now = mediaNow();
    uint8_t bits = (now.tape ? kTapeIn : 0) | (fdcCard ? kDiskCard : 0) | (now.cartridge ? kCartridgeIn : 0);
    if (now.tape != lastMedia.tape || now.tapeName != lastMedia.tapeName) bits |= kTapeSwapped;
    if (now.cartridge != lastMedia.cartridge || now.cartName != lastMedia.cartName) bits |= kCartridgeSwapped;
    uint8_t sizes[4 * kDiskDrives];
    for (int n = 0; n < kDiskDrives; ++n) {
        if (now.diskSize[n] != lastMedia.diskSize[n] || now.diskName[n] != lastMedia.diskName[n])
            bits |= static_cast<uint8_t>(kDriveSwapped << n);
        putLE32(sizes + 4 * n, static_cast<uint32_t>(now.diskSize[n]));
    }
    put(kMedia, {bits});
    current.insert(current.end(), sizes, sizes + sizeof sizes);
    if ((bits & kCartridgeIn) && (bits & kCartridgeSwapped)) {
        current.insert(current.end(), Bank11, Bank11 + kBankSize);
        current.insert(current.end(), Bank12, Bank12 + kBankSize);
    }
    lastMedia = now;
}

// The media a replayed record says the machine held: the media swapped
// come out (saved, as they were when recorded), and those that went in
// instead go in without a file, so a replay never writes one medium's
// bytes into another's file; their bytes come with the state that follows.
void fitMedia(const Input& in, const uint8_t* record) {
    const bool tapeIn = in.media & kTapeIn;
    if ((in.media & kTapeSwapped) || tapeIn != (tapeStatus != 0)) {
        if (tapeStatus && !closeTape()) discardTape();
        if (tapeIn) {
            setTapeName("");
            tapeLen = tapePos = 0;
            tapeStatus = 1;
        }
    }
    for (int n = 0; n < kDiskDrives; ++n) {
        DiskDrive& d = diskDrive[n];
        if (!(in.media & (kDriveSwapped << n)) && d.size == in.drive[n]) continue;
        if (d.size && !ejectDisk(n)) discardDisk(n);
        if (in.drive[n]) {
            d.size = in.drive[n];
            d.name[0] = 0;
            d.changed = d.readOnly = d.shared = false;
            d.saveDelay = 0;
        }
    }
    fdcCard = in.media & kDiskCard;
    const bool cartridgeIn = in.media & kCartridgeIn;
    if (cartridgeIn && (in.media & kCartridgeSwapped)) {
        std::memcpy(Bank11, record + in.stateAt, kBankSize);
        std::memcpy(Bank12, record + in.stateAt + kBankSize, kBankSize);
    } else if (!cartridgeIn && bankE[1]) {
        std::memset(Bank11, 0xFF, kBankSize);
        std::memset(Bank12, 0xFF, kBankSize);
    }
    bankE[1] = bankE[5] = cartridgeIn ? 1 : 0;
}

// Applies one input of a fed record; false when its state did not fit
// (then the rest of the record is passed over).
bool apply(const Input& in) {
    switch (in.kind) {
        case kKeyDown: keyDown(in.key); break;
        case kKeyUp: keyUp(in.key); break;
        case kReleaseAll: releaseAllKeys(); break;
        case kJoystick: joystick(in.stick, in.bits); break;
        case kTapeRewound: rewindTape(); break;
        case kTapeWound: windTape(); break;
        case kMedia: fitMedia(in, fedRecord.data()); break;
        case kState: {
            std::string reason;
            if (!restoreState(fedRecord.data() + in.stateAt, in.stateSize, reason)) {
                notice("The machine's state in the inputs of frame %d cannot be put back: %s", frames, reason.c_str());
                fedFailed = true;
                return false;
            }
            break;
        }
        default: break;
    }
    return true;
}

// The fed record's inputs up to point `upTo`.
void applyFed(uint8_t upTo) {
    while (cursor < fedRecord.size()) {
        Input in;
        if (readInput(fedRecord.data(), fedRecord.size(), cursor, 0, in) || in.point > upTo) return;
        cursor += in.length;
        if (!apply(in)) cursor = fedRecord.size();
    }
}

bool feed(const uint8_t* record, size_t size, bool forSink) {
    if (checkFrameInputs(record, size)) return false;
    fedRecord.assign(record, record + size);
    cursor = 0;
    fed = true;
    fedForSink = forSink;
    return true;
}

}  // namespace

void inputKeyDown(int key) {
    if (liveBlocked()) return;
    keyDown(key);
    putKey(kKeyDown, key);
}

void inputKeyUp(int key) {
    if (liveBlocked()) return;
    keyUp(key);
    putKey(kKeyUp, key);
}

void inputReleaseAllKeys() {
    if (liveBlocked()) return;
    releaseAllKeys();
    put(kReleaseAll);
}

void inputJoystick(int n, uint8_t bits) {
    if (liveBlocked() || (n != 1 && n != 2)) return;
    joystick(n, bits & 0x1F);
    put(kJoystick, {static_cast<uint8_t>(n), static_cast<uint8_t>(bits & 0x1F)});
}

void inputRewindTape() {
    if (liveBlocked()) return;
    rewindTape();
    put(kTapeRewound);
}

void inputWindTape() {
    if (liveBlocked()) return;
    windTape();
    put(kTapeWound);
}

void recordMachineState() {
    if (fed) return;
    putMedia();
    putState();
}

void machineChangedWhileRunning() { changedWhileRunning = true; }

void reachInputPoint(InputPoint p) {
    if (fed) {
        applyFed(static_cast<uint8_t>(p));
        return;
    }
    point = p;
    if (p == InputPoint::FrameStart && changedWhileRunning) putState();
    if (p == InputPoint::FrameStart) changedWhileRunning = false;
}

void endFrameInputs() {
    bool toSink = true;
    if (fed) {
        applyFed(kLastPoint);
        finished.swap(fedRecord);
        toSink = fedForSink;
        fed = fedForSink = false;
    } else {
        finished.swap(current);
        current.clear();
        point = InputPoint::FrameStart;
    }
    if (toSink && sink) sink(finished);
}

bool frameRunAgain() { return fed && !fedForSink; }

void forgetFrameInputs() {
    current.clear();
    point = InputPoint::FrameStart;
    changedWhileRunning = false;
    lastMedia = mediaNow();
}

bool takeFedFailure() {
    const bool failed = fedFailed;
    fedFailed = false;
    return failed;
}

const std::vector<uint8_t>& lastFrameInputs() { return finished; }

bool feedFrameInputs(const uint8_t* record, size_t size) { return feed(record, size, false); }
bool feedReplayedFrame(const uint8_t* record, size_t size) { return feed(record, size, true); }
bool frameInputsFed() { return fed; }

void shutLiveInput(bool s) { shut = s; }
bool liveInputReachesMachine() { return !liveBlocked(); }

void setFrameInputsSink(void (*s)(const std::vector<uint8_t>& record)) { sink = s; }

const char* checkFrameInputs(const uint8_t* record, size_t size) {
    uint8_t after = 0;
    for (size_t at = 0; at < size;) {
        Input in;
        if (const char* bad = readInput(record, size, at, after, in)) return bad;
        after = in.point;
        at += in.length;
    }
    return nullptr;
}

std::vector<std::pair<size_t, size_t>> statesInFrameInputs(const uint8_t* record, size_t size, bool& mediaSwapped) {
    std::vector<std::pair<size_t, size_t>> states;
    Input in;
    for (size_t at = 0; at < size && !readInput(record, size, at, 0, in); at += in.length) {
        if (in.kind == kMedia) {
            bool differ = (in.media & (kTapeSwapped | kCartridgeSwapped)) || bool(in.media & kTapeIn) != (tapeStatus != 0) ||
                          bool(in.media & kDiskCard) != fdcCard || bool(in.media & kCartridgeIn) != (bankE[1] != 0);
            for (int n = 0; n < kDiskDrives; ++n)
                differ = differ || (in.media & (kDriveSwapped << n)) || in.drive[n] != diskDrive[n].size;
            if (differ) mediaSwapped = true;
        }
        if (in.kind == kState && !mediaSwapped) states.emplace_back(in.stateAt, in.stateSize);
    }
    return states;
}

bool frameInputsSwapMedia(const uint8_t* record, size_t size) {
    constexpr uint8_t kSwapped = kTapeSwapped | kCartridgeSwapped | kDriveSwapped | kDriveSwapped << 1;
    static_assert(kDiskDrives == 2);
    Input in;
    for (size_t at = 0; at < size && !readInput(record, size, at, 0, in); at += in.length)
        if (in.kind == kMedia && (in.media & kSwapped)) return true;
    return false;
}

void resetInputLog() {
    forgetFrameInputs();
    finished.clear();
    fedRecord.clear();
    fed = fedForSink = shut = fedFailed = false;
    cursor = 0;
    sink = nullptr;
}
