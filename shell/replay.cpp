/*
 * Plays back and writes replay files. Loading reads the whole file into one buffer and splits it
 * into offsets; startReplay() and replayFrame() then use those to restore the starting state and
 * feed one record per frame. Recording writes the head first, then has a sink append each frame's
 * record. Both sides keep their state at file scope, so one replay can be loaded while another is
 * recorded. With a replay named, loadReplay() has to succeed before startReplay(), which relies on
 * the offsets it left.
 */
#include "shell/replay.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/le_bytes.h"
#include "host/console.h"
#include "host/files.h"
#include "host/notice.h"
#include "media/state.h"
#include "shell/input.h"
#include "shell/input_log.h"
#include "shell/menu.h"
#include "shell/settings.h"

namespace {

// Shared by every refusal: a returned reason lasts only until the next because().
char why[256];   // the last reason given

const char* because(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* because(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    return why;
}

// The replay loaded: the file's bytes and its parts.
std::vector<uint8_t> file;
ReplayParts parts;
// Reaching parts.frames.size() means the next replayFrame() hands the machine to the user.
size_t nextFrame;     // the frame to feed next, 0 - parts.frames.size()
bool running;         // the replay feeds the machine

// The replay being recorded.
int recordFile = -1;       // its handle for the appends, -1: none
bool recordFailed;         // a write failed: the file holds fewer frames than ran
std::string recordFailure; // why
int recordedFrames;        // frames appended
std::vector<uint8_t> entry;   // one frame's entry, reused

void failRecording(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is formatted before the file is closed, so it tells of the call that failed and not of
// the close. Clearing the sink ends the recording, while recordFailure keeps the text for
// endRecording().
void failRecording(const char* format, ...) {
    char text[kNoticeSize + kNameSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    notice("%s", text);
    recordFailure = text;
    recordFailed = true;
    setFrameInputsSink(nullptr);
    if (recordFile >= 0) closeAppend(recordFile);
    recordFile = -1;
}

void appendFrame(const std::vector<uint8_t>& record) {
    entry.clear();
    appendReplayEntry(entry, record.data(), record.size());
    // Length and record go out in one call, and the frame counts only once that succeeds, so the
    // count in the message below leaves out the failed one.
    if (appendTo(recordFile, entry.data(), entry.size())) {
        ++recordedFrames;
        return;
    }
    failRecording("Cannot append to the replay %s: %s; it holds the first %d frames", cutext(recordName),
                  fileError(), recordedFrames);
}

bool readWhole(FILE* f, std::vector<uint8_t>& out) {
    out.clear();
    uint8_t block[65536];
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) out.insert(out.end(), block, block + n);
    return !std::ferror(f);
}

}  // namespace

const char* readReplay(const uint8_t* data, size_t size, ReplayParts& p) {
    p = {};
    // Compares only as many magic bytes as there are, so a file holding just "SVI" is reported as
    // cut short in its header (3 of 16 bytes) and not as wrong magic. Size 0 is refused first,
    // since comparing no bytes would match.
    const size_t magic = size < sizeof kReplayMagic ? size : sizeof kReplayMagic;
    if (size == 0) return because("empty, not a replay");
    if (std::memcmp(data, kReplayMagic, magic) != 0) return because("not a replay (wrong magic)");
    if (size < kReplayHeaderSize)
        return because("cut short in its header (%zu of %zu bytes)", size, kReplayHeaderSize);
    if (const uint16_t version = getLE16(data + 8); version != kReplayVersion)
        return because("a replay of format version %u; this svi reads version %u", version, kReplayVersion);
    p.stateAt = kReplayHeaderSize;
    p.stateSize = getLE32(data + 12);
    // Subtracting cannot wrap, as size is at least the header's by now; adding the file's own
    // number to an offset might, where size_t is narrow.
    if (size - p.stateAt < p.stateSize)
        return because("cut short in its starting state (%zu of %zu bytes)", size - p.stateAt, p.stateSize);
    for (size_t at = p.stateAt + p.stateSize; at < size;) {
        const size_t frame = p.frames.size() + 1;
        size_t length = 0, digits = 0;
        bool more = true;
        while (more && digits < kReplayLengthBytes && at + digits < size) {
            const uint8_t b = data[at + digits];
            // The bytes AC 02 give 0x2C, then 2 << 7 = 256 on top: a length of 300.
            length |= static_cast<size_t>(b & 0x7F) << (7 * digits);
            more = b & 0x80;
            ++digits;
        }
        // A fourth byte that still has bit 7 set is refused, so a length stays below 2^28.
        if (more && digits == kReplayLengthBytes)
            return because("frame %zu: its length takes more than %d bytes", frame, kReplayLengthBytes);
        // Here more means the file ended inside the length. Otherwise digits bytes were read, so
        // the subtraction cannot wrap. Either way the whole entry, length bytes included, counts
        // as cut short, and the frames before it stay playable.
        if (more || size - at - digits < length) {
            p.cutShort = size - at;   // the last entry, cut short
            break;
        }
        at += digits;
        if (const char* bad = checkFrameInputs(data + at, length)) return because("frame %zu: %s", frame, bad);
        p.frames.emplace_back(at, length);
        at += length;
    }
    return nullptr;
}

void appendReplayEntry(std::vector<uint8_t>& out, const uint8_t* record, size_t size) {
    size_t length = size;
    // The body runs at least once, so an empty record still gets its length byte, 0. A size of 300
    // gives low 0x2C with 2 left, hence AC, then 02.
    do {
        const uint8_t low = length & 0x7F;
        length >>= 7;
        out.push_back(static_cast<uint8_t>(low | (length ? 0x80 : 0)));
    } while (length);
    out.insert(out.end(), record, record + size);
}

void makeReplayHead(std::vector<uint8_t>& out, const std::vector<uint8_t>& state) {
    out.assign(kReplayMagic, kReplayMagic + sizeof kReplayMagic);
    // These 8 bytes follow the 8 of the magic and make up kReplayHeaderSize; offsets here are the
    // file's less 8.
    uint8_t fields[8];
    putLE16(fields, kReplayVersion);
    putLE16(fields + 2, 0);
    putLE32(fields + 4, static_cast<uint32_t>(state.size()));
    out.insert(out.end(), fields, fields + sizeof fields);
    out.insert(out.end(), state.begin(), state.end());
}

const char* loadReplay() {
    FILE* f = openRegularFile(replayName);
    if (!f) return whyUnusable(replayName);
    const bool read = readWhole(f, file);
    std::fclose(f);
    if (!read) return because("Cannot read %s: %s", replayName, std::strerror(errno));
    if (const char* bad = readReplay(file.data(), file.size(), parts)) {
        // The reason lies in the buffer that because() is about to write, and vsnprintf must not
        // read from its own output, so it is copied out first.
        char reason[sizeof why];
        std::snprintf(reason, sizeof reason, "%s", bad);
        return because("%s: %s", replayName, reason);
    }
    // Every state the machine will be put into must fit it; the starting
    // state, checked first, is the one it is left in.
    std::string reason;
    if (!restoreState(file.data() + parts.stateAt, parts.stateSize, reason))
        return because("%s: its starting state does not fit: %s", replayName, reason.c_str());
    // After media went in or out, the states fit only the machine the replay
    // has then: those are checked as they come.
    bool mediaSwapped = false;
    // The flag is tested between frames: the frame that sets it still has its listed states tried,
    // and later frames do not.
    for (size_t i = 0; i < parts.frames.size() && !mediaSwapped; ++i) {
        const uint8_t* record = file.data() + parts.frames[i].first;
        for (auto [at, size] : statesInFrameInputs(record, parts.frames[i].second, mediaSwapped))
            if (!restoreState(record + at, size, reason))
                return because("%s: frame %zu holds a machine state that does not fit: %s", replayName, i + 1,
                               reason.c_str());
    }
    // The trials above left the machine in the last state tried.
    restoreState(file.data() + parts.stateAt, parts.stateSize, reason);
    return nullptr;
}

int replayFrames() { return static_cast<int>(parts.frames.size()); }

void startReplay() {
    running = false;
    if (!replayName[0]) return;
    std::string reason;
    // Restored again, so that anything done to the machine since loadReplay() does not carry into
    // the first frame. startRecording() has to come after this for its head to hold the same
    // state.
    restoreState(file.data() + parts.stateAt, parts.stateSize, reason);
    forgetFrameInputs();
    nextFrame = 0;
    running = true;
    shutLiveInput(true);
    notice("Replaying %s: %d frames", cutext(replayName), replayFrames());
}

void startRecording() {
    if (!recordName[0]) return;
    forgetFrameInputs();
    std::vector<uint8_t> state, head;
    captureState(state);
    makeReplayHead(head, state);
    recordedFrames = 0;
    recordFailed = false;
    recordFailure.clear();
    // The head is written whole before the file is opened for appending, and the sink is set last,
    // so appendFrame() never runs without an open handle.
    if (!writeFileAtomic(recordName, head.data(), head.size()) || (recordFile = openAppend(recordName)) < 0) {
        failRecording("Cannot write the replay %s: %s", cutext(recordName), fileError());
        return;
    }
    setFrameInputsSink(appendFrame);
}

void replayFrame() {
    if (!running) return;
    // A state that did not fit stops the replay where it is (a notice said why).
    if (takeFedFailure()) nextFrame = parts.frames.size();
    if (nextFrame < parts.frames.size()) {
        // With 3 frames, calls one to three feed them and the fourth hands over, so the last frame
        // runs in full before live input returns.
        const auto [at, size] = parts.frames[nextFrame++];
        feedReplayedFrame(file.data() + at, size);
        return;
    }
    running = false;
    shutLiveInput(false);
    handLiveInputOver();
    notice("The replay %s has ended after %d frames: the machine takes your keys", cutext(replayName),
           replayFrames());
}

bool replayRunning() { return running; }

bool endRecording() {
    if (!recordName[0]) return true;
    setFrameInputsSink(nullptr);
    // A failing close counts as a failed recording too, but an earlier failure keeps its own
    // reason.
    if (recordFile >= 0 && !closeAppend(recordFile) && !recordFailed) {
        recordFailed = true;
        recordFailure = std::string("Cannot write the replay ") + recordName + ": " + fileError();
    }
    recordFile = -1;
    releaseFile(recordName);
    if (!recordFailed) return true;
    cprintf("%s\n", recordFailure.c_str());
    return false;
}
