// Machine images: any file is loaded as an .IMG, as -image and the menu
// load it, and when it loads the machine runs two real frames from it
// (CPU, ports, VDP, PSG, frame handler, renderer and the host's dummy
// window and sound), with the project's own test ROM as the BASIC ROM.
//
// Oracles: a file shorter than an image is refused and changes nothing;
// a whole image is taken; the two frames end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"
#include "machine/memory.h"
#include "media/image.h"
#include "media/tape.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

constexpr char kName[] = "F.IMG";

}  // namespace

void fuzz::setUp() { startHeadlessHost(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    snd = 0;
    speed = 0;
    fuzz::startMachine();
    fuzz::writeFile(kName, data, size);

    static uint8_t before[kBankSize];
    std::memcpy(before, Bank02, kBankSize);
    uint16_t pc = Z80_vars.rPC;
    int loaded = loadImage(kName);
    fuzz::check(loaded == (size >= kImgSize ? 1 : 0), "an image loads exactly when the file holds one");
    if (!loaded) {
        fuzz::check(std::memcmp(before, Bank02, kBankSize) == 0 && Z80_vars.rPC == pc,
                    "a refused image changes nothing");
        return 0;
    }
    fuzz::check(std::memcmp(data, Bank02, kBankSize) == 0, "the image's main RAM is taken");

    fuzz::check(fuzz::runTwoFrames(), "the run ends after two frames");
    return 0;
}
