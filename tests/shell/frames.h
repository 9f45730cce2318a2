// Running the program's frames in-process, as main runs them: one frame at
// a time under the real frame handler, and the end of the run.
#pragma once

#include <gtest/gtest.h>

#include "shell/init.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/vdp.h"
#include "z80/z80.h"

// One more frame of the machine: the run loop stops with quit after its
// handler (and the one instruction it lets run before it sees quit).
inline void runOneFrame() {
    runFrames = frames + 1;
    quit = 0;
    emZ80();
}

// The end of the run as main makes it, its closing lines kept off the log.
inline void endRunQuietly() {
    testing::internal::CaptureStdout();
    trashEmu();
    testing::internal::GetCapturedStdout();
}
