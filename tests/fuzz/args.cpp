// The argument list: the option parser on any list of arguments (the input
// cut at its NUL bytes), with a few named configurations to apply, then the
// range checks.  Oracle: the settings come out in range.
#include <cstring>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/settings_check.h"
#include "shell/config.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

// Configurations that name each other and themselves, as users write them.
const char kConfig[] =
    "[Paths]\n"
    "cart = carts\n"
    "[Configurations]\n"
    "default = -model 318 -ram16\n"
    "game = -cart game -joy1 3 -again\n"
    "again = -game -speed 2\n"
    "game = -tapa prog -pal 2\n";

}  // namespace

void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    fuzz::writeFile("svi.cfg", reinterpret_cast<const uint8_t*>(kConfig), sizeof kConfig - 1);
    // NUL-ended arguments; the last one ends with the input.
    std::vector<char> text(data, data + size);
    text.push_back(0);
    std::vector<char*> argv = {nullptr};
    for (size_t i = 0; i < size; i += std::strlen(text.data() + i) + 1) argv.push_back(text.data() + i);
    int argc = static_cast<int>(argv.size());
    auto run = [&] {
        readconfig();
        if (defcfg >= 0) {
            cfg[defcfg].used = 1;
            parseArg(cfg[defcfg].argc, cfg[defcfg].argv);
        }
        parseArg(argc, argv.data());
        adjustParameters();
        fuzz::checkAdjustedSettings();
    };
    fuzz::guarded(run);
    return 0;
}
