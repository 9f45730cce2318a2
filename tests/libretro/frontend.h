// A small libretro frontend for the core's tests: it loads the core with
// dlopen, as a player's frontend does, answers the core's environment calls
// and keeps everything the core hands it (pictures, samples, log lines,
// options, input descriptors) for a test to look at.
//
// Leaves out: hardware rendering, the audio and frame-time callbacks, disk
// control, subsystems, achievements, and every interface beyond logging and
// the keyboard callback.  Such commands get false and are listed in
// seen().unknownCommands.  Link with libdl.
//
// The core's callbacks are plain functions without a context, so only one
// Frontend holds a core at a time; load() refuses a second one.
//
// Smallest use:
//     retro::Frontend fe;
//     fe.setSystemDirectory(dir);
//     std::string why;
//     if (!fe.load("build/svi_libretro.so", why)) ... why says what went wrong
//     fe.loadGame("");                  // no game: the core starts bare
//     fe.run(50);
//     fe.seen().frame.at(10, 20);       // 0xRRGGBB
#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace retro {

// Every function a core exports, looked up by load().
struct Core {
    decltype(&retro_set_environment) set_environment = nullptr;
    decltype(&retro_set_video_refresh) set_video_refresh = nullptr;
    decltype(&retro_set_audio_sample) set_audio_sample = nullptr;
    decltype(&retro_set_audio_sample_batch) set_audio_sample_batch = nullptr;
    decltype(&retro_set_input_poll) set_input_poll = nullptr;
    decltype(&retro_set_input_state) set_input_state = nullptr;
    decltype(&retro_init) init = nullptr;
    decltype(&retro_deinit) deinit = nullptr;
    decltype(&retro_api_version) api_version = nullptr;
    decltype(&retro_get_system_info) get_system_info = nullptr;
    decltype(&retro_get_system_av_info) get_system_av_info = nullptr;
    decltype(&retro_set_controller_port_device) set_controller_port_device = nullptr;
    decltype(&retro_reset) reset = nullptr;
    decltype(&retro_run) run = nullptr;
    decltype(&retro_serialize_size) serialize_size = nullptr;
    decltype(&retro_serialize) serialize = nullptr;
    decltype(&retro_unserialize) unserialize = nullptr;
    decltype(&retro_cheat_reset) cheat_reset = nullptr;
    decltype(&retro_cheat_set) cheat_set = nullptr;
    decltype(&retro_load_game) load_game = nullptr;
    decltype(&retro_load_game_special) load_game_special = nullptr;
    decltype(&retro_unload_game) unload_game = nullptr;
    decltype(&retro_get_region) get_region = nullptr;
    decltype(&retro_get_memory_data) get_memory_data = nullptr;
    decltype(&retro_get_memory_size) get_memory_size = nullptr;
};

// The last picture the core gave, whatever its pixel format, as 0xRRGGBB.
struct Frame {
    unsigned width = 0, height = 0;
    size_t pitch = 0;                // bytes per line in the core's buffer
    std::vector<uint32_t> pixels;    // width * height, line after line
    uint32_t at(unsigned x, unsigned y) const { return pixels.at(size_t(y) * width + x); }
};

struct LogLine {
    retro_log_level level;
    std::string text;                // without its final newline
};

struct InputDescriptor {
    unsigned port, device, index, id;
    std::string description;
};

struct OptionValue {
    std::string value, label;        // label empty when the core gave none
};

// One option from SET_CORE_OPTIONS, its _INTL or its v2 forms (the English set).
struct CoreOption {
    std::string key, description, info;
    std::string category;            // v2 only; empty when uncategorised
    std::vector<OptionValue> values;
    std::string defaultValue;        // as the core gave it, empty for none
};

struct OptionCategory {
    std::string key, description, info;
};

// Everything the core handed the frontend, in the order it came.
struct Seen {
    retro_pixel_format pixelFormat = RETRO_PIXEL_FORMAT_0RGB1555;   // libretro's default
    std::vector<LogLine> log;
    std::vector<std::string> messages;                 // SET_MESSAGE and SET_MESSAGE_EXT
    bool supportsNoGame = false;
    std::vector<InputDescriptor> inputDescriptors;     // the latest set
    std::map<std::string, std::string> variables;      // SET_VARIABLES: key -> "Description; a|b|c"
    std::vector<CoreOption> options;                   // the latest set
    std::vector<OptionCategory> optionCategories;      // the latest v2 set
    std::vector<retro_game_geometry> geometries;       // each SET_GEOMETRY
    std::vector<retro_system_av_info> avInfos;         // each SET_SYSTEM_AV_INFO
    uint64_t serializationQuirks = 0;
    std::vector<unsigned> unknownCommands;             // environment commands answered false

    Frame frame;
    uint64_t framesGiven = 0;        // every video refresh, dupes included
    uint64_t framesDuped = 0;        // refreshes without a picture (data == nullptr)

    std::vector<int16_t> audio;      // stereo frames, L then R
    uint64_t sampleCalls = 0;        // calls of the single-sample callback
    uint64_t batchCalls = 0;         // calls of the batch callback

    uint64_t inputPolls = 0;
};

class Frontend {
public:
    Frontend() = default;
    ~Frontend();     // unloads the game, deinitialises the core, closes the library
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Before load() and loadGame().  A directory left empty is answered as
    // none (true, with a null path), which the core must cope with.
    void setSystemDirectory(const std::string& dir) { systemDir_ = dir; }
    void setSaveDirectory(const std::string& dir) { saveDir_ = dir; }
    void setCoreOptionsVersion(unsigned version) { optionsVersion_ = version; }   // 0, 1 or 2 (default)
    void setInputBitmasks(bool on) { bitmasks_ = on; }
    // What GET_AUDIO_VIDEO_ENABLE answers: bit 0 the picture is shown, bit 1
    // the sound played (both by default; neither for a frame run ahead).
    void setAudioVideoEnable(int bits) { audioVideo_ = bits; }
    // Whether GET_VARIABLE answers an option the user never set with the
    // core's own default (as a player's frontend does; on by default).
    void setAnswerDefaults(bool on) { answerDefaults_ = on; }

    // The value GET_VARIABLE answers for key.  Once the core is loaded, the
    // next GET_VARIABLE_UPDATE reports the change (once).
    void setOption(const std::string& key, const std::string& value);
    void setVariableUpdate(bool pending) { variableUpdate_ = pending; }

    // Opens the core, looks up every function, sets the callbacks and calls
    // retro_init.  On failure, why names the library and the reason.
    bool load(const std::string& corePath, std::string& why);

    // An empty path loads no game.  The file is read into memory unless the
    // core asks for the path only (need_fullpath).  On failure, *why (if
    // given) says why.
    bool loadGame(const std::string& path, std::string* why = nullptr);
    void unloadGame();
    bool gameLoaded() const { return gameLoaded_; }

    void run(int frames = 1);
    void reset();
    void setControllerPortDevice(unsigned port, unsigned device);
    std::vector<uint8_t> serialize();     // empty if the core refuses
    bool unserialize(const std::vector<uint8_t>& state);
    std::span<uint8_t> memory(unsigned id);   // empty if the core has no such memory

    // Input.  A joypad button is read back by the core through input_state
    // (and as RETRO_DEVICE_ID_JOYPAD_MASK when bitmasks are on).  A key goes
    // to the core's keyboard callback and is held for RETRO_DEVICE_KEYBOARD
    // until released; false if the core set no keyboard callback.
    void setJoypad(unsigned port, unsigned id, bool pressed);
    bool key(unsigned retrokKeycode, bool down, uint32_t character = 0, uint16_t mods = 0);

    const retro_system_info& systemInfo() const { return systemInfo_; }   // from load()
    // From loadGame(), then changed by SET_SYSTEM_AV_INFO and SET_GEOMETRY.
    const retro_system_av_info& avInfo() const { return avInfo_; }
    const Seen& seen() const { return seen_; }
    void clearAudio() { seen_.audio.clear(); }
    const Core& core() const { return core_; }   // for the calls the helpers above do not make

private:
    bool environment(unsigned cmd, void* data);
    std::optional<bool> answer(unsigned cmd, void* data);
    std::optional<bool> note(unsigned cmd, const void* data);
    std::optional<bool> noteOptions(unsigned cmd, const void* data);
    const char* variable(const std::string& key) const;
    void video(const void* data, unsigned width, unsigned height, size_t pitch);
    int16_t input(unsigned port, unsigned device, unsigned index, unsigned id) const;
    void close();

    // The trampolines the core calls; they reach the live Frontend.
    static Frontend* live_;
    static bool onEnvironment(unsigned cmd, void* data);
    static void onVideo(const void* data, unsigned width, unsigned height, size_t pitch);
    static void onSample(int16_t left, int16_t right);
    static size_t onBatch(const int16_t* data, size_t frames);
    static void onPoll();
    static int16_t onInput(unsigned port, unsigned device, unsigned index, unsigned id);
    static void onLog(retro_log_level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    void* library_ = nullptr;        // dlopen handle, null when no core is open
    Core core_;
    bool initialised_ = false;       // retro_init called, retro_deinit not yet
    bool gameLoaded_ = false;
    std::vector<uint8_t> game_;      // the game's bytes, kept while the core may use them
    std::string gamePath_;

    std::string systemDir_, saveDir_;
    std::map<std::string, std::string> options_;    // what the user set
    std::map<std::string, std::string> defaults_;   // what the core declared
    unsigned optionsVersion_ = 2;
    bool bitmasks_ = false;
    int audioVideo_ = 1 | 2;
    bool answerDefaults_ = true;
    bool variableUpdate_ = false;

    std::map<unsigned, uint16_t> joypads_;   // port -> RETRO_DEVICE_ID_JOYPAD_* bits held
    std::set<unsigned> keysDown_;            // RETROK_* codes held
    retro_keyboard_event_t keyboard_ = nullptr;

    retro_system_info systemInfo_{};
    retro_system_av_info avInfo_{};
    Seen seen_;
};

}  // namespace retro
