/*
 * Opens a mono, signed 16-bit SDL output at the mixer's rate, which then pulls its samples from
 * the mixer through a callback. If either step of opening fails, the reason is kept and device_
 * stays zero.
 */
#include "engine/platform/sdl_audio_device.h"

#include "engine/audio/mixer.h"
#include "engine/log/log.h"

#include <SDL2/SDL.h>

namespace engine {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = SDL_GetError();
        log::Warning("no audio device ({}); playing silent", problem_);
        return;
    }
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // With no changes allowed, SDL converts to whatever the hardware takes, so `got` needs no
    // look.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        problem_ = SDL_GetError();
        log::Warning("no audio device ({}); playing silent", problem_);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing comes first because it ends the callbacks, which use this object. The subsystem may
    // be up without a device, hence two separate checks.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->mixer_.Render(reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

}  // namespace engine
