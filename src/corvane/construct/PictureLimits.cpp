/*
 * Builds the limits handed to picture loaders: a greatest width and height, plus the budget object
 * that the current runtime keeps for them.
 */
#include "corvane/construct/PictureLimits.h"

#include "runtime/core/Runtime.h"

namespace corvane {

namespace {
struct SharedBudget {
    std::shared_ptr<rt::PictureBudget> budget = std::make_shared<rt::PictureBudget>(PictureLimits::BUDGET_BYTES);
};

std::shared_ptr<rt::PictureBudget> budget() { return rt::Runtime::current().singleton<SharedBudget>()->budget; }
} // namespace

rt::PictureLimit PictureLimits::icon() { return {ICON_SIDE, ICON_SIDE, budget()}; }

// The sides swap with the orientation: upright gives 600 × 1560.
rt::PictureLimit PictureLimits::background(bool horizontal) {
    return {horizontal ? BACKGROUND_LONG : BACKGROUND_SHORT, horizontal ? BACKGROUND_SHORT : BACKGROUND_LONG, budget()};
}

} // namespace corvane
