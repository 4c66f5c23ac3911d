/*
 * Covers the game with a white shape and tweens it to transparent. setStage must come before
 * start, which otherwise only logs. Each start makes its own veil, which removes itself when its
 * tween ends.
 */
#include "ui/FadeScreenHelp.h"

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/time/Delayed.h"
#include "runtime/time/Tweens.h"

namespace game {

namespace {
struct VeilParent {
    // Weak, so that the veil code does not keep a closed document alive.
    std::weak_ptr<rt::DisplayObjectContainer> stage;
};
VeilParent& veilParent() { return *rt::Runtime::current().singleton<VeilParent>(); }
constexpr double kFadeSeconds = 1.5;
} // namespace

void FadeScreenHelp::setStage(const std::shared_ptr<rt::DisplayObjectContainer>& stage) { veilParent().stage = stage; }

std::shared_ptr<rt::DisplayObjectContainer> FadeScreenHelp::stage() { return veilParent().stage.lock(); }

void FadeScreenHelp::start() {
    auto parent = stage();
    if (!parent) {
        rt::trace("FadeScreenHelp: no parent for the veil");
        return;
    }
    auto veil = std::make_shared<rt::Shape>();
    veil->graphics().lineStyle(1, 0x000000);
    veil->graphics().beginFill(0xFFFFFF);
    // Reaches 5000 units each way from the parent's origin.
    veil->graphics().drawRect(-5000, -5000, 10000, 10000);
    veil->graphics().endFill();
    // Added last, it lies above the children already there.
    parent->addChild(veil);
    veil->setAlpha(1);
    rt::TweenOptions options;
    options.onComplete = rt::whileAlive(veil.get(), [](rt::Shape& v) {
        if (auto p = v.parent()) p->removeChild(&v);
    });
    rt::Tweens::to(veil, kFadeSeconds, {{"alpha", 0}}, options);
}

} // namespace game
