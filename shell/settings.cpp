/*
 * Defines the shell's settings and run state with their initial values, and puts them back on
 * request along with those that other modules own. An initial value stands both in its definition
 * and in resetSettings(), so changing one means changing the other; rewindSeconds, for instance,
 * is 60 in both.
 */
#include "shell/settings.h"

#include <cstring>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "shell/rewind.h"
#include "sound/record.h"
#include "video/display.h"
#include "video/sprites.h"
#include "video/vdp.h"
#include "z80/z80.h"

int16_t showFPS;
int16_t speed = 1;
int16_t snd = 1;
int16_t gamepads = 1;
int16_t pal;

char ROMName[kROMNameSize] = "SVI.ROM";
char cartName[kNameSize], imgName[kNameSize];
char stateName[kNameSize] = "QUICK.STA";
char saveStateName[kNameSize], loadStateName[kNameSize];
char cartPath[kNameSize], psgPath[kNameSize], smpPath[kNameSize], imgPath[kNameSize];
// Only pointed to: resetSettings() drops the pointer and frees nothing.
const char* binFile;
int binAddr;
int autorun;
int defcfg = -1;

int runFrames;
char snapName[kNameSize];
char snap80Name[kNameSize];
char font80Name[kNameSize];
int16_t view80;
char typeText[256];
char recordName[kNameSize];
int16_t rewindSeconds = 60;
char replayName[kNameSize];
int startAtOnce;
int16_t hotKeysOn = 1;

// Three characters and the closing null fill the array exactly; a longer version needs a larger
// one, here and in the header.
const char emuVersion[4] = "0.3";

// Starts set, so a first wait for the tick returns at once.
std::atomic<int> syncFlag{1};
std::atomic<int> fps{0};
std::atomic<int> curFPS{0};
int16_t emuActive;

void resetSettings() {
    traceIO = tracePSG = traceVDP = showFPS = 0;
    speed = 1;
    joy1 = 1;
    joy2 = 2;
    snd = 1;
    gamepads = 1;
    chkfifth = 0x20;
    pal = video = 0;
    model = 328;
    cpu = 0;
    chips = 0;
    ram16 = 0;
    std::memset(ram64, 0, sizeof ram64);
    joyDis[0] = joyDis[1] = 0;
    std::strcpy(ROMName, "SVI.ROM");
    // Clearing the first byte is enough, since an empty name is recognised by its first character.
    // ROMName and stateName are left out because they go back to default names.
    for (char* s : {cartName, psgName, smpName, wavName, imgName, cartPath, psgPath, smpPath, imgPath, diskName[0],
                    diskName[1], diskPath, saveStateName, loadStateName})
        s[0] = 0;
    std::strcpy(stateName, "QUICK.STA");
    fdcCard = diskSidesAlternate = false;
    binFile = nullptr;
    binAddr = 0;
    autorun = 0;
    defcfg = -1;
    runFrames = 0;
    snapName[0] = snap80Name[0] = typeText[0] = font80Name[0] = 0;
    recordName[0] = replayName[0] = 0;
    rewindSeconds = 60;
    startAtOnce = 0;
    hotKeysOn = 1;
    view80 = 0;
    col80Card = 0;
    quit = 0;
    frames = 0;
    syncFlag = 1;
    fps = 0;
    curFPS = 0;
    PSGframes = -1;
    emuActive = 0;
    trace = 0;
    brkAddr = -1;
    intrq = 0;
}
