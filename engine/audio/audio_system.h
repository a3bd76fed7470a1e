#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/core/scene_system.h"

#include <memory>

namespace engine {

// The audio output of one scene: add it with scene.AddSystem<AudioSystem>() (a NullAudioBackend)
// or with a backend of your choice. Audio sources of a scene without one play silently.
class AudioSystem : public SceneSystem {
public:
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& Backend() const { return *backend_; }
    // Replaces the backend (a window's mixer instead of the null backend of a headless run).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The backend as a T, or null when it is another kind.
    template <typename T>
    T* BackendAs() const {
        return dynamic_cast<T*>(backend_.get());
    }

private:
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
