// svi: an emulator of the Spectravideo SVI-318 and SVI-328.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/console.h"
#include "host/host.h"
#include "shell/config.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/replay.h"
#include "shell/run_loop.h"
#include "shell/settings.h"

namespace {

// The start prompt: true when the user pressed a key other than ESC.  A
// launcher or /dev/null gives no key but the end of the input at once, and
// nobody sees the prompt: standard error says how to start without it.
bool waitForStart() {
    cprintf("Press ESC to cancel, any other key to start SVI emulation...\n");
    cprintf("In the window, F10 opens the menu and Shift+F10 lists the hot keys.\n");
    if (console().getKey() != kKeyEsc) return true;
    if (console().inputEnded()) {
        console().flush();
        std::fprintf(stderr, "The start prompt read the end of its input (no terminal), so svi ends here; "
                             "svi -go starts at once.\n");
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A line at a time, so that a log of standard output and standard
    // error together keeps the order in which the lines were written.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    // Help comes first, so neither the host nor a broken svi.cfg can hide it
    // (after "--" a "-h" is a file).
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!strcasecmp(argv[i], "-help") || !strcasecmp(argv[i], "--help") || !strcasecmp(argv[i], "-h")) {
            printUsage();
            return 0;
        }
    }
    // The banner before the host, so that what the libraries may say
    // while SDL starts comes after it.
    cprintf("SVI-318/328 emulator v%s\n", emuVersion);
    cprintf("Spectravideo SVI-318 and SVI-328 on %s\n\n", hostName());
    if (!hostInit()) {
        cprintf("%s\n", hostError());
        return 1;
    }

    readconfig();
    if (defcfg >= 0) {
        cfg[defcfg].used = 1;
        parseArg(cfg[defcfg].argc, cfg[defcfg].argv);
    }
    parseArg(argc, argv);
    adjustParameters();
    init();

    // A save that fails at the end makes the exit status 1, so that a
    // script can tell; the reason was printed.
    bool saved = true;
    if (startAtOnce || waitForStart()) {
        startRun();
        emZ80();
        saved = endRun();
    }
    if (!endRecording()) saved = false;
    if (!trashEmu()) saved = false;
    console().discardKeys();
    hostShutdown();
    return saved ? 0 : 1;
}
