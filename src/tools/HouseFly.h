#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "common/IDispose.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/MovieClip.h"

namespace game {

// A fly (linked class "HouseFly"; frame 1 live, frame 2 driven off). Once started it hops
// about inside m_rect, never onto the drawn shape of a block clip, waiting 300-600 ms between
// jumps, until it is disposed or leaves the display.
class HouseFly : public rt::MovieClip, public IDispose {
public:
    void constructed() override;

    void addBlockList(const std::vector<std::shared_ptr<rt::DisplayObject>>& list);
    void start();
    // Drives the fly off: frame 2, no further jump.
    void dispose() override;

    bool disposed() const { return m_disposed; }
    // The landing area, in the parent's coordinates.
    const rt::Rectangle& area() const { return m_rect; }
    void setArea(const rt::Rectangle& rect) { m_rect = rect; }

    static constexpr int kAttempts = 500;

private:
    std::optional<rt::Point> getNextP();
    void jump(const rt::Point& to);
    void jumpEnd();
    void nextJump();
    void onAdded(rt::Event& event);

    rt::Rectangle m_rect{-520, 109, 990, 230};
    std::vector<std::weak_ptr<rt::DisplayObject>> m_blockList;
    unsigned m_timeId = 0;
    double m_initScaleNum = 1;
    bool m_disposed = false;
};

} // namespace game
