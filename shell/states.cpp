#include "shell/states.h"

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "media/state.h"
#include "shell/input_log.h"
#include "shell/menu.h"
#include "shell/settings.h"

namespace {
bool saveAsked, loadAsked;
}  // namespace

void askStateSave() { saveAsked = true; }
void askStateLoad() { loadAsked = true; }

// A state loaded holds the keys held when it was saved; the host's keys
// are what they are now, so every key counts as released, as on coming
// back from the menu.
void serveStateAsks() {
    if (saveAsked) {
        saveAsked = false;
        if (saveState(stateName)) notice("Saved %s", cutext(stateName));
        else notice("Cannot save state %s: %s", stateName, fileError());
    }
    if (loadAsked) {
        loadAsked = false;
        if (!loadState(stateName)) return notice("Cannot load state %s", stateRefusal());
        recordMachineState();   // a replay being recorded, and rewind, see the machine go on from here
        hostClearKeys();
        notice("Loaded %s", cutext(stateName));
    }
}
