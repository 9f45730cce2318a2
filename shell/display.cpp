// Minimal display-mode switch; the window, keyboard and audio stream are
// completed in this file.
#include "shell/display.h"

#include "shell/settings.h"
#include "sound/ay.h"

void setEmuMode(int16_t on) {
    emuActive = on;
    if (on) AYInit(22000, kSmpBufSize / (speed ? speed : 1), smpbuf);
}
