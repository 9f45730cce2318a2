// svi as a libretro core: the SVI-318 and SVI-328 inside RetroArch and any
// other libretro frontend.
//
// The core is a shell over the same frame as the program's: it starts the
// machine as the command line would (the settings from the core options,
// the content as -tapa, -cart, -disk1 or -image), then runs one frame of
// the shell's frame handler per retro_run on the frontend's host
// (host/libretro/retro_host.h), and passes on the picture and the samples
// the frame made.  The frontend keeps its own keys: no hot key acts, every
// key reaches the SVI keyboard.  Its save states are the machine's full
// state (media/state.h).
#include <libretro.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "base/state_io.h"
#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "host/libretro/retro_host.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/automation.h"
#include "shell/display.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/replay.h"
#include "shell/run_loop.h"
#include "shell/settings.h"
#include "video/sprites.h"
#include "video/vdp.h"

namespace {

retro_environment_t environment;
retro_video_refresh_t showVideo;
retro_audio_sample_batch_t playSamples;

// ---- Core options ------------------------------------------------------------

struct Choice {
    const char* value;
    const char* label;
};

struct CoreOption {
    const char* key;
    const char* desc;
    const char* info;
    Choice choices[5];   // ended by a null value
    bool atReset;        // takes effect when the machine is reset (Restart)
};

// The first choice of each is its default, as the program's.
constexpr CoreOption kOptions[] = {
    {"svi_model", "Model", "The SVI-328 (64 KB of RAM) or the SVI-318 (16 KB). Applies at the next reset.",
     {{"328", "SVI-328"}, {"318", "SVI-318"}}, true},
    {"svi_ram", "RAM layout", "The model's own RAM, or more banks as with -ram16 and -ram64. Applies at the next reset.",
     {{"standard", "The model's own"},
      {"ram16", "SVI-318 with a full 32 KB (bank 02)"},
      {"22;32", "Extra banks 22 and 32 (64 KB more)"},
      {"02;21;22;31;32", "Every bank (02, 21, 22, 31, 32)"}},
     true},
    {"svi_cpu", "Processor", "This core's own flag and timing rules, or the published NMOS Z80 (every flag, "
     "T-states). Applies at the next reset.",
     {{"0", "This core's own rules"}, {"1", "The published NMOS Z80"}}, true},
    {"svi_chips", "Chips", "The video and sound chips drawn and set once a frame, or timed as the real parts: the "
     "picture line by line, the sound chip to the cycle at 48,000 Hz, the parallel port as the 8255. Applies at the "
     "next reset.",
     {{"0", "Frame-timed"}, {"1", "Timed as the real parts"}}, true},
    {"svi_col80", "80-column card", "The SV-806 80-column card plugged in or not. Applies at the next reset.",
     {{"0", "Not plugged in"}, {"1", "Plugged in"}}, true},
    {"svi_disksides", "Disk sides order", "How 346,112-byte disk images hold their two sides. Applies at the next "
     "reset.",
     {{"0", "Side 0's 40 tracks, then side 1's"}, {"1", "Both sides cylinder by cylinder"}}, true},
    {"svi_sprites", "Sprites per line", "No limit, or at most four sprites on a line (the fifth-sprite rule), as on "
     "the real chip.",
     {{"0", "No limit"}, {"1", "At most four, as on the chip"}}, false},
    {"svi_screen", "Screen shown", "The video chip's picture or, with the 80-column card, the card's screen.",
     {{"0", "The video chip's picture"}, {"80", "The 80-column card's screen"}}, false},
};

const char* optionValue(const CoreOption& o) {
    retro_variable var = {o.key, nullptr};
    if (environment && environment(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value)
        for (const Choice& c : o.choices)
            if (c.value && std::strcmp(c.value, var.value) == 0) return c.value;
    return o.choices[0].value;
}

const CoreOption& option(const char* key) {
    for (const CoreOption& o : kOptions)
        if (std::strcmp(o.key, key) == 0) return o;
    return kOptions[0];
}

const char* optionValue(const char* key) { return optionValue(option(key)); }

// The options through the newest interface the frontend has: the
// definitions with labels and help, else the plain list of values.
void declareOptions() {
    unsigned version = 0;
    if (!environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
    if (version >= 1) {
        static retro_core_option_definition defs[std::size(kOptions) + 1];
        for (size_t i = 0; i < std::size(kOptions); ++i) {
            const CoreOption& o = kOptions[i];
            defs[i] = {};
            defs[i].key = o.key;
            defs[i].desc = o.desc;
            defs[i].info = o.info;
            for (size_t c = 0; c < std::size(o.choices) && o.choices[c].value; ++c)
                defs[i].values[c] = {o.choices[c].value, o.choices[c].label};
            defs[i].default_value = o.choices[0].value;
        }
        defs[std::size(kOptions)] = {};
        environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, defs);
        return;
    }
    static std::string texts[std::size(kOptions)];
    static retro_variable vars[std::size(kOptions) + 1];
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        const CoreOption& o = kOptions[i];
        texts[i] = std::string(o.desc) + "; ";
        for (size_t c = 0; c < std::size(o.choices) && o.choices[c].value; ++c)
            texts[i] += std::string(c ? "|" : "") + o.choices[c].value;
        vars[i] = {o.key, texts[i].c_str()};
    }
    vars[std::size(kOptions)] = {nullptr, nullptr};
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, vars);
}

// ---- Messages -------------------------------------------------------------------

// One line to the frontend's log and on its screen.
void tell(const std::string& text) {
    cprintf("%s\n", text.c_str());
    console().flush();
    retro_message message = {text.c_str(), 300};
    if (environment) environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

// ---- Files ----------------------------------------------------------------------

std::string directory(unsigned command) {
    const char* dir = nullptr;
    if (!environment || !environment(command, &dir) || !dir || !dir[0]) return "";
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

std::string inFolder(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionOf(const std::string& path) {
    const std::string name = fileNameOf(path);
    const size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The BASIC ROM in the frontend's system folder: the model's own name
// first, whatever the case of the file's name.
std::string findBios(const std::string& systemDir) {
    const bool is318 = std::strcmp(optionValue("svi_model"), "318") == 0;
    const char* names[] = {is318 ? "svi318.rom" : "svi328.rom", "SVI.ROM", is318 ? "svi328.rom" : "svi318.rom"};
    for (const char* name : names) {
        const std::string path = inFolder(systemDir, name);
        if (fileReadable(path.c_str())) return path;
    }
    return "";
}

// What the content writes goes to a copy of it in the save folder, made
// the first time and used from then on, never to the content's own file.
bool copyForWrites(const std::string& content, const std::string& saveDir, std::string& copy) {
    copy = inFolder(saveDir, fileNameOf(content));
    if (fileExists(copy.c_str())) return true;
    FILE* f = openFile(content.c_str(), "rb");
    if (!f) {
        tell(std::string("svi cannot read ") + content + ": " + fileError());
        return false;
    }
    // The whole file, however much of it the machine uses: a tape keeps
    // what lies past its 512 KB.  A file far larger than any is refused.
    constexpr size_t kMostContent = 64u << 20;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while (bytes.size() <= kMostContent && (n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || bytes.size() > kMostContent) {
        tell(std::string("svi cannot read ") + content +
             (failed ? "" : ": it is longer than 64 MB, which no SVI tape, disk or image is"));
        return false;
    }
    if (!writeFileAtomic(copy.c_str(), bytes.data(), bytes.size())) {
        tell(std::string("svi cannot make ") + copy + " for what the content writes: " + fileError());
        return false;
    }
    cprintf("%s: a copy of %s, which keeps what the machine writes\n", copy.c_str(), content.c_str());
    return true;
}

// ---- The run ----------------------------------------------------------------------

struct StartFailure {};
[[noreturn]] void throwStartFailure() { throw StartFailure{}; }

bool running;             // a machine runs: retro_run runs its frames
std::string contentPath;  // the content as loaded ("" none)
bool resetPending;        // an option that applies at reset changed
bool canDupe;             // the frontend takes "the same picture again" (no pixels)
std::vector<uint8_t> captured, progress;
std::string startedWith[std::size(kOptions)];   // the options the machine was started with

// Why the start failed: the line after the last FAILED of the start-up
// report (the lines after it tell the program's options), or its last line
// (an option refused).
std::string failureText() {
    std::string text = retroHostConsoleText();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t failed = text.rfind("FAILED\n");
    if (failed != std::string::npos) {
        text.erase(0, failed + 7);
        text.erase(std::min(text.size(), text.find('\n')));
    } else if (const size_t line = text.rfind('\n'); line != std::string::npos) {
        text.erase(0, line + 1);
    }
    return text;
}

// The options and the content as the command line would give them.
bool startArgs(std::vector<std::string>& args) {
    const std::string systemDir = directory(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
    std::string saveDir = directory(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
    if (saveDir.empty()) saveDir = systemDir;
    const std::string bios = systemDir.empty() ? "" : findBios(systemDir);
    if (bios.empty()) {
        tell("svi needs the BASIC ROM, your own file: put it as SVI.ROM (or svi318.rom, svi328.rom) in " +
             (systemDir.empty() ? std::string("the frontend's system folder (it names none)") : systemDir));
        return false;
    }
    // The frontend paces the frames: the shell waits for no tick, and draws
    // and sounds only the frames the frontend shows and plays.
    if (fileLength(bios.c_str()) < kBankSize) {
        tell(std::string("svi cannot use the BASIC ROM ") + whyUnusable(bios.c_str(), kBankSize) +
             "; it is a 32 KB file");
        return false;
    }
    args = {"svi", "-go", "-speed", "0", "-rewind", "0", "-rom", bios};
    args.insert(args.end(), {"-model", optionValue("svi_model"), "-cpu", optionValue("svi_cpu"), "-chips",
                             optionValue("svi_chips"), "-col80",
                             optionValue("svi_col80"), "-disksides", optionValue("svi_disksides"), "-sprite",
                             optionValue("svi_sprites"), "-view", optionValue("svi_screen")});
    const std::string ram = optionValue("svi_ram");
    if (ram == "ram16") args.push_back("-ram16");
    else if (ram != "standard") args.insert(args.end(), {"-ram64", ram});
    if (contentPath.empty()) return true;
    const std::string ext = extensionOf(contentPath);
    std::string copy;
    if (ext == "rom") {
        args.insert(args.end(), {"-cart", contentPath});
    } else if (ext == "cas" || ext == "dsk" || ext == "img") {
        if (!copyForWrites(contentPath, saveDir, copy)) return false;
        if (ext == "cas") args.insert(args.end(), {"-tapa", copy});
        if (ext == "dsk") args.insert(args.end(), {"-fdc", "1", "-disk1", copy});
        if (ext == "img") args.insert(args.end(), {"-image", copy});
    } else {
        tell("svi takes tapes (.cas), cartridges (.rom), disks (.dsk) and machine images (.img), not " +
             fileNameOf(contentPath));
        return false;
    }
    return true;
}

// The media a start that failed half-way had put in go out again.
void releaseMedia() {
    closeTape();
    for (int n = 0; n < kDiskDrives; ++n) ejectDisk(n);
}

bool startMachine() {
    resetSettings();
    retroHostClearConsoleText();
    for (size_t i = 0; i < std::size(kOptions); ++i) startedWith[i] = optionValue(kOptions[i]);
    std::vector<std::string> args;
    if (!startArgs(args)) return false;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    setStartFailureHandler(throwStartFailure);
    try {
        parseArg(static_cast<int>(argv.size()), argv.data());
        adjustParameters();
        hotKeysOn = 0;
        init();
    } catch (const StartFailure&) {
        releaseMedia();
        tell("svi cannot start: " + failureText());
        return false;
    }
    startRun();
    running = true;
    resetPending = false;
    return true;
}

void stopMachine() {
    if (!running) return;
    running = false;
    endRun();
    endRecording();
    trashEmu();
}

// The live options: the sprite rule and the screen shown.  The others set
// up another machine: a change of one is said, and waits for the reset.
void takeOptionChanges() {
    bool updated = false;
    if (!environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) || !updated) return;
    chkfifth = std::strcmp(optionValue("svi_sprites"), "0") == 0 ? 0x20 : 0;
    const bool want80 = std::strcmp(optionValue("svi_screen"), "80") == 0;
    if (want80 != col80Shown() && (col80Card || !want80)) switchScreen();
    bool changed = false;
    for (size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].atReset && startedWith[i] != optionValue(kOptions[i])) changed = true;
    if (changed && !resetPending) tell("svi: the machine changes at the next reset (Restart)");
    resetPending = changed;
}

retro_game_geometry geometry() {
    const RetroPicture p = retroHostPicture();
    return {static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), 1024, 512, 4.0f / 3.0f};
}

}  // namespace

// ---- The libretro interface ------------------------------------------------------------

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t env) {
    environment = env;
    bool noGame = true;
    env(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    declareOptions();
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { showVideo = cb; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { playSamples = cb; }
// The frontend names the two input callbacks one at a time; the host gets
// both each time.
namespace {
retro_input_poll_t pollInput;
retro_input_state_t inputState;
}  // namespace
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { retroHostSetInput(pollInput = cb, inputState); }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { retroHostSetInput(pollInput, inputState = cb); }
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_init() {
    retroHostSetFrontend(environment);
    hostInit();
}

RETRO_API void retro_deinit() {
    stopMachine();
    hostShutdown();
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    *info = {};
    info->library_name = "svi";
    info->library_version = emuVersion;
    info->valid_extensions = "cas|rom|dsk|img";
    info->need_fullpath = true;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    info->geometry = geometry();
    info->timing = {50.0, static_cast<double>(chips ? kExactAudioRate : kAudioRate)};
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    retroHostSetFrontend(environment);
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        tell("svi needs a frontend that shows XRGB8888 pictures");
        return false;
    }
    static retro_keyboard_callback keyboard = {[](bool down, unsigned keycode, uint32_t, uint16_t) {
        retroHostKey(down, keycode);
    }};
    environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    canDupe = false;
    if (!environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &canDupe)) canDupe = false;
    // Both pads, for the frontend's remapping screen: the D-pad and two fire buttons.
    static const char* const kNames[2][5] = {
        {"Joystick 1 up", "Joystick 1 down", "Joystick 1 left", "Joystick 1 right", "Joystick 1 fire"},
        {"Joystick 2 up", "Joystick 2 down", "Joystick 2 left", "Joystick 2 right", "Joystick 2 fire"}};
    constexpr unsigned kIds[6] = {RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_DOWN, RETRO_DEVICE_ID_JOYPAD_LEFT,
                                  RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_A};
    static retro_input_descriptor descriptors[2 * 6 + 1];
    for (unsigned port = 0; port < 2; ++port)
        for (unsigned i = 0; i < 6; ++i)
            descriptors[port * 6 + i] = {port, RETRO_DEVICE_JOYPAD, 0, kIds[i], kNames[port][i < 4 ? i : 4]};
    descriptors[12] = {0, 0, 0, 0, nullptr};
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
    contentPath = game && game->path ? game->path : "";
    return startMachine();
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() {
    stopMachine();
    contentPath.clear();
}

RETRO_API unsigned retro_get_region() { return RETRO_REGION_PAL; }

// The machine's one reset, as Shift+F12 gives it; after a change of an
// option that sets up another machine, the machine is started anew with
// it (its tape and disks saved first).
RETRO_API void retro_reset() {
    if (!running) return;
    if (!resetPending) {
        resetMachine();
        handLiveInputOver();
        return;
    }
    stopMachine();
    if (startMachine()) {
        retro_system_av_info info;
        retro_get_system_av_info(&info);
        environment(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
    }
}

RETRO_API void retro_run() {
    if (!running) return;
    takeOptionChanges();
    int outputs = 3;
    if (!environment(RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE, &outputs)) outputs = 3;
    retroHostSetOutputs(outputs & 1, outputs & 2);
    const retro_game_geometry before = geometry();
    runFrame();
    const retro_game_geometry now = geometry();
    if (now.base_width != before.base_width || now.base_height != before.base_height)
        environment(RETRO_ENVIRONMENT_SET_GEOMETRY, const_cast<retro_game_geometry*>(&now));
    // A frame that drew nothing new (not shown, or the card's screen
    // unchanged) shows the last picture again, without handing it over.
    const RetroPicture p = retroHostPicture();
    if (showVideo)
        showVideo(p.fresh || !canDupe ? p.pixels : nullptr, static_cast<unsigned>(p.width),
                  static_cast<unsigned>(p.height), static_cast<size_t>(p.width) * 4);
    retroHostPictureShown();
    size_t frames = 0;
    const int16_t* samples = retroHostTakeSamples(frames);
    if (playSamples && frames) playSamples(samples, frames);
}

// A save state: the machine's full state (media/state.h), then the run's
// progress apart from the machine (the frame count, the typing and
// autorun, shell/automation.h), each after its length, in room that holds
// the largest, so every state of a run has the same size (rewind,
// run-ahead and netplay want that).
constexpr size_t kMostProgress = 64 + 2 * (4 + kPasteSize + 256);

RETRO_API size_t retro_serialize_size() { return 4 + largestStateSize() + 4 + kMostProgress; }

RETRO_API bool retro_serialize(void* data, size_t size) {
    if (!running) return false;
    captureState(captured);
    progress.clear();
    StateWriter w(progress);
    saveRunProgress(w);
    const size_t used = 4 + captured.size() + 4 + progress.size();
    if (size < used) return false;
    auto* out = static_cast<uint8_t*>(data);
    putLE32(out, static_cast<uint32_t>(captured.size()));
    std::memcpy(out + 4, captured.data(), captured.size());
    putLE32(out + 4 + captured.size(), static_cast<uint32_t>(progress.size()));
    std::memcpy(out + 8 + captured.size(), progress.data(), progress.size());
    std::memset(out + used, 0, size - used);
    return true;
}

namespace {

// The run's progress from the bytes after the machine's state; false, with
// why set, when they are not one.
bool loadProgress(const uint8_t* p, size_t left, std::string& why) {
    if (left < 4 || getLE32(p) > left - 4) {
        why = "the run's progress after the machine's state is cut short";
        return false;
    }
    StateReader r(p + 4, getLE32(p));
    if (!loadRunProgress(r) || r.left()) {
        why = std::string("the run's progress is damaged: ") + (r.damage() ? r.damage() : "its length") +
              (r.damage() ? " is out of range" : " is wrong");
        return false;
    }
    return true;
}

}  // namespace

// The machine takes the state; the keys and pads held now are what it
// holds from here on, as the frontend's input is.  A state that cannot be
// taken changes nothing.
RETRO_API bool retro_unserialize(const void* data, size_t size) {
    if (!running) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    std::string why;
    const uint32_t length = size >= 4 ? getLE32(in) : 0;
    if (size < 4 || length > size - 4) {
        why = "the machine's state is cut short";
    } else {
        // The progress as it is now, to go back to if the machine's state is refused.
        progress.clear();
        StateWriter w(progress);
        saveRunProgress(w);
        if (loadProgress(in + 4 + length, size - 4 - length, why)) {
            if (restoreState(in + 4, length, why)) {
                handLiveInputOver();
                return true;
            }
            StateReader back(progress.data(), progress.size());
            loadRunProgress(back);
        }
    }
    cprintf("svi cannot load the state: %s\n", why.c_str());
    return false;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

// The main RAM the Z80 sees at 0x8000-0xFFFF (bank 02) and the video RAM.
RETRO_API void* retro_get_memory_data(unsigned id) {
    if (id == RETRO_MEMORY_SYSTEM_RAM) return Bank02;
    if (id == RETRO_MEMORY_VIDEO_RAM) return VRAM;
    return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
    if (id == RETRO_MEMORY_SYSTEM_RAM) return kBankSize;
    if (id == RETRO_MEMORY_VIDEO_RAM) return sizeof VRAM;
    return 0;
}
