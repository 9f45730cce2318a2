/*
 * Hosts a libretro core in-process: loads the shared library, answers its environment calls, feeds
 * it input, and records the video, audio, log lines and declarations it hands back. A core must be
 * loaded before a game, and a game before frames are run; closing undoes these in reverse. Calls
 * go out through a table of function pointers, and the core calls back through static functions
 * that forward to the one live Frontend. What the core reports gathers in seen_, while options,
 * defaults and held keys are kept beside it to answer its questions.
 */
#include "libretro/frontend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

namespace retro {

// libretro callbacks carry no user pointer, so the static functions find their object here. It is
// set during load() and cleared by close(), which limits the process to one Frontend with a core
// at a time.
Frontend* Frontend::live_ = nullptr;

namespace {

std::string text(const char* s) { return s ? s : ""; }

// Looks up every function a core must export; returns the names it lacks.
std::string findFunctions(void* library, Core& c) {
    // Collects all the absent names rather than stopping at the first, so one failed load reports
    // the complete list, as in "retro_run, retro_reset".
    std::string missing;
    auto find = [&](auto& slot, const char* name) {
        // decltype(slot) is a reference to the function pointer, so the reference is stripped to
        // get the type dlsym's void* is cast to.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (!slot) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    find(c.set_environment, "retro_set_environment");
    find(c.set_video_refresh, "retro_set_video_refresh");
    find(c.set_audio_sample, "retro_set_audio_sample");
    find(c.set_audio_sample_batch, "retro_set_audio_sample_batch");
    find(c.set_input_poll, "retro_set_input_poll");
    find(c.set_input_state, "retro_set_input_state");
    find(c.init, "retro_init");
    find(c.deinit, "retro_deinit");
    find(c.api_version, "retro_api_version");
    find(c.get_system_info, "retro_get_system_info");
    find(c.get_system_av_info, "retro_get_system_av_info");
    find(c.set_controller_port_device, "retro_set_controller_port_device");
    find(c.reset, "retro_reset");
    find(c.run, "retro_run");
    find(c.serialize_size, "retro_serialize_size");
    find(c.serialize, "retro_serialize");
    find(c.unserialize, "retro_unserialize");
    find(c.cheat_reset, "retro_cheat_reset");
    find(c.cheat_set, "retro_cheat_set");
    find(c.load_game, "retro_load_game");
    find(c.load_game_special, "retro_load_game_special");
    find(c.unload_game, "retro_unload_game");
    find(c.get_region, "retro_get_region");
    find(c.get_memory_data, "retro_get_memory_data");
    find(c.get_memory_size, "retro_get_memory_size");
    return missing;
}

// Reads a whole file into bytes; returns "" or why it could not.
std::string readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Bytes are appended, so the caller passes an empty vector. On a read error it may be left
    // holding the part read so far.
    std::error_code ec;
    // Checked first because fopen can succeed on a directory, where only the later read would
    // fail.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return path + ": " + (ec ? ec.message() : "not a regular file");
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return path + ": " + std::strerror(errno);
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. errno is saved
    // before fclose, which may overwrite it.
    const int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    return err ? path + ": " + std::strerror(err) : "";
}

// A colour field of 5 or 6 bits spread over 8, so that full scale stays full.
uint32_t widen(unsigned v, int bits) { return (v << (8 - bits) | v >> (2 * bits - 8)) & 0xFF; }

// Pixel x of a line in the core's format, as 0xRRGGBB.  Read through memcpy:
// the core's buffer need not be aligned for us.
uint32_t rgb(retro_pixel_format format, const uint8_t* line, unsigned x) {
    if (format == RETRO_PIXEL_FORMAT_XRGB8888) {
        uint32_t p;
        std::memcpy(&p, line + 4 * size_t(x), 4);
        // Drops the unused top byte, which may hold anything, so that pixels compare equal by
        // colour alone.
        return p & 0xFFFFFF;
    }
    uint16_t p;
    std::memcpy(&p, line + 2 * size_t(x), 2);
    if (format == RETRO_PIXEL_FORMAT_RGB565) {
        // Red is the top 5 bits, green the middle 6, blue the low 5. For p = 0xF800, p >> 11 is
        // 31, which widens to 255, and the result is 0xFF0000.
        return widen(p >> 11, 5) << 16 | widen(p >> 5 & 0x3F, 6) << 8 | widen(p & 0x1F, 5);
    }
    // Any other format is read as 0RGB1555: three 5-bit fields, with the top bit masked away.
    return widen(p >> 10 & 0x1F, 5) << 16 | widen(p >> 5 & 0x1F, 5) << 8 | widen(p & 0x1F, 5);
}

const char* levelName(retro_log_level level) {
    switch (level) {
    case RETRO_LOG_DEBUG: return "debug";
    case RETRO_LOG_INFO: return "info";
    case RETRO_LOG_WARN: return "warn";
    case RETRO_LOG_ERROR: return "error";
    default: return "?";
    }
}

// One option of the first or the second form (the second adds a category).
template <class Definition>
CoreOption optionFrom(const Definition& d) {
    CoreOption o{d.key, text(d.desc), text(d.info), "", {}, text(d.default_value)};
    // Compiled only for definitions that have a category_key member, so one template serves both
    // structs; for the first form the category stays "".
    if constexpr (requires { d.category_key; }) o.category = text(d.category_key);
    // The values array ends at a null value, or at its full size if the core filled it, so both
    // limits are needed.
    for (unsigned i = 0; i < RETRO_NUM_CORE_OPTION_VALUES_MAX && d.values[i].value; ++i) {
        o.values.push_back({d.values[i].value, text(d.values[i].label)});
    }
    return o;
}

// The list of options up to its terminating entry (key == nullptr).
template <class Definition>
std::vector<CoreOption> optionsFrom(const Definition* d) {
    std::vector<CoreOption> options;
    // A null list gives an empty result, the same as a list holding only its terminator.
    for (; d && d->key; ++d) options.push_back(optionFrom(*d));
    return options;
}

}  // namespace

// close() checks each stage before undoing it, so this also works when nothing was loaded or
// close() already ran.
Frontend::~Frontend() { close(); }

bool Frontend::load(const std::string& corePath, std::string& why) {
    if (library_) {
        why = "this frontend already holds a core";
        return false;
    }
    if (live_) {
        why = "another frontend holds a core: a core's callbacks reach only one";
        return false;
    }
    // RTLD_NOW resolves the core's undefined functions here, so a missing one fails the load
    // instead of a later call. RTLD_LOCAL keeps its symbols from satisfying those of libraries
    // loaded afterwards.
    library_ = dlopen(corePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* err = dlerror();
        why = err ? err : "cannot open " + corePath;
        return false;
    }
    // Must come before any call through core_, since a slot that was not found is null. close() on
    // the failure path skips deinit because initialised_ is still false.
    std::string missing = findFunctions(library_, core_);
    if (!missing.empty()) {
        why = corePath + " does not export " + missing;
        close();
        return false;
    }
    if (unsigned version = core_.api_version(); version != RETRO_API_VERSION) {
        why = corePath + " speaks libretro API " + std::to_string(version) + ", not " +
              std::to_string(RETRO_API_VERSION);
        close();
        return false;
    }
    // Set before the callbacks are handed over: a core may issue environment calls from inside
    // retro_set_environment, and with live_ null they would all be answered false.
    live_ = this;
    core_.set_environment(onEnvironment);
    core_.set_video_refresh(onVideo);
    core_.set_audio_sample(onSample);
    core_.set_audio_sample_batch(onBatch);
    core_.set_input_poll(onPoll);
    core_.set_input_state(onInput);
    core_.get_system_info(&systemInfo_);
    core_.init();
    // From here on close() owes the core a deinit.
    initialised_ = true;
    return true;
}

void Frontend::close() {
    // The order matters: the game goes before deinit, and both run the core's code, so they must
    // precede dlclose. Afterwards the function table and the keyboard callback would point into
    // unmapped code, so they are cleared too.
    unloadGame();
    if (initialised_) core_.deinit();
    initialised_ = false;
    if (library_) dlclose(library_);
    library_ = nullptr;
    core_ = Core{};
    keyboard_ = nullptr;
    // Released last, so callbacks the core makes while shutting down still arrive. The comparison
    // keeps a Frontend without a core from disconnecting another that holds one.
    if (live_ == this) live_ = nullptr;
}

// Replaces any current game. The old one is unloaded before the new one is tried, so a failure
// leaves no game loaded. An empty path starts the core without content, and why is written only on
// failure.
bool Frontend::loadGame(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!library_) return fail("no core is loaded");
    unloadGame();
    // Cleared only after unloadGame(), because the core may use the buffer until then.
    game_.clear();
    gamePath_ = path;
    bool loaded;
    if (path.empty()) {
        loaded = core_.load_game(nullptr);
    } else {
        if (!systemInfo_.need_fullpath) {
            if (std::string err = readFile(path, game_); !err.empty()) return fail(err);
        }
        // The path and bytes live in members, so these pointers stay valid after the call, until
        // the next loadGame(). A core that needs the full path opens the file itself and gets null
        // data with size 0, since game_ was just cleared.
        const retro_game_info info{gamePath_.c_str(), systemInfo_.need_fullpath ? nullptr : game_.data(),
                                   game_.size(), nullptr};
        loaded = core_.load_game(&info);
    }
    if (!loaded) return fail(path.empty() ? "the core does not start without a game" : "the core refused " + path);
    gameLoaded_ = true;
    // Asked only after a successful load, because size and timing may depend on the game.
    core_.get_system_av_info(&avInfo_);
    return true;
}

void Frontend::unloadGame() {
    // gameLoaded_ makes repeated calls harmless: the core sees one unload for each successful
    // load.
    if (gameLoaded_) core_.unload_game();
    gameLoaded_ = false;
}

void Frontend::run(int frames) {
    if (!gameLoaded_) {
        std::fprintf(stderr, "retro::Frontend::run: no game is loaded\n");
        return;
    }
    for (int i = 0; i < frames; ++i) core_.run();
}

void Frontend::reset() {
    if (library_) core_.reset();
}

void Frontend::setControllerPortDevice(unsigned port, unsigned device) {
    if (library_) core_.set_controller_port_device(port, device);
}

// Empty means no state: no core, a size of 0, or a refusal by the core. The size is asked anew
// each time, as it may differ between calls.
std::vector<uint8_t> Frontend::serialize() {
    if (!library_) return {};
    std::vector<uint8_t> state(core_.serialize_size());
    if (state.empty() || !core_.serialize(state.data(), state.size())) return {};
    return state;
}

bool Frontend::unserialize(const std::vector<uint8_t>& state) {
    return library_ && core_.unserialize(state.data(), state.size());
}

// A view into the core's own memory, not a copy: writes change the running game, and the span must
// not be used after the core is closed. It is empty if the core offers no such region.
std::span<uint8_t> Frontend::memory(unsigned id) {
    if (!library_) return {};
    auto* data = static_cast<uint8_t*>(core_.get_memory_data(id));
    return data ? std::span<uint8_t>(data, core_.get_memory_size(id)) : std::span<uint8_t>();
}

void Frontend::setOption(const std::string& key, const std::string& value) {
    options_[key] = value;
    // Raises the flag the core polls through GET_VARIABLE_UPDATE. Options set before load() need
    // no flag, as they are already in options_ when the core first asks.
    if (library_) variableUpdate_ = true;
}

void Frontend::setJoypad(unsigned port, unsigned id, bool pressed) {
    // Sixteen buttons fit the 16-bit mask. Pressing id 3 on an idle pad gives 0 | 1 << 3 = 8, and
    // releasing it clears that bit and leaves the others.
    if (id >= 16) return;
    uint16_t& held = joypads_[port];
    held = static_cast<uint16_t>(pressed ? held | 1u << id : held & ~(1u << id));
}

// The key state is updated even without a callback, since cores may poll the keyboard instead. The
// result tells whether the core received the event.
bool Frontend::key(unsigned retrokKeycode, bool down, uint32_t character, uint16_t mods) {
    if (down) {
        keysDown_.insert(retrokKeycode);
    } else {
        keysDown_.erase(retrokKeycode);
    }
    if (!keyboard_) return false;
    keyboard_(down, retrokKeycode, character, mods);
    return true;
}

// Environment: the questions first, then what the core tells, then its options.
bool Frontend::environment(unsigned cmd, void* data) {
    // The optional separates "known but refused" from "not known". The test is for presence, so a
    // handler's false ends the search, and only nullopt from all three records the command as
    // unknown.
    if (std::optional<bool> done = answer(cmd, data)) return *done;
    if (std::optional<bool> done = note(cmd, data)) return *done;
    if (std::optional<bool> done = noteOptions(cmd, data)) return *done;
    seen_.unknownCommands.push_back(cmd);
    return false;
}

std::optional<bool> Frontend::answer(unsigned cmd, void* data) {
    switch (cmd) {
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = systemDir_.empty() ? nullptr : systemDir_.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = saveDir_.empty() ? nullptr : saveDir_.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_CORE_ASSETS_DIRECTORY:
        return false;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = onLog;
        return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* v = static_cast<retro_variable*>(data);
        v->value = v->key ? variable(v->key) : nullptr;
        return v->value != nullptr;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = variableUpdate_;
        // Reading clears the flag, so several setOption() calls between two polls are reported as
        // one change.
        variableUpdate_ = false;
        return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        if (optionsVersion_ == 0) return false;   // as a frontend older than the command
        *static_cast<unsigned*>(data) = optionsVersion_;
        return true;
    case RETRO_ENVIRONMENT_GET_MESSAGE_INTERFACE_VERSION:
        *static_cast<unsigned*>(data) = 1;   // SET_MESSAGE_EXT is understood
        return true;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
        *static_cast<bool*>(data) = true;
        return true;
    case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:   // cores often ask with data == nullptr
        if (data) *static_cast<bool*>(data) = bitmasks_;
        return bitmasks_;
    case RETRO_ENVIRONMENT_GET_LANGUAGE:
        *static_cast<unsigned*>(data) = RETRO_LANGUAGE_ENGLISH;
        return true;
    case RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE:
        *static_cast<int*>(data) = audioVideo_;
        return true;
    }
    return std::nullopt;
}

std::optional<bool> Frontend::note(unsigned cmd, const void* data) {
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
        const auto format = *static_cast<const retro_pixel_format*>(data);
        // Refusing leaves the previous format in force, and video() keeps decoding with that.
        if (format != RETRO_PIXEL_FORMAT_XRGB8888 && format != RETRO_PIXEL_FORMAT_RGB565) return false;
        seen_.pixelFormat = format;
        return true;
    }
    case RETRO_ENVIRONMENT_SET_MESSAGE:
        seen_.messages.push_back(text(static_cast<const retro_message*>(data)->msg));
        return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE_EXT:
        seen_.messages.push_back(text(static_cast<const retro_message_ext*>(data)->msg));
        return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        seen_.supportsNoGame = *static_cast<const bool*>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        seen_.inputDescriptors.clear();
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d) {
            seen_.inputDescriptors.push_back({d->port, d->device, d->index, d->id, d->description});
        }
        return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
        seen_.variables.clear();
        for (auto* v = static_cast<const retro_variable*>(data); v->key; ++v) {
            // "Description; first|second|...": the first value is the default.
            const std::string line = text(v->value);
            seen_.variables[v->key] = line;
            // For "Speed; 1x|2x" the separator is at 5, so first becomes 7; '|' is at 9, and
            // substr(7, 2) gives "1x". With no '|' the length is huge and substr stops at the end
            // of the line.
            if (size_t first = line.find("; "); first != std::string::npos) {
                first += 2;
                defaults_[v->key] = line.substr(first, line.find('|', first) - first);
            }
        }
        return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
        seen_.geometries.push_back(*static_cast<const retro_game_geometry*>(data));
        // Only the geometry changes here and the timing stays, whereas SET_SYSTEM_AV_INFO replaces
        // both.
        avInfo_.geometry = seen_.geometries.back();
        return true;
    case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO:
        seen_.avInfos.push_back(*static_cast<const retro_system_av_info*>(data));
        avInfo_ = seen_.avInfos.back();
        return true;
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
        seen_.serializationQuirks = *static_cast<const uint64_t*>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
        return true;
    }
    return std::nullopt;
}

// The option commands exist only from the version of the interface that
// brought them; below it they are unknown, as to an older frontend.
std::optional<bool> Frontend::noteOptions(unsigned cmd, const void* data) {
    unsigned since = 0;
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_DISPLAY: since = 1; break;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL: since = 2; break;
    default: return std::nullopt;
    }
    // With optionsVersion_ 1 the V2 commands fall through as unknown, and with 0 all of these do.
    // That matches what GET_CORE_OPTIONS_VERSION told the core.
    if (optionsVersion_ < since) return std::nullopt;

    const retro_core_options_v2* v2 = nullptr;
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_DISPLAY:
        return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
        seen_.options = optionsFrom(static_cast<const retro_core_option_definition*>(data));
        break;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL:   // the English set; we speak English
        seen_.options = optionsFrom(static_cast<const retro_core_options_intl*>(data)->us);
        break;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
        v2 = static_cast<const retro_core_options_v2*>(data);
        break;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL:
        v2 = static_cast<const retro_core_options_v2_intl*>(data)->us;
        break;
    }
    if (v2) {
        seen_.options = optionsFrom(v2->definitions);
        seen_.optionCategories.clear();
        for (auto* c = v2->categories; c && c->key; ++c) {
            seen_.optionCategories.push_back({c->key, text(c->desc), text(c->info)});
        }
    }
    for (const CoreOption& o : seen_.options) {
        // A default that is none of the values (or none at all) means the first value.
        const bool listed = std::any_of(o.values.begin(), o.values.end(),
                                        [&](const OptionValue& v) { return v.value == o.defaultValue; });
        // With values "on" and "off" and default "auto", nothing matches and "on" is stored. The
        // empty check guards front(), which needs at least one value.
        defaults_[o.key] = listed || o.values.empty() ? o.defaultValue : o.values.front().value;
    }
    return true;   // true for v2: categories are understood
}

// A value set by setOption() wins over the core's declared default; with answerDefaults_ off, only
// set values are answered. The pointer refers to the stored string, so it holds only until that
// entry changes.
const char* Frontend::variable(const std::string& key) const {
    if (auto set = options_.find(key); set != options_.end()) return set->second.c_str();
    if (!answerDefaults_) return nullptr;
    auto declared = defaults_.find(key);
    return declared != defaults_.end() ? declared->second.c_str() : nullptr;
}

void Frontend::video(const void* data, unsigned width, unsigned height, size_t pitch) {
    ++seen_.framesGiven;
    // Null data means the last frame is shown again, so seen_.frame keeps its pixels and only the
    // counters move.
    if (!data) {
        ++seen_.framesDuped;
        return;
    }
    Frame& f = seen_.frame;
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    f.pixels.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        // pitch counts bytes from one line to the next and may exceed the visible width, so lines
        // are stepped by pitch while the stored pixels are packed at y * width + x.
        const uint8_t* line = static_cast<const uint8_t*>(data) + y * pitch;
        for (unsigned x = 0; x < width; ++x) f.pixels[size_t(y) * width + x] = rgb(seen_.pixelFormat, line, x);
    }
}

int16_t Frontend::input(unsigned port, unsigned device, unsigned index, unsigned id) const {
    // The mask strips the subclass bits, so a subclassed pad, such as 257 for the first joypad
    // subclass, is answered as the plain device 1.
    switch (device & RETRO_DEVICE_MASK) {
    case RETRO_DEVICE_JOYPAD: {
        auto pad = joypads_.find(port);
        const uint16_t held = pad == joypads_.end() ? 0 : pad->second;
        if (index != 0) return 0;
        // Returns all the buttons in one value. With button 15 held the int16_t is negative, but
        // its bits are unchanged.
        if (id == RETRO_DEVICE_ID_JOYPAD_MASK) return bitmasks_ ? static_cast<int16_t>(held) : 0;
        return id < 16 ? held >> id & 1 : 0;
    }
    case RETRO_DEVICE_KEYBOARD:
        return keysDown_.count(id) ? 1 : 0;
    }
    return 0;
}

// The trampolines.  The core calls them only while a Frontend holds it.

bool Frontend::onEnvironment(unsigned cmd, void* data) { return live_ && live_->environment(cmd, data); }

void Frontend::onVideo(const void* data, unsigned width, unsigned height, size_t pitch) {
    if (live_) live_->video(data, width, height, pitch);
}

void Frontend::onSample(int16_t left, int16_t right) {
    if (!live_) return;
    live_->seen_.audio.push_back(left);
    live_->seen_.audio.push_back(right);
    ++live_->seen_.sampleCalls;
}

size_t Frontend::onBatch(const int16_t* data, size_t frames) {
    if (!live_) return 0;
    // A frame is a left and right pair, so 3 frames append 6 samples, in the same interleaved
    // order as onSample(). Returning frames tells the core that everything was consumed.
    live_->seen_.audio.insert(live_->seen_.audio.end(), data, data + 2 * frames);
    ++live_->seen_.batchCalls;
    return frames;
}

void Frontend::onPoll() {
    if (live_) ++live_->seen_.inputPolls;
}

int16_t Frontend::onInput(unsigned port, unsigned device, unsigned index, unsigned id) {
    return live_ ? live_->input(port, device, index, id) : 0;
}

void Frontend::onLog(retro_log_level level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf only measures and uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(size > 0 ? size_t(size) : 0, '\0');
    // The size passed includes the terminating zero, which lands on the string's own terminator. A
    // failed or empty measurement skips this and logs an empty line.
    if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(stderr, "[core %s] %s\n", levelName(level), line.c_str());
    if (live_) live_->seen_.log.push_back({level, line});
}

}  // namespace retro
