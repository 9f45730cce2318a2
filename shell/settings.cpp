#include "shell/settings.h"

#include <cstring>

int16_t traceIO, tracePSG, traceVDP, showFPS;
int16_t speed = 1;
int16_t joy1 = 1, joy2 = 2;
int16_t snd = 1;
int16_t gamepads = 1;
int16_t chkfifth = 0x20;
int16_t pal, video;
int16_t model = 328;
int16_t ram16;
int16_t ram64[7];
int16_t joyDis[2];

char ROMName[kROMNameSize] = "SVI.ROM";
char cartName[kNameSize], psgName[kNameSize], smpName[kNameSize], wavName[kNameSize], imgName[kNameSize];
char cartPath[kNameSize], psgPath[kNameSize], smpPath[kNameSize], imgPath[kNameSize];
const char* binFile;
int binAddr;
int autorun;
int defcfg = -1;

int runFrames;
char snapName[256];
char typeText[256];

const char emuVersion[4] = "0.3";

int16_t quit;
int frames;
std::atomic<int> syncFlag{1};
std::atomic<int> fps{0};
std::atomic<int> curFPS{0};
int PSGframes = -1;
int16_t emuActive;
int16_t trace;
int brkAddr = -1;
uint8_t intrq;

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
    ram16 = 0;
    std::memset(ram64, 0, sizeof ram64);
    joyDis[0] = joyDis[1] = 0;
    std::strcpy(ROMName, "SVI.ROM");
    for (char* s : {cartName, psgName, smpName, wavName, imgName, cartPath, psgPath, smpPath, imgPath}) s[0] = 0;
    binFile = nullptr;
    binAddr = 0;
    autorun = 0;
    defcfg = -1;
    runFrames = 0;
    snapName[0] = typeText[0] = 0;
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
