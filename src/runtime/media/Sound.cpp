/*
 * Maps sound names to files of known length and plays them through a backend, with an integer
 * handle linking a channel to the backend's sound. A channel is registered under its handle once
 * the backend accepts it, and stays there until it is stopped or the tick hook collects the handle
 * as finished and fires the channel's event. Channels refer back to the system weakly, so one that
 * outlives it no longer reaches the backend. The fake backend works out end times from lengths
 * parsed out of WAV and Ogg data.
 */
#include "runtime/media/Sound.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace fs = std::filesystem;

namespace rt {

// ---- channel --------------------------------------------------------------------------------

SoundChannel::SoundChannel(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
SoundChannel::~SoundChannel() = default;

// The value is kept even after the sound has ended, but the backend hears of it only while the
// channel plays.
void SoundChannel::setVolume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (!playing_) return;
    if (auto s = system_.lock()) s->setVolume(*this);
}

void SoundChannel::stop() {
    if (!playing_) return;
    auto keep = shared_from_this(); // the system drops its reference below
    if (auto s = system_.lock()) s->stop(*this);
    playing_ = false;
}

// playing_ is cleared before the event goes out, so a listener that calls stop() or setVolume() on
// this channel no longer reaches the backend.
void SoundChannel::finished() {
    if (!playing_) return;
    playing_ = false;
    dispatchEvent(Event(Event::SOUND_COMPLETE));
}

std::optional<double> SoundChannel::getProperty(std::string_view name) const {
    if (name == "volume") return volume_;
    return EventDispatcher::getProperty(name);
}

bool SoundChannel::setProperty(std::string_view name, double value) {
    if (name == "volume") {
        // Through setVolume, so that a tweened value is clamped and heard at once.
        setVolume(value);
        return true;
    }
    return EventDispatcher::setProperty(name, value);
}

// ---- static facade --------------------------------------------------------------------------

bool Sounds::has(const std::string& name) { return SoundSystem::current()->has(name); }

std::shared_ptr<SoundChannel> Sounds::play(const std::string& name, double startMs, int loops, double volume) {
    return SoundSystem::current()->play(name, startMs, loops, volume, false);
}

std::shared_ptr<SoundChannel> Sounds::playMusic(const std::string& name, double startMs, int loops, double volume) {
    return SoundSystem::current()->play(name, startMs, loops, volume, true);
}

double Sounds::lengthMs(const std::string& name) { return SoundSystem::current()->lengthMs(name); }

// ---- file lengths ---------------------------------------------------------------------------

namespace {

// Little-endian: 44 AC 00 00 gives 44100. The casts to unsigned char keep bytes from 0x80 up from
// being sign-extended into the higher ones. The caller must make sure that four bytes exist at
// `at`.
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Walks the RIFF chunks, each a 4-byte id and a 4-byte size before its body, and divides the size
// of "data" by the byte rate from "fmt ". With 176400 bytes at 176400 per second the answer is
// 1000 ms. "fmt " has to come first: without a byte rate there is no length.
std::optional<double> wavLength(const std::string& d) {
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return std::nullopt;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= d.size()) {
        std::string id = d.substr(at, 4);
        uint32_t size = le32(d, at + 4);
        if (id == "fmt " && at + 8 + 12 <= d.size()) byteRate = le32(d, at + 8 + 8);
        if (id == "data") {
            if (!byteRate) return std::nullopt;
            uint64_t bytes = std::min<uint64_t>(size, d.size() - (at + 8)); // a truncated file plays what it has
            return static_cast<double>(bytes) * 1000.0 / byteRate;
        }
        // In 64 bits: a chunk size near 4 GiB must not wrap the step to zero.
        const uint64_t step = 8 + uint64_t{size} + (size & 1);
        // Odd-sized chunks carry a padding byte, so size 5 steps 14. The loop condition leaves at
        // least 8 bytes after `at`, so the subtraction cannot wrap.
        if (step > d.size() - at) break;
        at += static_cast<size_t>(step);
    }
    return std::nullopt;
}

// The sample rate comes from the first packet, the total from the granule position of the last
// page, which counts samples up to the end of that page.
std::optional<double> oggLength(const std::string& d) {
    if (d.size() < 28 || d.compare(0, 4, "OggS") != 0) return std::nullopt;
    size_t segments = static_cast<unsigned char>(d[26]);
    // The page header is 27 bytes, followed by a table with one byte per segment; byte 26 holds
    // their number. The first packet starts right after the table.
    size_t packet = 27 + segments;
    if (packet + 20 > d.size()) return std::nullopt;
    double rate = 0, preSkip = 0;
    if (d.compare(packet, 7, "\x01vorbis") == 0) {
        rate = le32(d, packet + 12);
    } else if (d.compare(packet, 8, "OpusHead") == 0) {
        // Opus granules count at 48 kHz whatever the input rate was, and include the pre-skip
        // samples that are not heard: granule 96312 with pre-skip 312 gives 2000 ms.
        rate = 48000;
        preSkip = static_cast<unsigned char>(d[packet + 10]) | static_cast<unsigned char>(d[packet + 11]) << 8;
    }
    if (rate <= 0) return std::nullopt;
    size_t last = d.rfind("OggS");
    if (last == std::string::npos || last + 14 > d.size()) return std::nullopt;
    uint64_t granule = le32(d, last + 6) | static_cast<uint64_t>(le32(d, last + 10)) << 32;
    return std::max(0.0, (static_cast<double>(granule) - preSkip) * 1000.0 / rate);
}

} // namespace

std::optional<double> soundDataLengthMs(const std::string& bytes) {
    if (auto w = wavLength(bytes)) return w;
    return oggLength(bytes);
}

// The whole file is read, since the Ogg length stands in its last page. An empty file gives
// nullopt like any unknown format.
std::optional<double> soundFileLengthMs(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    return soundDataLengthMs(buf.str());
}

// ---- fake backend ---------------------------------------------------------------------------

namespace {
// Stream formatting keeps log lines short: 0.5 stays "0.5", where std::to_string would give
// "0.500000".
std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}
} // namespace

std::optional<double> FakeSoundBackend::probe(const fs::path& file) { return soundFileLengthMs(file); }

bool FakeSoundBackend::play(const SoundPlay& p) {
    // The start offset is taken off every repeat: 2000 ms from 500, played 3 times, ends 4500 ms
    // from now. A start beyond the end gives 0, so the sound is due at the next takeFinished.
    double once = std::max(0.0, p.lengthMs - p.startMs);
    forgetOldEntries();
    entries_.push_back({p.handle, p.name, p.loops, p.startMs, p.volume, p.music, false, false,
                        now_() + once * p.loops});
    note("play " + p.name + " loops=" + std::to_string(p.loops) + " volume=" + number(p.volume) +
         (p.startMs > 0 ? " start=" + number(p.startMs) : "") + (p.music ? " music" : ""));
    return true;
}

void FakeSoundBackend::note(std::string line) {
    // Dropping half at a time means the costly shift of the vector happens once in 2048 lines, not
    // on every line.
    if (log_.size() >= kKeptLogLines) log_.erase(log_.begin(), log_.begin() + kKeptLogLines / 2);
    log_.push_back(std::move(line));
}

// The older half of the finished sounds goes once the history is full.
void FakeSoundBackend::forgetOldEntries() {
    if (entries_.size() < kKeptEntries) return;
    size_t finished = 0;
    // Only finished entries advance the counter, so the first 512 of them go and playing ones
    // stay, even if that leaves more than kKeptEntries. It is captured by reference because the
    // algorithm may copy the predicate.
    std::erase_if(entries_, [&finished](const Entry& e) {
        return (e.stopped || e.ended) && finished++ < kKeptEntries / 2;
    });
}

// The pointer is good only until the next play(), which may erase entries or reallocate the
// vector.
FakeSoundBackend::Entry* FakeSoundBackend::find(int handle) {
    // Handles grow: the sound asked for is most likely among the latest.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->handle == handle) return &*it;
    return nullptr;
}

void FakeSoundBackend::setVolume(int handle, double volume) {
    if (auto* e = find(handle)) {
        e->volume = volume;
        note("volume " + e->name + " " + number(volume));
    }
}

void FakeSoundBackend::stop(int handle) {
    if (auto* e = find(handle); e && !e->stopped && !e->ended) {
        e->stopped = true;
        note("stop " + e->name);
    }
}

// Setting `ended` makes sure a handle is reported once. Forced handles are used up by this call,
// including those of sounds stopped in the meantime.
std::vector<int> FakeSoundBackend::takeFinished(double now) {
    std::vector<int> out;
    for (auto& e : entries_) {
        if (e.stopped || e.ended) continue;
        bool forced = std::find(forced_.begin(), forced_.end(), e.handle) != forced_.end();
        if (forced || now >= e.endsAt) {
            e.ended = true;
            note("end " + e.name);
            out.push_back(e.handle);
        }
    }
    forced_.clear();
    return out;
}

// Only queues the handles; the entries change when takeFinished next runs, so the end arrives
// through the same path as a natural one.
void FakeSoundBackend::finishAll() {
    for (auto& e : entries_)
        if (!e.stopped && !e.ended) forced_.push_back(e.handle);
}

void FakeSoundBackend::finish(const std::string& name) {
    for (auto& e : entries_)
        if (e.name == name && !e.stopped && !e.ended) forced_.push_back(e.handle);
}

std::vector<FakeSoundBackend::Entry> FakeSoundBackend::entriesOf(const std::string& name) const {
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (e.name == name) out.push_back(e);
    return out;
}

std::string FakeSoundBackend::logText() const {
    std::string out;
    for (const auto& l : log_) out += l + "\n";
    return out;
}

// ---- system ---------------------------------------------------------------------------------

SoundSystem::SoundSystem(Runtime& runtime, std::unique_ptr<SoundBackend> backend)
    : runtime_(runtime), backend_(std::move(backend)) {
    // The hook captures a bare `this`, so the destructor has to remove it, and the runtime must
    // outlive the system.
    runtime_.setTickHook(TickPhase::Deliver, hookKey(), [this] { deliver(); });
}

SoundSystem::~SoundSystem() {
    runtime_.removeTickHook(TickPhase::Deliver, hookKey());
    // By handle and not through the channels: their weak references to this system no longer lock
    // at this point.
    for (auto& [handle, channel] : playing_) backend_->stop(handle);
}

std::shared_ptr<SoundSystem> SoundSystem::of(Runtime& runtime) {
    return runtime.singleton<SoundSystem>([&runtime] {
        auto s = std::make_shared<SoundSystem>(
            runtime, std::make_unique<FakeSoundBackend>([&runtime] { return runtime.now(); }));
        if (!runtime.product().soundsDir.empty()) s->scan(runtime.product().soundsDir);
        return s;
    });
}

std::shared_ptr<SoundSystem> SoundSystem::current() { return of(Runtime::current()); }

// Adds to what is registered already. A folder that cannot be opened registers nothing.
void SoundSystem::scan(const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // Directory order is unspecified. Sorting settles which file wins when two share a stem: of
    // boom.ogg and boom.wav the later, boom.wav, overwrites the other in add().
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        if (f.filename().string().front() == '.') continue;
        auto length = backend_->probe(f);
        if (!length) {
            trace("soundError: cannot read " + f.filename().string());
            continue;
        }
        add(f.stem().string(), f, *length);
    }
}

void SoundSystem::add(const std::string& name, const fs::path& file, double lengthMs) {
    sounds_[name] = {file, lengthMs};
}

double SoundSystem::lengthMs(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? 0 : it->second.lengthMs;
}

std::vector<std::string> SoundSystem::names() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : sounds_) out.push_back(n);
    return out;
}

std::shared_ptr<SoundChannel> SoundSystem::play(const std::string& name, double startMs, int loops, double volume,
                                                bool music) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        trace("soundError:" + name);
        return nullptr;
    }
    // stop() comes back through SoundSystem::stop, which erases the old channel from playing_ and
    // resets musicHandle_. Handles start at 1, so 0 means no music.
    if (music && musicHandle_) {
        if (auto old = playing_.find(musicHandle_); old != playing_.end()) old->second->stop();
    }
    int handle = nextHandle_++;
    auto channel = std::make_shared<SoundChannel>(name, handle);
    channel->volume_ = std::clamp(volume, 0.0, 1.0);
    channel->system_ = weak_from_this();
    SoundPlay p{handle, name, it->second.file, it->second.lengthMs, std::max(0.0, startMs), std::max(1, loops),
                channel->volume_, music};
    // Registration waits for the backend's consent, so a refused sound never sits in playing_
    // waiting for an end that will not be reported.
    if (!backend_->play(p)) {
        trace("soundError:" + name);
        return nullptr;
    }
    if (music) musicHandle_ = handle;
    playing_[handle] = channel; // the runtime keeps a playing channel alive
    return channel;
}

void SoundSystem::setVolume(SoundChannel& channel) { backend_->setVolume(channel.handle(), channel.volume()); }

// The erase may drop the system's reference, yet `channel` is read again after it.
// SoundChannel::stop holds one for that time; a direct caller must do the same.
void SoundSystem::stop(SoundChannel& channel) {
    backend_->stop(channel.handle());
    playing_.erase(channel.handle());
    if (musicHandle_ == channel.handle()) musicHandle_ = 0;
}

// Listeners may play or stop sounds from within finished(), so each handle is looked up afresh,
// and a channel stopped by an earlier listener in the same round gets no event. The entry and
// musicHandle_ are cleared first, so a listener can start the next track without stopping the one
// that just ended.
void SoundSystem::deliver() {
    for (int handle : backend_->takeFinished(runtime_.now())) {
        auto it = playing_.find(handle);
        if (it == playing_.end()) continue;
        auto channel = it->second;
        playing_.erase(it);
        if (musicHandle_ == handle) musicHandle_ = 0;
        channel->finished();
    }
}


std::shared_ptr<SoundSystem> installSoundSystem(Runtime& runtime, SoundBackendKind kind, const fs::path& soundsDir) {
    std::unique_ptr<SoundBackend> backend;
    if (kind == SoundBackendKind::Sdl) backend = makeSdlSoundBackend(); // says why when there is none
    if (!backend) backend = std::make_unique<FakeSoundBackend>([&runtime] { return runtime.now(); });
    // The old system goes first, so that the singleton call below builds a new one around this
    // backend.
    runtime.resetSingleton<SoundSystem>();
    // A lambda holding a unique_ptr cannot be copied, so the factory carries a raw pointer and
    // takes ownership again when it runs.
    auto* raw = backend.release();
    auto system = runtime.singleton<SoundSystem>([&runtime, raw] {
        return std::make_shared<SoundSystem>(runtime, std::unique_ptr<SoundBackend>(raw));
    });
    system->scan(soundsDir);
    return system;
}

} // namespace rt
