// Game controllers as the SVI's joysticks, through SDL's game-controller
// layer: whatever the pad, SDL names its D-pad, sticks and buttons by the
// positions of a common layout (its mapping database, the mappings of
// SDL_GAMECONTROLLERCONFIG, and a mapping file the caller names).
#include <SDL.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

// ---- Mappings ------------------------------------------------------------
// A mapping is one line of SDL's format: the joystick's GUID (32 hexadecimal
// digits, or SDL's "xinput"), a name, then fields of an element and its
// binding ("a:b0", "leftx:a0", "platform:Linux"), each closed by a comma.

// SDL's community database is about 600 KB; a file past this is no mapping
// file, and it is not read whole into memory.
constexpr long kMappingFileMost = 1L << 20;
// SDL keeps its mappings in a list it searches whole for every one added,
// so a file of tens of thousands of different pads would cost it seconds
// at every start: the first kMappingsMost for this system are taken (the
// community's file holds about 2,000 for every system together).
constexpr int kMappingsMost = 4096;

// The fields of a line, the commas between them taken off.
struct Fields {
    std::string_view line;
    size_t at = 0;
    bool next(std::string_view& field) {
        if (at > line.size()) return false;
        size_t comma = line.find(',', at);
        if (comma == std::string_view::npos) comma = line.size();
        field = line.substr(at, comma - at);
        at = comma + 1;
        return true;
    }
};

bool isGuid(std::string_view field) {
    if (field == "xinput") return true;
    if (field.size() != 32) return false;
    for (char c : field)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// True for a mapping line; platform gets its platform field ("" none).
bool isMapping(std::string_view line, std::string_view& platform) {
    Fields fields{line};
    std::string_view field;
    platform = {};
    if (!fields.next(field) || !isGuid(field) || !fields.next(field)) return false;   // the GUID, the name
    int elements = 0;
    while (fields.next(field)) {
        if (field.empty() && fields.at > line.size()) break;   // after the closing comma
        const size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon + 1 == field.size()) return false;
        if (field.substr(0, colon) == "platform") platform = field.substr(colon + 1);
        else ++elements;
    }
    return elements > 0;   // a platform alone maps nothing
}

// Lines of a text that are not mappings: how many, and the first's number.
struct NotMappings {
    int count = 0;
    int first = 0;
};

// Goes through text a line at a time (LF or CR LF), passing over blank
// lines and comments (#): each mapping goes to take(line, platform), and a
// line that is none, or that take refuses, is counted.
template <class Take>
NotMappings eachMapping(std::string_view text, Take take) {
    NotMappings bad;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::string_view platform;
        if (isMapping(line, platform) && take(line, platform)) continue;
        if (bad.count++ == 0) bad.first = number;
    }
    return bad;
}

void tellNotMappings(const char* source, NotMappings bad) {
    if (bad.count == 1) notice("%s: line %d is not a gamepad mapping", source, bad.first);
    else if (bad.count > 1)
        notice("%s: %d lines are not gamepad mappings (the first is line %d)", source, bad.count, bad.first);
}

// A mapping for another system is passed over, as SDL passes it over in
// its own database; one without a platform is for any.
bool addMapping(std::string_view line, std::string_view platform) {
    if (!platform.empty() && ::strcasecmp(std::string(platform).c_str(), SDL_GetPlatform()) != 0) return true;
    return SDL_GameControllerAddMapping(std::string(line).c_str()) >= 0;
}

// The mappings of a file, read without waiting (a regular file only) and
// as far as kMappingFileMost, in whole lines.  A file that is not there is
// none; anything else that is wrong with it is said.
void addMappingsFrom(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) {
        if (errno != ENOENT) notice("Cannot read the gamepad mappings %s: %s", name, fileError());
        return;
    }
    std::string text(static_cast<size_t>(kMappingFileMost) + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) {
        notice("Cannot read the gamepad mappings %s: %s", name, std::strerror(error));
        return;
    }
    if (text.size() > static_cast<size_t>(kMappingFileMost)) {
        notice("%s is longer than %ld bytes: only its first %ld bytes are used", name, kMappingFileMost,
               kMappingFileMost);
        const size_t lastEnd = text.rfind('\n', static_cast<size_t>(kMappingFileMost) - 1);
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    int taken = 0;
    bool more = false;
    tellNotMappings(name, eachMapping(text, [&](std::string_view line, std::string_view platform) {
        if (!platform.empty() && ::strcasecmp(std::string(platform).c_str(), SDL_GetPlatform()) != 0) return true;
        if (taken == kMappingsMost) return more = true;
        ++taken;
        return addMapping(line, platform);
    }));
    if (more)
        notice("%s holds more than %d gamepad mappings for this system: only its first %d are used", name,
               kMappingsMost, kMappingsMost);
}

}  // namespace

// The pads already plugged in are handed on at once, as a new handler
// knows nothing of what they hold.
void hostSetPadHandler(void (*onPad)(int n, uint8_t bits)) {
    padHandler = onPad;
    for (int slot = 0; slot < kHostPads; ++slot)
        if (padHandler && pads[slot].controller) padHandler(slot + 1, pads[slot].bits);
}

// SDL reads SDL_GAMECONTROLLERCONFIG itself when the subsystem starts, so
// its lines are only checked here.  The file SDL_GAMECONTROLLERCONFIG_FILE
// names SDL would read whole, and wait on were it a FIFO: it is kept from
// SDL and read here as the caller's own mapping file is.
bool hostStartPads(const char* mappingFile) {
    if (!started) {
        const char* fromEnvironment = SDL_getenv(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        const std::string envFile = fromEnvironment ? fromEnvironment : "";
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            setHostError("Cannot start the game controllers");
            return false;
        }
        started = true;
        if (const char* config = SDL_getenv(SDL_HINT_GAMECONTROLLERCONFIG))
            tellNotMappings(SDL_HINT_GAMECONTROLLERCONFIG,
                            eachMapping(config, [](std::string_view, std::string_view) { return true; }));
        if (!envFile.empty()) addMappingsFrom(envFile.c_str());
    }
    // Mappings added after a joystick came do not make it a controller by
    // themselves, so the joysticks already there are looked at after.
    if (mappingFile) addMappingsFrom(mappingFile);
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
