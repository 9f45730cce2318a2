// Minimal main menu: it pauses the emulation, leaves the emulation display
// and returns to it at once.  The menu items are completed in this file.
#include "shell/menu.h"

#include "shell/display.h"

void mainmenu() {
    setEmuMode(0);
    setEmuMode(1);
}
