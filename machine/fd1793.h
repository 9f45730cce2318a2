// Western Digital FD1793 floppy disk controller, as on the SV-801 card.
//
// Emulates the chip as its data sheet describes it, clocked at 1 MHz (the
// speed for 5.25" drives, so every delay is the data sheet's 2 MHz figure
// doubled), byte by byte as the disk turns under the head:
//   Type I    Restore 0000hVrr, Seek 0001hVrr, Step 001uhVrr, Step-in
//             010uhVrr, Step-out 011uhVrr: h loads the head, V verifies the
//             track on arrival, u updates the track register, rr is the step
//             rate (6, 12, 20, 30 ms); Restore gives up after 255 steps.
//   Type II   Read Sector 100mSEC0, Write Sector 101mSECa: m multiple
//             sectors, S the side to compare when C is set, E a 30 ms delay
//             before the search, a a deleted data mark.
//   Type III  Read Address 11000E00 (six ID bytes; the ID's track goes to the
//             sector register), Read Track 11100E00 (index to index, every
//             byte), Write Track 11110E00 (formatting: F5-F7 become A1, C2
//             and CRC bytes in double density, F7 the CRC and F8-FE marks in
//             single density).
//   Type IV   Force Interrupt 1101IIII: I0 on not-ready to ready, I1 on ready
//             to not-ready, I2 at every index pulse, I3 at once (then only
//             another Force Interrupt clears INTRQ); 0000 stops quietly.
// Time is the machine's: the caller passes the machine cycles that went by
// (fdcAdvance), and a command ends when the real chip's would: step rates,
// head settling, a 300 rpm disk with an index pulse per turn and one byte per
// 32 us in double density (64 us in single).  A sector that is not on the
// track ends in Record Not Found after five index pulses; without a turning
// disk there are no index pulses, so a read never ends.  DRQ not served
// within one byte time gives Lost Data (the byte is overwritten on reading,
// a zero is written on writing).
//
// Registers (A1 A0): 0 status (read) / command (write), 1 track, 2 sector,
// 3 data.  Status bits, by the type of the last command:
//   bit  Type I          Read Sector    Write Sector/Track  Read Addr/Track
//   7    not ready       not ready      not ready           not ready
//   6    write protect   0              write protect       0
//   5    head loaded     deleted mark   0 (write fault)     0
//   4    seek error      not found      not found (sector)  not found (address)
//   3    CRC error       CRC error      0                   CRC error (address)
//   2    track 0         lost data      lost data           lost data
//   1    index           DRQ            DRQ                 DRQ
//   0    busy            busy           busy                busy
// INTRQ rises at the end of every command and falls when the status is read
// or a command is written; DRQ rises when the data register holds a byte to
// read or wants one, and falls when the CPU reads or writes it.
//
// Leaves out: CRC errors and deleted marks coming off the disk (.DSK images
// hold neither, so those bits stay 0), write faults, the step-direction and
// write-precompensation pins, and the chip's internal microsecond delays.
// Commands other than Force Interrupt written while Busy are ignored.  The
// motor has no spin-up time, and every turning disk passes its index hole
// (4 ms long) when the machine clock is a whole number of turns.  At the
// end of a read a byte not yet taken keeps DRQ up; at the end of a write
// the request is withdrawn.  The master reset's Restore steps whatever
// drive is selected; the card's reset leaves none, so it runs its 255
// steps at 30 ms (7.65 s) and ends in Seek Error unless stopped first.
//
// The drives are reached through the calls declared at the end of this
// header, which the drives (media/disk.cpp) implement: select lines,
// index, track 0, write protect, step pulses and the track under the head.
//
// Smallest use: fdcReset(); then for every access fdcAdvance(cycles since
// the last call), fdcRead(reg) / fdcWrite(reg, value); the card's latches
// go to fdcSetDrives and fdcSetDensity; fdcIntrq() and fdcDrq() are the
// two lines the card puts on port 0x34.
#pragma once

#include <cstdint>

#include "z80/z80.h"

// One emulated second in machine cycles: a frame is ifreq cycles and 1/50
// second, so every disk delay is measured against the same clock as the
// picture and the sound (the core counts the Z80's machine cycles, not the
// periods of its 3.579545 MHz clock).
constexpr int64_t kFdcCyclesPerSecond = int64_t{ifreq} * 50;
constexpr int64_t fdcCycles(int64_t microseconds) { return microseconds * kFdcCyclesPerSecond / 1000000; }

constexpr int64_t kFdcRevolution = fdcCycles(200000);  // one turn at 300 rpm
constexpr int kFdcTrackBytesFM = 3125;   // bytes per turn in single density (64 us each)
constexpr int kFdcTrackBytesMFM = 6250;  // bytes per turn in double density (32 us each)

// Status bits.
constexpr uint8_t kFdcNotReady = 0x80;
constexpr uint8_t kFdcWriteProtect = 0x40;
constexpr uint8_t kFdcHeadLoaded = 0x20;   // Type I
constexpr uint8_t kFdcDeletedMark = 0x20;  // Read Sector
constexpr uint8_t kFdcSeekError = 0x10;    // Type I
constexpr uint8_t kFdcNotFound = 0x10;     // Types II and III
constexpr uint8_t kFdcCrcError = 0x08;
constexpr uint8_t kFdcTrack0 = 0x04;       // Type I
constexpr uint8_t kFdcLostData = 0x04;     // Types II and III
constexpr uint8_t kFdcIndex = 0x02;        // Type I
constexpr uint8_t kFdcDrqBit = 0x02;       // Types II and III
constexpr uint8_t kFdcBusy = 0x01;

// What the chip is doing; each phase waits either for a time (a step, a
// settling delay) or for the bytes passing under the head.
enum class FdcPhase : uint8_t {
    idle,         // no command
    stepWait,     // Type I: the step rate after a step pulse
    settle,       // Type I: head settling before the verify
    headDelay,    // Types II, III: the E delay
    // From here on the phases wait for the bytes passing under the head.
    verify,       // Type I: looking for an ID of the track register's track
    findId,       // Type II: the sector's ID; Read Address: any ID
    readData,     // Read Sector: the data field
    writeGate,    // Write Sector: the gap between the ID and the data field
    writeData,    // Write Sector: the data field
    readId,       // Read Address: the six ID bytes
    waitIndex,    // Read Track, Write Track: the index pulse to start at
    readTrack,    // Read Track: every byte up to the next index pulse
    writeTrack,   // Write Track: every byte up to the next index pulse
};

// The chip and its two pins.  Fields change only through the calls below.
struct FdcState {
    uint8_t command = 0;      // command register: the last command accepted
    uint8_t track = 0;        // track register, 0-255
    uint8_t sector = 1;       // sector register, 0-255
    uint8_t data = 0;         // data register, 0-255
    uint8_t status = 0;       // stored status bits; Type I live bits are added on reading
    bool typeI = true;        // the status shows Type I bits (after Types I and IV)
    bool intrq = false;       // INTRQ pin
    bool drq = false;         // DRQ pin (status bit 1 outside Type I)
    bool intrqHeld = false;   // INTRQ from Force Interrupt I3: only a new Force Interrupt clears it
    uint8_t interruptOn = 0;  // Force Interrupt conditions still armed (I0-I2), 0-7
    bool headLoaded = false;  // HLD (HLT is tied to it on the card)
    bool ready = true;        // READY pin; tied high on the SV-801
    int8_t direction = 1;     // last step direction: +1 in (higher tracks), -1 out
    FdcPhase phase = FdcPhase::idle;  // what the running command waits for
    int64_t now = 0;          // machine cycles since reset
    int64_t due = 0;          // end of a timed wait (stepWait, settle, headDelay)
    int indexPulses = 0;      // index pulses seen by the running search, or while idle
    int steps = 0;            // step pulses a Restore has given, 0-255
    int position = 0;         // Read Address: ID bytes delivered, 0-6
    uint8_t shift = 0;        // Write Sector: the byte going onto the disk next
    bool crcSecond = false;   // Write Track: the next byte time writes the second CRC byte
    int sectorIndex = 0;      // sector (0-based) whose ID was found
    int idleIndex = 0;        // index pulses since the last command ended (head unloads at 15)
    uint8_t selected = 0;     // drive select latch: bit 0 drive 1, bit 1 drive 2
    uint8_t motors = 0;       // motor latch: bit 0 drive 1, bit 1 drive 2
    bool single = false;      // /DDEN: single density (FM) when true
    uint8_t side = 0;         // side select line, 0 or 1
    uint8_t idBytes[6] = {};  // the ID field being read by Read Address
    int writeLength = 0;      // bytes of the Write Track stream, 0-kFdcTrackBytesMFM
    uint8_t writeStream[kFdcTrackBytesMFM] = {};  // the bytes written by Write Track, as the CPU gave them
};
extern FdcState fdc;

void fdcReset();                              // master reset: registers, then a Restore 03h
void fdcAdvance(int64_t cycles);              // lets that many machine cycles pass
uint8_t fdcRead(int reg);                     // reg 0-3 (A1 A0)
void fdcWrite(int reg, uint8_t value);        // reg 0-3 (A1 A0)
inline bool fdcIntrq() { return fdc.intrq; }
inline bool fdcDrq() { return fdc.drq; }
void fdcSetDrives(uint8_t selected, uint8_t motors);  // bit 0 drive 1, bit 1 drive 2; 1 = on
void fdcSetDensity(bool single, int side);    // /DDEN (true: FM) and the side line
void fdcSetReady(bool ready);                 // READY pin

// ---- The chip in a full machine state (media/state.h) -------------------------
// Its part holds every field of FdcState in the order declared, flags and
// 8-bit fields as bytes, `direction` as a signed byte, the phase as its
// number, `now` and `due` in 64 bits, the counts, `sectorIndex` and
// `writeLength` in 32, and of the Write Track stream only its first
// `writeLength` bytes: 66 bytes and the stream.  A value the chip's
// logic cannot reach (a phase beyond Write Track, an ID byte position past
// 6, a stream longer than a track) is damage.
class StateWriter;
class StateReader;
void saveFdcState(StateWriter& w);
void readFdcState(StateReader& r, FdcState& s);
void loadFdcState(const FdcState& s);

// ---- The drive cable, implemented by the drives ----------------------------
// Drives are 0 and 1.  The chip asks only the drive it has selected; with
// both selected it talks to drive 0.

// The track under the head on one side, as recorded in one density.
// Sectors are numbered 1 to `sectors` and pass the head in that order after
// the index pulse.
struct FdcTrack {
    int sectors = 0;          // 0: nothing readable in this density
    int sizeCode = 0;         // ID size code: 0 = 128 bytes, 1 = 256
    uint8_t trackId = 0;      // the ID fields' track byte
    uint8_t sideId = 0;       // the ID fields' side byte
    uint8_t* data = nullptr;  // sector n at data + (n - 1) * (128 << sizeCode)
};

// A sector of a track written by Write Track, found in its stream.
struct FdcFormatted {
    uint8_t id[4];            // track, side, sector, size code
    const uint8_t* data;      // its data field, 128 << (id[3] & 3) bytes
};

bool driveHasDisk(int drive);                 // a disk is in the drive (it turns while the motor runs)
bool driveAtTrack0(int drive);                // TR00
bool driveWriteProtected(int drive);          // WPRT
void driveStep(int drive, int direction);     // one step pulse: +1 in, -1 out
FdcTrack driveTrack(int drive, int side, bool single);
void driveWritten(int drive);                 // a sector's bytes were changed through FdcTrack::data
void driveFormat(int drive, int side, bool single, const FdcFormatted* sectors, int count);
