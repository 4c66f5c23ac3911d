// A linked class placed on a timeline sees its instance name and placement in constructed(),
// and what it changes there is not overwritten by the placement.
#include <gtest/gtest.h>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string ART = std::string(PUPPY_SOURCE_DIR) + "/tests/runtime/assets/fixtures/art";

class Fades : public rt::MovieClip {
public:
    void constructed() override {
        seenName = name();
        seenX = x();
        setAlpha(0);
    }
    std::string seenName;
    double seenX = 0;
};
const bool registered = rt::ClassRegistry::add<Fades>("Fades");

TEST(PlacedClass, ConstructedSeesThePlacementAndKeepsItsChanges) {
    ASSERT_TRUE(registered);
    rt::testing::Harness h;
    const std::string manifest =
        "symbols:\n"
        "  Spot:\n"
        "    class: Fades\n"
        "    layers:\n"
        "      - keyframes: [{shape: {circle: [0, 0, 4], fill: \"#ff0000\"}}]\n"
        "  Holder:\n"
        "    frames: 3\n"
        "    layers:\n"
        "      - keyframes:\n"
        "          - {frame: 2, to: 3, symbol: Spot, name: spot, x: 40, y: 7}\n";
    rt::Library::install(rt::Library::fromText({{"placed.yaml", manifest}}, ART));
    auto holder = h.add(rt::Library::createAs<rt::MovieClip>("Holder"));
    holder->gotoAndStop(3); // enters the span on a later frame of it
    auto spot = holder->getChildAs<Fades>("spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->seenName, "spot");
    EXPECT_DOUBLE_EQ(spot->seenX, 40);
    EXPECT_DOUBLE_EQ(spot->y(), 7);
    EXPECT_DOUBLE_EQ(spot->alpha(), 0) << "the placement must not undo constructed()";
}

} // namespace
