// The audio stream: unsigned 8-bit mono samples at 22000 Hz (or signed
// 16-bit ones at 48,000 Hz for the cycle-timed sound chip), one frame's
// block at a time, into SDL's queue of the device.  The queue is held to
// kAudioQueueSamples (in proportion to the rate), so "a free buffer" is
// room for one more block, and the emulation waiting for it follows the
// sound card's clock.
//
// A stream starts with kAudioCushionSamples of silence queued, as a sound
// card's stream buffers hold silence before they are first filled, and gets
// that cushion again whenever it ran dry.  Paced by the frame tick alone the
// queue would otherwise hover at the edge of running out and crackle at
// every late frame.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// What the device takes from the queue at a time: 256 samples, 11.6 ms, so
// that a few blocks of queue keep it fed.
constexpr int kDeviceSamples = 256;

SDL_AudioDeviceID device;   // the stream's device, 0 while there is none
int blockSamples;           // one frame's block, 110 to 440 samples (240 to 960 at 48,000 Hz)

// The stream's format.
struct Format {
    int rate = kAudioRate;
    int bytes = 1;   // per sample: 1 unsigned, 2 signed
    int queue() const { return kAudioQueueSamples * (rate / 1000) / (kAudioRate / 1000); }
    int cushion() const { return kAudioCushionSamples * (rate / 1000) / (kAudioRate / 1000); }
};
Format format;

void queueSilence() {
    static const std::array<uint8_t, kAudioCushionSamples> silence8 = [] {
        std::array<uint8_t, kAudioCushionSamples> s;
        s.fill(0x80);   // the middle of unsigned 8-bit samples
        return s;
    }();
    static const std::array<uint8_t, 2 * kAudioCushionSamples * kExactAudioRate / kAudioRate + 2> silence16{};
    if (format.bytes == 1) SDL_QueueAudio(device, silence8.data(), kAudioCushionSamples);
    else SDL_QueueAudio(device, silence16.data(), static_cast<Uint32>(2 * format.cushion()));
}

// ALSA prints its own lines on standard error when it finds no device
// ("ALSA lib pcm.c:...: Unknown PCM default"), before svi has told anything.
// Its error handler is replaced by one that keeps the last line, which the
// reason of a failed open then carries.  SDL loads ALSA's library itself;
// loaded here first (and kept), it is the same one.
char alsaSaid[160];   // ALSA's last error line since the last open, "" none

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

void keepAlsaError(const char*, int, const char*, int, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(alsaSaid, sizeof alsaSaid, fmt, args);
    va_end(args);
}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;   // no ALSA: nothing to quieten
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(keepAlsaError);
}

bool audioReady() {
    quietAlsa();
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    setHostError("Cannot start SDL's audio");
    return false;
}

SDL_AudioDeviceID openDevice(const Format& f = Format{}) {
    SDL_AudioSpec want{};
    want.freq = f.rate;
    want.format = f.bytes == 1 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceSamples;
    // No changes allowed: SDL converts to whatever the card wants.
    alsaSaid[0] = 0;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id) return id;
    if (!alsaSaid[0]) {
        setHostError("Cannot open the sound output");
        return id;
    }
    char what[512];
    std::snprintf(what, sizeof what, "Cannot open the sound output: %s (ALSA: %s)", SDL_GetError(), alsaSaid);
    SDL_ClearError();
    setHostError(what);
    return id;
}

}  // namespace

bool hostAudioProbe() {
    if (!audioReady()) return false;
    SDL_AudioDeviceID id = openDevice();
    if (!id) return false;
    SDL_CloseAudioDevice(id);
    return true;
}

bool hostAudioStart(int samples, int rate, int bits) {
    hostAudioStop();
    format.rate = rate > 0 ? rate : kAudioRate;
    format.bytes = bits == 16 ? 2 : 1;
    if (!audioReady() || !(device = openDevice(format))) return false;
    blockSamples = std::clamp(samples, 1, format.queue() - format.cushion());
    queueSilence();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void hostAudioStop() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

bool hostAudioActive() { return device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING; }

int hostAudioQueued() { return device ? static_cast<int>(SDL_GetQueuedAudioSize(device)) / format.bytes : 0; }

bool hostAudioFree() { return !hostAudioActive() || hostAudioQueued() + blockSamples <= format.queue(); }

void hostAudioQueue(const uint8_t* samples, int count) {
    if (!hostAudioActive() || count <= 0) return;
    if (hostAudioQueued() == 0) queueSilence();
    if (hostAudioQueued() + count > format.queue()) return;
    SDL_QueueAudio(device, samples, static_cast<Uint32>(count * format.bytes));
}
