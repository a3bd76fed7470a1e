/*
 * Owns one audio backend and keeps it non-null: the default is a NullAudioBackend and a null
 * argument throws, so Backend() can dereference it unchecked.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/null_audio_backend.h"

#include <stdexcept>

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("AudioSystem: the backend must not be null");
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) throw std::invalid_argument("AudioSystem: the backend must not be null");
    // Destroys the old backend, so references taken from Backend() earlier end here.
    backend_ = std::move(backend);
}

}  // namespace engine
