// The headless player's hands for the dress-up scene and the finale: one item of each
// category onto the puppy, show it, replay once.
#include <string>

#include "runtime/core/DisplayObject.h"
#include "steps/autoplay/PlayHelpers.h"
#include "steps/autoplay/Players.h"

namespace game {

namespace {

constexpr double kPauseMs = 400; // between two moves, so that a picture shows each step
constexpr int kDragSteps = 8;
constexpr double kFinaleLookMs = 3000;
constexpr double kRetryMs = 1500;

class DressUpPlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        m_pass = c.pass - 1; // a different outfit on each pass
        if (c.sceneMs < kVeilMs || c.sceneMs < m_waitUntil) return;
        if (m_page > 3) {
            showIt(c);
            return;
        }
        if (!m_pageOpen) {
            auto category = c.find("btn" + std::to_string(m_page));
            if (!category) return;
            c.click(*category);
            m_pageOpen = true;
            m_waitUntil = c.sceneMs + kPauseMs;
            return;
        }
        dragItem(c);
    }

private:
    // Press on the item button, carry it over a few ticks to the middle of the puppy, let go.
    void dragItem(AutoplayContext& c) {
        if (m_dragStep == 0) {
            const int item = 2 + (m_pass * 7 + m_page * 5) % 24;
            auto button = c.find("petDressController.p" + std::to_string(m_page) + "_" + std::to_string(item));
            auto pet = c.find("pet");
            if (!button || !pet) {
                m_pageOpen = false; // another page was opened meanwhile: open this one again
                return;
            }
            m_from = c.centreOf(*button);
            m_to = originOf(*pet);
            c.press(m_from.x, m_from.y);
            m_dragStep = 1;
            return;
        }
        const double f = static_cast<double>(m_dragStep) / kDragSteps;
        const rt::Point at{m_from.x + (m_to.x - m_from.x) * f, m_from.y + (m_to.y - m_from.y) * f};
        c.move(at.x, at.y);
        if (m_dragStep++ < kDragSteps) return;
        c.release(at.x, at.y);
        m_dragStep = 0;
        m_pageOpen = false;
        ++m_page;
        m_waitUntil = c.sceneMs + kPauseMs;
    }

    void showIt(AutoplayContext& c) {
        auto show = c.find("btnShow");
        if (!show) return;
        c.click(*show);
        m_waitUntil = c.sceneMs + kRetryMs;
    }

    int m_pass = 0;
    int m_page = 1;
    bool m_pageOpen = false;
    int m_dragStep = 0;
    rt::Point m_from;
    rt::Point m_to;
    double m_waitUntil = 0;
};

// Looks at the dressed puppy, then replays once; on the second visit it waits for the end.
class FinalePlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (c.pass > 1 || c.sceneMs < kFinaleLookMs || c.sceneMs < m_nextTry) return;
        auto replay = c.find("btnReplay");
        if (!replay) return;
        c.click(*replay);
        m_nextTry = c.sceneMs + kRetryMs;
    }

private:
    double m_nextTry = 0;
};

} // namespace

std::unique_ptr<AutoplayStrategy> makeDressUpPlay() { return std::make_unique<DressUpPlay>(); }
std::unique_ptr<AutoplayStrategy> makeFinalePlay() { return std::make_unique<FinalePlay>(); }

} // namespace game
