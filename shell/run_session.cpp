// The run around the frames: what comes before the first and after the
// last (shell/run_loop.h).
#include <string>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "media/state.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/replay.h"
#include "shell/rewind.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/col80.h"
#include "video/screenshot.h"

void startRun() {
    startTyping(typeText);
    setEmuMode(1);
    // The machine as the first frame finds it: the replay's starting
    // state, and the one a recording starts from.
    startReplay();
    startRecording();
    startRewind();
}

bool endRun() {
    bool saved = true;
    // The machine as the run left it, before the display's switch
    // releases its keys.
    std::string stateFailed;
    if (saveStateName[0] && !saveState(saveStateName)) stateFailed = fileError();
    setEmuMode(0);
    hostCloseWindow();  // the terminal is the console again
    if (!stateFailed.empty()) {
        cprintf("Cannot save state %s: %s\n", saveStateName, stateFailed.c_str());
        saved = false;
    }
    if (snapName[0] && !snapShown(snapName)) {
        cprintf("Cannot write the screenshot %s: %s\n", snapName, fileError());
        saved = false;
    }
    if (snap80Name[0] && !snapCol80(snap80Name)) {
        cprintf("Cannot write the screenshot %s: %s\n", snap80Name, fileError());
        saved = false;
    }
    return saved;
}
