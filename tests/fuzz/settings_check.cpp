/*
 * Gives fuzz targets an oracle over the global settings and a way to drive the configuration table
 * through the real option parser. The oracle only reads the settings and reports through check,
 * which aborts at the first broken rule, so later tests can rely on earlier ones. The table walk
 * does change settings, and an entry that ends the program also ends the walk, so callers need
 * guarded around it.
 */
#include "fuzz/settings_check.h"

#include <cstdio>
#include <cstring>

#include "fuzz/harness.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/tape.h"
#include "shell/config.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "sound/record.h"
#include "video/display.h"
#include "video/sprites.h"
#include "z80/z80.h"

namespace fuzz {
namespace {

template <size_t N>
void checkName(const char (&field)[N], const char* ext, const char* what) {
    // The search stops at N, so n == N means no terminator; that must be ruled out before strcmp
    // reads the field.
    size_t n = strnlen(field, N);
    check(n < N, what);
    if (n == 0) return;
    size_t e = std::strlen(ext);
    // n >= e keeps the pointer inside the field: "A.ROM" has n 5 and e 4, so the comparison starts
    // at index 1. An empty ext matches any ended name.
    check(n >= e && std::strcmp(field + n - e, ext) == 0, what);
}

}  // namespace

void checkAdjustedSettings() {
    check(joy1 >= 0 && joy1 <= 2 && joy2 >= 0 && joy2 <= 2, "joysticks 0-2");
    check(joyDis[0] <= 1 && joyDis[1] <= 1 && joyDis[0] >= 0 && joyDis[1] >= 0, "withheld key sets 0 or 1");
    check(model == 318 || model == 328, "model 318 or 328");
    check(speed == 0 || speed == 1 || speed == 2 || speed == 4, "speed 0, 1, 2 or 4");
    check(pal >= 0 && pal <= 2, "colour set 0-2");
    check(video == 0 || video == 1, "display mode 0 or 1");
    check(chkfifth == 0 || chkfifth == 0x20, "sprite limit switch");
    check(cpu == 0 || cpu == 1, "processor mode 0 or 1");
    check(gamepads == 0 || gamepads == 1, "gamepads 0 or 1");
    check(!view80 || col80Card, "the 80-column picture only with the card");
    int banks = 0;
    // A zero ends the list: 22, 31, 32, 0 leaves banks at 3.
    while (banks < 7 && ram64[banks]) {
        int b = ram64[banks];
        check(b == 2 || b == 21 || b == 22 || b == 31 || b == 32, "extra RAM bank number");
        for (int k = 0; k < banks; ++k) check(ram64[k] != b, "extra RAM bank listed once");
        ++banks;
    }
    check(banks <= 5, "at most five extra RAM banks, then the end of the list");
    checkName(ROMName, ".ROM", "ROM name");
    checkName(cartName, ".ROM", "cartridge name");
    checkName(imgName, ".IMG", "image name");
    checkName(psgName, ".PSG", "PSG name");
    checkName(smpName, ".SMP", "SMP name");
    checkName(tapeName, ".CAS", "tape name");
    checkName(cartPath, "", "cartridge folder");
    checkName(tapePath, "", "tape folder");
    check(strnlen(snapName, sizeof snapName) < sizeof snapName, "screenshot name");
    check(strnlen(typeText, sizeof typeText) < sizeof typeText, "text to type");
}

void applyEveryConfiguration() {
    for (int k = 0; k < noCfgs; ++k) {
        // A plain buffer: a configuration that ends the program leaves
        // nothing behind that needed destroying.
        char option[kConfigNameSize + 1];
        std::snprintf(option, sizeof option, "-%s", cfg[k].name);
        // Slot 0 is the program name's place, so the option sits at index 1.
        char* argv[] = {nullptr, option};
        parseArg(2, argv);
    }
}

}  // namespace fuzz
