// The start-up's file loads: BASIC ROM, cartridge, cassette with autorun,
// machine-code file, through the real option parser and `init`, with the
// files' lengths around the sizes that matter (32 KB, 64 KB, the room up to
// 0xFFFF) and the memory options.
//
// Input: a flags byte, the binary's address (2 bytes), the ROM's and the
// cartridge's length (3 bytes each), the binary's length (2 bytes), the
// tape's length (2 bytes), then the pattern the four files are made of.
//
// Oracles: the start-up either ends with status 1 after saying FAILED or
// comes through; a ROM shorter than 32 KB never comes through; a binary
// that comes through lies in bank 02 at its address.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"
#include "machine/memory.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

enum Flags : uint8_t {
    kCart = 1, kBinary = 2, kTape = 4, kAutorun = 8, kModel318 = 16, kRam16 = 32, kRam64 = 64, kNoRom = 128,
};

}  // namespace

void fuzz::setUp() { startHeadlessHost(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();

    fuzz::Reader in(data, size);
    uint8_t flags = in.byte();
    uint32_t address = in.number(2);
    size_t romLength = in.number(3) % 0x20000;
    size_t cartLength = in.number(3) % 0x20000;
    size_t binLength = in.number(2);
    size_t tapeLength = in.number(2);
    std::vector<uint8_t> pattern = in.rest();

    std::vector<std::string> args = {"svi", "-sound", "0", "-speed", "0"};
    std::vector<uint8_t> rom = fuzz::stretch(pattern, romLength);
    if (!(flags & kNoRom)) fuzz::writeFile("SVI.ROM", rom.data(), rom.size());
    if (flags & kCart) {
        std::vector<uint8_t> cart = fuzz::stretch(pattern, cartLength);
        fuzz::writeFile("GAME.ROM", cart.data(), cart.size());
        args.insert(args.end(), {"-cart", "game"});
    }
    std::vector<uint8_t> binary = fuzz::stretch(pattern, binLength);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", address);
    if (flags & kBinary) {
        fuzz::writeFile("PROG.BIN", binary.data(), binary.size());
        args.insert(args.end(), {"-bin", "PROG.BIN", hex});
    }
    if (flags & kTape) {
        std::vector<uint8_t> tape = fuzz::stretch(pattern, tapeLength);
        fuzz::writeFile("PROG.CAS", tape.data(), tape.size());
        args.insert(args.end(), {flags & kAutorun ? "-tapa" : "-tape", "prog"});
    }
    if (flags & kModel318) args.insert(args.end(), {"-model", "318"});
    if (flags & kRam16) args.push_back("-ram16");
    if (flags & kRam64) args.insert(args.end(), {"-ram64", "22;31;32"});

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    auto run = [&] {
        parseArg(argc, argv.data());
        adjustParameters();
        init();
    };
    int status = fuzz::guarded(run);
    hostStopTimers();
    fuzz::check(status == -1 || status == 1, "the start-up comes through or ends with status 1");
    if (flags & kNoRom || romLength < static_cast<size_t>(kBankSize))
        fuzz::check(status == 1, "no start without a whole BASIC ROM");
    if (status == -1 && (flags & kBinary)) {
        fuzz::check(address >= 0x8000 && address + binLength <= 0x10000, "a binary that loads fits bank 02");
        fuzz::check(binLength == 0 || std::memcmp(Bank02 + (address - 0x8000), binary.data(), binLength) == 0,
                    "the binary lies in bank 02 at its address");
    }
    closeTape();
    return 0;
}
