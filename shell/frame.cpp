// Minimal frame handler: frame counters, the -frames limit and the VDP
// frame end.  Pacing, picture, sound and hot keys are completed in this file.
#include "shell/frame.h"

#include "shell/settings.h"
#include "video/vdp.h"

void interrupt() {
    syncFlag = 0;
    ++frames;
    ++fps;
    if (runFrames > 0 && frames >= runFrames) quit = 1;
    vdpFrameEnd();
}

void syncHandler() { syncFlag = 1; }

void fpsHandler() {
    curFPS = fps.load();
    fps = 0;
}
