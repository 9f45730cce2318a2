// The FD1793: command decoding, the status register, and the state machine
// that runs each command against the clock and the bytes under the head.
#include "machine/fd1793.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/state_io.h"

FdcState fdc;

namespace {

constexpr int kSearchPulses = 5;      // index pulses a search may take before giving up
constexpr int kUnloadPulses = 15;     // idle index pulses after which the head unloads
constexpr int kRestoreSteps = 255;    // step pulses a Restore gives before Seek Error
constexpr int64_t kStepRate[4] = {fdcCycles(6000), fdcCycles(12000), fdcCycles(20000), fdcCycles(30000)};
constexpr int64_t kSettleTime = fdcCycles(30000);  // verify settling and the E delay
constexpr int64_t kIndexWidth = fdcCycles(4000);   // the index hole passing the sensor
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Command bits.
constexpr uint8_t kHeadLoad = 0x08;   // Type I h
constexpr uint8_t kVerify = 0x04;     // Type I V
constexpr uint8_t kUpdate = 0x10;     // Step u
constexpr uint8_t kMultiple = 0x10;   // Type II m
constexpr uint8_t kSideFlag = 0x08;   // Type II S
constexpr uint8_t kDelay = 0x04;      // Types II, III E
constexpr uint8_t kCompare = 0x02;    // Type II C
constexpr uint8_t kOnReady = 0x01;    // Force Interrupt I0
constexpr uint8_t kOnNotReady = 0x02; // Force Interrupt I1
constexpr uint8_t kOnIndex = 0x04;    // Force Interrupt I2
constexpr uint8_t kAtOnce = 0x08;     // Force Interrupt I3

// Write Track stream bytes.
constexpr uint8_t kWriteSync = 0xF5;  // double density: A1 with a missing clock
constexpr uint8_t kWriteCrc = 0xF7;   // the two CRC bytes
constexpr uint8_t kIdMark = 0xFE;
constexpr uint8_t kDataMark = 0xFB;
constexpr uint8_t kDeletedMark = 0xF8;
constexpr uint8_t kIndexMark = 0xFC;

// ---- Track layout ------------------------------------------------------------
// A track as the chip's formatting would lay it out, IBM style:
//   FM:  40 x FF, 6 x 00, FC, 26 x FF, then per sector 6 x 00, FE, ID, CRC,
//        11 x FF, 6 x 00, FB, data, CRC, gap 3 of FF; FF to the index.
//   MFM: 80 x 4E, 12 x 00, C2 C2 C2 FC, 50 x 4E, then per sector 12 x 00,
//        A1 A1 A1 FE, ID, CRC, 22 x 4E, 12 x 00, A1 A1 A1 FB, data, CRC,
//        gap 3 of 4E; 4E to the index.
// Gap 3 takes what the sectors leave of the turn.  The gaps after the ID are
// the data sheet's 11 and 22 bytes from the ID's CRC to the write gate.
struct Layout {
    int bytes;      // bytes per turn
    int sectors;    // sectors on the track
    int length;     // data bytes per sector
    int preamble;   // bytes from the index to the first sector's sync field
    int pitch;      // bytes from one sector's sync field to the next
    int sync;       // zero bytes in front of a mark: 6 or 12
    int prefix;     // A1 bytes in front of a mark: 0 or 3
    int gap2;       // bytes from the ID's CRC to the data field's sync: 11 or 22
    uint8_t fill;   // gap byte: FF or 4E
    int idMark() const { return sync + prefix; }                           // offset of FE in a sector
    int dataMark() const { return idMark() + 7 + gap2 + sync + prefix; }  // offset of FB
    int end() const { return dataMark() + length + 3; }                    // sector bytes before gap 3
};

Layout layoutOf(const FdcTrack& t, bool single) {
    Layout l = single ? Layout{kFdcTrackBytesFM, t.sectors, 128 << t.sizeCode, 73, 0, 6, 0, 11, 0xFF}
                      : Layout{kFdcTrackBytesMFM, t.sectors, 128 << t.sizeCode, 146, 0, 12, 3, 22, 0x4E};
    int gap3 = l.sectors ? (l.bytes - l.preamble - l.sectors * l.end()) / l.sectors : 0;
    l.pitch = l.end() + std::max(gap3, 0);
    return l;
}

// CRC-CCITT as the chip computes it (x^16 + x^12 + x^5 + 1, preset to FFFF).
uint16_t crcByte(uint16_t crc, uint8_t b) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

// CRC of a field: the A1 prefix (double density), the mark and the bytes.
uint16_t fieldCrc(const Layout& l, uint8_t mark, const uint8_t* p, int n) {
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < l.prefix; ++i) crc = crcByte(crc, 0xA1);
    crc = crcByte(crc, mark);
    for (int i = 0; i < n; ++i) crc = crcByte(crc, p[i]);
    return crc;
}

void idOf(const FdcTrack& t, int sector, uint8_t (&id)[4]) {
    id[0] = t.trackId;
    id[1] = t.sideId;
    id[2] = static_cast<uint8_t>(sector + 1);
    id[3] = static_cast<uint8_t>(t.sizeCode);
}

// The byte at offset k of a sector's stretch of track (0 <= k < pitch).
uint8_t sectorByte(const Layout& l, const FdcTrack& t, int sector, int k) {
    const int id = l.idMark(), dam = l.dataMark();
    if (k < l.sync) return 0x00;
    if (k < id) return 0xA1;
    if (k == id) return kIdMark;
    if (k < id + 7) {
        uint8_t bytes[4];
        idOf(t, sector, bytes);
        if (k < id + 5) return bytes[k - id - 1];
        uint16_t crc = fieldCrc(l, kIdMark, bytes, 4);
        return static_cast<uint8_t>(k == id + 5 ? crc >> 8 : crc);
    }
    if (k < id + 7 + l.gap2) return l.fill;
    if (k < id + 7 + l.gap2 + l.sync) return 0x00;
    if (k < dam) return 0xA1;
    if (k == dam) return kDataMark;
    const uint8_t* data = t.data + sector * l.length;
    if (k <= dam + l.length) return data[k - dam - 1];
    if (k <= dam + l.length + 2) {
        uint16_t crc = fieldCrc(l, kDataMark, data, l.length);
        return static_cast<uint8_t>(k == dam + l.length + 1 ? crc >> 8 : crc);
    }
    return l.fill;
}

// The byte at position k (0 = the index) of the whole track, as Read Track
// sees it.  A track with nothing readable in this density reads as gap.
uint8_t trackByte(const Layout& l, const FdcTrack& t, int k) {
    const bool single = l.prefix == 0;
    if (k < l.preamble) {
        const int gap4a = single ? 40 : 80, sync = l.sync, c2 = single ? 0 : 3;
        if (!l.sectors || k < gap4a) return l.fill;
        if (k < gap4a + sync) return 0x00;
        if (k < gap4a + sync + c2) return 0xC2;
        if (k == gap4a + sync + c2) return kIndexMark;
        return l.fill;
    }
    int sector = (k - l.preamble) / l.pitch;
    if (sector >= l.sectors) return l.fill;
    return sectorByte(l, t, sector, (k - l.preamble) % l.pitch);
}

// ---- Pins and helpers --------------------------------------------------------

int drive() { return fdc.selected & 1 ? 0 : fdc.selected & 2 ? 1 : -1; }

bool turning() {
    int d = drive();
    return d >= 0 && (fdc.motors >> d & 1) && driveHasDisk(d);
}

FdcTrack currentTrack() {
    int d = drive();
    return d >= 0 ? driveTrack(d, fdc.side, fdc.single) : FdcTrack{};
}

bool bytePhase() { return fdc.phase >= FdcPhase::verify; }
bool timedPhase() {
    return fdc.phase == FdcPhase::stepWait || fdc.phase == FdcPhase::settle || fdc.phase == FdcPhase::headDelay;
}
bool writing() { return (fdc.command & 0xE0) == 0xA0 || (fdc.command & 0xF0) == 0xF0; }

void finish() {
    if (writing()) fdc.drq = false;
    fdc.status &= static_cast<uint8_t>(~kFdcBusy);
    fdc.phase = FdcPhase::idle;
    fdc.intrq = true;
    fdc.idleIndex = 0;
}

void finishWith(uint8_t bits) {
    fdc.status |= bits;
    finish();
}

void waitFor(FdcPhase phase, int64_t cycles) {
    fdc.phase = phase;
    fdc.due = fdc.now + cycles;
}

void search(FdcPhase phase) {
    fdc.phase = phase;
    fdc.indexPulses = 0;
}

// A byte for the CPU: one still waiting in the data register is lost.
void deliver(uint8_t b) {
    if (fdc.drq) fdc.status |= kFdcLostData;
    fdc.data = b;
    fdc.drq = true;
}

// ---- Type I ------------------------------------------------------------------

void stepPulse() {
    int d = drive();
    if (d >= 0) driveStep(d, fdc.direction);
    waitFor(FdcPhase::stepWait, kStepRate[fdc.command & 3]);
}

// After the last step: the verify, or the end.
void arrived() {
    if (!(fdc.command & kVerify)) return finish();
    fdc.headLoaded = true;
    waitFor(FdcPhase::settle, kSettleTime);
}

// One pass of the Type I loop: decide whether to step again.
void typeINext() {
    const uint8_t c = fdc.command;
    if (c < 0x10) {  // Restore
        int d = drive();
        if (d >= 0 && driveAtTrack0(d)) {
            fdc.track = 0;
            return arrived();
        }
        if (fdc.steps == kRestoreSteps) return finishWith(kFdcSeekError);
        ++fdc.steps;
        fdc.direction = -1;
        return stepPulse();
    }
    if (c < 0x20) {  // Seek
        if (fdc.track == fdc.data) return arrived();
        fdc.direction = fdc.data > fdc.track ? 1 : -1;
        fdc.track = static_cast<uint8_t>(fdc.track + fdc.direction);
        return stepPulse();
    }
    arrived();  // Step, Step-in, Step-out: one pulse, given at the start
}

void startTypeI() {
    const uint8_t c = fdc.command;
    fdc.typeI = true;
    fdc.drq = false;
    fdc.status = kFdcBusy;
    if (c & kHeadLoad) fdc.headLoaded = true;
    else if (!(c & kVerify)) fdc.headLoaded = false;
    fdc.steps = 0;
    if (c < 0x20) return typeINext();
    if (c >= 0x40) fdc.direction = c < 0x60 ? 1 : -1;
    if (c & kUpdate) fdc.track = static_cast<uint8_t>(fdc.track + fdc.direction);
    stepPulse();
}

// ---- Types II and III --------------------------------------------------------

// The command proper, after the head is loaded and the E delay is over.
void beginTransfer() {
    const uint8_t c = fdc.command;
    int d = drive();
    if (writing() && d >= 0 && driveWriteProtected(d)) return finishWith(kFdcWriteProtect);
    if (c < 0xC0 || (c & 0xF0) == 0xC0) return search(FdcPhase::findId);
    if ((c & 0xF0) == 0xF0) fdc.drq = true;  // the first byte is wanted at once
    fdc.phase = FdcPhase::waitIndex;
}

void startTransfer() {
    fdc.typeI = false;
    fdc.drq = false;
    fdc.status = kFdcBusy;
    if (!fdc.ready) return finish();
    fdc.headLoaded = true;
    if (fdc.command & kDelay) return waitFor(FdcPhase::headDelay, kSettleTime);
    beginTransfer();
}

void forceInterrupt(uint8_t c) {
    if (fdc.phase != FdcPhase::idle) {
        fdc.phase = FdcPhase::idle;
        fdc.status &= static_cast<uint8_t>(~kFdcBusy);
    } else {
        fdc.status = 0;
        fdc.typeI = true;
    }
    fdc.drq = false;
    fdc.idleIndex = 0;
    fdc.interruptOn = c & (kOnReady | kOnNotReady | kOnIndex);
    fdc.intrqHeld = c & kAtOnce;
    if (c & kAtOnce) fdc.intrq = true;
}

void startCommand(uint8_t c) {
    if (!fdc.intrqHeld) fdc.intrq = false;
    if ((c & 0xF0) == 0xD0) return forceInterrupt(c);
    if (fdc.phase != FdcPhase::idle) return;  // ignored while busy
    fdc.command = c;
    fdc.interruptOn = 0;
    if (c < 0x80) startTypeI();
    else startTransfer();
}

// ---- Bytes under the head ----------------------------------------------------

// Sector and offset within it of track position k; sector -1 outside them.
struct Place {
    int sector;
    int offset;
};

Place placeOf(const Layout& l, int k) {
    if (!l.sectors || k < l.preamble) return {-1, 0};
    int s = (k - l.preamble) / l.pitch;
    if (s >= l.sectors) return {-1, 0};
    return {s, (k - l.preamble) % l.pitch};
}

bool idMatches(const FdcTrack& t, int sector) {
    const uint8_t c = fdc.command;
    if (t.trackId != fdc.track || sector + 1 != fdc.sector) return false;
    return !(c & kCompare) || (t.sideId & 1) == ((c & kSideFlag) ? 1 : 0);
}

void sectorDone() {
    if (fdc.command & kMultiple) {
        ++fdc.sector;
        return search(FdcPhase::findId);
    }
    finish();
}

void findIdByte(const Layout& l, const FdcTrack& t, Place p) {
    const uint8_t c = fdc.command;
    if ((c & 0xF0) == 0xC0) {  // Read Address: the next ID mark
        if (p.offset != l.idMark()) return;
        uint8_t id[4];
        idOf(t, p.sector, id);
        uint16_t crc = fieldCrc(l, kIdMark, id, 4);
        std::copy(id, id + 4, fdc.idBytes);
        fdc.idBytes[4] = static_cast<uint8_t>(crc >> 8);
        fdc.idBytes[5] = static_cast<uint8_t>(crc);
        fdc.position = 0;
        fdc.phase = FdcPhase::readId;
        return;
    }
    if (p.offset != l.idMark() + 6 || !idMatches(t, p.sector)) return;
    fdc.sectorIndex = p.sector;
    if (c < 0xA0) {
        fdc.phase = FdcPhase::readData;
        return;
    }
    fdc.drq = true;
    fdc.phase = FdcPhase::writeGate;
}

void readDataByte(const Layout& l, const FdcTrack& t, Place p) {
    int i = p.offset - l.dataMark() - 1;
    if (i >= 0 && i < l.length) deliver(t.data[fdc.sectorIndex * l.length + i]);
    if (i == l.length + 1) sectorDone();
}

void writeGateByte(const Layout& l, Place p) {
    if (p.offset != l.idMark() + 6 + l.gap2) return;
    if (fdc.drq) return finishWith(kFdcLostData);
    fdc.shift = fdc.data;
    fdc.drq = l.length > 1;
    fdc.phase = FdcPhase::writeData;
}

void writeDataByte(const Layout& l, const FdcTrack& t, Place p) {
    int i = p.offset - l.dataMark() - 1;
    if (i >= 0 && i < l.length) {
        t.data[fdc.sectorIndex * l.length + i] = fdc.shift;
        driveWritten(drive());
        if (i + 1 < l.length) {
            if (fdc.drq) fdc.status |= kFdcLostData;
            fdc.shift = fdc.drq ? 0 : fdc.data;
            fdc.drq = i + 2 < l.length;
        }
    }
    if (i == l.length + 1) sectorDone();
}

void readIdByte() {
    deliver(fdc.idBytes[fdc.position++]);
    if (fdc.position < 6) return;
    fdc.sector = fdc.idBytes[0];
    finish();
}

// The Write Track stream, as the chip would have put it on the disk: the
// ID fields with their CRC, each followed by its data field.
int formattedSectors(FdcFormatted* out, int most) {
    const uint8_t* s = fdc.writeStream;
    const int n = fdc.writeLength;
    const bool single = fdc.single;
    int count = 0;
    const uint8_t* id = nullptr;
    for (int i = 0; i < n && count < most; ++i) {
        bool marked = single || (i > 0 && s[i - 1] == kWriteSync);
        if (!marked) continue;
        if (s[i] == kIdMark && i + 5 < n && s[i + 5] == kWriteCrc) {
            id = s + i + 1;
            i += 5;
        } else if (s[i] >= kDeletedMark && s[i] <= kDataMark && id) {
            int length = 128 << (id[3] & 3);
            if (i + length + 1 >= n || s[i + length + 1] != kWriteCrc) continue;
            FdcFormatted& f = out[count++];
            std::copy(id, id + 4, f.id);
            f.data = s + i + 1;
            id = nullptr;
            i += length + 1;
        }
    }
    return count;
}

void writeTrackDone() {
    static FdcFormatted sectors[64];
    int count = formattedSectors(sectors, 64);
    int d = drive();
    if (d >= 0) driveFormat(d, fdc.side, fdc.single, sectors, count);
    finish();
}

void writeTrackByte() {
    if (fdc.crcSecond) {  // the second CRC byte takes a byte time of its own
        fdc.crcSecond = false;
        return;
    }
    if (fdc.drq) fdc.status |= kFdcLostData;
    uint8_t b = fdc.drq ? 0 : fdc.data;
    if (fdc.writeLength < kFdcTrackBytesMFM) fdc.writeStream[fdc.writeLength++] = b;
    fdc.crcSecond = b == kWriteCrc;
    fdc.drq = true;
}

// An index pulse.  In searches it counts towards giving up; while idle it
// counts towards unloading the head and may be a Force Interrupt condition.
void indexPulse() {
    switch (fdc.phase) {
    case FdcPhase::idle:
        if (++fdc.idleIndex >= kUnloadPulses) fdc.headLoaded = false;
        if (fdc.interruptOn & kOnIndex) fdc.intrq = true;
        return;
    case FdcPhase::verify:
        if (++fdc.indexPulses >= kSearchPulses) finishWith(kFdcSeekError);
        return;
    case FdcPhase::findId:
        if (++fdc.indexPulses >= kSearchPulses) finishWith(kFdcNotFound);
        return;
    case FdcPhase::waitIndex:
        if ((fdc.command & 0xF0) == 0xF0) {
            if (fdc.drq) return finishWith(kFdcLostData);
            fdc.writeLength = 0;
            fdc.crcSecond = false;
            fdc.phase = FdcPhase::writeTrack;
        } else {
            fdc.phase = FdcPhase::readTrack;
        }
        return;
    case FdcPhase::readTrack:
        return finish();
    case FdcPhase::writeTrack:
        return writeTrackDone();
    default:
        return;
    }
}

// The byte at position k of the track passes the head.
void byteSlot(int k) {
    if (k == 0) indexPulse();
    if (!bytePhase()) return;
    const FdcTrack t = currentTrack();
    const Layout l = layoutOf(t, fdc.single);
    const Place p = placeOf(l, k);
    switch (fdc.phase) {
    case FdcPhase::verify:
        if (p.sector >= 0 && p.offset == l.idMark() + 6 && t.trackId == fdc.track) finish();
        return;
    case FdcPhase::findId:
        if (p.sector >= 0) findIdByte(l, t, p);
        return;
    case FdcPhase::readData:
        if (p.sector == fdc.sectorIndex) readDataByte(l, t, p);
        return;
    case FdcPhase::writeGate:
        if (p.sector == fdc.sectorIndex) writeGateByte(l, p);
        return;
    case FdcPhase::writeData:
        if (p.sector == fdc.sectorIndex) writeDataByte(l, t, p);
        return;
    case FdcPhase::readId:
        return readIdByte();
    case FdcPhase::readTrack:
        return deliver(trackByte(l, t, k));
    case FdcPhase::writeTrack:
        return writeTrackByte();
    default:
        return;
    }
}

// The end of a timed wait.
void timeUp() {
    switch (fdc.phase) {
    case FdcPhase::stepWait:
        return typeINext();
    case FdcPhase::settle:
        return search(FdcPhase::verify);
    case FdcPhase::headDelay:
        return beginTransfer();
    default:
        return;
    }
}

int trackBytes() { return fdc.single ? kFdcTrackBytesFM : kFdcTrackBytesMFM; }

// Machine cycle at which byte slot s (counted from time 0) begins.
int64_t slotTime(int64_t s) { return (s * kFdcRevolution + trackBytes() - 1) / trackBytes(); }

}  // namespace

void fdcReset() {
    fdc = FdcState{};
    startCommand(0x03);
}

void fdcAdvance(int64_t cycles) {
    const int64_t target = fdc.now + std::max<int64_t>(cycles, 0);
    for (;;) {
        const bool spin = turning();
        int64_t timer = timedPhase() ? fdc.due : kNever;
        int64_t index = kNever, slot = 0, byte = kNever;
        if (spin && bytePhase()) {
            slot = fdc.now * trackBytes() / kFdcRevolution + 1;
            byte = slotTime(slot);
        } else if (spin && fdc.phase == FdcPhase::idle && (fdc.headLoaded || (fdc.interruptOn & kOnIndex))) {
            index = (fdc.now / kFdcRevolution + 1) * kFdcRevolution;
        }
        int64_t next = std::min({timer, index, byte});
        if (next > target) break;
        fdc.now = next;
        if (next == timer) timeUp();
        else if (next == index) indexPulse();
        else byteSlot(static_cast<int>(slot % trackBytes()));
    }
    fdc.now = target;
}

uint8_t fdcRead(int reg) {
    switch (reg & 3) {
    case 0: {
        if (!fdc.intrqHeld) fdc.intrq = false;
        uint8_t s = fdc.status;
        if (!fdc.ready) s |= kFdcNotReady;
        if (!fdc.typeI) return static_cast<uint8_t>(fdc.drq ? s | kFdcDrqBit : s & ~kFdcDrqBit);
        s &= kFdcNotReady | kFdcBusy | kFdcSeekError | kFdcCrcError;
        int d = drive();
        if (d >= 0 && driveWriteProtected(d)) s |= kFdcWriteProtect;
        if (fdc.headLoaded) s |= kFdcHeadLoaded;
        if (d >= 0 && driveAtTrack0(d)) s |= kFdcTrack0;
        if (turning() && fdc.now % kFdcRevolution < kIndexWidth) s |= kFdcIndex;
        return s;
    }
    case 1:
        return fdc.track;
    case 2:
        return fdc.sector;
    default:
        fdc.drq = false;
        return fdc.data;
    }
}

void fdcWrite(int reg, uint8_t value) {
    switch (reg & 3) {
    case 0:
        return startCommand(value);
    case 1:
        fdc.track = value;
        return;
    case 2:
        fdc.sector = value;
        return;
    default:
        fdc.data = value;
        fdc.drq = false;
        return;
    }
}

void fdcSetDrives(uint8_t selected, uint8_t motors) {
    fdc.selected = selected & 3;
    fdc.motors = motors & 3;
}

void fdcSetDensity(bool single, int side) {
    fdc.single = single;
    fdc.side = static_cast<uint8_t>(side & 1);
}

void fdcSetReady(bool ready) {
    if (ready == fdc.ready) return;
    fdc.ready = ready;
    if (fdc.interruptOn & (ready ? kOnReady : kOnNotReady)) fdc.intrq = true;
}

void saveFdcState(StateWriter& w) {
    const FdcState& f = fdc;
    for (uint8_t v : {f.command, f.track, f.sector, f.data, f.status}) w.u8(v);
    for (bool v : {f.typeI, f.intrq, f.drq, f.intrqHeld}) w.flag(v);
    w.u8(f.interruptOn);
    w.flag(f.headLoaded);
    w.flag(f.ready);
    w.u8(static_cast<uint8_t>(f.direction));
    w.u8(static_cast<uint8_t>(f.phase));
    w.i64(f.now);
    w.i64(f.due);
    for (int v : {f.indexPulses, f.steps, f.position}) w.i32(v);
    w.u8(f.shift);
    w.flag(f.crcSecond);
    w.i32(f.sectorIndex);
    w.i32(f.idleIndex);
    w.u8(f.selected);
    w.u8(f.motors);
    w.flag(f.single);
    w.u8(f.side);
    w.bytes(f.idBytes, sizeof f.idBytes);
    w.i32(f.writeLength);
    w.bytes(f.writeStream, static_cast<size_t>(f.writeLength));
}

// The clock runs for decades before the products of its sums could
// overflow; counts of index pulses likewise.
void readFdcState(StateReader& r, FdcState& s) {
    constexpr int64_t kLongest = int64_t{1} << 50;
    constexpr int kMostPulses = 1 << 30;
    s = FdcState{};
    s.command = r.u8();
    s.track = r.u8();
    s.sector = r.u8();
    s.data = r.u8();
    s.status = r.u8();
    s.typeI = r.flag("the status type");
    s.intrq = r.flag("INTRQ");
    s.drq = r.flag("DRQ");
    s.intrqHeld = r.flag("the held INTRQ");
    s.interruptOn = r.u8();
    r.atMost(s.interruptOn, uint8_t{kOnReady | kOnNotReady | kOnIndex}, "the Force Interrupt conditions");
    s.headLoaded = r.flag("the head load");
    s.ready = r.flag("READY");
    s.direction = static_cast<int8_t>(r.u8());
    if (s.direction != 1 && s.direction != -1) r.damaged("the step direction");
    const uint8_t phase = r.u8();
    r.atMost(phase, static_cast<uint8_t>(FdcPhase::writeTrack), "the command's phase");
    s.phase = static_cast<FdcPhase>(phase);
    s.now = r.i64();
    s.due = r.i64();
    r.range(s.now, int64_t{0}, kLongest, "the chip's clock");
    r.range(s.due, int64_t{0}, kLongest, "the end of a wait");
    s.indexPulses = r.i32();
    r.range(s.indexPulses, 0, kMostPulses, "the index pulses of a search");
    s.steps = r.i32();
    r.range(s.steps, 0, kRestoreSteps, "the Restore's steps");
    s.position = r.i32();
    r.range(s.position, 0, s.phase == FdcPhase::readId ? 5 : 6, "the ID byte position");
    s.shift = r.u8();
    s.crcSecond = r.flag("the second CRC byte");
    s.sectorIndex = r.i32();
    r.range(s.sectorIndex, 0, 17, "the sector found");
    s.idleIndex = r.i32();
    r.range(s.idleIndex, 0, kMostPulses, "the idle index pulses");
    s.selected = r.u8();
    r.atMost(s.selected, uint8_t{3}, "the drive select latch");
    s.motors = r.u8();
    r.atMost(s.motors, uint8_t{3}, "the motor latch");
    s.single = r.flag("the density");
    s.side = r.u8();
    r.atMost(s.side, uint8_t{1}, "the side");
    if (const uint8_t* id = r.bytes(sizeof s.idBytes)) std::memcpy(s.idBytes, id, sizeof s.idBytes);
    s.writeLength = r.i32();
    r.range(s.writeLength, 0, kFdcTrackBytesMFM, "the Write Track stream's length");
    if (!r.ok()) return;
    if (const uint8_t* stream = r.bytes(static_cast<size_t>(s.writeLength)))
        std::memcpy(s.writeStream, stream, static_cast<size_t>(s.writeLength));
}

// From readFdcState: the stream beyond its length is zeros.
void loadFdcState(const FdcState& s) { fdc = s; }
