/*
 * Feeds scripted pointer moves and presses to a headless stage and checks what reaches the display
 * objects. Each position is first resolved to the topmost object that accepts the mouse, and roll,
 * over, out, click, button state, cursor and drag behaviour all follow from that target. A small
 * log records events in order, so the tests check sequence as well as presence. The drag tests use
 * a parent with its own offset and scale to show that positions are converted from stage to parent
 * space.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/testing/Harness.h"

namespace {

using rt::MouseEvent;

// The box is drawn from the sprite's own origin, so x and y give its top left corner and a later
// scale stretches it to the right and down. The fill matters because picking goes by the drawn
// shape.
std::shared_ptr<rt::Sprite> boxSprite(double x, double y, double w, double h, std::string name) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0x808080);
    s->graphics().drawRect(0, 0, w, h);
    s->setX(x);
    s->setY(y);
    s->setName(std::move(name));
    return s;
}

// Records "name:type" for every mouse event reaching the listened objects at the target or bubbling.
struct MouseLog {
    std::vector<std::string> entries;
    void listen(const std::shared_ptr<rt::DisplayObject>& o, std::vector<std::string> types) {
        // The listener keeps a raw pointer to the object, since a shared one would make the object
        // own itself through its listener. It also captures the log, which must stay in place
        // while events can still arrive.
        for (const auto& t : types)
            o->addEventListener(t, rt::Listener::function("log", [this, o = o.get()](rt::Event& e) {
                // A trailing "^" marks an event that bubbled up from a descendant; without it the
                // object was the target itself.
                entries.push_back(o->name() + ":" + e.type() + (e.eventPhase() == rt::EventPhase::Bubbling ? "^" : ""));
            }));
    }
    // Reading also empties the log, so each check sees just the events since the one before.
    std::vector<std::string> take() { return std::exchange(entries, {}); }
};

TEST(Pointer, RollEventsGoToEachAncestorEnteredOverAndOutBubble) {
    rt::testing::Harness h;
    auto outer = h.add(boxSprite(100, 100, 100, 100, "outer"));
    auto inner = boxSprite(10, 10, 20, 20, "inner");
    outer->addChild(inner);
    MouseLog log;
    const std::vector<std::string> types = {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_OVER,
                                            MouseEvent::MOUSE_OUT};
    log.listen(outer, types);
    log.listen(inner, types);

    // Starts from a known place outside both boxes, and whatever this first move logs is thrown
    // away.
    h.pointerMove(5, 5); // the stage
    log.take();
    // The point is (15, 15) inside outer, and inner covers 10 to 30 there. Roll events go to each
    // newly entered object from the outside in, each as its own target; mouseOver goes to inner
    // and bubbles.
    h.pointerMove(115, 115); // into inner, through outer
    EXPECT_EQ(log.take(), (std::vector<std::string>{"outer:rollOver", "inner:rollOver", "inner:mouseOver",
                                                    "outer:mouseOver^"}));
    // Inner ends at 130 on the stage. Outer was already an ancestor of the old target, so it gets
    // no roll event, but it becomes the new target and gets its own mouseOver.
    h.pointerMove(180, 180); // inner to outer only: outer is not left
    EXPECT_EQ(log.take(), (std::vector<std::string>{"inner:mouseOut", "outer:mouseOut^", "inner:rollOut",
                                                    "outer:mouseOver"}));
    h.pointerMove(181, 181); // still over outer: nothing
    EXPECT_EQ(log.take(), (std::vector<std::string>{}));
    h.pointerMove(500, 500);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"outer:mouseOut", "outer:rollOut"}));
}

TEST(Pointer, ClickOnlyWhenReleasedOverThePressedObject) {
    rt::testing::Harness h;
    auto a = h.add(boxSprite(0, 0, 50, 50, "a"));
    auto b = h.add(boxSprite(100, 0, 50, 50, "b"));
    MouseLog log;
    log.listen(a, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
    log.listen(b, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
    h.pointerDown(10, 10);
    // The release goes to the object under the pointer, b, and since the press was on a, neither
    // gets a click.
    h.pointerUp(110, 10);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"a:mouseDown", "b:mouseUp"}));
    // Stays negative if the click listener does not run.
    double localX = -1;
    // At double width b covers 100 to 200 on the stage, so a click at 120 is (120 - 100) / 2 = 10
    // in its own space.
    b->setScaleX(2);
    b->addEventListener(MouseEvent::CLICK, rt::Listener::function("where", [&](rt::Event& e) {
        localX = static_cast<MouseEvent&>(e).localX();
    }));
    h.click(120, 10);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"b:mouseDown", "b:mouseUp", "b:click"}));
    EXPECT_DOUBLE_EQ(localX, 10); // in the target's (scaled) space
}

TEST(Pointer, PickingRespectsVisibilityMouseFlagsAndShapes) {
    rt::testing::Harness h;
    auto bottom = h.add(boxSprite(0, 0, 100, 100, "bottom"));
    // Top draws nothing itself; its hits come from the disc, which as a plain shape is not a
    // target.
    auto top = h.add(std::make_shared<rt::Sprite>());
    top->setName("top");
    auto disc = std::make_shared<rt::Shape>(); // a circle in the middle of top, rotated and scaled
    disc->graphics().beginFill(0);
    disc->graphics().drawCircle(0, 0, 20);
    disc->setX(50);
    disc->setY(50);
    disc->setScaleX(2);
    disc->setRotation(30);
    top->addChild(disc);
    auto& pointer = h.runtime().pointer();
    auto name = [&](double x, double y) { return pointer.topmostAt(x, y)->name(); };

    EXPECT_EQ(name(50, 50), "top");    // the shape counts for its interactive parent
    // 18 is inside the radius of 20 before scaling. Treating the scaled disc as a circle of radius
    // 20 would miss this point.
    rt::Point alongLongAxis = disc->localToGlobal({18, 0});   // 36 px out once scaled
    rt::Point offShortAxis = disc->localToGlobal({0, 25});    // off the circle, inside top's box
    EXPECT_EQ(name(alongLongAxis.x, alongLongAxis.y), "top");
    // Passing false tests the bounding box, which contains the point. Picking uses the drawn
    // outline, so the next check falls through to bottom.
    EXPECT_TRUE(top->hitTestPoint(offShortAxis.x, offShortAxis.y, false));
    EXPECT_EQ(name(offShortAxis.x, offShortAxis.y), "bottom");
    EXPECT_EQ(name(5, 5), "bottom");   // inside top's box, off the circle
    // Over empty space the stage itself is returned, not null.
    EXPECT_EQ(pointer.topmostAt(500, 500).get(), h.stagePtr().get());

    top->setMouseEnabled(false); // a disabled container is transparent...
    EXPECT_EQ(name(50, 50), "bottom");
    // Covers 45 to 55 on both axes and is added after the disc, so it is in front at (50, 50).
    auto child = boxSprite(45, 45, 10, 10, "child");
    top->addChild(child); // ...but its interactive children are not
    EXPECT_EQ(name(50, 50), "child");
    top->setMouseEnabled(true);
    top->setMouseChildren(false); // the container takes its children's hits
    EXPECT_EQ(name(50, 50), "top");
    top->setMouseChildren(true);
    child->setVisible(false);
    EXPECT_EQ(name(50, 50), "top");
    top->setVisible(false);
    EXPECT_EQ(name(50, 50), "bottom");

    // A mask is never a target, and it limits what it masks.
    auto mask = boxSprite(0, 0, 20, 20, "mask");
    // The mask is added last and lies in front of bottom at (10, 10), yet bottom is picked. Top is
    // still hidden here, so at (50, 50), outside the mask, nothing is left but the stage.
    h.add(mask);
    bottom->setMask(mask);
    EXPECT_EQ(name(10, 10), "bottom");
    EXPECT_EQ(pointer.topmostAt(50, 50).get(), h.stagePtr().get());
}

TEST(Pointer, ButtonStatesAndCursor) {
    rt::testing::Harness h;
    // All the shapes have the same 40 by 40 outline, so a change of state cannot move the button
    // out from under the pointer.
    auto state = [](uint32_t c) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(c);
        s->graphics().drawRect(0, 0, 40, 40);
        return s;
    };
    auto button = h.add(std::make_shared<rt::SimpleButton>(state(1), state(2), state(3), state(0)));
    button->setX(100);
    auto sprite = h.add(boxSprite(0, 100, 40, 40, "sprite"));
    sprite->setButtonMode(true);
    auto& pointer = h.runtime().pointer();
    using S = rt::SimpleButton::State;

    h.pointerMove(110, 10);
    EXPECT_EQ(button->state(), S::Over);
    EXPECT_EQ(pointer.cursor(), rt::Cursor::Hand);
    h.pointerDown(110, 10);
    EXPECT_EQ(button->state(), S::Down);
    h.pointerMove(300, 10); // pressed, dragged off
    EXPECT_EQ(button->state(), S::Up);
    EXPECT_EQ(pointer.cursor(), rt::Cursor::Arrow);
    h.pointerMove(110, 10); // back while still pressed
    EXPECT_EQ(button->state(), S::Down);
    h.pointerUp(110, 10);
    EXPECT_EQ(button->state(), S::Over);

    h.pointerMove(10, 110);
    EXPECT_EQ(button->state(), S::Up);
    EXPECT_EQ(pointer.cursor(), rt::Cursor::Hand);
    sprite->setUseHandCursor(false);
    // Picks up the changed hand cursor setting although the pointer has not moved.
    pointer.refreshHover();
    EXPECT_EQ(pointer.cursor(), rt::Cursor::Arrow);

    rt::Mouse::hide();
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_FALSE(pointer.cursorVisible());
    rt::Mouse::show();
    EXPECT_TRUE(rt::Mouse::visible());
}

TEST(Pointer, RefreshHoverNoticesTheTreeChangingUnderAStillPointer) {
    rt::testing::Harness h;
    auto a = h.add(boxSprite(0, 0, 50, 50, "a"));
    MouseLog log;
    log.listen(a, {MouseEvent::ROLL_OUT});
    h.pointerMove(10, 10);
    h.stage().removeChild(a);
    // Removing a sent no pointer input. The refresh compares the object last under the pointer
    // with what is there now, and a still hears rollOut although it has left the stage.
    h.runtime().pointer().refreshHover();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"a:rollOut"}));
}

// A draggable sprite inside a moved and scaled parent, so that parent space differs from the stage.
struct Dragging : ::testing::Test {
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> parent = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> piece = boxSprite(10, 10, 20, 20, "piece");
    // The press listener reads these two fields when it runs, so a test can set them after SetUp.
    // An empty bounds leaves the drag unlimited.
    bool lockCenter = false;
    std::optional<rt::Rectangle> bounds;
    void SetUp() override {
        h.add(parent);
        // With this offset and scale, a stage point is (100 + 2x, 2y) in terms of parent space.
        parent->setX(100);
        parent->setScaleX(2);
        parent->setScaleY(2);
        parent->addChild(piece);
        piece->addEventListener(MouseEvent::MOUSE_DOWN, rt::Listener::function("grab", [this](rt::Event&) {
            piece->startDrag(lockCenter, bounds);
        }));
        piece->addEventListener(MouseEvent::MOUSE_UP, rt::Listener::function("drop", [this](rt::Event&) {
            piece->stopDrag();
        }));
    }
};

TEST_F(Dragging, KeepsTheGrabOffset) {
    // Grab 5 px (parent space) into the piece: stage (100 + 2 * 15, 2 * 15).
    h.drag(130, 30, 230, 130);
    // The release point is (65, 65) in parent space; less the grab offset of 5 that gives 60.
    EXPECT_DOUBLE_EQ(piece->x(), 10 + 50);
    EXPECT_DOUBLE_EQ(piece->y(), 10 + 50);
    h.pointerMove(400, 400); // released: no longer follows
    EXPECT_DOUBLE_EQ(piece->x(), 60);
    EXPECT_EQ(h.runtime().pointer().dragged(), nullptr);
}

TEST_F(Dragging, LockCenterPutsTheOriginOnThePointer) {
    lockCenter = true;
    h.pointerMove(130, 30);
    h.pointerDown(130, 30);
    // The origin jumps to the pointer at the press, before any move: (130 - 100) / 2 = 15.
    EXPECT_DOUBLE_EQ(piece->x(), 15);
    EXPECT_DOUBLE_EQ(piece->y(), 15);
    h.pointerMove(200, 60);
    EXPECT_DOUBLE_EQ(piece->x(), 50);
    EXPECT_DOUBLE_EQ(piece->y(), 30);
    h.pointerUp(200, 60);
}

TEST_F(Dragging, StaysInsideTheBounds) {
    lockCenter = true;
    // Bounds are in parent space and limit the piece's origin, not its far edge: x may reach 40
    // although the piece is 20 wide.
    bounds = rt::Rectangle{0, 0, 40, 20};
    // The end point is (400, 450) in parent space, held to the right and bottom limits.
    h.drag(130, 30, 900, 900);
    EXPECT_DOUBLE_EQ(piece->x(), 40);
    EXPECT_DOUBLE_EQ(piece->y(), 20);
    // This one ends at (-50, -25) in parent space, held to the left and top limits.
    h.drag(140, 20, 0, -50);
    EXPECT_DOUBLE_EQ(piece->x(), 0);
    EXPECT_DOUBLE_EQ(piece->y(), 0);
}

TEST_F(Dragging, ANewDragEndsThePrevious) {
    auto other = h.add(boxSprite(500, 500, 10, 10, "other"));
    h.pointerMove(130, 30);
    h.pointerDown(130, 30);
    // Starts a second drag while the first is still pressed. Other sits directly on the stage, so
    // its x is the pointer's x, and piece must stay at 10.
    other->startDrag(true);
    h.pointerMove(300, 300);
    EXPECT_EQ(h.runtime().pointer().dragged(), other);
    EXPECT_DOUBLE_EQ(other->x(), 300);
    EXPECT_DOUBLE_EQ(piece->x(), 10);
}

} // namespace
