#pragma once
// The dress-up and finale frames drawn from a small manifest: a round pet (radius 100) whose
// three part clips sit in its body, a three-page panel of 40 x 40 item buttons, category and
// show buttons, and the finale's bouncing pet with replay and more-games buttons.
#include <string>

#include "common/DataVo.h"
#include "game/shell/GameFixtures.h"
#include "runtime/assets/Library.h"
#include "runtime/testing/Harness.h"
#include "steps/Scenes.h"

namespace game::test {

// Stage places (the main clip stands at the stage origin).
constexpr double kPetX = 300, kPetY = 300;
inline rt::Point partCentre(const std::string& category) {
    if (category == "p1") return {kPetX - 40, kPetY - 40};
    if (category == "p2") return {kPetX + 40, kPetY - 40};
    return {kPetX, kPetY + 40};
}
// Item buttons: six to a row from the panel's origin at (700, 100).
inline rt::Point buttonCentre(int item) {
    return {700 + ((item - 2) % 6) * 50 + 20.0, 100 + ((item - 2) / 6) * 50 + 20.0};
}
inline rt::Point categoryCentre(int page) { return {50, 100.0 + page * 100}; }
inline const rt::Point kShowButton{50, 650};
inline const rt::Point kReplayButton{930, 630};
inline const rt::Point kMoreButton{930, 530};
// Inside the round pet's bounds, off its shape.
inline const rt::Point kPetCorner{kPetX + 90, kPetY + 90};
inline const rt::Point kAway{600, 650};

// Names on page 1 that are no item buttons; their tiles stand in a row at stage y 400..440.
inline const char* const kDecoys[] = {"pet", "x1_2", "p1_1000"};
inline rt::Point decoyCentre(int i) { return {720.0 + i * 50, 420}; }

// The more-games button's class ("" a plain clip); kNoMoreGame leaves the button out.
inline const std::string kNoMoreGame = "-";

inline std::string dressManifest(const std::string& moreGameClass = "") {
    auto rect = [](double x, double y, double w, double h, const char* fill) {
        return "{rect: [" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
               std::to_string(h) + "], fill: \"" + fill + "\"}";
    };
    std::string y = "symbols:\n";
    // Item symbols and worn part clips: frame 1 empty, frame n a square.
    for (int c = 1; c <= 3; ++c) {
        const std::string n = std::to_string(c);
        y += "  Item" + n + ":\n    frames: 25\n    layers: [{keyframes: [{frame: 1, empty: true}, {frame: 2, to: 25, shape: " +
             rect(-10, -10, 20, 20, "#ff0000") + "}]}]\n";
        const rt::Point at = partCentre("p" + n);
        y += "  Part" + n + ":\n    frames: 25\n    layers: [{keyframes: [{frame: 1, empty: true}, {frame: 2, to: 25, shape: " +
             rect(at.x - kPetX - 20, at.y - kPetY - 20, 40, 40, "#0000ff") + "}]}]\n";
    }
    y += "  Inner1:\n    layers: [{keyframes: [{frame: 1, symbol: Part3, name: p3}]}]\n";
    y += "  Inner:\n    layers: [{keyframes: [{frame: 1, symbol: Inner1, name: inner1}]}]\n";
    y += "  Body:\n    frames: 11\n    layers:\n"
         "      - keyframes: [{frame: 1, to: 11, shape: {circle: [0, 0, 100], fill: \"#996633\"}}]\n"
         "      - keyframes: [{frame: 1, to: 11, symbol: Inner, name: inner}]\n";
    y += "  Head:\n    frames: 11\n    layers:\n"
         "      - keyframes: [{frame: 1, to: 11, symbol: Part2, name: p2}]\n"
         "      - keyframes: [{frame: 1, to: 11, symbol: Part1, name: p1}]\n";
    y += "  Pet:\n    layers:\n      - keyframes: [{frame: 1, symbol: Body, name: mc1}]\n"
         "      - keyframes: [{frame: 1, symbol: Head, name: mc2}]\n";
    y += "  Tile:\n    layers: [{keyframes: [{frame: 1, shape: " + rect(0, 0, 40, 40, "#00aa00") + "}]}]\n";
    // The panel: 24 buttons per page; page 1 also holds names that are no item buttons.
    y += "  Panel:\n    class: DressControllerPanel\n    frames: 3\n    layers:\n";
    for (int item = 2; item <= 25; ++item) {
        const rt::Point at = buttonCentre(item);
        const std::string place = ", x: " + std::to_string(at.x - 720) + ", y: " + std::to_string(at.y - 120) + "}";
        y += "      - keyframes: [";
        for (int page = 1; page <= 3; ++page)
            y += std::string(page > 1 ? ", " : "") + "{frame: " + std::to_string(page) + ", to: " + std::to_string(page) +
                 ", symbol: Tile, name: p" + std::to_string(page) + "_" + std::to_string(item) + place;
        y += "]\n";
    }
    for (int i = 0; i < 3; ++i)
        y += std::string("      - keyframes: [{frame: 1, to: 1, symbol: Tile, name: ") + kDecoys[i] +
             ", x: " + std::to_string(i * 50) + ", y: 300}]\n";
    y += "  Button:\n    layers: [{keyframes: [{frame: 1, shape: " + rect(-30, -30, 60, 60, "#cccccc") + "}]}]\n";
    y += "  More:\n" + (moreGameClass.empty() || moreGameClass == kNoMoreGame ? std::string() : "    class: " + moreGameClass + "\n") +
         "    layers: [{keyframes: [{frame: 1, shape: " + rect(-30, -30, 60, 60, "#cccccc") + "}]}]\n";
    y += "  Finale:\n    frames: 24\n    layers: [{keyframes: [{frame: 1, symbol: Pet, name: pet, x: " +
         std::to_string(kPetX) + ", y: " + std::to_string(kPetY) + "}]}]\n";
    auto on = [](int frame, const std::string& symbol, const std::string& name, rt::Point at) {
        return "      - keyframes: [{frame: " + std::to_string(frame) + ", to: " + std::to_string(frame) +
               ", symbol: " + symbol + ", name: " + name + ", x: " + std::to_string(at.x) + ", y: " +
               std::to_string(at.y) + "}]\n";
    };
    const int dressing = StepRegistry::frameOf(sceneIndex("dressing")), finale = StepRegistry::frameOf(sceneIndex("finale"));
    y += "  Main:\n    frames: " + std::to_string(scenes().size()) + "\n    layers:\n";
    y += on(dressing, "Pet", "pet", {kPetX, kPetY});
    for (int page = 1; page <= 3; ++page) y += on(dressing, "Button", "btn" + std::to_string(page), categoryCentre(page));
    y += on(dressing, "Button", "btnShow", kShowButton);
    y += on(dressing, "Panel", "petDressController", {700, 100});
    y += on(finale, "Finale", "stepMC", {0, 0});
    y += on(finale, "Button", "btnReplay", kReplayButton);
    if (moreGameClass != kNoMoreGame) y += on(finale, "More", "btnMoreGame", kMoreButton);
    return y;
}

inline void installDressLibrary(const std::string& moreGameClass = "") {
    rt::Library::install(rt::Library::fromText({{"dress.yaml", dressManifest(moreGameClass)}}, "/nonexistent"));
}

// The main clip on the stage, stopped on a frame.
inline std::shared_ptr<rt::MovieClip> mainOnFrame(rt::testing::Harness& h, int frame) {
    auto main = rt::Library::createAs<rt::MovieClip>("Main");
    h.add(main);
    main->gotoAndStop(frame);
    return main;
}

} // namespace game::test
