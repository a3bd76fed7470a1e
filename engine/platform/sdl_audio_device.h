#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Mixer;

// The sound card, fed by a mixer from SDL's audio thread. Without an audio device (a server, CI)
// it logs one warning and stays silent; it never fails for that.
class SdlAudioDevice {
public:
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const { return device_ != 0; }
    // Why it is silent ("" when open).
    const std::string& Problem() const { return problem_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    Mixer& mixer_;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    std::string problem_;
};

}  // namespace engine
