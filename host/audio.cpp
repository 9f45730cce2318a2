// The audio stream: unsigned 8-bit mono samples at 22000 Hz, one frame's
// block at a time, into SDL's queue of the device.  The queue is held to
// kAudioQueueSamples, so "a free buffer" is room for one more block, and
// the emulation waiting for it follows the sound card's clock.
//
// A stream starts with kAudioCushionSamples of silence queued, as a sound
// card's stream buffers hold silence before they are first filled, and gets
// that cushion again whenever it ran dry.  Paced by the frame tick alone the
// queue would otherwise hover at the edge of running out and crackle at
// every late frame.
#include <SDL.h>

#include <algorithm>
#include <array>

#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// What the device takes from the queue at a time: 256 samples, 11.6 ms, so
// that a few blocks of queue keep it fed.
constexpr int kDeviceSamples = 256;

SDL_AudioDeviceID device;   // the stream's device, 0 while there is none
int blockSamples;           // one frame's block, 110 to 440 samples

void queueSilence() {
    static const std::array<uint8_t, kAudioCushionSamples> silence = [] {
        std::array<uint8_t, kAudioCushionSamples> s;
        s.fill(0x80);   // the middle of unsigned 8-bit samples
        return s;
    }();
    SDL_QueueAudio(device, silence.data(), kAudioCushionSamples);
}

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
    blockSamples = std::clamp(samples, 1, kAudioQueueSamples - kAudioCushionSamples);
    queueSilence();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void hostAudioStop() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

bool hostAudioActive() { return device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING; }

int hostAudioQueued() { return device ? static_cast<int>(SDL_GetQueuedAudioSize(device)) : 0; }

bool hostAudioFree() { return !hostAudioActive() || hostAudioQueued() + blockSamples <= kAudioQueueSamples; }

void hostAudioQueue(const uint8_t* samples, int count) {
    if (!hostAudioActive() || count <= 0) return;
    if (hostAudioQueued() == 0) queueSilence();
    if (hostAudioQueued() + count > kAudioQueueSamples) return;
    SDL_QueueAudio(device, samples, static_cast<Uint32>(count));
}
