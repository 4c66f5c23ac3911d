// The SDL_mixer backend. Every sound is a decoded chunk; channel 0 is reserved for the music track
// and the others take effects, so a looping track and many short effects play at once.
// SDL_mixer reports ended channels on its audio thread: the callback only queues the handle, and
// the game's thread drains the queue in the tick's delivery step.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include "runtime/core/Log.h"
#include "runtime/core/StderrCapture.h"
#include "runtime/media/Sound.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

constexpr int kChannels = 32;
// The rate the game's sounds are made at: chunks decoded without resampling take twice their
// file's size (stereo) rather than many times it.
constexpr int kMixRate = 22050;
constexpr int kMixSamples = 512; // about 23 ms a buffer
constexpr int kMusicChannel = 0;

std::mutex g_mutex;
std::vector<int> g_finished;             // handles, guarded by g_mutex
std::atomic<int> g_handleOn[kChannels];  // which handle each channel plays

void onChannelFinished(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    int handle = g_handleOn[channel].load();
    if (!handle) return;
    std::lock_guard lock(g_mutex);
    g_finished.push_back(handle);
}

class SdlSoundBackend : public SoundBackend {
public:
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
        if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, kMixSamples) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1); // the music channel is never taken by an effect
        for (auto& h : g_handleOn) h = 0;
        Mix_ChannelFinished(&onChannelFinished);
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        frameBytes_ = static_cast<Uint32>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
        bytesPerMs_ = frequency * frameBytes_ / 1000.0;
        opened_ = true;
        return true;
    }

    ~SdlSoundBackend() override {
        if (!opened_) return;
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        for (auto& [key, chunk] : views_) Mix_FreeChunk(chunk);
        for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::optional<double> probe(const fs::path& file) override {
        Mix_Chunk* c = chunk(file);
        if (!c || bytesPerMs_ <= 0) return std::nullopt;
        return c->alen / bytesPerMs_;
    }

    bool play(const SoundPlay& p) override {
        Mix_Chunk* c = chunk(p.file);
        if (!c) return false;
        c = fromOffset(p.file, c, p.startMs);
        int channel = p.music ? kMusicChannel : freeChannel();
        if (channel < 0) {
            trace("soundError:" + p.name + " (no free channel)");
            return false;
        }
        if (p.music) {
            g_handleOn[channel] = 0; // halting the old track is not its natural end
            Mix_HaltChannel(channel);
        }
        g_handleOn[channel] = p.handle;
        Mix_Volume(channel, static_cast<int>(p.volume * MIX_MAX_VOLUME + 0.5));
        if (Mix_PlayChannel(channel, c, p.loops - 1) < 0) {
            g_handleOn[channel] = 0;
            return false;
        }
        channelOf_[p.handle] = channel;
        return true;
    }

    void setVolume(int handle, double volume) override {
        if (auto it = channelOf_.find(handle); it != channelOf_.end())
            Mix_Volume(it->second, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5));
    }

    void stop(int handle) override {
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end()) return;
        int channel = it->second;
        channelOf_.erase(it);
        g_handleOn[channel] = 0; // a stop is not an end: no notice
        Mix_HaltChannel(channel);
    }

    std::vector<int> takeFinished(double) override {
        std::vector<int> done;
        {
            std::lock_guard lock(g_mutex);
            done.swap(g_finished);
        }
        std::vector<int> out;
        for (int handle : done) {
            auto it = channelOf_.find(handle);
            if (it == channelOf_.end()) continue;
            if (g_handleOn[it->second] == handle) g_handleOn[it->second] = 0;
            channelOf_.erase(it);
            out.push_back(handle);
        }
        return out;
    }

private:
    // A channel that is silent and whose last sound's end has been drained, so that a queued end
    // notice can never be taken for the new sound's.
    int freeChannel() const {
        for (int c = 1; c < kChannels; ++c) {
            if (Mix_Playing(c)) continue;
            bool pending = false;
            for (const auto& [h, ch] : channelOf_)
                if (ch == c) pending = true;
            if (!pending) return c;
        }
        return -1;
    }

    Mix_Chunk* chunk(const fs::path& file) {
        auto it = chunks_.find(file.string());
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        if (!c) return nullptr;
        // The decoded samples sit in SDL's conversion buffer, sized for the widest step of the
        // conversion (floats): twice what they need. The chunk keeps only its samples.
        if (c->allocated && c->alen > 0)
            if (auto* exact = static_cast<Uint8*>(SDL_realloc(c->abuf, c->alen))) c->abuf = exact;
        chunks_[file.string()] = c;
        return c;
    }

    // A chunk that starts later shares the decoded samples of the whole one.
    Mix_Chunk* fromOffset(const fs::path& file, Mix_Chunk* whole, double startMs) {
        if (startMs <= 0) return whole;
        Uint32 frame = frameBytes_ ? frameBytes_ : 4;
        Uint32 offset = static_cast<Uint32>(startMs * bytesPerMs_) / frame * frame;
        if (offset >= whole->alen) offset = whole->alen - std::min(whole->alen, frame);
        std::string key = file.string() + "@" + std::to_string(offset);
        if (auto it = views_.find(key); it != views_.end()) return it->second;
        Mix_Chunk* view = Mix_QuickLoad_RAW(whole->abuf + offset, whole->alen - offset);
        if (!view) return whole;
        views_[key] = view;
        return view;
    }

    bool opened_ = false;
    double bytesPerMs_ = 0;
    Uint32 frameBytes_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Chunk*> views_;
    std::map<int, int> channelOf_; // handle -> channel
};

} // namespace

std::unique_ptr<SoundBackend> makeSdlSoundBackend() {
    auto backend = std::make_unique<SdlSoundBackend>();
    bool opened = false;
    // Without a device the audio libraries print many lines that say what SDL's error says.
    const std::string said = captureStderr([&] { opened = backend->open(); });
    if (!opened) {
        trace(std::string("sound: no sound device (") + Mix_GetError() + "): the game plays silently");
        return nullptr;
    }
    std::fputs(said.c_str(), stderr); // with a device, what was said may matter
    return backend;
}

} // namespace rt
