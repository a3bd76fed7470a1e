#pragma once

#include "engine/core/component.h"

namespace engine {

struct AudioClip;

// Plays clips through the scene's AudioSystem. The source counts as playing until the end of the
// longest clip it started (in scaled game time), or until Stop; deactivating its object stops it.
// Clips are assets that outlive the source; it keeps a pointer to its clip.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    const AudioClip* clip = nullptr;
    float volume = 1.0f;  // 0..1

    // Plays `clip` from its start, replacing what Play started before; one-shots go on. Does
    // nothing without a clip.
    void Play();
    // Plays `oneShot` over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;

protected:
    void OnDeactivate() override;

private:
    void Start(const AudioClip& c, float v, bool oneShot);
    double Now() const;

    double clipEnd_ = 0.0;
    double oneShotEnd_ = 0.0;
};

}  // namespace engine
