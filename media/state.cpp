// The full machine state: the header that says which machine it fits, and
// the parts, each written and read by the module that owns its state.
#include "media/state.h"

#include <cstdio>
#include <cstring>

#include "base/state_io.h"
#include "host/files.h"
#include "machine/fd1793.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/tape.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr uint8_t kMagic[8] = {'S', 'V', 'I', 'S', 'T', 'A', 'T', 'E'};
// Version 2 adds the cycle-timed sound chip's part at the end; a machine
// with the frame-timed chips (-chips 0) writes version 1, its states the
// same bytes as before, and either version is read.
constexpr uint16_t kVersion = 2;
uint16_t versionWritten() { return psgExact ? 2 : 1; }

// ---- The header: the machine a state fits --------------------------------------

struct Fit {
    uint16_t model = 0;        // 318 or 328
    uint8_t ram = 0;           // ramLayout()
    uint8_t cpu = 0;           // the processor mode
    bool cartridge = false;    // banks 11 and 12 hold a cartridge
    bool col80 = false;        // the 80-column card is plugged in
    bool fdc = false;          // the disk card is fitted
    bool tape = false;         // a tape is in the recorder
    uint32_t drive[kDiskDrives] = {};   // each drive's disk size, 0: none
    uint64_t rom = 0;          // fingerprint of the (patched) BASIC ROM
    uint64_t cart = 0;         // fingerprint of the cartridge, 0: none
};

// A 64-bit fingerprint of a ROM's bytes, eight at a time (FNV-1a's
// multiplier with a final mix): another ROM is told from this one.
uint64_t fingerprint(const uint8_t* p, size_t n, uint64_t h = 0xCBF29CE484222325) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        h = (h ^ (uint64_t{getLE32(p + i)} | uint64_t{getLE32(p + i + 4)} << 32)) * 0x100000001B3;
        h ^= h >> 29;
    }
    return h;
}

Fit thisMachine() {
    Fit f;
    f.model = static_cast<uint16_t>(model);
    f.ram = ramLayout();
    f.cpu = static_cast<uint8_t>(cpuMode());
    f.cartridge = bankE[1] != 0;
    f.col80 = col80Card != 0;
    f.fdc = fdcCard;
    f.tape = tapeStatus != 0;
    for (int n = 0; n < kDiskDrives; ++n) f.drive[n] = static_cast<uint32_t>(diskDrive[n].size);
    f.rom = fingerprint(Bank01, kBankSize);
    if (f.cartridge) f.cart = fingerprint(Bank12, kBankSize, fingerprint(Bank11, kBankSize));
    return f;
}

void writeFit(StateWriter& w, const Fit& f) {
    w.u16(f.model);
    w.u8(f.ram);
    w.u8(f.cpu);
    for (bool b : {f.cartridge, f.col80, f.fdc, f.tape}) w.flag(b);
    for (uint32_t size : f.drive) w.u32(size);
    w.u64(f.rom);
    w.u64(f.cart);
}

// The flags are 0 or 1, anything else damages the header.
Fit readFit(StateReader& r) {
    Fit f;
    f.model = r.u16();
    f.ram = r.u8();
    f.cpu = r.u8();
    f.cartridge = r.flag("the cartridge's flag");
    f.col80 = r.flag("the 80-column card's flag");
    f.fdc = r.flag("the disk card's flag");
    f.tape = r.flag("the tape's flag");
    for (uint32_t& size : f.drive) size = r.u32();
    f.rom = r.u64();
    f.cart = r.u64();
    return f;
}

// "64k RAM: banks 02, 21" for a RAM layout.
std::string ramText(uint8_t layout) {
    static const char* const names[5] = {"02", "21", "31", "22", "32"};
    int kb = layout & 1 ? 32 : 16;
    std::string banks = layout & 1 ? "bank 02" : "the upper half of bank 02";
    for (int k = 1; k < 5; ++k)
        if (layout & 1 << k) {
            kb += 32;
            banks += std::string(", ") + names[k];
        }
    return std::to_string(kb) + "k RAM (" + banks + ")";
}

std::string diskText(uint32_t size) {
    if (!size) return "no disk";
    char text[48];
    std::snprintf(text, sizeof text, "a %s-byte disk", size == kDiskSizeSS ? "172,032" : "346,112");
    return text;
}

// "made with X; this machine has Y (-option)" for a setting that does not match.
std::string differs(const char* option, bool made, const char* what, const char* article = "a") {
    std::string with = made ? std::string(article) + " " + what : std::string("no ") + what;
    std::string here = made ? std::string("none") : std::string("one");
    return "made with " + with + "; this machine has " + here + " (" + option + ")";
}

// Why a state of this header does not fit this machine; "" when it does.
std::string misfit(const Fit& s, const Fit& m) {
    if (s.model != m.model)
        return "made on an SVI-" + std::to_string(s.model) + "; this machine is an SVI-" + std::to_string(m.model) +
               " (-model)";
    if (s.ram != m.ram)
        return "made with " + ramText(s.ram) + "; this machine has " + ramText(m.ram) + " (-ram16, -ram64)";
    if (s.cpu != m.cpu)
        return "made with -cpu " + std::to_string(s.cpu) + "; this machine runs -cpu " + std::to_string(m.cpu);
    if (s.rom != m.rom) return "made with another BASIC ROM (-rom)";
    if (s.cartridge != m.cartridge) return differs("-cart", s.cartridge, "cartridge");
    if (s.cart != m.cart) return "made with another cartridge (-cart)";
    if (s.col80 != m.col80) return differs("-col80", s.col80, "80-column card", "the");
    if (s.fdc != m.fdc) return differs("-fdc", s.fdc, "disk card", "the");
    for (int n = 0; n < kDiskDrives; ++n)
        if (s.drive[n] != m.drive[n])
            return "made with " + diskText(s.drive[n]) + " in drive " + static_cast<char>('A' + n) +
                   "; this machine's drive " + static_cast<char>('A' + n) + " holds " + diskText(m.drive[n]) +
                   " (-disk" + std::to_string(n + 1) + ")";
    if (s.tape != m.tape) return differs("-tape", s.tape, "tape in the recorder");
    return "";
}

// ---- The parts -------------------------------------------------------------------

struct Part {
    char tag[5];        // four letters in the file
    const char* name;   // in messages: "its <name> part"
};
constexpr Part kCpuPart{"CPU ", "processor"}, kRamPart{"RAM ", "RAM"}, kPortPart{"PORT", "port latches"},
    kKeysPart{"KEYS", "keyboard"}, kVdpPart{"VDP ", "video chip"}, kPsgPart{"PSG ", "sound chip"},
    kCol80Part{"C80 ", "80-column card"}, kTapePart{"TAPE", "cassette"}, kFdcPart{"FDC ", "disk controller"},
    kDiskPart{"DISK", "drives"}, kExactPsgPart{"PSGX", "cycle-timed sound chip"};

std::string bytesText(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

template <class Save>
void writePart(StateWriter& w, const Part& p, Save save) {
    w.bytes(reinterpret_cast<const uint8_t*>(p.tag), 4);
    const size_t at = w.size();
    w.u32(0);
    save(w);
    w.patch32(at, static_cast<uint32_t>(w.size() - at - 4));
}

// Every part read into here before any of them reaches the machine.  Its
// views point into the state's bytes.
struct Staging {
    Z80State cpu;
    MemoryState ram;
    PortsState ports;
    KeyboardState keys;
    VdpState vdp;
    const uint8_t* psg;
    Col80State col80;
    TapeState tape;
    FdcState fdc;
    DiskState disks;
    bool exactPsg;   // the state has the cycle-timed sound chip's part
};
Staging staging;

// Reads the part p with read; false, with why set, when the part is not
// there, is cut short, or holds too much or a value out of range.
template <class Read>
bool readPart(StateReader& r, const Part& p, std::string& why, Read read) {
    const std::string its = std::string("its ") + p.name + " part";
    const uint8_t* tag = r.bytes(4);
    const uint32_t length = r.u32();
    if (!r.ok()) {
        why = "cut short before " + its;
        return false;
    }
    if (std::memcmp(tag, p.tag, 4) != 0) {
        why = its + " is missing where it belongs";
        return false;
    }
    const size_t left = r.left();
    StateReader part = r.part(length);
    if (!r.ok()) {
        why = "cut short: " + its + " is " + bytesText(length) + ", " + std::to_string(left) + " are left";
        return false;
    }
    read(part);
    if (part.cutShort()) why = its + " is too short for what it holds";
    else if (part.damage()) why = its + " is damaged: " + part.damage() + " is out of range";
    else if (part.left()) why = its + " has " + bytesText(part.left()) + " too many";
    else return true;
    return false;
}

bool readParts(StateReader& r, uint16_t version, Staging& s, std::string& why) {
    s.exactPsg = version >= 2;
    return readPart(r, kCpuPart, why, [&](StateReader& p) { readZ80State(p, s.cpu); }) &&
           readPart(r, kRamPart, why, [&](StateReader& p) { readMemoryState(p, s.ram); }) &&
           readPart(r, kPortPart, why, [&](StateReader& p) { readPortsState(p, s.ports); }) &&
           readPart(r, kKeysPart, why, [&](StateReader& p) { readKeyboardState(p, s.keys); }) &&
           readPart(r, kVdpPart, why, [&](StateReader& p) { readVdpState(p, s.vdp); }) &&
           readPart(r, kPsgPart, why, [&](StateReader& p) { s.psg = readPSGState(p); }) &&
           readPart(r, kCol80Part, why,
                    [&](StateReader& p) {
                        readCol80State(p, s.col80);
                        if (s.col80.latch && !col80Card) p.damaged("the window latch");   // no card: always 0
                    }) &&
           readPart(r, kTapePart, why, [&](StateReader& p) { readTapeState(p, s.tape); }) &&
           readPart(r, kFdcPart, why, [&](StateReader& p) { readFdcState(p, s.fdc); }) &&
           readPart(r, kDiskPart, why, [&](StateReader& p) { readDiskState(p, s.disks); }) &&
           (!s.exactPsg || readPart(r, kExactPsgPart, why, [&](StateReader& p) { readExactPSGState(p); }));
}

// The memory map follows from the banks, register 15 and the window, and
// the lamp from register 15, as in the running machine.
void apply(const Staging& s) {
    setCol80Window(false);
    loadMemoryState(s.ram);
    loadZ80State(s.cpu);
    loadPortsState(s.ports);
    loadKeyboardState(s.keys);
    loadVdpState(s.vdp);
    loadPSGState(s.psg);
    loadExactPSGState(s.exactPsg);
    loadCol80State(s.col80);
    loadTapeState(s.tape);
    loadFdcState(s.fdc);
    loadDiskState(s.disks);
    setBank(AYReadReg(15));
    setCol80Window(windowOpen());
    updateCapsLock();
}

// A file is read whole, up to one byte more than the largest state.
constexpr size_t kLargest = 42 + 10 * 8 + kZ80StateSize + 5 * kBankSize + 18 + 420 + 16456 + kAYStateSize + 2072 +
                            8 + kTapeSize + 66 + kFdcTrackBytesMFM + kDiskDrives * (1 + kDiskSizeDS) +
                            8 + kExactPSGStateMost;
std::vector<uint8_t> fileBytes;
std::vector<uint8_t> captured;
std::string refusal;

}  // namespace

size_t largestStateSize() { return kLargest; }

void captureState(std::vector<uint8_t>& out) {
    syncCol80Window();   // the card's RAM and the banks beneath an open window up to date
    out.clear();
    StateWriter w(out);
    w.bytes(kMagic, sizeof kMagic);
    w.u16(versionWritten());
    writeFit(w, thisMachine());
    writePart(w, kCpuPart, saveZ80State);
    writePart(w, kRamPart, saveMemoryState);
    writePart(w, kPortPart, savePortsState);
    writePart(w, kKeysPart, saveKeyboardState);
    writePart(w, kVdpPart, saveVdpState);
    writePart(w, kPsgPart, savePSGState);
    writePart(w, kCol80Part, saveCol80State);
    writePart(w, kTapePart, saveTapeState);
    writePart(w, kFdcPart, saveFdcState);
    writePart(w, kDiskPart, saveDiskState);
    if (versionWritten() >= 2) writePart(w, kExactPsgPart, saveExactPSGState);
}

namespace {

// The header and every part into staging; false, with why set, when the
// bytes are not a state of this machine.  The machine is not touched.
bool readState(const uint8_t* data, size_t size, std::string& why) {
    StateReader r(data, size);
    if (size == 0) {
        why = "empty: not a machine state";
        return false;
    }
    if (std::memcmp(data, kMagic, size < sizeof kMagic ? size : sizeof kMagic) != 0) {
        why = "not a machine state (it does not begin with SVISTATE)";
        return false;
    }
    r.bytes(sizeof kMagic);
    const uint16_t version = r.u16();
    if (r.ok() && (version < 1 || version > kVersion)) {
        why = "format version " + std::to_string(version) + "; this svi reads versions 1 and " + std::to_string(kVersion);
        return false;
    }
    const Fit fit = readFit(r);
    if (r.cutShort()) {
        why = "cut short: " + bytesText(size) + ", less than a state's header";
        return false;
    }
    if (r.damage()) {
        why = std::string("its header is damaged: ") + r.damage() + " is out of range";
        return false;
    }
    why = misfit(fit, thisMachine());
    if (!why.empty()) return false;
    if (!readParts(r, version, staging, why)) return false;
    if (r.left()) {
        why = "has " + bytesText(r.left()) + " after its last part";
        return false;
    }
    return true;
}

// The file's bytes into fileBytes (n of them); false, with the refusal
// set, when it cannot be read or is longer than any state.
bool readStateFile(const char* fileName, size_t& n) {
    FILE* f = openFile(fileName, "rb");
    if (!f) {
        refusal = whyUnusable(fileName);
        return false;
    }
    fileBytes.resize(kLargest + 1);
    n = std::fread(fileBytes.data(), 1, fileBytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (!failed && n <= kLargest) return true;
    refusal = std::string(fileName) + (failed ? ": cannot be read" : ": longer than any machine state");
    return false;
}

bool checkFile(const char* fileName, bool load) {
    size_t n = 0;
    if (!readStateFile(fileName, n)) return false;
    std::string why;
    if (readState(fileBytes.data(), n, why)) {
        if (load) apply(staging);
        return true;
    }
    refusal = std::string(fileName) + ": " + why;
    return false;
}

}  // namespace

bool restoreState(const uint8_t* data, size_t size, std::string& why) {
    if (!readState(data, size, why)) return false;
    apply(staging);
    return true;
}

bool saveState(const char* fileName) {
    captureState(captured);
    return writeFileAtomic(fileName, captured.data(), captured.size());
}

bool loadState(const char* fileName) { return checkFile(fileName, true); }
bool checkStateFile(const char* fileName) { return checkFile(fileName, false); }

const char* stateRefusal() { return refusal.c_str(); }
