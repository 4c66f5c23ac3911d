#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/DisplayObject.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"

namespace game {

class GameMain;
class InputRecorder;

// What a strategy sees and does on each tick of the headless player.
struct AutoplayContext {
    rt::Runtime& runtime;
    std::shared_ptr<GameMain> game;
    std::shared_ptr<rt::MovieClip> main; // the scene holder
    int sceneIndex = 0;
    double sceneMs = 0; // virtual time since the scene was entered
    int pass = 1;       // 1 on the first way through the game, 2 after the first replay
    InputRecorder* input = nullptr; // when set, pointer input goes through it and is kept

    // A descendant of the main clip by instance names "a.b.c"; null when missing.
    std::shared_ptr<rt::DisplayObject> find(const std::string& path) const;
    // Centre of an object's bounds in stage coordinates.
    rt::Point centreOf(const rt::DisplayObject& object) const;

    // Pointer input, dispatched at once.
    void move(double x, double y);
    void press(double x, double y);
    void release(double x, double y);
    void click(double x, double y);
    void click(const rt::DisplayObject& object); // at its centre
    bool pointerDown() const;
};

// Plays one scene: step() is called every tick while the scene is current. A fresh strategy
// is made for every visit.
class AutoplayStrategy {
public:
    virtual ~AutoplayStrategy() = default;
    virtual void step(AutoplayContext& context) = 0;
};

} // namespace game
