// Files dropped on the window: a tape (.cas) goes into the recorder after
// the tape in it was saved, a cartridge (.rom) is plugged in and the
// machine reset, a machine image (.img) is loaded (and becomes the image
// of the quick save).  Any other file is told as a notice naming the kinds.
// Each drop is told as a notice; the file's kind is its extension, in any
// case.
//
// A drop waits for the frame handler, so the machine changes between two
// frames, never inside the menu or the monitor.  A few drops in one frame
// are served in order; more are told and left.  The machine's state after
// them goes into the frame's inputs (shell/input_log.h); while a replay
// feeds the machine, a drop is told and left.
//
// Smallest use: the host's drop handler is takeDrop (shell/input.h);
// serveDrops() per frame.
#pragma once

void takeDrop(const char* path);   // as the host hands a drop on
void serveDrops();     // acts on the files dropped since the last call
