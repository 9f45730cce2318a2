#include "shell/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "debugger/monitor.h"
#include "host/host.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/crtc6845.h"
#include "video/font80.h"
#include "video/display.h"
#include "video/render.h"
#include "video/screenshot.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {
int samplesPerFrame() { return kSmpBufSize / (speed ? speed : 1); }

// What the card's picture was last drawn from: the RAM, the registers and
// the blink phase (the fields in eighths of a 1/16 period).
struct Col80Drawn {
    uint8_t ram[kCol80RAMSize];
    uint8_t regs[kCRTCRegisters];
    uint32_t phase;
    const uint8_t* font;
    bool valid;
};
Col80Drawn drawn;

bool col80Presented;   // the host holds the card's picture as last drawn
bool pictureBehind;    // vscr and the pages hold an older frame than the last one

// Draws the card's picture when anything it shows changed; true when drawn.
bool updateCol80() {
    const uint32_t phase = col80Fields >> 3;
    if (drawn.valid && phase == drawn.phase && drawn.font == font80 &&
        std::memcmp(drawn.ram, col80RAM, sizeof drawn.ram) == 0 &&
        std::memcmp(drawn.regs, crtcReg, sizeof drawn.regs) == 0)
        return false;
    renderCol80();
    std::memcpy(drawn.ram, col80RAM, sizeof drawn.ram);
    std::memcpy(drawn.regs, crtcReg, sizeof drawn.regs);
    drawn.phase = phase;
    drawn.font = font80;
    drawn.valid = true;
    return true;
}

// The card's scan lines shown repeated so that its picture keeps about the
// proportion of the video chip's (8:5): 640 x 192 as 640 x 384.
void presentCol80() {
    if (!updateCol80() && col80Presented) {
        hostPresentAgain();
        return;
    }
    col80Presented = true;
    int repeat = std::max(1, (col80Width * 5 / 8 + col80Height / 2) / col80Height);
    // The card's picture has no border: all of it is the picture, in a
    // frame of its dark colour.
    hostSetPictureFrame(0, 0, col80Width, col80Height, kCol80Dark);
    hostPresent(col80Screen, col80Width, col80Height, displayPalette, repeat);
}
}  // namespace

// The machine, the menu's key and the help's, then which picture is shown
// (with the card) and whether the machine is paused.
void showTitle() {
    char name[64];
    std::snprintf(name, sizeof name, "svi - SVI-%d (F10 menu, Shift+F10 keys)", model);
    hostSetTitle(name);
    char note[48];
    std::snprintf(note, sizeof note, "%s%s", !col80Card ? "" : col80Shown() ? "  [80 COLUMNS]" : "  [VIDEO CHIP]",
                  machinePaused() ? "  [PAUSED]" : "");
    hostSetTitleNote(note);
}

// Without a window there is nothing to see and no key to stop with: the
// run ends at once, with the host's reason on the terminal.
void initVMode() {
    initDisplay();
    if (!hostOpenDisplay(displayWidth(), displayHeight())) {
        std::fprintf(stderr, "%s\n", hostError());
        quit = 1;
    }
    col80Presented = false;   // the window's picture is new
    showTitle();
}

void exitVMode() { hostCloseDisplay(); }

bool col80Shown() { return col80Card && view80; }

void switchScreen() {
    if (!col80Card) return;
    view80 = !view80;
    showTitle();
}

void presentFrame() {
    if (col80Shown()) return presentCol80();
    col80Presented = false;
    // The picture proper in the page's border, whose colour (the backdrop,
    // entry 16) the window's frame takes.
    hostSetPictureFrame(displayPictureLeft(), displayPictureTop(), kScreenWidth, kScreenHeight, kBackdrop);
    hostPresent(shownPage(), displayWidth(), displayHeight(), displayPalette);
}

// With the 80-column card's screen shown the video chip's picture is not
// seen; the card's is drawn only when it changed.
// With the exact chips the frame's lines are drawn as the beam passed
// them; a frame not shown is drawn only where the chip changed under it.
void showFrame(bool wanted) {
    const bool drawn = wanted && !col80Shown();
    if (vdpExact) endFrameLines(drawn);
    if (drawn) {
        updateVideo();
        pictureBehind = false;
    } else {
        if (!vdpExact) updateSpriteStatus();
        pictureBehind = true;
    }
    if (wanted) presentFrame();
}

// Nothing has changed the video chip since the frame's end (the callers
// come between frames), so the picture drawn now is the frame's own; the
// status bits stay as the frame left them all the same.
void catchUpPicture() {
    if (!pictureBehind) return;
    const uint8_t collision = sprcoll, fifth = spr5th, fifthNumber = spr5thno;
    updateVideo();
    sprcoll = collision;
    spr5th = fifth;
    spr5thno = fifthNumber;
    pictureBehind = false;
}

// Behind the 80-column card's screen the chip's picture waits, as a
// frame's does, for a screenshot, the menu or F8.
void showMachinePicture() {
    pictureBehind = true;
    if (!col80Shown()) catchUpPicture();
    presentFrame();
}

bool snapShown(const char* name) {
    if (col80Shown()) return snapCol80(name) != 0;
    catchUpPicture();
    return createBMP(name, kScreenWidth, kScreenHeight, vscr) != 0;
}

void setEmuMode(int16_t on) {
    if (!on) catchUpPicture();   // the menu's screenshot and -snap see the frame the machine stopped at
    emuActive = on;
    connectInput();
    if (on) {
        monitorScreenGone();
        initVMode();
        // A fresh key-state table: every key held before counts as released.
        hostClearKeys();
        updateCapsLock();
        AYInit(kAudioRate, samplesPerFrame(), smpbuf);
        // The cycle-timed chip plays its own 48,000 Hz 16-bit stream.
        if (snd && !(psgExact ? hostAudioStart(AYExactSamples(), kExactAudioRate, 16)
                              : hostAudioStart(samplesPerFrame())))
            snd = 0;
    } else {
        exitVMode();
        hostClearKeys();
        if (snd) hostAudioStop();
    }
}
