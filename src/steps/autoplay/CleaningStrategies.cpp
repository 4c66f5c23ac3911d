// The headless player's hands for the flies, sponge and shower scenes.
#include <map>
#include <vector>

#include "runtime/core/MovieClip.h"
#include "runtime/time/Tweens.h"
#include "steps/autoplay/PlayHelpers.h"
#include "steps/autoplay/Players.h"
#include "tools/Beat.h"
#include "tools/Bubble.h"
#include "tools/HouseFly.h"
#include "tools/IBox.h"

namespace game {

namespace {

constexpr double kNextTapMs = 1200;

// Taps the next button once it has popped in.
bool tapNextWhenShown(AutoplayContext& c, double& shownAt) {
    auto next = c.find("btnNext");
    if (!next || !next->visible()) return false;
    if (shownAt < 0) shownAt = c.sceneMs;
    if (c.sceneMs - shownAt < kNextTapMs) return true;
    c.click(*next);
    shownAt = c.sceneMs; // retry later if nothing moves
    return true;
}

// Once the next button shows: lets go of the tool and taps it.
bool letGoForNext(AutoplayContext& c, rt::Point at, double& shownAt) {
    auto next = c.find("btnNext");
    if (!next || !next->visible()) return false;
    if (c.pointerDown()) c.release(at.x, at.y);
    tapNextWhenShown(c, shownAt);
    return true;
}

// Moves the held tool on, pressing first if it is not held yet.
void scrubTo(AutoplayContext& c, rt::Point at) {
    c.move(at.x, at.y);
    if (!c.pointerDown()) c.press(at.x, at.y);
}

// Swats the resting flies: aims the swatter so that its head, where it stood on the strike
// frame of an earlier swing, comes down on the fly.
class FliesPlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (behindVeil(c)) return;
        if (tapNextWhenShown(c, m_nextShownAt)) return;
        auto beat = std::dynamic_pointer_cast<Beat>(c.find("beat"));
        if (!beat) return;
        learnHeadOffset(c, *beat);
        if (m_pendingPress) {
            // One tick after the move: the swatter has followed the pointer.
            m_pendingPress = false;
            c.press(m_pressAt.x, m_pressAt.y);
            c.release(m_pressAt.x, m_pressAt.y);
            m_nextSwing = c.sceneMs + 250;
            return;
        }
        if (beat->isPlaying() || c.sceneMs < m_nextSwing) return;
        auto fly = restingFly(c);
        if (!fly) return;
        const rt::Point target = c.centreOf(*fly);
        m_pressAt = {target.x - m_offset.x, target.y - m_offset.y};
        c.move(m_pressAt.x, m_pressAt.y);
        m_pendingPress = true;
    }

private:
    std::shared_ptr<HouseFly> restingFly(AutoplayContext& c) {
        for (const auto& child : c.main->children()) {
            auto fly = std::dynamic_pointer_cast<HouseFly>(child);
            if (fly && !fly->disposed() && !rt::Tweens::isTweening(fly.get())) return fly;
        }
        return nullptr;
    }

    void learnHeadOffset(AutoplayContext& c, Beat& beat) {
        auto head = beat.getChildByName("gr");
        if (!head) return;
        const bool onStrike = beat.currentFrame() == beat.frameOfLabel("hit");
        if (!onStrike && m_learned) return;
        const rt::Point centre = c.centreOf(*head);
        const rt::Point origin = originOf(beat);
        m_offset = {centre.x - origin.x, centre.y - origin.y};
        if (onStrike) m_learned = true;
    }

    rt::Point m_offset;
    rt::Point m_pressAt;
    bool m_learned = false;
    bool m_pendingPress = false;
    double m_nextSwing = 0;
    double m_nextShownAt = -1;
};

// Holds the sponge down and scrubs from zone to zone in small moves, laying foam on the way.
class SpongePlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (behindVeil(c)) return;
        if (letGoForNext(c, m_at, m_nextShownAt)) return;
        if (m_path.empty()) planPath(c);
        if (m_path.empty()) return;
        m_at = m_path[m_step % m_path.size()];
        ++m_step;
        scrubTo(c, m_at);
    }

private:
    void planPath(AutoplayContext& c) {
        auto pet = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(c.find("pet"));
        if (!pet) return;
        std::vector<rt::Point> zones;
        for (const auto& child : pet->children()) {
            if (!dynamic_cast<IBox*>(child.get())) continue;
            const auto b = child->getBounds(nullptr);
            zones.push_back(child->localToGlobal({b.x + b.width / 2, b.y + b.height / 2}));
        }
        for (size_t i = 0; i < zones.size(); ++i) {
            const rt::Point from = zones[i];
            const rt::Point to = zones[(i + 1) % zones.size()];
            constexpr int kSteps = 3;
            for (int s = 0; s < kSteps; ++s) {
                const double f = static_cast<double>(s) / kSteps;
                m_path.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            }
        }
    }

    std::vector<rt::Point> m_path;
    size_t m_step = 0;
    rt::Point m_at;
    double m_nextShownAt = -1;
};

// Holds the shower over one bubble after another until the foam layer is clean.
class ShowerPlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (behindVeil(c)) return;
        if (letGoForNext(c, m_at, m_nextShownAt)) return;
        auto shower = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(c.find("shower"));
        auto foam = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(c.find("blankMC"));
        auto spray = shower ? shower->getChildByName("b") : nullptr;
        if (!shower || !spray) return;
        // Where the water falls, relative to the shower's origin (which sits on the pointer).
        const rt::Point centre = c.centreOf(*spray);
        const rt::Point origin = originOf(*shower);
        const rt::Point offset{centre.x - origin.x, centre.y - origin.y};
        std::shared_ptr<rt::DisplayObject> target;
        if (foam) {
            for (const auto& child : foam->children())
                if (std::dynamic_pointer_cast<Bubble>(child)) {
                    target = child;
                    break;
                }
        }
        if (target) {
            const rt::Point at = originOf(*target);
            m_at = {at.x - offset.x, at.y - offset.y};
        }
        scrubTo(c, m_at);
    }

private:
    rt::Point m_at{512, 300};
    double m_nextShownAt = -1;
};

} // namespace

std::unique_ptr<AutoplayStrategy> makeFliesPlay() { return std::make_unique<FliesPlay>(); }
std::unique_ptr<AutoplayStrategy> makeSpongePlay() { return std::make_unique<SpongePlay>(); }
std::unique_ptr<AutoplayStrategy> makeShowerPlay() { return std::make_unique<ShowerPlay>(); }

} // namespace game
