#pragma once
// The harness that the scene tests build their frames in.
#include <memory>
#include <string>

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "ui/ProgressBar.h"

namespace game::test {

// What every grooming frame of these manifests has: the symbols of the progress bar ("Bar") and
// the next button ("Next"), and the two layers of a scene symbol that place them where the scenes
// look for them.
inline const std::string kBarAndNextSymbols = R"(  Bar:
    class: ProgressBar
    layers: [{keyframes: [{frame: 1, name: mcMask, shape: {rect: [0, 0, 200, 10], fill: "#00ff00"}}]}]
  Next:
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 60, 60], fill: "#00aa00"}}]}]
)";
inline const std::string kBarAndNextLayers = R"(      - keyframes: [{frame: 1, name: btnNext, symbol: Next, x: 940, y: 20}]
      - keyframes: [{frame: 1, name: progressBar, symbol: Bar, x: 400, y: 20}]
)";

struct ManifestScene {
    // Installs the manifest and adds an instance of the symbol to the stage as "main".
    void load(const std::string& yaml, const std::string& symbol) {
        rt::Library::install(rt::Library::fromText({{"scene.yaml", yaml}}, "/nonexistent"));
        main = h.add(rt::Library::createAs<rt::MovieClip>(symbol));
        main->setName("main");
    }
    bool nextShown() { return main->getChildByName("btnNext")->visible(); }
    std::shared_ptr<ProgressBar> bar() { return main->getChildAs<ProgressBar>("progressBar"); }
    // Presses or lets go where the pointer stands.
    void press() {
        const auto p = h.runtime().pointer().position();
        h.pointerDown(p.x, p.y);
    }
    void release() {
        const auto p = h.runtime().pointer().position();
        h.pointerUp(p.x, p.y);
    }

    rt::testing::Harness h;
    std::shared_ptr<rt::MovieClip> main;
};

} // namespace game::test
