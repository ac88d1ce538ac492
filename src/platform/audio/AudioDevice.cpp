#include "platform/audio/AudioDevice.h"

#include <climits>

#include "platform/audio/AudioClip.h"

namespace {

/// Plays nothing and keeps nothing; the device before set-up and after shutdown.
class NullAudioDevice final : public AudioDevice {
public:
    bool Prepare(AudioClip&, const std::string&) override { return true; }
    int Play(const AudioClip&, float, bool) override { return 0; }
    void Pause(int) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
    void SetVolume(int, float) override {}
};

// Never destroyed: components that stop their voice in a destructor may run during static
// destruction, after a function-local static here would already be gone.
std::unique_ptr<AudioDevice>& Current() {
    static auto* current = new std::unique_ptr<AudioDevice>();
    return *current;
}

AudioDevice& Silent() {
    static auto* silent = new NullAudioDevice();
    return *silent;
}

}  // namespace

int AudioDevice::NewVoiceId() {
    static int next = 0;
    next = next == INT_MAX ? 1 : next + 1;
    return next;
}

namespace Audio {

void SetDevice(std::unique_ptr<AudioDevice> device) {
    // Cleared first, so nothing reaches the old device while it closes.
    Current().reset();
    Current() = std::move(device);
}

AudioDevice& Device() {
    AudioDevice* device = Current().get();
    return device ? *device : Silent();
}

void Shutdown() { Current().reset(); }

}  // namespace Audio
