#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

class SoundBackend;

// A playing sound. "soundComplete" after its last repeat; stop() ends it without the event.
// A playing channel is kept alive by the runtime. Tweenable property: "volume".
class SoundChannel : public EventDispatcher {
public:
    SoundChannel(std::string name, int handle);
    ~SoundChannel() override;

    const std::string& soundName() const { return name_; }
    double volume() const { return volume_; }
    void setVolume(double v); // clamped to 0..1, forwarded to the backend
    void stop();
    bool playing() const { return playing_; }

    std::optional<double> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, double value) override;

    // Called by the sound system when the backend reports the end.
    void finished();
    int handle() const { return handle_; }

private:
    std::string name_;
    int handle_;
    double volume_ = 1;
    bool playing_ = true;
};

// Sounds by name, from assets/sounds. The backend is chosen by the application (SDL_mixer in
// the window, the fake one headless and in tests).
class Sounds {
public:
    static bool has(const std::string& name);
    // Plays `name` from startMs; loops = how many times it plays in all (0 and 1 both mean once).
    // Returns null (and logs "soundError:" with the name) when the sound is unknown.
    static std::shared_ptr<SoundChannel> play(const std::string& name, double startMs = 0, int loops = 1,
                                              double volume = 1);
    static double lengthMs(const std::string& name);
};

} // namespace rt
