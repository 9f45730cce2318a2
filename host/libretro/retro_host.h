// The host inside a libretro frontend: host/host.h for the libretro core.
//
// The frontend owns the window, the sound device, the keyboard and the
// pads, and drives the frames: it calls the core once per frame, and the
// core runs the shell's frame.  This host keeps what the frame hands it
// (the picture, the samples) for the core to pass on when the frame is
// done, and hands the frontend's input to the handlers the shell named:
// the RetroPads, polled when the frame takes its events, and the keys the
// frontend's keyboard callback gives, by their position (RETROK codes
// become PC set-1 scan codes, as host/keys.cpp does for SDL's).  There is
// no wait: the frame tick comes whenever the frame waits for it.  The
// console's lines go to the frontend's log and the notices to its
// messages.  It knows nothing of the machine.
//
// Use, besides host/host.h (from the core's retro_* functions):
//   retroHostSetFrontend(environment)    once the environment callback is known
//   retroHostSetInput(poll, state)       the input callbacks
//   retroHostKey(down, keycode)          from the keyboard callback
//   retroHostPicture(), retroHostTakeSamples()   after each frame
#pragma once

#include <libretro.h>

#include <cstddef>
#include <cstdint>
#include <string>

void retroHostSetFrontend(retro_environment_t environment);
void retroHostSetInput(retro_input_poll_t poll, retro_input_state_t state);

// Whether the frontend shows this frame's picture and plays its sound (a
// frame run ahead, or fast-forwarded without them, has neither): the frame
// then draws no picture or makes no samples, and the machine runs on the
// same.  Both until told otherwise.
void retroHostSetOutputs(bool video, bool audio);

// A key of the frontend's keyboard (a RETROK code) pressed or released;
// repeats of a held key are passed over.
void retroHostKey(bool down, unsigned keycode);
// The PC set-1 key of a RETROK code (+ 0x100 for an E0 key), 0 for none.
int retroPcKey(unsigned keycode);

// What the console has written (at most its last 16 KB) since the last
// clear, for the core to tell why a start failed.
const std::string& retroHostConsoleText();
void retroHostClearConsoleText();

// The picture the frame presented, as 0x00RRGGBB pixels of width x height
// (the picture proper, without the border the display draws around it):
// 256 x 192 for the video chip, the card's size for the 80-column screen.
// Before the first picture: a black 256 x 192 one.
struct RetroPicture {
    const uint32_t* pixels;
    int width, height;
    bool fresh;   // drawn by the last frame (else the one before is shown again)
};
RetroPicture retroHostPicture();
void retroHostPictureShown();   // the picture went to the frontend: no longer fresh

// The samples the frame queued, as signed 16-bit stereo frames (left,
// right) at kAudioRate; the next call starts from none again.
const int16_t* retroHostTakeSamples(size_t& frames);
