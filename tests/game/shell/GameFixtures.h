/*
 * Assembles display trees without asset files: place() describes one named child, timeline()
 * gathers such descriptions, and clip() installs the result on a new object of the wanted class.
 * Children are passed as factories, so trees nest by calling clip() or box() inside a lambda.
 * sounds() installs a fake sound system, and playsOf() then counts what was played on it.
 */
#pragma once
// Small clip trees built in code for the game's tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Timeline.h"
#include "runtime/media/Sound.h"
#include "ui/ProgressBar.h"

namespace game::test {

// The child spans frames first to last, counted from 1, and has a single keyframe, so its props
// stay the same throughout. With the defaults it is placed on frame 1 alone.
inline rt::Placement place(std::string name, std::function<std::shared_ptr<rt::DisplayObject>()> create,
                           int first = 1, int last = 1, rt::ChildProps props = {}) {
    rt::Placement p;
    p.name = std::move(name);
    p.create = std::move(create);
    p.keyframes.push_back({first, props, false});
    p.lastFrame = last;
    return p;
}

inline std::shared_ptr<rt::Timeline> timeline(int frames, std::vector<rt::Placement> placements = {},
                                              std::vector<rt::FrameLabel> labels = {}) {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = frames;
    t->placements = std::move(placements);
    t->labels = std::move(labels);
    return t;
}

// A linked class instance with its timeline installed (constructed() runs).
template <class T = rt::MovieClip>
std::shared_ptr<T> clip(int frames = 1, std::vector<rt::Placement> placements = {},
                        std::vector<rt::FrameLabel> labels = {}) {
    auto c = std::make_shared<T>();
    c->setTimeline(timeline(frames, std::move(placements), std::move(labels)));
    return c;
}

// A filled rectangle that the pointer can hit.
inline std::shared_ptr<rt::Sprite> box(double x, double y, double w, double h) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0x808080);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

inline std::shared_ptr<ProgressBar> progressBar() {
    return clip<ProgressBar>(1, {place("mcMask", [] { return box(0, 0, 100, 10); })});
}

// A fake sound system with just these sounds (name, length in ms).
inline rt::FakeSoundBackend& sounds(rt::Runtime& runtime, const std::vector<std::pair<std::string, double>>& list) {
    // Lengths come from the list, and a file name is just the sound's name with .wav added. The
    // returned reference points into the installed system and must not be used after that system
    // is gone.
    auto system = rt::installSoundSystem(runtime, rt::SoundBackendKind::Fake,
                                         std::filesystem::temp_directory_path() / "puppy-no-sounds");
    for (const auto& [name, length] : list) system->add(name, name + ".wav", length);
    return *system->fake();
}

inline int playsOf(const rt::FakeSoundBackend& fake, const std::string& name) {
    return static_cast<int>(fake.entriesOf(name).size());
}

} // namespace game::test
