/*
 * Runs a loop of jump, landing and pause: start picks a landing point and tweens to it, the end of
 * the tween calls jumpEnd, and the timer set there calls start again. When no landing point is
 * found, the fly rests for one pause and tries again. Disposal or leaving the stage ends the loop,
 * since start then returns without setting anything up.
 */
#include "tools/HouseFly.h"

#include <cmath>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/time/Delayed.h"
#include "runtime/time/Timer.h"
#include "runtime/time/Tweens.h"
#include "ui/MathUtils.h"

namespace game {

namespace {
constexpr double kJumpSeconds = 0.5;
} // namespace

void HouseFly::constructed() {
    gotoAndStop(1);
    setMouseChildren(false);
    m_initScaleNum = scaleX();
    addEventListener(rt::Event::ADDED, rt::Listener(this, &HouseFly::onAdded));
}

// A placing timeline sets the scale after creation: the facing scale is the placed one.
void HouseFly::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &HouseFly::onAdded));
    m_initScaleNum = scaleX();
}

void HouseFly::addBlockList(const std::vector<std::shared_ptr<rt::DisplayObject>>& list) {
    for (const auto& clip : list)
        if (clip) m_blockList.push_back(clip);
}

void HouseFly::start() {
    if (m_disposed || !stage()) return;
    if (auto target = getNextP())
        jump(*target);
    else
        jumpEnd();
}

std::optional<rt::Point> HouseFly::getNextP() {
    auto container = parent();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const double length = 100 + 100 * MathUtils::random();
        // The vertical drift stays within a quarter of the length either way: a length of 160
        // gives -40 to 40.
        const double dy = 0.25 * length - 0.5 * length * MathUtils::random();
        const double s = MathUtils::random() > 0.5 ? -1 : 1;
        const rt::Point p{x() + s * length, y() + dy};
        if (!(p.x > m_rect.x && p.x < m_rect.x + m_rect.width && p.y > m_rect.y && p.y < m_rect.y + m_rect.height))
            continue;
        // The area is tested in the parent's coordinates, but the hit test takes a stage point.
        const rt::Point global = container ? container->localToGlobal(p) : p;
        bool blocked = false;
        for (const auto& weak : m_blockList) {
            // Blocks are held weakly, so a clip that no longer exists stops blocking.
            auto block = weak.lock();
            if (block && block->hitTestPoint(global.x, global.y, true)) {
                blocked = true;
                break;
            }
        }
        if (blocked) continue;
        // The fly turns only for an accepted point, so rejected attempts leave its facing alone.
        setScaleX(s < 0 ? -m_initScaleNum : m_initScaleNum);
        return p;
    }
    return std::nullopt;
}

void HouseFly::jump(const rt::Point& to) {
    const rt::Point from{x(), y()};
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    const double f = 0.4 + 0.2 * MathUtils::random();
    // The control point lies near the middle of the path, then rises by 0.5 to 1.5 times the
    // distance: a jump of 100 units lifts it by 50 to 150.
    rt::Point lifted{f * from.x + (1 - f) * to.x, f * from.y + (1 - f) * to.y};
    lifted.y -= distance * (0.5 + MathUtils::random());

    rt::TweenOptions options;
    options.control = {{"x", lifted.x}, {"y", lifted.y}};
    options.onComplete = rt::whileAlive(this, &HouseFly::jumpEnd);
    rt::Tweens::to(shared_from_this(), kJumpSeconds, {{"x", to.x}, {"y", to.y}}, options);
}

void HouseFly::jumpEnd() {
    if (m_disposed) return; // a fly struck in mid-jump lands and stays
    // Drops a pause still pending, so that two landings in a row leave a single next jump.
    rt::clearTimeout(m_timeId);
    m_timeId = rt::callLater(this, 300 + 300 * MathUtils::random(), &HouseFly::nextJump);
}

void HouseFly::nextJump() {
    // This timer has fired, so dispose must not find its id.
    m_timeId = 0;
    start();
}

void HouseFly::dispose() {
    if (m_timeId) rt::clearTimeout(m_timeId);
    m_timeId = 0;
    m_disposed = true;
    if (totalFrames() >= 2) gotoAndStop(2);
}

} // namespace game
