// Machine images: what a save writes, what a load gives back, and what a
// bad file or a failed save leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/image.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "support/named_parts.h"
#include "support/file_size_limit.h"
#include "support/noise.h"
#include "support/run_svi.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Five RAM banks of 32768 bytes (163840), 16384 of VRAM, 64 VDP registers, 5 bytes of VDP latch
// and interrupt state, 328 of PSG, PSGreg, 16 keyboard rows, IOreg, 33 bytes of CPU and 3 reserved
// ones. A change to the format has to change this sum and the offsets in
// FieldsStandAtTheirOffsets.
constexpr size_t kFileSize = 180675;


// sameState pairs parts by position, so the order here must not depend on the machine's state.
// Banks 01, 11 and 12 are included although an image does not hold them: a load that wrote to them
// would show. IFF2 and WZ are left out and need checks of their own.
Parts machineState() {
    PartsBuilder b;
    const char* const lowerNames[] = {"Bank01", "Bank11", "Bank21", "Bank31"};
    const char* const upperNames[] = {"Bank02", "Bank12", "Bank22", "Bank32"};
    for (int n = 0; n < 4; ++n) b.bytes(lowerNames[n], lowerBanks[n], kBankSize);
    for (int n = 0; n < 4; ++n) b.bytes(upperNames[n], upperBanks[n], kBankSize);
    b.bytes("VRAM", VRAM, sizeof VRAM);
    b.bytes("VDP registers", VDP, sizeof VDP);
    // The three sprite flags are not in the image either. They are compared so that a load which
    // touched them would be noticed.
    b.values("VDP latch, interrupt and status", VRAMptr, VRAMflag, intrq, intflag, spr5th, spr5thno, sprcoll);
    const AYState& s = AYPSG;
    b.bytes("PSG registers", s.Registers, sizeof s.Registers);
    b.values("PSG generator", s.ToneStep[0], s.ToneStep[1], s.ToneStep[2], s.EnvelopeStep, s.NoiseStep, s.NoiseBit,
             s.NoiseShifter, s.ToneCounter[0], s.ToneCounter[1], s.ToneCounter[2], s.EnvelopeCounter,
             s.NoiseCounter, s.ChannelLevel[0], s.ChannelLevel[1], s.ChannelLevel[2], s.NoiseLevel,
             s.EnvelopeLevel);
    // The block belongs to the running process, so a load must keep this pointer and not take one
    // from the file.
    b.values("PSG sample block", address(s.SampleBuffer));
    b.values("PSGreg and IOreg", PSGreg, IOreg);
    b.bytes("keyMatrix", keyMatrix, sizeof keyMatrix);
    const Z80Regs& r = Z80_vars;
    b.values("CPU registers", r.cycles, r.imode, r.rA, r.rF, r.rBC, r.rDE, r.rHL, r.rIX, r.rIY, r.rPC, r.rSP,
             r.rsFA, r.rsBC, r.rsDE, r.rsHL, r.rI, r.rR, r.rIFF);
    b.values("memory map", address(BankSelect[0]), address(BankSelect[1]), address(BankSelect[2]),
             address(BankSelect[3]), BankROM[0], BankROM[1], BankROM[2], BankROM[3], bank1, bank2);
    b.values("Caps Lock lamp", capsLock);
    return b.parts;
}

// Expects both lists to come from machineState, with the same parts and sizes, and does not check
// that. It names the first differing byte of each part, so one failure shows all the parts
// concerned without printing whole banks.
testing::AssertionResult sameState(const Parts& want, const Parts& got) {
    std::string differ;
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& [name, w] = want[i];
        const std::vector<uint8_t>& g = got[i].second;
        size_t at = 0;
        while (at < w.size() && w[at] == g[at]) ++at;
        if (at < w.size())
            differ += "\n  " + name + " from byte " + std::to_string(at) + ": " + std::to_string(g[at]) +
                      " instead of " + std::to_string(w[at]);
    }
    if (differ.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the machine differs:" << differ;
}

// Every stored field gets values of its own from the seed; the memory map
// and the lamp follow register 15 as they do in the running machine.  The
// ROM, the cartridge and the sprite flags are left as they are.
void fillStoredState(uint32_t seed) {
    Noise n(seed);
    for (uint8_t* bank : {Bank02, Bank21, Bank22, Bank31, Bank32}) n.fill(bank, kBankSize);
    n.fill(VRAM, sizeof VRAM);
    n.fill(VDP, sizeof VDP);
    VRAMptr = static_cast<uint16_t>(n.next());
    VRAMflag = n.byte() & 1;
    intrq = n.byte();
    intflag = n.byte() & 1;
    AYState& s = AYPSG;
    n.fill(s.Registers, sizeof s.Registers);
    for (int32_t* f : {&s.ToneStep[0], &s.ToneStep[1], &s.ToneStep[2], &s.EnvelopeStep, &s.NoiseStep, &s.NoiseBit,
                       &s.ChannelLevel[0], &s.ChannelLevel[1], &s.ChannelLevel[2], &s.NoiseLevel, &s.EnvelopeLevel})
        *f = static_cast<int32_t>(n.next());
    for (uint32_t* f : {&s.NoiseShifter, &s.ToneCounter[0], &s.ToneCounter[1], &s.ToneCounter[2],
                        &s.EnvelopeCounter, &s.NoiseCounter})
        *f = n.next();
    PSGreg = n.byte();
    IOreg = n.byte();
    n.fill(keyMatrix, sizeof keyMatrix);
    Z80Regs& r = Z80_vars;
    r.cycles = static_cast<uint16_t>(n.next());
    r.imode = n.next();
    r.rA = n.byte();
    r.rF = n.byte();
    for (uint16_t* f : {&r.rBC, &r.rDE, &r.rHL, &r.rIX, &r.rIY, &r.rPC, &r.rSP, &r.rsFA, &r.rsBC, &r.rsDE, &r.rsHL})
        *f = static_cast<uint16_t>(n.next());
    r.rI = n.byte();
    r.rR = n.byte();
    r.rIFF = n.byte() & 1;
    setBank(AYReadReg(15));
    updateCapsLock();
}

// The cast matters where char is signed: 0xA5 would otherwise compare as a negative number. An
// offset past the end throws and fails the test.
uint8_t at(const std::string& file, size_t offset) { return static_cast<uint8_t>(file.at(offset)); }

// An SVI-328 as after power-up, with a cartridge of its own pattern in
// banks 11 and 12 and every extra RAM bank present.
class ImageTest : public testing::Test {
protected:
    void SetUp() override {
        resetSettings();
        model = 328;
        std::memset(Bank01, 0xB1, kBankSize);
        std::memset(Bank11, 0xC1, kBankSize);
        std::memset(Bank12, 0xC2, kBankSize);
        setupBanks();
        // Indexes count the banks in the order 01, 11, 21, 31, 02, 12, 22, 32.
        for (int n : {1, 3, 6, 7}) bankE[n] = 1;  // cartridge, 31, 22, 32
        resetSVI();
        AYSetBuffer(smpbuf);
        // Set after the reset and to values other than 0, so that a load which cleared the flags
        // would be seen.
        spr5th = 1;
        spr5thno = 7;
        sprcoll = 1;
    }
    std::string file(const char* name) const { return dir.file(name); }
    // Googletest builds a new fixture for each test, so each starts with a folder of its own. The
    // tests that list the folder's entries rely on that.
    TempDir dir;
};

// The state is changed between save and load; without that, a load that did nothing would pass.
TEST_F(ImageTest, SaveThenLoadGivesBackTheWholeMachine) {
    fillStoredState(1);
    const Parts saved = machineState();
    saveImage(file("A.IMG").c_str());
    fillStoredState(2);
    ASSERT_FALSE(sameState(saved, machineState())) << "the second state must differ everywhere";
    ASSERT_EQ(loadImage(file("A.IMG").c_str()), 1);
    EXPECT_TRUE(sameState(saved, machineState()));
}

TEST_F(ImageTest, TheSameFileServesBothProcessorModes) {
    // Saved with -cpu 1 half way through a frame of T-states: the same
    // 180675 bytes, the frame position as machine cycles; IFF2 and WZ are
    // not in the file and come back as IFF and 0.
    selectCpu(kCpuNmos);
    fillStoredState(1);
    Z80_vars.cycles = kTStatesPerFrame / 2;
    // IFF and IFF2 are set to differ, so the 1 found in IFF2 after the load can only have come
    // from IFF.
    Z80_vars.rIFF = 1;
    Z80_vars.rIFF2 = 0;
    Z80_vars.rWZ = 0x1234;
    const uint32_t savedCycles = Z80_vars.cycles;
    const Parts saved = machineState();
    saveImage(file("N.IMG").c_str());
    EXPECT_EQ(readFile(file("N.IMG")).size(), kFileSize);
    fillStoredState(2);
    ASSERT_EQ(loadImage(file("N.IMG").c_str()), 1);
    EXPECT_EQ(Z80_vars.rIFF2, 1);
    EXPECT_EQ(Z80_vars.rWZ, 0);
    // The way through whole machine cycles drops a remainder, so the T-state count may come back a
    // few states off.
    EXPECT_NEAR(static_cast<double>(Z80_vars.cycles), kTStatesPerFrame / 2.0, 5.0);
    // The count was checked above with its tolerance. Putting the exact one back lets the
    // comparison below cover the other CPU registers, which share a part with it.
    Z80_vars.cycles = savedCycles;
    EXPECT_TRUE(sameState(saved, machineState())) << "everything else as saved";
    // Loaded with -cpu 0 it is the same point of the frame in machine cycles.
    selectCpu(kCpuOwn);
    ASSERT_EQ(loadImage(file("N.IMG").c_str()), 1);
    EXPECT_EQ(Z80_vars.cycles, ifreq / 2u);
}

TEST_F(ImageTest, AMachineHaltedWithCpu1IsSavedOnItsHaltAndHaltsAgainInEitherMode) {
    // Halted with -cpu 1, PC is past the HALT; the file has no halt flag and
    // holds the HALT's own address, so the machine loaded runs the HALT
    // again and waits in either mode (-cpu 0 keeps PC on it).
    constexpr uint16_t kHalt = 0x9000;  // in bank 02, the RAM of the upper half
    selectCpu(kCpuNmos);
    writeMem(kHalt, 0x76);      // HALT
    writeMem(kHalt + 1, 0x3C);  // INC A: never run
    Z80_vars.rPC = kHalt;
    Z80_vars.rA = 0x55;
    EmInstr();
    ASSERT_EQ(Z80_vars.rPC, kHalt + 1);
    saveImage(file("H.IMG").c_str());
    const std::string saved = readFile(file("H.IMG"));
    EXPECT_EQ(at(saved, kImgZ80 + 18) | at(saved, kImgZ80 + 19) << 8, kHalt);
    EXPECT_EQ(Z80_vars.rPC, kHalt + 1) << "saving leaves the machine halted as it was";
    for (int mode : {kCpuNmos, kCpuOwn}) {
        SCOPED_TRACE(mode == kCpuNmos ? "-cpu 1" : "-cpu 0");
        selectCpu(mode);
        fillStoredState(2);
        ASSERT_EQ(loadImage(file("H.IMG").c_str()), 1);
        EXPECT_EQ(Z80_vars.rPC, kHalt);
        for (int step = 0; step < 3; ++step) EmInstr();
        EXPECT_EQ(Z80_vars.rPC, mode == kCpuNmos ? kHalt + 1 : kHalt);
        EXPECT_EQ(Z80_vars.rA, 0x55);
    }
    selectCpu(kCpuOwn);
}

// Bytes the test sets before saving, and where they must stand.
struct Placed {
    const char* what;
    size_t offset;
    uint8_t value;
};

// A round trip cannot see a mistake that save and load make alike, such as two fields swapped in
// both. Fixed offsets can, and they keep image files already on disk loadable.
TEST_F(ImageTest, FieldsStandAtTheirOffsets) {
    // A loaded image full of 0xEE first, so that nothing of it may leak
    // into the reserved bytes or the sample-block reference of the next save.
    writeFile(file("EE.IMG"), std::string(kFileSize, '\xEE'));
    ASSERT_EQ(loadImage(file("EE.IMG").c_str()), 1);
    // First and last bytes pin the edges of the banks: Bank22 is the third one stored, so its last
    // byte stands at 3 * 32768 - 1 = 98303.
    Bank02[0] = 0x02;
    Bank21[0] = 0x21;
    Bank22[kBankSize - 1] = 0x22;
    Bank31[0] = 0x31;
    Bank32[kBankSize - 1] = 0x32;
    VRAM[0] = 0x5A;
    VRAM[0x3FFF] = 0xA5;
    VDP[0] = 0x10;
    VDP[63] = 0x63;
    VRAMptr = 0x4321;
    VRAMflag = 1;
    intrq = 0x20;
    intflag = 0;
    AYPSG.Registers[0] = 0x70;
    AYPSG.Registers[15] = 0xDF;
    // The lowest and highest bytes differ, which shows the byte order: 0x01 at offset 284 of the
    // PSG block and 0x80 at 287, low byte first.
    AYPSG.NoiseShifter = 0x80040001;
    AYPSG.EnvelopeLevel = 9;
    PSGreg = 0x0F;
    keyMatrix[0] = 0x80;
    keyMatrix[15] = 0x8F;
    IOreg = 0x0A;
    Z80_vars.cycles = 0x40A5;
    Z80_vars.rA = 0xAA;
    Z80_vars.rPC = 0x8123;
    Z80_vars.rIFF = 1;
    saveImage(file("A.IMG").c_str());

    const std::string img = readFile(file("A.IMG"));
    ASSERT_EQ(img.size(), kFileSize);
    const Placed placed[] = {
        {"Bank02 first byte", 0, 0x02},
        {"Bank21 first byte", 32768, 0x21},
        {"Bank22 last byte", 98303, 0x22},
        {"Bank31 first byte", 98304, 0x31},
        {"Bank32 last byte", 163839, 0x32},
        {"VRAM first byte", 163840, 0x5A},
        {"VRAM last byte", 180223, 0xA5},
        {"VDP register 0", 180224, 0x10},
        {"VDP register 63", 180287, 0x63},
        {"VRAMptr low byte", 180288, 0x21},
        {"VRAMptr high byte", 180289, 0x43},
        {"VRAMflag", 180290, 1},
        {"intrq", 180291, 0x20},
        {"intflag", 180292, 0},
        {"PSG sample block reference 0", 180293, 0},
        {"PSG sample block reference 1", 180294, 0},
        {"PSG sample block reference 2", 180295, 0},
        {"PSG sample block reference 3", 180296, 0},
        {"PSG register 0", 180297, 0x70},
        {"PSG register 15", 180312, 0xDF},
        {"PSG noise shifter, low byte", 180293 + 284, 0x01},
        {"PSG noise shifter, high byte", 180293 + 287, 0x80},
        {"PSG envelope level", 180293 + 324, 9},
        {"PSGreg", 180621, 0x0F},
        {"keyMatrix row 0", 180622, 0x80},
        {"keyMatrix row 15", 180637, 0x8F},
        {"IOreg", 180638, 0x0A},
        {"CPU cycles low byte", 180639, 0xA5},
        {"CPU cycles high byte", 180640, 0x40},
        {"CPU A", 180639 + 6, 0xAA},
        {"CPU PC low byte", 180639 + 18, 0x23},
        {"CPU PC high byte", 180639 + 19, 0x81},
        {"CPU interrupt flip-flop", 180639 + 32, 1},
        {"reserved 0", 180672, 0},
        {"reserved 1", 180673, 0},
        {"reserved 2", 180674, 0},
    };
    // EXPECT rather than ASSERT, so that one run lists all the misplaced fields; a shift of the
    // layout is then easy to recognise.
    for (const Placed& p : placed) EXPECT_EQ(at(img, p.offset), p.value) << p.what << " at " << p.offset;
}

// Register 15 as saved, and the memory map and lamp it must bring back.
struct Selection {
    const char* what;
    uint8_t reg15;
    int lower;          // lowerBanks index shown at 0x0000-0x7FFF
    int upper;          // upperBanks index shown at 0x8000-0xFFFF
    uint8_t lowerRom;   // writes to the lower half dropped
    uint8_t caps;       // capsLock after the load
};

class ImageBankSelection : public ImageTest, public testing::WithParamInterface<Selection> {};

// Moves map, lamp and cartridge away from the saved selection before loading, so that what is
// found afterwards must come from register 15 in the file and from the slot.
TEST_P(ImageBankSelection, ComesBackFromPsgRegister15) {
    const Selection& c = GetParam();
    AYWriteReg(15, c.reg15);
    setBank(c.reg15);
    saveImage(file("CART.IMG").c_str());

    AYWriteReg(15, 0xDF);  // BASIC ROM and main RAM, lamp off
    setBank(0xDF);
    updateCapsLock();
    std::memset(Bank11, 0x11, kBankSize);  // another cartridge in the slot now
    ASSERT_EQ(loadImage(file("CART.IMG").c_str()), 1);

    EXPECT_EQ(BankSelect[0], lowerBanks[c.lower]);
    EXPECT_EQ(BankSelect[1], lowerBanks[c.lower] + kPageSize);
    EXPECT_EQ(BankSelect[2], upperBanks[c.upper]);
    EXPECT_EQ(BankSelect[3], upperBanks[c.upper] + kPageSize);
    EXPECT_EQ(BankROM[0], c.lowerRom);
    EXPECT_EQ(BankROM[2], 0);
    EXPECT_EQ(capsLock, c.caps);
    if (c.lower == 1) {
        EXPECT_EQ(readMem(0x1234), 0x11) << "the cartridge comes from the slot, not the image";
    }
}

// A cleared bit selects a bank. 0xDE (1101 1110) clears bit 0 for the cartridge, 0xD9 clears bits
// 1 and 2 for banks 21 and 22, and 0xE7 clears bits 3 and 4 for banks 31 and 32. Bit 5, set in
// 0xFE and 0xE7, lights the lamp and gives capsLock 0x20.
INSTANTIATE_TEST_SUITE_P(, ImageBankSelection,
                         testing::Values(Selection{"cartridge_and_main_RAM", 0xDE, 1, 0, 1, 0x00},
                                         Selection{"cartridge_with_caps_lamp_lit", 0xFE, 1, 0, 1, 0x20},
                                         Selection{"RAM_banks_21_and_22", 0xD9, 2, 2, 0, 0x00},
                                         Selection{"RAM_banks_31_and_32", 0xE7, 3, 3, 0, 0x20}),
                         [](const auto& info) { return std::string(info.param.what); });

// A file that is not a whole image, made from a saved one.
struct BadFile {
    const char* what;
    long long size;  // bytes kept of a saved image; -1: no file at all
};

class ImageBadFile : public ImageTest, public testing::WithParamInterface<BadFile> {};

// The file must be known to be whole before anything is copied into the machine. The bad file is
// cut from state 3 while state 4 is running, so even a partly applied load would show.
TEST_P(ImageBadFile, ReturnsZeroAndChangesNothing) {
    fillStoredState(3);
    saveImage(file("FULL.IMG").c_str());
    // For -1 no file is written, and the load meets a name that does not exist.
    if (GetParam().size >= 0)
        writeFile(file("BAD.IMG"), readFile(file("FULL.IMG")).substr(0, static_cast<size_t>(GetParam().size)));
    fillStoredState(4);
    const Parts before = machineState();
    EXPECT_EQ(loadImage(file("BAD.IMG").c_str()), 0);
    EXPECT_TRUE(sameState(before, machineState()));
}

// The sizes cut at the edges of the layout: after the five banks, before the CPU, before the
// reserved bytes and before the very last byte. Missing reserved bytes are refused too, although
// they carry no state.
INSTANTIATE_TEST_SUITE_P(, ImageBadFile,
                         testing::Values(BadFile{"missing", -1}, BadFile{"empty", 0},
                                         BadFile{"RAM_only", 163840}, BadFile{"without_the_CPU", 180639},
                                         BadFile{"without_the_reserved_bytes", 180672},
                                         BadFile{"one_byte_short", 180674}),
                         [](const auto& info) { return std::string(info.param.what); });

// On Linux a folder can be opened for reading and only the read fails, so a successful open is not
// enough to go on.
TEST_F(ImageTest, LoadingAFolderFails) {
    std::filesystem::create_directory(file("DIR.IMG"));
    const Parts before = machineState();
    EXPECT_EQ(loadImage(file("DIR.IMG").c_str()), 0);
    EXPECT_TRUE(sameState(before, machineState()));
}

TEST_F(ImageTest, BytesPastTheImageAreIgnored) {
    fillStoredState(5);
    const Parts saved = machineState();
    saveImage(file("A.IMG").c_str());
    writeFile(file("LONG.IMG"), readFile(file("A.IMG")) + std::string(5000, '\x77'));
    fillStoredState(6);
    EXPECT_EQ(loadImage(file("LONG.IMG").c_str()), 1);
    EXPECT_TRUE(sameState(saved, machineState()));
}

// On a file system that distinguishes case, the two names below are different files, so the load
// has to search for a match.
TEST_F(ImageTest, FileNamesAreFoundWhateverTheirCase) {
    fillStoredState(7);
    const Parts saved = machineState();
    saveImage(file("Slot.img").c_str());
    fillStoredState(8);
    EXPECT_EQ(loadImage(file("SLOT.IMG").c_str()), 1);
    EXPECT_TRUE(sameState(saved, machineState()));
}

// Sorted because the directory iterator gives entries in no fixed order. Entries of subfolders are
// not listed.
std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder shows that the save neither created NOWHERE nor left a file beside it.
TEST_F(ImageTest, SavingIntoAMissingFolderWritesNothing) {
    fillStoredState(9);
    saveImage(file("NOWHERE/A.IMG").c_str());
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST_F(ImageTest, AFailedSaveKeepsThePreviousImage) {
    fillStoredState(10);
    const Parts first = machineState();
    saveImage(file("QUICK.IMG").c_str());
    const std::string before = readFile(file("QUICK.IMG"));
    ASSERT_EQ(before.size(), kFileSize);

    // A state different from the first, so that an image overwritten in part could not pass for
    // the old one.
    fillStoredState(11);
    {
        // 65536 bytes hold two of the five banks, so the write starts well and then fails. The
        // limit applies to the whole process, hence the block: it ends before the checks.
        FileSizeLimit full(65536);
        saveImage(file("QUICK.IMG").c_str());
    }
    EXPECT_EQ(readFile(file("QUICK.IMG")), before) << "the old image must survive the failed save";
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"QUICK.IMG"}) << "no temporary file left";
    EXPECT_EQ(loadImage(file("QUICK.IMG").c_str()), 1);
    EXPECT_TRUE(sameState(first, machineState()));
}

}  // namespace
