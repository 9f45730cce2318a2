// svi.cfg: the configuration reader on any file, then the default
// configuration, every other configuration by its name and the range
// checks, as a start-up does.  Oracle: the settings come out in range.
#include "fuzz/harness.h"
#include "fuzz/settings_check.h"
#include "shell/config.h"
#include "shell/options.h"
#include "shell/settings.h"

void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    fuzz::writeFile("svi.cfg", data, size);
    auto run = [] {
        readconfig();
        if (defcfg >= 0) {
            cfg[defcfg].used = 1;
            parseArg(cfg[defcfg].argc, cfg[defcfg].argv);
        }
        fuzz::applyEveryConfiguration();
        adjustParameters();
        fuzz::checkAdjustedSettings();
    };
    fuzz::guarded(run);
    return 0;
}
