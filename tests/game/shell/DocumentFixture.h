#pragma once
// The document clip drawn in code: frame 1 the preloader bar, frame 2 ("startFrame") the main
// clip of one frame per scene, the volume slider and the music button; and a scene list of
// recording scenes.
#include <memory>
#include <string>
#include <vector>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"
#include "shell/GameMain.h"
#include "shell/MusicButton.h"
#include "shell/StepRegistry.h"
#include "sound/Slider.h"
#include "steps/Scenes.h"

namespace game::test {

struct Journal {
    struct Play {
        int frame;
        const void* scene;
    };
    std::vector<Play> plays;
    int disposes = 0;
};
inline Journal& journal() {
    static Journal j;
    return j;
}

class RecordingStep : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override { journal().plays.push_back({main->currentFrame(), this}); }
    void dispose() override { ++journal().disposes; }
};

// The game's scenes, each played by a recording scene; the rows keep their frame actions.
inline std::vector<SceneRow> recordingSteps() {
    std::vector<SceneRow> list = scenes();
    for (auto& row : list) row.makeStep = [] { return std::make_shared<RecordingStep>(); };
    return list;
}

inline std::shared_ptr<rt::DisplayObject> preloaderBar() {
    auto bar = std::make_shared<rt::Sprite>();
    auto text = std::make_shared<rt::TextField>();
    text->setName("Loader_txt");
    text->setText("Loading");
    bar->addChild(text);
    auto load = std::make_shared<rt::Sprite>();
    load->setName("loadbar");
    auto fill = box(0, 0, 200, 10);
    fill->setName("bar");
    load->addChild(fill);
    bar->addChild(load);
    return bar;
}

inline std::shared_ptr<Slider> volumeSlider() {
    // The thumb sits above the track so that taps on the track reach it.
    return clip<Slider>(1, {place("track", [] { return box(0, 0, 200, 10); }),
                            place("thumb", [] { return box(-5, -30, 10, 20); })});
}

inline std::shared_ptr<rt::MovieClip> mainClip() {
    const int frames = StepRegistry::count(); // the table in use, the game's or a test's
    return clip(frames, {place("pet", [] { return clip(11); }, 1, frames),
                         place("btnNext", [] { return box(900, 650, 80, 80); }, 1, frames),
                         place("progressBar", [] { return progressBar(); }, 1, frames)});
}

inline std::shared_ptr<GameMain> documentClip(bool withControls = true) {
    std::vector<rt::Placement> placements{place("bar_content", preloaderBar, 1, 1),
                                          place("main", [] { return mainClip(); }, 2, 2)};
    if (withControls) {
        placements.push_back(place("slider", [] { return volumeSlider(); }, 2, 2, {20, 20}));
        placements.push_back(place("btnMusic", [] { return clip<MusicButton>(2); }, 2, 2));
    }
    return clip<GameMain>(2, std::move(placements), {{"startFrame", 2}});
}

// Puts the document clip on the stage and plays the preloader through to the first scene.
inline std::shared_ptr<GameMain> startGame(rt::testing::Harness& h, bool withControls = true) {
    auto game = h.add(documentClip(withControls));
    for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
    return game;
}

} // namespace game::test
