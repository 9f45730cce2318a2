// Game controllers as the SVI's joysticks, through SDL's game-controller
// layer: whatever the pad, SDL names its D-pad, sticks and buttons by the
// positions of a common layout (its mapping database, the mappings of
// SDL_GAMECONTROLLERCONFIG, and a mapping file the caller names).
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "host/sdl_host.h"

namespace {

// How far the left stick must lean (of 32767) before it counts as a
// direction: a resting stick drifts a little, and a digital joystick has
// no half-way position.
constexpr int kStickDeadZone = 12000;

struct Pad {
    SDL_GameController* controller;  // nullptr: the slot is free
    SDL_JoystickID id;               // its instance id while open
    uint8_t bits;                    // the kPad* bits last handed on
    char name[48];                   // as SDL names it, cut to fit
};

Pad pads[kHostPads];                         // slot k drives SVI joystick k + 1
bool started;                                // hostStartPads took the subsystem
void (*padHandler)(int n, uint8_t bits);     // the shell's, or nullptr

Pad* padOf(SDL_JoystickID id) {
    for (Pad& p : pads)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

uint8_t bitsOf(SDL_GameController* c) {
    auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    uint8_t bits = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDeadZone) bits |= kPadUp;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDeadZone) bits |= kPadDown;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDeadZone) bits |= kPadLeft;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDeadZone) bits |= kPadRight;
    if (button(SDL_CONTROLLER_BUTTON_A) || button(SDL_CONTROLLER_BUTTON_B)) bits |= kPadFire;
    return bits;
}

void handOn(int slot, uint8_t bits) {
    if (pads[slot].bits == bits) return;
    pads[slot].bits = bits;
    if (padHandler) padHandler(slot + 1, bits);
}

// A joystick SDL knows as a game controller takes the first free slot;
// with both taken it waits, unopened, until one is freed.
void attach(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex) || padOf(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    int slot = 0;
    while (slot < kHostPads && pads[slot].controller) ++slot;
    if (slot == kHostPads) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        notice("Cannot use a gamepad: %s", SDL_GetError());
        return;
    }
    Pad& p = pads[slot];
    p.controller = c;
    p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    p.bits = 0;
    const char* name = SDL_GameControllerName(c);
    std::snprintf(p.name, sizeof p.name, "%s", name ? name : "gamepad");
    notice("Gamepad %s is joystick %d", p.name, slot + 1);
    handOn(slot, bitsOf(c));
}

void attachAll() {
    for (int k = 0; k < SDL_NumJoysticks(); ++k) attach(k);
}

// Every direction and the fire button released at once; a pad that
// waited for a free slot takes it.
void detach(SDL_JoystickID id) {
    Pad* p = padOf(id);
    if (!p) return;
    const int slot = static_cast<int>(p - pads);
    SDL_GameControllerClose(p->controller);
    p->controller = nullptr;
    notice("Gamepad %s (joystick %d) removed", p->name, slot + 1);
    handOn(slot, 0);
    attachAll();
}

void moved(SDL_JoystickID id) {
    if (Pad* p = padOf(id)) handOn(static_cast<int>(p - pads), bitsOf(p->controller));
}

}  // namespace

// The pads already plugged in are handed on at once, as a new handler
// knows nothing of what they hold.
void hostSetPadHandler(void (*onPad)(int n, uint8_t bits)) {
    padHandler = onPad;
    for (int slot = 0; slot < kHostPads; ++slot)
        if (padHandler && pads[slot].controller) padHandler(slot + 1, pads[slot].bits);
}

bool hostStartPads(const char* mappingFile) {
    if (!started) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            setHostError("Cannot start the game controllers");
            return false;
        }
        started = true;
    }
    // Mappings added after a joystick came do not make it a controller by
    // themselves, so the joysticks already there are looked at after.
    if (mappingFile && fileReadable(mappingFile) &&
        SDL_GameControllerAddMappingsFromFile(hostPath(mappingFile).c_str()) < 0)
        notice("Cannot read the gamepad mappings %s: %s", mappingFile, SDL_GetError());
    attachAll();
    return true;
}

void hostStopPads() {
    for (Pad& p : pads) {
        if (p.controller) SDL_GameControllerClose(p.controller);
        p = Pad{};
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

const char* hostPadName(int n) {
    if (n < 1 || n > kHostPads || !pads[n - 1].controller) return nullptr;
    return pads[n - 1].name;
}

void padEvent(const SDL_Event& e) {
    if (!started) return;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: attach(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: detach(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: moved(e.caxis.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: moved(e.cbutton.which); break;
    default: break;
    }
}
