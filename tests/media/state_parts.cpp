// Full machine states, part by part: each module's state written and read
// back whole, the machine running on from it as from the original, the
// format's fields where they belong, and every kind of state that is not
// one refused with its reason and the machine left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/fd1793.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "state_fixture.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/vdp.h"
#include "z80/z80.h"

#include "support/named_parts.h"
#include "support/noise.h"

namespace {

// The machine's state as named parts, from what each module shows of it.
using Dump = Parts;
using DumpBuilder = PartsBuilder;

// Reads the globals directly instead of going through captureState(), so a field that the state
// leaves out or mixes up still shows when two dumps are compared. A field added to a module has to
// be added here as well, or only the state's own bytes will speak for it.
Dump machineDump() {
    DumpBuilder b;
    const Z80Regs& r = Z80_vars;
    b.values("processor", r.cycles, r.imode, r.rA, r.rF, r.rBC, r.rDE, r.rHL, r.rIX, r.rIY, r.rPC, r.rSP, r.rsFA,
             r.rsBC, r.rsDE, r.rsHL, r.rI, r.rR, r.rIFF, r.rIFF2, r.rWZ, r.qStamp, r.after, r.halted);
    for (uint8_t* bank : {Bank02, Bank21, Bank31, Bank22, Bank32}) b.bytes("a RAM bank", bank, kBankSize);
    b.values("memory map", address(BankSelect[0]), address(BankSelect[1]), address(BankSelect[2]),
             address(BankSelect[3]), BankROM[0], BankROM[1], BankROM[2], BankROM[3], bank1, bank2);
    b.values("port latches", PSGreg, IOreg);
    b.bytes("key-state table", hostKeys, sizeof hostKeys);
    b.bytes("keyMatrix", keyMatrix, sizeof keyMatrix);
    b.values("joystick directions and Caps Lock", j1v, j1h, j2v, j2h, capsLock);
    b.bytes("VDP registers", VDP, sizeof VDP);
    b.bytes("VRAM", VRAM, sizeof VRAM);
    b.values("VDP latch and status", VRAMptr, VRAMflag, intflag, spr5th, spr5thno, sprcoll, intrq);
    const AYState& s = AYPSG;
    b.bytes("PSG registers", s.Registers, sizeof s.Registers);
    b.values("PSG generators", s.ToneStep[0], s.ToneStep[1], s.ToneStep[2], s.EnvelopeStep, s.NoiseStep,
             s.NoiseBit, s.NoiseShifter, s.ToneCounter[0], s.ToneCounter[1], s.ToneCounter[2], s.EnvelopeCounter,
             s.NoiseCounter, s.ChannelLevel[0], s.ChannelLevel[1], s.ChannelLevel[2], s.NoiseLevel,
             s.EnvelopeLevel);
    b.bytes("80-column RAM", col80RAM, sizeof col80RAM);
    b.values("80-column latch and fields", col80Latch, col80Fields, crtcAddr);
    b.bytes("CRTC registers", crtcReg, sizeof crtcReg);
    b.values("tape position", tapeLen, tapePos);
    // Only the tapeLen bytes in use are compared; whatever tapedata holds beyond them does not
    // count as a difference.
    b.bytes("tape", tapedata, static_cast<size_t>(tapeLen));
    const FdcState& f = fdc;
    b.values("FD1793", f.command, f.track, f.sector, f.data, f.status, f.typeI, f.intrq, f.drq, f.intrqHeld,
             f.interruptOn, f.headLoaded, f.ready, f.direction, static_cast<int>(f.phase), f.now, f.due,
             f.indexPulses, f.steps, f.position, f.shift, f.crcSecond, f.sectorIndex, f.idleIndex, f.selected,
             f.motors, f.single, f.side, f.writeLength);
    b.bytes("FD1793 ID bytes", f.idBytes, sizeof f.idBytes);
    b.bytes("Write Track stream", f.writeStream, sizeof f.writeStream);
    for (const DiskDrive& d : diskDrive) {
        b.values("a head", d.cylinder);
        b.bytes("a disk", d.image, d.size);
    }
    return b.parts;
}

// Compares entry by entry and lists the name of each one that differs, not just the first. Dumps
// of unequal length fail too, even when the entries they share agree and no name is listed.
testing::AssertionResult sameDump(const Dump& want, const Dump& got) {
    std::string differ;
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i].second != got[i].second) differ += "\n  " + want[i].first;
    if (differ.empty() && want.size() == got.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the machine differs in:" << differ;
}

// ---- Each module's state from a seed ------------------------------------------

void fillProcessor(Noise& n) {
    // A stop for the monitor leaves the run loop to go on at the
    // instruction: odd seeds stop there, even ones at the frame.
    if (n.seed & 1) {
        trace = 1;
        runZ80();
        trace = 0;
    }
    // The registers are filled after the stop above, since running the processor would change them
    // again.
    Z80Regs& r = Z80_vars;
    // Random values are kept to the range the field can hold, such as 0 to 2 for the interrupt
    // mode and 0 or 1 for the flip-flops: restoreState() refuses a part with a field out of range,
    // and the test would then fail for the wrong reason.
    r.cycles = n.below(ifreq);
    r.imode = n.below(3);
    r.rA = n.byte();
    r.rF = n.byte();
    for (uint16_t* f : {&r.rBC, &r.rDE, &r.rHL, &r.rIX, &r.rIY, &r.rPC, &r.rSP, &r.rsFA, &r.rsBC, &r.rsDE, &r.rsHL})
        *f = static_cast<uint16_t>(n.next());
    r.rI = n.byte();
    r.rR = n.byte();
    r.rIFF = n.byte() & 1;
    r.rIFF2 = n.byte() & 1;
    r.rWZ = static_cast<uint16_t>(n.next());
    r.qStamp = n.next();
    r.after = n.byte() & 3;
    // fullMachine() starts in mode 0, which is not kCpuNmos, so halted is 0 in these tests. The
    // draw comes last, so leaving it out shifts no other field's value.
    r.halted = cpuMode() == kCpuNmos ? n.byte() & 1 : 0;
}

// These are the same five banks that machineDump() reads; fullMachine() has to fit the extra ones
// before this runs.
void fillRam(Noise& n) {
    for (uint8_t* bank : {Bank02, Bank21, Bank31, Bank22, Bank32}) n.fill(bank, kBankSize);
}

void fillPorts(Noise& n) {
    PSGreg = n.byte();
    IOreg = n.byte();
    // The clock is moved by 0 to 39 calls, as frames would move it, rather than by setting a
    // variable.
    for (uint32_t k = n.below(40); k; --k) diskCardFrame();   // the card's clock
}

void fillKeyboard(Noise& n) {
    // Letter keys only: none of them is a hot key.
    const int letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                           0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C};
    // Keys go in through keyDown() and keyUp(), so the table and anything still pending agree with
    // each other. The first six are scanned and read; the later ones come after hostKeysRead(),
    // which leaves the state with both settled and waiting keys.
    for (int k = 0; k < 6; ++k) keyDown(letters[n.below(20)] | (n.next() & 1 ? kKeyE0Entry : 0));
    joystick(1, n.byte() & 0x1F);
    joystick(2, n.byte() & 0x1F);
    scanKeyboard();
    hostKeysRead();
    for (int k = 0; k < 6; ++k) keyDown(letters[n.below(20)]);
    for (int k = 0; k < 6; ++k) keyUp(letters[n.below(20)]);   // some wait for the next read
    joystick(1, n.byte() & 0x1F);
    n.fill(keyMatrix + 11, 5);
    // Each of the four directions gets its own pair of bits: j1v is 0 to 3, j1h is 0, 4, 8 or 12,
    // j2v is 0 to 0x30 in steps of 0x10, and j2h is 0 to 0xC0 in steps of 0x40.
    j1v = static_cast<int32_t>(n.below(4));
    j1h = static_cast<int32_t>(4 * n.below(4));
    j2v = static_cast<int32_t>(0x10 * n.below(4));
    j2h = static_cast<int32_t>(0x40 * n.below(4));
}

void fillVdp(Noise& n) {
    n.fill(VDP, sizeof VDP);
    n.fill(VRAM, sizeof VRAM);
    VRAMptr = static_cast<uint16_t>(n.next());
    VRAMflag = n.byte() & 1;
    intflag = n.byte() & 1;
    spr5th = n.byte() & 1;
    // Flags and numbers are cut to the bits they use: this one runs from 0 to 31, and intrq below
    // is either 0 or 0x20.
    spr5thno = n.byte() & 0x1F;
    sprcoll = n.byte() & 1;
    intrq = n.byte() & 0x20;
}

void fillPsg(Noise& n) {
    AYState& s = AYPSG;
    n.fill(s.Registers, sizeof s.Registers);
    // The signed fields get 0 to 65,535, so none of them turns negative; the unsigned counters
    // after them take all 32 bits.
    for (int32_t* f : {&s.ToneStep[0], &s.ToneStep[1], &s.ToneStep[2], &s.EnvelopeStep, &s.NoiseStep, &s.NoiseBit,
                       &s.ChannelLevel[0], &s.ChannelLevel[1], &s.ChannelLevel[2], &s.NoiseLevel, &s.EnvelopeLevel})
        *f = static_cast<int32_t>(n.next() & 0xFFFF);
    for (uint32_t* f : {&s.NoiseShifter, &s.ToneCounter[0], &s.ToneCounter[1], &s.ToneCounter[2],
                        &s.EnvelopeCounter, &s.NoiseCounter})
        *f = n.next();
    // The registers were filled behind the sound chip's back, so what hangs on register 15 has to
    // be brought into line by hand: the memory map and the Caps Lock light. Otherwise the machine
    // would hold a map that its own register does not ask for.
    setBank(AYReadReg(15));
    updateCapsLock();
}

void fillCol80(Noise& n) {
    // The window is closed while the card's memory and latch change underneath it, and set again
    // at the end, when the latch has its new value. The card has to be plugged in, as
    // fullMachine() does it: a state with the window open and no card is refused.
    setCol80Window(false);
    n.fill(col80RAM, sizeof col80RAM);
    col80Fields = n.next();
    // Written through the chip's own select and write calls instead of filling crtcReg, because a
    // register wider than it may be makes the state damaged. The selection after the loop leaves a
    // random address behind.
    for (int r = 0; r < kCRTCRegisters; ++r) {
        crtcSelect(static_cast<uint8_t>(r));
        crtcWrite(n.byte());
    }
    crtcSelect(n.byte());
    col80Latch = n.byte() & 1;
    setCol80Window(windowOpen());
}

void fillTape(Noise& n) {
    tapeLen = static_cast<int>(n.below(4096));
    // The + 1 lets the position stand right behind the last byte, where a tape played to its end
    // would be. For an empty tape the draw is below(1), which gives 0.
    tapePos = static_cast<int>(n.below(static_cast<uint32_t>(tapeLen) + 1));
    n.fill(tapedata, static_cast<size_t>(tapeLen));
}

void fillFdc(Noise& n) {
    FdcState& f = fdc;
    f.command = n.byte();
    f.track = n.byte();
    f.sector = n.byte();
    f.data = n.byte();
    f.status = n.byte();
    f.typeI = n.byte() & 1;
    f.intrq = n.byte() & 1;
    f.drq = n.byte() & 1;
    f.intrqHeld = n.byte() & 1;
    f.interruptOn = n.byte() & 7;
    f.headLoaded = n.byte() & 1;
    f.ready = n.byte() & 1;
    f.direction = n.byte() & 1 ? 1 : -1;
    // The + 1 takes in writeTrack itself. A phase beyond the known ones would be refused on
    // restoring, as the refusal case with 99 shows.
    f.phase = static_cast<FdcPhase>(n.below(static_cast<uint32_t>(FdcPhase::writeTrack) + 1));
    f.now = n.next();
    // The due time is worked out from now, so it lies 0 to 99,999 behind it instead of anywhere at
    // all.
    f.due = f.now + n.below(100000);
    f.indexPulses = static_cast<int>(n.below(5));
    f.steps = static_cast<int>(n.below(256));
    f.position = static_cast<int>(n.below(6));
    f.shift = n.byte();
    f.crcSecond = n.byte() & 1;
    f.sectorIndex = static_cast<int>(n.below(18));
    f.idleIndex = static_cast<int>(n.below(15));
    f.selected = n.byte() & 3;
    f.motors = n.byte() & 3;
    f.single = n.byte() & 1;
    f.side = n.byte() & 1;
    n.fill(f.idBytes, sizeof f.idBytes);
    f.writeLength = static_cast<int>(n.below(kFdcTrackBytesMFM + 1));
    // The state carries only writeLength bytes of the stream, while machineDump() compares the
    // whole array. The rest must therefore hold a known value, or leftovers from an earlier fill
    // would show up as a difference.
    std::memset(f.writeStream, 0, sizeof f.writeStream);
    n.fill(f.writeStream, static_cast<size_t>(f.writeLength));
}

void fillDisks(Noise& n) {
    for (DiskDrive& d : diskDrive) {
        d.cylinder = static_cast<int>(n.below(kDiskCylinders));
        // Only the images in memory change; the files that SetUp() wrote keep the check disk's
        // bytes.
        n.fill(d.image, d.size);
    }
}

// One module of the machine with the function that gives it a state from a seed. A fill must draw
// everything from the Noise it is handed, since the tests build the same machine twice from one
// seed.
struct Module {
    const char* name;
    void (*fill)(Noise& n);
};

// The ten entries stand in the order of the ten parts in the state: the processor goes with CPU,
// the disks with DISK. A new part needs an entry here to be tested by itself.
const Module kModules[] = {
    {"processor", fillProcessor}, {"ram", fillRam},       {"ports", fillPorts}, {"keyboard", fillKeyboard},
    {"vdp", fillVdp},             {"psg", fillPsg},       {"col80", fillCol80}, {"tape", fillTape},
    {"fdc", fillFdc},             {"disks", fillDisks},
};

// Every RAM bank, both cards, a disk in each drive and a tape in the
// recorder (without a file): every part of the state holds something.
class StateParts : public StateMachine {
protected:
    // The disk files are written once for each test; fullMachine() then loads the same bytes under
    // these names as often as it is called.
    void SetUp() override {
        for (int n = 0; n < 2; ++n) writeFile(dir_.file(names_[n]), checkDisk());
    }
    // The extra banks, the disk card, the disks and the tape are added after start(), which resets
    // the settings and throws the media out. The banks are set up and the machine reset a second
    // time because start() did both with the smaller memory.
    void fullMachine() {
        const Program program{"busy", "busy", true};
        start(program, 0);
        for (int16_t bank : {22, 31, 32}) {
            // ram64 is a list ended by a zero: each bank goes into the first free place, so the
            // order here is the order in the list.
            int k = 0;
            while (ram64[k]) ++k;
            ram64[k] = bank;
        }
        setupBanks();
        resetSVI();
        fdcCard = true;
        const std::string disk = checkDisk();
        for (int n = 0; n < kDiskDrives; ++n)
            ASSERT_EQ(loadDisk(n, dir_.file(names_[n]).c_str(), reinterpret_cast<const uint8_t*>(disk.data()),
                               disk.size()),
                      1);
        tapeStatus = 1;
    }
    // The machine with one module's state from the seed.
    void machineWith(const Module& m, uint32_t seed) {
        // Starting from a full machine each time wipes out what the module before it left, so the
        // result depends on the module and the seed alone. The test below needs that when it
        // builds the seed 1 machine a second time.
        fullMachine();
        Noise n(seed);
        m.fill(n);
    }
    const char* names_[2] = {"A.DSK", "B.DSK"};
};

// For each module a machine from seed 1 is saved, a machine from seed 2 takes its place, and the
// saved state is restored over it. The result is checked twice, as state bytes and as a dump of
// the globals: a field missing from the state would compare equal in the bytes and differ only in
// the dump.
TEST_F(StateParts, EachPartComesBackWholeAndTheMachineRunsOnAsBefore) {
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.name);
        machineWith(m, 1);
        const std::vector<uint8_t> saved = state();
        const Dump dump = machineDump();
        machineWith(m, 2);
        // If both seeds gave the same state, a restore that did nothing would pass.
        ASSERT_NE(stateDifference(saved, state()), "") << "the second seed must give another state";
        std::string why;
        ASSERT_TRUE(restoreState(saved.data(), saved.size(), why)) << why;
        EXPECT_EQ(stateDifference(saved, state()), "");
        EXPECT_TRUE(sameDump(dump, machineDump()));

        runFrames(3);
        const std::vector<uint8_t> restoredOn = state();
        // The machine to compare with is built afresh from seed 1 and never restored, so something
        // the restore missed can show in how the two run on.
        machineWith(m, 1);
        runFrames(3);
        EXPECT_EQ(stateDifference(state(), restoredOn), "") << "three frames on";
    }
}

// Every field, in the order and at the offset the README gives: the
// header's, and each part's tag and length.
TEST_F(StateParts, HeaderAndPartsStandWhereTheyBelong) {
    fullMachine();
    // The tape and the Write Track stream are the parts' bytes of varying length. Giving them
    // known sizes makes the lengths below come out as 8 + 100 = 108 for the tape and 66 + 10 = 76
    // for the controller.
    tapeLen = 100;
    fdc.writeLength = 10;
    const std::vector<uint8_t> s = state();
    // Reads a number stored low byte first by starting at its highest byte: 0x48 0x01 at offset 10
    // gives 0x01, then 0x0148, which is 328. at() throws instead of reading past the end.
    auto le = [&](size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | s.at(at + i);
        return v;
    };
    EXPECT_EQ(std::string(s.begin(), s.begin() + 8), "SVISTATE");
    EXPECT_EQ(le(8, 2), 1u) << "format version";
    EXPECT_EQ(le(10, 2), 328u) << "model";
    EXPECT_EQ(s[12], 0x1F) << "RAM banks: 02 whole, 21, 31, 22, 32";
    EXPECT_EQ(s[13], 0) << "processor mode";
    EXPECT_EQ(s[14], 0) << "cartridge";
    EXPECT_EQ(s[15], 1) << "80-column card";
    EXPECT_EQ(s[16], 1) << "disk card";
    EXPECT_EQ(s[17], 1) << "tape";
    EXPECT_EQ(le(18, 4), kDiskSizeSS) << "drive A";
    EXPECT_EQ(le(22, 4), kDiskSizeSS) << "drive B";
    EXPECT_NE(le(26, 8), 0u) << "BASIC ROM fingerprint";
    EXPECT_EQ(le(34, 8), 0u) << "no cartridge";

    // The lengths are written out as numbers, so a change to the format fails here even when
    // saving and restoring still agree with each other. Some can be checked by hand: the video
    // chip's 16,456 holds 64 registers and 16,384 bytes of VRAM, and the drives' part has one
    // cylinder byte before each image.
    const std::pair<const char*, size_t> parts[] = {
        {"CPU ", 49},          {"RAM ", 5 * 32768}, {"PORT", 18},           {"KEYS", 420},
        {"VDP ", 16456},       {"PSG ", 328},       {"C80 ", 2072},         {"TAPE", 8 + 100},
        {"FDC ", 66 + 10},     {"DISK", 2 * (1 + kDiskSizeSS)},
    };
    size_t at = 42;
    for (const auto& [tag, length] : parts) {
        ASSERT_LE(at + 8, s.size());
        EXPECT_EQ(std::string(s.begin() + long(at), s.begin() + long(at) + 4), tag);
        EXPECT_EQ(le(at + 4, 4), length) << tag;
        // The next tag stands behind this part's tag, length and bytes: the first part begins at
        // 42 and is 49 long, so the second begins at 42 + 8 + 49 = 99.
        at += 8 + le(at + 4, 4);
    }
    EXPECT_EQ(at, s.size());

    // A few fields inside the parts.
    Z80_vars.rPC = 0x1234;
    VRAM[0x3FFF] = 0xA5;
    // Captured again because the fields were set after the first capture. No length has changed,
    // so the offsets checked above still hold.
    const std::vector<uint8_t> t = state();
    EXPECT_EQ(t[42 + 8 + 20], 0x34) << "PC, low byte first";
    EXPECT_EQ(t[42 + 8 + 21], 0x12);
    // Each bracket is one part before this one, its eight bytes of tag and length included; the
    // last 8 steps over the video chip's own. The sum is 164,409, where the first register lies.
    const size_t vdp = 42 + (8 + 49) + (8 + 5 * 32768) + (8 + 18) + (8 + 420) + 8;
    EXPECT_EQ(t[vdp + 64 + 0x3FFF], 0xA5) << "VRAM after the 64 registers";
}

// ---- What is not a state, or not one of this machine --------------------------

// A valid state, taken apart as the README describes it.
struct Layout {
    std::vector<uint8_t> bytes;
    std::vector<size_t> partAt;   // where each part's tag begins
};

// Finds the tags by stepping from length to length, and believes the lengths it reads, so it is
// meant for a state just captured and not for one already changed. The walk ends when fewer than
// eight bytes are left.
Layout layoutOf(const std::vector<uint8_t>& s) {
    Layout l{s, {}};
    for (size_t at = 42; at + 8 <= s.size();) {
        l.partAt.push_back(at);
        at += 8 + (s[at + 4] | s[at + 5] << 8 | s[at + 6] << 16 | size_t{s[at + 7]} << 24);
    }
    return l;
}

// One way to spoil a restore. A case alters either the bytes or the running machine, never both,
// and its reason is searched for within the whole message, so that it can leave out the words
// around it.
struct Refusal {
    const char* name;
    // Changes the state's bytes (given its layout) or the machine it is
    // restored into.
    std::function<void(Layout& l)> change;
    const char* why;   // a piece of the reason
};

// Overwrites four bytes, low byte first, the way the lengths are stored; the state does not grow
// or shrink with it.
void put32(std::vector<uint8_t>& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

// The cases go from bytes that are no state at all, through states made on a machine set up
// differently, to parts that are missing, of the wrong length or hold a value out of range.
// Indexes into partAt follow the order of the parts, 0 for the processor to 9 for the drives, so a
// part put in between would shift them.
const Refusal kRefusals[] = {
    {"empty", [](Layout& l) { l.bytes.clear(); }, "empty: not a machine state"},
    {"wrong magic", [](Layout& l) { l.bytes[3] = 'X'; }, "not a machine state (it does not begin with SVISTATE)"},
    {"a machine image", [](Layout& l) { l.bytes.assign(180675, 0); }, "not a machine state"},
    {"header cut short", [](Layout& l) { l.bytes.resize(20); }, "cut short: 20 bytes, less than a state's header"},
    {"another version", [](Layout& l) { l.bytes[8] = 3; }, "format version 3; this svi reads versions 1 and 2"},
    {"another model",
     [](Layout&) {
         model = 318;
         setupBanks();
     },
     "made on an SVI-328; this machine is an SVI-318 (-model)"},
    {"another RAM layout",
     [](Layout&) {
         // A third bank of 32K is added to the two the state was made with, which makes the 64k of
         // the state 96k in this machine.
         ram64[0] = 32;
         setupBanks();
     },
     "made with 64k RAM (bank 02, 21); this machine has 96k RAM (bank 02, 21, 32) (-ram16, -ram64)"},
    {"another processor mode", [](Layout&) { selectCpu(kCpuNmos); }, "made with -cpu 0; this machine runs -cpu 1"},
    {"another BASIC ROM", [](Layout&) { Bank01[0x1000] ^= 1; }, "made with another BASIC ROM (-rom)"},
    {"a cartridge plugged in", [](Layout&) { bankE[1] = bankE[5] = 1; },
     "made with no cartridge; this machine has one (-cart)"},
    {"the 80-column card plugged in", [](Layout&) { col80Card = 1; },
     "made with no 80-column card; this machine has one (-col80)"},
    {"the disk card fitted", [](Layout&) { fdcCard = true; }, "made with no disk card; this machine has one (-fdc)"},
    {"a tape in the recorder", [](Layout&) { tapeStatus = 1; },
     "made with no tape in the recorder; this machine has one (-tape)"},
    {"a disk in drive B", [](Layout&) { diskDrive[1].size = kDiskSizeDS; },
     "made with no disk in drive B; this machine's drive B holds a 346,112-byte disk (-disk2)"},
    {"a part missing", [](Layout& l) { l.bytes[l.partAt[4]] = 'X'; }, "its video chip part is missing where it belongs"},
    {"a part too short",
     [](Layout& l) {
         const size_t at = l.partAt[0];
         put32(l.bytes, at + 4, 47);
         l.bytes.erase(l.bytes.begin() + long(at) + 8 + 47);
     },
     "its processor part is too short for what it holds"},
    {"a part too long",
     [](Layout& l) {
         const size_t at = l.partAt[2];
         // Length and bytes grow together, from 18 to 19, so the next tag still stands where the
         // length says. The surplus byte is then the only thing wrong with the state.
         put32(l.bytes, at + 4, 19);
         l.bytes.insert(l.bytes.begin() + long(at) + 8 + 18, 0);
     },
     "its port latches part has 1 byte too many"},
    {"a length beyond the file", [](Layout& l) { put32(l.bytes, l.partAt[9] + 4, 0x7FFFFFFF); },
     "cut short: its drives part is 2147483647 bytes"},
    {"bytes after the last part", [](Layout& l) { l.bytes.push_back(0); }, "has 1 byte after its last part"},
    {"a processor field out of range", [](Layout& l) { l.bytes[l.partAt[0] + 8 + 44] = 3; },
     "its processor part is damaged: the run loop's resume point is out of range"},
    {"a controller phase out of range", [](Layout& l) { l.bytes[l.partAt[8] + 8 + 13] = 99; },
     "its disk controller part is damaged: the command's phase is out of range"},
    {"a tape longer than the buffer", [](Layout& l) { put32(l.bytes, l.partAt[7] + 8, kTapeSize + 1); },
     "its cassette part is damaged: the tape's length is out of range"},
    {"a head beyond the last cylinder", [](Layout& l) { l.bytes[l.partAt[9] + 8] = 40; },
     "its drives part is damaged: a head's cylinder is out of range"},
    {"a CRTC register beyond its width", [](Layout& l) { l.bytes[l.partAt[6] + 8 + 2048 + 5 + 4] = 0xFF; },
     "its 80-column card part is damaged: a CRTC register is out of range"},
    {"the window open without the card", [](Layout& l) { l.bytes[l.partAt[6] + 8 + 2048] = 1; },
     "its 80-column card part is damaged: the window latch is out of range"},
};

class StateRefusals : public StateMachine {};

// The state is taken at frame 5 and the machine runs on to frame 8 before the restore is tried. If
// a refused state were put back even in part, the machine would have gone back in time and the
// comparisons with its state and dump would show it.
TEST_F(StateRefusals, WhatIsNotAStateOfThisMachineIsRefusedAndChangesNothing) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        const Program busy{"busy", "busy"};
        start(busy, 0);
        runFrames(5);
        Layout l = layoutOf(state());
        // The cases index partAt up to 9, so a missing part has to stop the test here.
        ASSERT_EQ(l.partAt.size(), 10u);
        runFrames(3);
        r.change(l);
        // Taken after the change, because many cases alter the machine itself; that alteration
        // must not count as something the restore did.
        const std::vector<uint8_t> before = state();
        const Dump dump = machineDump();
        std::string why;
        EXPECT_FALSE(restoreState(l.bytes.data(), l.bytes.size(), why));
        EXPECT_NE(why.find(r.why), std::string::npos) << why;
        EXPECT_EQ(stateDifference(before, state()), "");
        EXPECT_TRUE(sameDump(dump, machineDump()));
        // Two cases make a disk or a cartridge appear by setting bare variables, with nothing
        // loaded behind them. They are put back by hand before the next start() or TearDown()
        // deals with the drives.
        diskDrive[1].size = 0;
        bankE[1] = bankE[5] = 0;
    }
}

// Cut anywhere, a state is refused as cut short: at every part's start and
// within its tag, its length and its bytes.
TEST_F(StateRefusals, AStateCutShortAnywhereIsRefused) {
    const Program disk{"disk_boot", "disk_boot", false, true};
    start(disk, 0);
    runFrames(10);
    const std::vector<uint8_t> whole = state();
    const Layout l = layoutOf(whole);
    // Three cuts fall inside the 42-byte header and one right behind it. For each part, + 1 cuts
    // the tag, + 5 the length, + 8 leaves no bytes, and + 9 and + 30 leave some. In a short part +
    // 30 reaches into the next one: the port latches' part ends after 8 + 18 = 26 bytes, which
    // leaves four of the next tag.
    std::vector<size_t> cuts = {1, 9, 41, 42};
    for (size_t at : l.partAt)
        for (size_t d : {size_t{1}, size_t{5}, size_t{8}, size_t{9}, size_t{30}}) cuts.push_back(at + d);
    cuts.push_back(whole.size() - 1);
    runFrames(2);
    const std::vector<uint8_t> before = state();
    for (size_t n : cuts) {
        // A cut at or beyond the end would leave the state whole, and it would rightly be
        // restored.
        if (n >= whole.size()) continue;
        std::string why;
        EXPECT_FALSE(restoreState(whole.data(), n, why)) << n;
        EXPECT_NE(why.find("cut short"), std::string::npos) << n << ": " << why;
    }
    // One comparison after the loop does for all the cuts, as nothing has run since `before` was
    // taken.
    EXPECT_EQ(stateDifference(before, state()), "");
}

// The file calls: a state saved is loaded back; a file that is missing or
// holds no state is refused with its name and the reason.
TEST_F(StateRefusals, FilesAreSavedAndRefusedByName) {
    const Program busy{"busy", "busy"};
    start(busy, 0);
    runFrames(20);
    const std::string name = dir_.file("S.STA");
    ASSERT_TRUE(saveState(name.c_str())) << fileError();
    // Nothing runs between saving and this capture, so these bytes stand for what the file holds.
    const std::vector<uint8_t> saved = state();
    runFrames(20);
    ASSERT_TRUE(loadState(name.c_str())) << stateRefusal();
    // The machine had run 20 frames past the save, so equal bytes mean the file was really put
    // back.
    EXPECT_EQ(stateDifference(saved, state()), "");

    writeFile(dir_.file("BAD.STA"), "not a state");
    EXPECT_FALSE(loadState(dir_.file("BAD.STA").c_str()));
    EXPECT_EQ(std::string(stateRefusal()),
              dir_.file("BAD.STA") + ": not a machine state (it does not begin with SVISTATE)");
    EXPECT_FALSE(loadState(dir_.file("NONE.STA").c_str()));
    EXPECT_NE(std::string(stateRefusal()).find("NONE.STA: not found"), std::string::npos) << stateRefusal();
    // The machine still stands where the good file put it: neither refused file has moved it.
    EXPECT_EQ(stateDifference(saved, state()), "");
}

}  // namespace
