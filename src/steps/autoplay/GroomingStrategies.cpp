// Players for the drying, brushing, nail and petting scenes (indexes 5 to 13).
#include <memory>
#include <vector>

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/MovieClip.h"
#include "steps/autoplay/PlayHelpers.h"
#include "steps/autoplay/Players.h"
#include "tools/Fur.h"
#include "tools/IPetNail.h"
#include "tools/PetLoveCircle.h"
#include "tools/Waterstain.h"

namespace game {

namespace {

constexpr double kRetryMs = 1500;

using Objects = std::vector<std::shared_ptr<rt::DisplayObject>>;

template <class T>
Objects childrenOf(const std::shared_ptr<rt::DisplayObject>& parent) {
    Objects out;
    auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(parent);
    if (!container) return out;
    for (const auto& child : container->children())
        if (dynamic_cast<T*>(child.get())) out.push_back(child);
    return out;
}

// Works the scene while holding the pointer, then taps the next button once it shows.
class GroomPlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (behindVeil(c)) return;
        auto next = c.find("btnNext");
        if (next && next->visible()) {
            if (c.pointerDown()) c.release(m_at.x, m_at.y);
            if (c.sceneMs < m_nextTry) return;
            const auto p = c.centreOf(*next);
            if (!m_hovered) {
                c.move(p.x, p.y); // over first, so that the tool gives way to the pointer
                m_hovered = true;
                return;
            }
            c.click(p.x, p.y);
            m_nextTry = c.sceneMs + kRetryMs;
            m_hovered = false;
            return;
        }
        ++m_tick;
        work(c);
    }

protected:
    virtual void work(AutoplayContext& c) = 0;

    void holdAt(AutoplayContext& c, rt::Point p) {
        m_at = p;
        if (c.pointerDown())
            c.move(p.x, p.y);
        else
            c.press(p.x, p.y);
    }
    void hoverAt(AutoplayContext& c, rt::Point p) {
        m_at = p;
        if (c.pointerDown()) c.release(p.x, p.y);
        c.move(p.x, p.y);
    }
    // Where the pointer goes so that a tool's part lands on a stage point.
    static rt::Point aimPart(const rt::DisplayObject& tool, const rt::DisplayObject& part, rt::Point goal,
                             AutoplayContext& c) {
        const auto centre = c.centreOf(part);
        const auto origin = originOf(tool);
        return {goal.x - (centre.x - origin.x), goal.y - (centre.y - origin.y)};
    }

    int m_tick = 0;
    rt::Point m_at{};

private:
    double m_nextTry = 0;
    bool m_hovered = false;
};

// Wipes the wet patches one after another with the towel's inner circle.
class TowelPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        auto towel = c.find("towel");
        auto inner = towel ? c.find("towel.innerCircle") : nullptr;
        Objects wet;
        for (const auto& s : childrenOf<Waterstain>(c.find("pet")))
            if (s->alpha() > 0) wet.push_back(s);
        if (!towel || !inner || wet.empty()) return;
        const auto& stain = wet[static_cast<size_t>(m_tick / 3) % wet.size()];
        holdAt(c, aimPart(*towel, *inner, c.centreOf(*stain), c));
    }
};

// Holds the dryer's blast over each tuft long enough to count it out.
class DryerPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        auto dryer = c.find("dryer");
        auto circle = dryer ? c.find("dryer.circle") : nullptr;
        const auto furs = childrenOf<Fur>(c.find("pet"));
        if (!dryer || !circle || furs.empty()) return;
        const auto& fur = furs[static_cast<size_t>(m_tick / 10) % furs.size()];
        holdAt(c, aimPart(*dryer, *circle, originOf(*fur), c));
    }
};

// Strokes the brush to and fro over the middle of the pet.
class BrushPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        auto pet = c.find("pet");
        if (!pet) return;
        auto p = c.centreOf(*pet);
        p.x += (m_tick / 4 % 2 == 0 ? -1 : 1) * 40.0 + (m_tick % 4) * 20.0;
        holdAt(c, p);
    }
};

// Scrubs each stain with quick short strokes across it.
class ToothBrushPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        Objects dirty;
        for (const auto& s : childrenOf<rt::MovieClip>(c.find("petHead.toothDirt")))
            if (s->alpha() > 0) dirty.push_back(s);
        if (dirty.empty()) return;
        auto p = c.centreOf(*dirty[static_cast<size_t>(m_tick / 8) % dirty.size()]);
        p.x += m_tick % 2 == 0 ? -8 : 8;
        holdAt(c, p);
    }
};

// For each long nail: brings the clippers round to the nail's side, then presses on the nail.
class NailPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        auto paw = c.find("petPaw");
        if (!paw) return;
        Objects longNails;
        for (const auto& n : childrenOf<IPetNail>(paw))
            if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(n); clip && clip->currentFrame() == 1)
                longNails.push_back(n);
        if (longNails.empty()) {
            holdAt(c, m_at);
            return;
        }
        const int phase = m_tick % 14;
        const auto& nail = longNails[static_cast<size_t>(m_tick / 14) % longNails.size()];
        const auto target = c.centreOf(*nail);
        const auto middle = c.centreOf(*paw);
        if (phase < 6) {
            hoverAt(c, {target.x + (target.x < middle.x ? -90 : 90), target.y});
        } else {
            holdAt(c, target);
        }
    }
};

// Presses on every spot in turn until the heart comes.
class PettingPlay : public GroomPlay {
    void work(AutoplayContext& c) override {
        const auto spots = childrenOf<PetLoveCircle>(c.find("pet"));
        if (spots.empty()) return;
        const int phase = m_tick % 5;
        const auto p = c.centreOf(*spots[static_cast<size_t>(m_tick / 5) % spots.size()]);
        if (phase < 1)
            hoverAt(c, p);
        else if (phase < 4)
            holdAt(c, p);
        else
            hoverAt(c, p);
    }
};

} // namespace

std::unique_ptr<AutoplayStrategy> makeTowelPlay() { return std::make_unique<TowelPlay>(); }
std::unique_ptr<AutoplayStrategy> makeDryerPlay() { return std::make_unique<DryerPlay>(); }
std::unique_ptr<AutoplayStrategy> makeBrushPlay() { return std::make_unique<BrushPlay>(); }
std::unique_ptr<AutoplayStrategy> makeToothBrushPlay() { return std::make_unique<ToothBrushPlay>(); }
std::unique_ptr<AutoplayStrategy> makeNailPlay() { return std::make_unique<NailPlay>(); }
std::unique_ptr<AutoplayStrategy> makePettingPlay() { return std::make_unique<PettingPlay>(); }

} // namespace game
