/*
 * Drives the volume slider with simulated taps and drags and compares the events it sends with its
 * value and thumb position, then checks the helper that swaps the mouse pointer for tool sprites.
 * A place on the track becomes a value in the range, snapped to the step and kept within the
 * limits. The player's actions are announced, while writes from code stay silent; one shared
 * listener files the events as type:target.
 */
#include <gtest/gtest.h>

#include "game/shell/DocumentFixture.h"
#include "runtime/core/Pointer.h"
#include "sound/MouseHideHelp.h"
#include "sound/SliderEvent.h"
#include "ui/CursorManager.h"

namespace game {
namespace {

// The track runs from x 100 to 300 at y 100..110; the thumb stands above it.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider->setX(100);
        slider->setY(100);
        h.add(slider);
        for (const char* type : {SliderEvent::CHANGE, SliderEvent::THUMB_DRAG, SliderEvent::THUMB_RELEASE})
            slider->addEventListener(type, rt::Listener::function(type, [this](rt::Event& e) {
                auto& s = dynamic_cast<SliderEvent&>(e);
                heard.push_back(s.type() + ":" + s.clickTarget());
                values.push_back(s.value());
            }));
    }
    // The value is written last, so that it meets the final limits and step: with a step of 1, 0.5
    // would round up to 1.
    void volumeRange() {
        slider->setMaximum(1);
        slider->setMinimum(0);
        slider->setSnapInterval(0.05);
        slider->setValue(0.5);
    }
    // The thumb's x is relative to the slider, which stands at 100. On the 200 wide track a value
    // of 0.5 gives 200.
    double thumbX() { return slider->getChildByName("thumb")->x() + 100; }
    rt::testing::Harness h;
    std::shared_ptr<Slider> slider = test::volumeSlider();
    std::vector<std::string> heard;
    std::vector<double> values;
};

TEST_F(SliderTest, TheVolumeSetUpAnnouncesNothing) {
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    volumeRange();
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_DOUBLE_EQ(thumbX(), 200);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, TrackTapsSnapToTheStep) {
    volumeRange();
    struct Tap {
        double percent, value;
    };
    // 12.3 percent is 2.46 steps of 0.05 and goes to 2, or 0.1; 12.6 is 2.52 and goes to 3, or
    // 0.15. The halves at 62.5 (12.5 steps) and 97.5 (19.5 steps) go up.
    for (auto t : {Tap{12.3, 0.1}, Tap{12.6, 0.15}, Tap{62.5, 0.65}, Tap{97.5, 1}, Tap{0, 0}}) {
        h.click(100 + 2 * t.percent, 105);
        EXPECT_DOUBLE_EQ(slider->value(), t.value) << t.percent;
        EXPECT_NEAR(thumbX(), 100 + 200 * t.value, 1e-9);
    }
    EXPECT_EQ(heard, (std::vector<std::string>(5, "change:track")));
    h.click(100, 105); // no move, no word
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(SliderTest, DraggingPastTheEndsGivesTheLimits) {
    volumeRange();
    h.pointerDown(200, 80); // on the thumb
    h.pointerMove(600, 80);
    EXPECT_DOUBLE_EQ(slider->value(), 1);
    h.pointerMove(-300, 80);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    h.pointerUp(-300, 80);
    // A move that alters the value sends change before thumbDrag. The release sends thumbRelease
    // and then change, even though the value stays at 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"change:thumb", "thumbDrag:thumb", "change:thumb", "thumbDrag:thumb",
                                               "thumbRelease:thumb", "change:thumb"}));
    h.pointerMove(250, 80); // no longer following
    EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(SliderTest, AStillDragStillAnnouncesDragAndRelease) {
    volumeRange();
    h.pointerDown(200, 80);
    // 201 is 0.505, or 10.1 steps, and snaps back to 0.5, so the moves bring no change event; the
    // release sends one regardless.
    h.pointerMove(201, 80);
    h.pointerMove(200, 80);
    h.pointerUp(200, 80);
    EXPECT_EQ(heard, (std::vector<std::string>{"thumbDrag:thumb", "thumbDrag:thumb", "thumbRelease:thumb", "change:thumb"}));
    EXPECT_EQ(values, (std::vector<double>(4, 0.5)));
}

// A limit that passes the value drags it along: minimum 60 lifts the starting 50, and maximum 65
// lowers 70.
TEST_F(SliderTest, RangeWritesPullTheValueInSilently) {
    slider->setMinimum(60);
    EXPECT_DOUBLE_EQ(slider->value(), 60);
    slider->setMaximum(70);
    slider->setValue(90);
    EXPECT_DOUBLE_EQ(slider->value(), 70);
    slider->setMaximum(65);
    EXPECT_DOUBLE_EQ(slider->value(), 65);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, WholeStepsRoundHalvesUp) {
    slider->setSnapInterval(1);
    struct Case {
        double in, out;
    };
    for (auto c : {Case{49.5, 50}, Case{48.4, 48}, Case{48.6, 49}}) {
        slider->setValue(c.in);
        EXPECT_DOUBLE_EQ(slider->value(), c.out) << c.in;
    }
    // A step of 0 still gives whole numbers, so 12.5 becomes 13.
    slider->setSnapInterval(0);
    slider->setValue(12.5);
    EXPECT_DOUBLE_EQ(slider->value(), 13);
}

TEST_F(SliderTest, OffTheStageTheSliderStopsListeningForGood) {
    volumeRange();
    h.stage().removeChild(slider);
    h.add(slider);
    // A listening slider would go to 0.25 here; 0.5 shows that putting it back on the stage does
    // not bring its listeners back.
    h.click(150, 105);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, EventTextNamesEveryValue) {
    SliderEvent e(SliderEvent::CHANGE, 0.25, SliderEventClickTarget::TRACK, InteractionInputType::MOUSE);
    auto copy = e.clone();
    EXPECT_EQ(copy.value(), 0.25);
    EXPECT_EQ(copy.keyCode(), 0);
    const auto text = e.toString();
    for (const char* part : {"SliderEvent", "change", "0.25", "bubbles=false", "cancelable=false", "keyCode=0", "mouse", "track"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

class MouseHideHelpTest : public ::testing::Test {
protected:
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> control = h.add(test::box(0, 0, 100, 100));
    std::shared_ptr<rt::Sprite> tool = h.add(test::box(400, 400, 20, 20));
    std::shared_ptr<MouseHideHelp> help = std::make_shared<MouseHideHelp>();
};

TEST_F(MouseHideHelpTest, DuringADragThePointerShowsOnlyOverTheControl) {
    help->setData(control, {tool});
    CursorManager::current()->setIsDrag(true);
    // Hidden first, so that a visible pointer proves the helper showed it. Entering the control
    // swaps the tool for the pointer, and leaving swaps them back.
    rt::Mouse::hide();
    h.pointerMove(50, 50);
    EXPECT_TRUE(rt::Mouse::visible());
    EXPECT_FALSE(tool->visible());
    h.pointerMove(300, 300);
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_TRUE(tool->visible());
}

TEST_F(MouseHideHelpTest, WithoutADragTheToolsStayHidden) {
    help->setData(control, {tool});
    // Entering hides the tools with or without a drag, but leaving brings them back only during
    // one.
    h.pointerMove(50, 50);
    h.pointerMove(300, 300);
    EXPECT_TRUE(rt::Mouse::visible());
    EXPECT_FALSE(tool->visible());
}

TEST_F(MouseHideHelpTest, AfterDisposeNothingChanges) {
    help->setData(control, {tool});
    help->dispose();
    help->dispose();
    // With the pointer hidden and the tool shown, a helper still listening would flip both on
    // entering the control.
    rt::Mouse::hide();
    h.pointerMove(50, 50);
    h.pointerMove(300, 300);
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_TRUE(tool->visible());
}

} // namespace
} // namespace game
