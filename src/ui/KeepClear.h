#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/DisplayObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

namespace game {

// Keeps display objects out from under a band that another service lays across the stage (an
// advert band, a consent bar). While the band covers an object's own place, the object stands
// just past the band's inner edge: below a band in the stage's upper half, above one in its
// lower half. When the band goes, or no longer reaches it, the object is back in its place.
// Checked on every frame; the owner keeps the helper (the frame broadcast holds it weakly).
class KeepClear : public rt::EventDispatcher {
public:
    // The band's stage rectangle, or nothing while none shows.
    using Band = std::function<std::optional<rt::Rectangle>()>;
    // The object to keep clear, looked up on every frame: null while there is none.
    using Finder = std::function<std::shared_ptr<rt::DisplayObject>()>;

    static constexpr double kGap = 6; // stage units between the band and a moved object

    static std::shared_ptr<KeepClear> make(Band band);

    void keep(const std::shared_ptr<rt::DisplayObject>& object);
    // For an object that comes and goes with its frame, as a timeline child does: a new object,
    // or one the timeline has put back, is taken in the place it stands.
    void keep(Finder find);
    // Applies the band as it is now (every frame does).
    void update();
    // Puts every object back in its place and stops checking.
    void dispose();

private:
    explicit KeepClear(Band band) : m_band(std::move(band)) {}

    struct Kept {
        Finder find;
        std::weak_ptr<rt::DisplayObject> object;
        double homeY = 0;   // in the parent's coordinates
        double placedY = 0; // where this helper last left it
    };
    void place(Kept& kept, const std::optional<rt::Rectangle>& band);

    Band m_band;
    std::vector<Kept> m_kept;
    bool m_disposed = false;
};

} // namespace game
