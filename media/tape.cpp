// The cassette: the tape buffer and its image file, the ROM patches, and
// the byte-level operations behind the three tape traps.
#include "media/tape.h"

#include <cstdio>
#include <cstring>

#include "base/state_io.h"
#include "host/files.h"
#include "host/notice.h"
#include "machine/ports.h"
#include "z80/z80.h"

uint8_t tapedata[kTapeSize];
int tapeLen;
int tapePos;
int tapeStatus;
int cts;
char tapeName[kNameSize];
char tapePath[kNameSize];
bool tapeShared;

namespace {

constexpr int kSaveDelay = 50;        // frames from the last write to the automatic save
constexpr int kReadCost = 120;        // machine cycles per byte read or written
constexpr int kFindCost = 1000;       // machine cycles per sync-mark search
constexpr int kWindRefund = 2000;     // winding costs the machine no time
constexpr uint8_t kLeader = 0x55;     // the leader byte in front of a block
constexpr uint8_t kSync = 0x7F;       // the byte that ends a sync mark
constexpr int kMinLeader = 10;        // leader bytes a sync mark needs
constexpr uint8_t kBasicProg = 0xD3;  // first byte of a BASIC program's header
constexpr uint8_t kBinaryProg = 0xD0; // first byte of a binary program's header

bool tapeChanged;  // the buffer was written to since it was loaded, created or saved
char claimed[kNameSize];       // the file this process claimed for the tape; "" none
char refusal[kNameSize + 96];  // why the last closeTape kept the tape

void addCycles(int n) { addMachineCycles(n); }

// Copies text into a name field; a text that does not fit leaves the field
// empty (a cut name would be another file) and says so.
void setField(char (&field)[kNameSize], const char* text) {
    if (std::strlen(text) < sizeof field) {
        std::memcpy(field, text, std::strlen(text) + 1);
        return;
    }
    field[0] = 0;
    std::fprintf(stderr, "File name too long (at most %d characters): %s\n", kNameSize - 1, text);
}

// The tape folder followed by the tape name, into out; false when the name
// is in the current folder or the two together do not fit a name field.
bool nameInFolder(char (&out)[kNameSize]) {
    if (inCurrentFolder(tapeName)) return false;
    return std::snprintf(out, sizeof out, "%s%s", tapePath, tapeName) < static_cast<int>(sizeof out);
}

void releaseTape() {
    if (claimed[0]) releaseFile(claimed);
    claimed[0] = 0;
    tapeShared = false;
}

// The tape just opened or created: its file is held for this process,
// unless another svi holds it.
void claimTape() {
    releaseTape();
    tapeShared = !claimFile(tapeName);
    if (!tapeShared) std::memcpy(claimed, tapeName, sizeof claimed);
}

// The length of a file, or -1 if it cannot be read.
long fileSize(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) return -1;
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    return size;
}

}  // namespace

void patchROM(uint8_t* rom) {
    static constexpr struct { uint16_t address; uint8_t value; } patches[] = {
        {0x2073, 0x01}, {0x20D0, 0x10}, {0x20D1, 0x00}, {0x20E3, 0x00},
        {0x20E4, 0x00}, {0x20E5, 0x00}, {0x20E6, 0xED}, {0x20E7, 0xFF},
        {0x210A, 0xED}, {0x210B, 0xFD}, {0x21A9, 0xED}, {0x21AA, 0xFE},
    };
    for (const auto& p : patches) rom[p.address] = p.value;
}

// An empty name stays empty: no tape, rather than a file called ".CAS".
void setTapeName(const char* name) { setField(tapeName, name[0] ? fixFileName(name, ".CAS") : ""); }
const char* getTapeName() { return tapeName; }
void setTapePath(const char* path) { setField(tapePath, path); }
const char* getTapePath() { return tapePath; }

// The parallel port reads this as the cassette's sense line.
int getTapeStatus() { return 1; }

int openTape() {
    cts = 0;
    tapeStatus = 0;
    releaseTape();
    if (!tapeName[0]) return -1;
    char inFolder[kNameSize];
    if (nameInFolder(inFolder) && fileReadable(inFolder)) setField(tapeName, inFolder);
    else if (const char* found = inUserData(tapeName); found != tapeName) setField(tapeName, found);
    FILE* f = openFile(tapeName, "rb");
    tapePos = 0;
    if (!f) return 0;
    size_t n = std::fread(tapedata, 1, sizeof tapedata, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A read that broke off has left part of a file in the buffer.
    tapeLen = failed ? 0 : static_cast<int>(n);
    if (failed) return 0;
    tapeStatus = 1;
    tapeChanged = false;
    claimTape();
    return 1;
}

// A new tape never empties an existing file: the user was told there was none.
void createTape() {
    if (!tapeName[0]) return;
    char inFolder[kNameSize];
    if (nameInFolder(inFolder)) setField(tapeName, inFolder);
    FILE* f = openFile(tapeName, "wbx");
    if (!f) return;
    if (std::fclose(f) != 0) return;
    tapeLen = 0;
    tapePos = 0;
    tapeStatus = 1;
    tapeChanged = false;
    claimTape();
}

// Only the tape's own buffer is saved, and only when something wrote to it:
// after a failed create the name is set, but the buffer still holds the
// previous tape, and a file the program never changed may meanwhile have
// been replaced by the user.  A file longer than the buffer is the tape's
// front part and more: the buffer replaces its first tapeLen bytes and the
// rest of the file stays.
bool saveTape() {
    if (!tapeName[0] || !tapeStatus || !tapeChanged) return true;
    bool ok = fileSize(tapeName) > kTapeSize ? replaceFileFront(tapeName, tapedata, static_cast<size_t>(tapeLen))
                                              : writeFileAtomic(tapeName, tapedata, static_cast<size_t>(tapeLen));
    if (ok) tapeChanged = false;
    else notice("Cannot save tape image %s: %s", tapeName, fileError());
    return ok;
}

bool closeTape() {
    if (!saveTape()) {
        std::snprintf(refusal, sizeof refusal, "Cannot save tape image %s: %s; it stays in the recorder", tapeName,
                      fileError());
        return false;
    }
    discardTape();
    return true;
}

const char* tapeRefusal() { return refusal; }

void discardTape() {
    ejectTape();
    tapeStatus = 0;
    tapeChanged = false;
    cts = 0;
}

void ejectTape() {
    tapeName[0] = 0;
    releaseTape();
}
void rewindTape() { tapePos = 0; }

void windTape() {
    tapeFindProg();
    tapeFindProg();
    addCycles(-kWindRefund);
}

void updateTape() {
    if (cts > 0 && --cts == 0) saveTape();
}

int tapeFirstProg() {
    tapePos = 0;
    if (!tapeStatus) return 0;
    if (tapeFindProg() != 0) {
        tapePos = 0;  // no mark: the search ran to the end
        return 0;
    }
    int type = tapePos < tapeLen ? tapedata[tapePos] : 0;
    tapePos = 0;
    return type == kBasicProg ? 1 : type == kBinaryProg ? 2 : 0;
}

namespace {

// Moves pos past the next sync mark; false when the tape ends first.  A
// sync mark is at least ten leader bytes and then 0x7F; a 0x7F after too
// few leader bytes keeps the count, so the leader may go on after it.
bool passSyncMark(int& pos) {
    int count = 0;
    while (pos < tapeLen) {
        uint8_t b = tapedata[pos++];
        if (b == kLeader) ++count;
        else if (b == kSync && count >= kMinLeader) return true;
        else if (b != kSync) count = 0;
    }
    return false;
}

}  // namespace

int tapeFindProg() {
    addCycles(kFindCost);
    return passSyncMark(tapePos) ? 0 : 0x100;
}

// Every program is two blocks, its header and its data, each behind a
// sync mark (so winding passes two).
int tapeProgramAt() {
    int next = tapePos;
    if (!tapeStatus || !passSyncMark(next)) return 0;
    int marks = 0;
    for (int pos = 0; passSyncMark(pos) && pos <= tapePos;) ++marks;
    return marks / 2 + 1;
}

int tapeRead() {
    addCycles(kReadCost);
    if (!tapeStatus || tapePos >= tapeLen) return 0x100;
    return tapedata[tapePos++];
}

// Writing inside the recorded part overwrites, up to the last byte of a
// full loaded tape; at its end the tape grows, up to one byte short of the
// buffer.  Bytes beyond that all land in the last slot, past the end, and
// are lost; at the end of a full loaded tape there is no slot left, and the
// byte is lost too: a tape is never shortened.  A write-protected tape
// takes nothing and fails the write, so the program is told at once.
int tapeWrite(int byte) {
    if (!tapeStatus || tapeShared) return 0x100;
    addCycles(kReadCost);
    cts = kSaveDelay;
    uint8_t b = static_cast<uint8_t>(byte);
    if (tapePos < tapeLen) {
        tapedata[tapePos++] = b;
        tapeChanged = true;
    } else if (tapePos < kTapeSize - 1) {
        tapedata[tapePos++] = b;
        tapeLen = tapePos;
        tapeChanged = true;
    } else if (tapePos == kTapeSize - 1) {
        tapedata[tapePos] = b;
    }
    return 0;
}

void saveTapeState(StateWriter& w) {
    w.u32(static_cast<uint32_t>(tapeLen));
    w.u32(static_cast<uint32_t>(tapePos));
    w.bytes(tapedata, static_cast<size_t>(tapeLen));
}

void readTapeState(StateReader& r, TapeState& s) {
    const uint32_t len = r.u32(), pos = r.u32();
    r.atMost(len, uint32_t{kTapeSize}, "the tape's length");
    r.atMost(pos, uint32_t{kTapeSize}, "the tape's position");
    s.len = r.ok() ? static_cast<int>(len) : 0;
    s.pos = r.ok() ? static_cast<int>(pos) : 0;
    s.bytes = r.bytes(static_cast<size_t>(s.len));
}

void loadTapeState(const TapeState& s) {
    const size_t n = static_cast<size_t>(s.len);
    const bool differ = s.len != tapeLen || (n && std::memcmp(tapedata, s.bytes, n) != 0);
    if (n) std::memcpy(tapedata, s.bytes, n);
    tapeLen = s.len;
    tapePos = s.pos;
    if (differ && tapeStatus) {
        tapeChanged = true;
        cts = kSaveDelay;
    }
}
