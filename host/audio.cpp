// The audio stream: unsigned 8-bit mono samples at 22000 Hz, one frame's
// block at a time, into SDL's queue of the device.  The queue is held to
// kAudioQueueSamples, so "a free buffer" is room for one more block, and
// the emulation waiting for it follows the sound card's clock.
#include <SDL.h>

#include <algorithm>

#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// What the device takes from the queue at a time: 256 samples, 11.6 ms, so
// that a few blocks of queue keep it fed.
constexpr int kDeviceSamples = 256;

SDL_AudioDeviceID device;   // the stream's device, 0 while there is none
int blockSamples;           // one frame's block, 110 to 440 samples

bool audioReady() {
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    setHostError("Cannot start SDL's audio");
    return false;
}

SDL_AudioDeviceID openDevice() {
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = kDeviceSamples;
    // No changes allowed: SDL converts to whatever the card wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!id) setHostError("Cannot open the sound output");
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

bool hostAudioStart(int samples) {
    hostAudioStop();
    if (!audioReady() || !(device = openDevice())) return false;
    blockSamples = std::clamp(samples, 1, kAudioQueueSamples);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void hostAudioStop() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

bool hostAudioActive() { return device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING; }

bool hostAudioFree() {
    if (!hostAudioActive()) return true;
    return SDL_GetQueuedAudioSize(device) + blockSamples <= static_cast<Uint32>(kAudioQueueSamples);
}

void hostAudioQueue(const uint8_t* samples, int count) {
    if (!hostAudioActive() || count <= 0) return;
    if (SDL_GetQueuedAudioSize(device) + count > static_cast<Uint32>(kAudioQueueSamples)) return;
    SDL_QueueAudio(device, samples, static_cast<Uint32>(count));
}
