#pragma once
#include <filesystem>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

class Runtime;
class SoundBackend;
class SoundSystem;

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

    int handle() const { return handle_; }

private:
    friend class SoundSystem;
    // The backend reported the end.
    void finished();
    std::string name_;
    int handle_;
    double volume_ = 1;
    bool playing_ = true;
    std::weak_ptr<SoundSystem> system_;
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
    // As play, on the channel kept for the one music track (a new track replaces the old one).
    static std::shared_ptr<SoundChannel> playMusic(const std::string& name, double startMs = 0, int loops = 1,
                                                   double volume = 1);
    static double lengthMs(const std::string& name);
};

// What a backend is asked to play.
struct SoundPlay {
    int handle;
    std::string name;
    std::filesystem::path file;
    double lengthMs;
    double startMs;
    int loops; // at least 1
    double volume;
    bool music;
};

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Length of a sound file in ms, nullopt when it cannot be read.
    virtual std::optional<double> probe(const std::filesystem::path& file) = 0;
    virtual bool play(const SoundPlay& play) = 0;
    virtual void setVolume(int handle, double volume) = 0;
    virtual void stop(int handle) = 0;
    // Handles whose last repeat ended since the last call (drained in the tick's delivery step).
    virtual std::vector<int> takeFinished(double now) = 0;
};

// Logs every play, volume change and stop, and ends sounds by their length on the runtime's clock
// (or on demand). Needs no sound device. Keeps the recent history only (sounds still playing
// always), so a long headless run does not grow with every sound and volume change it makes.
class FakeSoundBackend : public SoundBackend {
public:
    static constexpr size_t kKeptEntries = 1024;
    static constexpr size_t kKeptLogLines = 4096;

    struct Entry {
        int handle;
        std::string name;
        int loops;
        double startMs;
        double volume;  // the latest volume
        bool music;
        bool stopped = false;
        bool ended = false;
        double endsAt; // runtime time
    };

    explicit FakeSoundBackend(std::function<double()> now) : now_(std::move(now)) {}

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry> entriesOf(const std::string& name) const;
    const std::vector<std::string>& log() const { return log_; }
    std::string logText() const;
    void clearLog() { log_.clear(); }

    // End playing sounds now (delivered at the next tick).
    void finishAll();
    void finish(const std::string& name);

    std::optional<double> probe(const std::filesystem::path& file) override;
    bool play(const SoundPlay& play) override;
    void setVolume(int handle, double volume) override;
    void stop(int handle) override;
    std::vector<int> takeFinished(double now) override;

private:
    Entry* find(int handle);
    void note(std::string line);
    void forgetOldEntries();
    std::function<double()> now_;
    std::vector<Entry> entries_;
    std::vector<std::string> log_;
    std::vector<int> forced_;
};

// Reads the length of a WAV or Ogg Vorbis file from its headers, without any device.
std::optional<double> soundFileLengthMs(const std::filesystem::path& file);
// The same for a file's bytes; nothing when they are neither.
std::optional<double> soundDataLengthMs(const std::string& bytes);

enum class SoundBackendKind { Sdl, Fake };

// The runtime's sound registry and channels. Finished sounds are delivered in TickPhase::Deliver.
class SoundSystem : public std::enable_shared_from_this<SoundSystem> {
public:
    SoundSystem(Runtime& runtime, std::unique_ptr<SoundBackend> backend);
    ~SoundSystem();

    static std::shared_ptr<SoundSystem> of(Runtime& runtime); // a fake one over assets/sounds when none is installed
    static std::shared_ptr<SoundSystem> current();

    // Every file in the folder whose length can be read, by file name without extension.
    void scan(const std::filesystem::path& dir);
    void add(const std::string& name, const std::filesystem::path& file, double lengthMs);
    bool has(const std::string& name) const { return sounds_.count(name) > 0; }
    double lengthMs(const std::string& name) const;
    std::vector<std::string> names() const;

    std::shared_ptr<SoundChannel> play(const std::string& name, double startMs, int loops, double volume, bool music);
    size_t playingCount() const { return playing_.size(); }
    SoundBackend& backend() { return *backend_; }
    FakeSoundBackend* fake() { return dynamic_cast<FakeSoundBackend*>(backend_.get()); }

    void setVolume(SoundChannel& channel);
    void stop(SoundChannel& channel);
    void deliver();

private:
    struct Sound {
        std::filesystem::path file;
        double lengthMs;
    };
    // Per system, so that an old system going away never takes a newer one's hook with it.
    std::string hookKey() const { return "rt.sound." + std::to_string(reinterpret_cast<uintptr_t>(this)); }
    Runtime& runtime_;
    std::unique_ptr<SoundBackend> backend_;
    std::map<std::string, Sound> sounds_;
    std::map<int, std::shared_ptr<SoundChannel>> playing_;
    int musicHandle_ = 0;
    int nextHandle_ = 1;
};

// The SDL_mixer backend; null (with a log line) when no audio device opens.
std::unique_ptr<SoundBackend> makeSdlSoundBackend();

// Chooses the backend and registers the sounds of `soundsDir`. Sdl falls back to Fake when no
// audio device can be opened.
std::shared_ptr<SoundSystem> installSoundSystem(Runtime& runtime, SoundBackendKind kind,
                                                const std::filesystem::path& soundsDir);

} // namespace rt
