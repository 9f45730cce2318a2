// Full machine states: any bytes are offered to restoreState, as -loadstate,
// the menu and Ctrl+Shift+F11 offer a file's bytes.  So that mutations get
// past the header to the parts, the machine is first set up as the input's
// header says it was made (model, RAM banks, processor mode, the cards, the
// drives' disks, a tape, and whichever of the project's ROMs its ROM
// fingerprint names); a state that loads then runs two real frames.
//
// Oracles: a refused state changes nothing in the machine; a state taken
// gives back, captured again, exactly its own bytes; the two frames end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr size_t kHeader = 42;
constexpr size_t kRomFingerprint = 26;   // where the header holds the ROM's fingerprint

struct Rom {
    std::vector<uint8_t> bytes;        // patched, as the start-up leaves it
    std::vector<uint8_t> fingerprint;  // as a state made with it holds it
};
std::vector<Rom> roms;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The machine a state with this header was made on; the ROM by its
// fingerprint (the first ROM when none matches).
void setUpMachineFor(const uint8_t* data, size_t size) {
    resetSettings();
    snd = 0;
    speed = 0;
    for (int n = 0; n < kDiskDrives; ++n) discardDisk(n);
    discardTape();
    const bool header = size >= kHeader;
    if (header) {
        model = data[10] | data[11] << 8;
        if (model != 318 && model != 328) model = 328;
        const uint8_t ram = data[12];
        ram16 = model == 318 && (ram & 1);
        int k = 0;
        if (model == 318 && (ram & 2)) ram64[k++] = 21;
        if (ram & 4) ram64[k++] = 31;
        if (ram & 8) ram64[k++] = 22;
        if (ram & 16) ram64[k++] = 32;
        cpu = data[13] == 1 ? 1 : 0;
        chips = data[8] == 2 ? 1 : 0;   // version 2: the cycle-timed sound chip's part
        col80Card = data[15] == 1;
        fdcCard = data[16] == 1;
    }
    setupBanks();
    resetSVI();
    const Rom* rom = &roms[0];
    for (const Rom& r : roms)
        if (header && std::memcmp(data + kRomFingerprint, r.fingerprint.data(), 8) == 0) rom = &r;
    std::memcpy(Bank01, rom->bytes.data(), kBankSize);
    if (!header) return;
    static std::vector<uint8_t> disk(kDiskSizeDS, 0xE5);
    for (int n = 0; n < kDiskDrives; ++n) {
        const uint32_t bytes = le32(data + 18 + 4 * n);
        if (bytes == kDiskSizeSS || bytes == kDiskSizeDS)
            loadDisk(n, n ? "B.DSK" : "A.DSK", disk.data(), bytes);
    }
    tapeStatus = data[17] == 1;
}

}  // namespace

void fuzz::setUp() {
    startHeadlessHost();
    for (const char* name : {"spine", "busy", "demo", "disk_boot", "col80", "echo_keys"}) {
        Rom r;
        r.bytes.assign(kBankSize, 0xFF);
        if (FILE* f = std::fopen((std::string(SVI_ROM_DIR) + "/" + name + ".rom").c_str(), "rb")) {
            if (std::fread(r.bytes.data(), 1, r.bytes.size(), f) != r.bytes.size()) r.bytes.assign(kBankSize, 0xFF);
            std::fclose(f);
        }
        patchROM(r.bytes.data());
        resetSettings();
        setupBanks();
        resetSVI();
        std::memcpy(Bank01, r.bytes.data(), kBankSize);
        std::vector<uint8_t> state;
        captureState(state);
        r.fingerprint.assign(state.begin() + kRomFingerprint, state.begin() + kRomFingerprint + 8);
        roms.push_back(r);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    setUpMachineFor(data, size);
    static std::vector<uint8_t> before, after;
    captureState(before);
    std::string why;
    const bool loaded = restoreState(data, size, why);
    captureState(after);
    if (!loaded) {
        fuzz::check(!why.empty(), "a refused state says why");
        fuzz::check(after == before, "a refused state changes nothing");
        return 0;
    }
    fuzz::check(after.size() == size && std::memcmp(after.data(), data, size) == 0,
                "a state taken is captured back as its own bytes");

    fuzz::check(fuzz::runTwoFrames(), "the run ends after two frames");
    for (int n = 0; n < kDiskDrives; ++n) discardDisk(n);
    return 0;
}
