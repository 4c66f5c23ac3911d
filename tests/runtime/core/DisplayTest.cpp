/*
 * Checks display objects at three levels: the numbers of a single transform or drawing, the tree
 * of parents and children with its events, and the pixels that come out of painting. Tests of
 * coordinates compare within 1e-9, because rotations and scales go through floating-point
 * matrices. Tests that depend on a stage make a Harness and add objects to it, while the others
 * work on detached objects. The nested fixture builds one chain of moved, turned and scaled
 * sprites, and its tests then change that chain or measure it from different spaces.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/detail/PaintTree.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/testing/Harness.h"

namespace {

using rt::Point;
using rt::Rectangle;

// The circle is centred on the sprite's own origin, so its local box runs from -r to r both ways:
// a radius of 20 gives {-20, -20, 40, 40}, which the bounds tests rely on.
std::shared_ptr<rt::Sprite> circleSprite(double r) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawCircle(0, 0, r);
    s->graphics().endFill();
    return s;
}

void expectNear(const Point& a, const Point& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

void expectNear(const Rectangle& a, const Rectangle& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.width, b.width, 1e-9);
    EXPECT_NEAR(a.height, b.height, 1e-9);
}

// A rotation is brought back by whole turns to the half turn on either side of zero: 540 - 360 =
// 180, -190 + 360 = 170 and 181 - 360 = -179. The 540 case also shows that a half turn reads as
// 180 and not -180.
TEST(Transform, RotationIsReducedIntoHalfTurns) {
    rt::Sprite s;
    for (auto [in, out] : std::vector<std::pair<double, double>>{
             {270, -90}, {540, 180}, {-190, 170}, {-720, 0}, {45, 45}, {181, -179}}) {
        s.setRotation(in);
        EXPECT_NEAR(s.rotation(), out, 1e-9) << in;
    }
}

TEST(Transform, WidthAndHeightAreInTheParentSpace) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 10, 20);
    // Setting a width works through the scale: the drawing is 10 wide unscaled, so 30 needs a
    // scaleX of 3.
    s->setWidth(30);
    EXPECT_NEAR(s->scaleX(), 3, 1e-9);
    EXPECT_NEAR(s->width(), 30, 1e-9);
    // After a quarter turn the drawing's 20 units of height lie along the parent's x axis and its
    // 30 units of scaled width along y, so the two sizes swap although neither scale has changed.
    s->setRotation(90);
    EXPECT_NEAR(s->width(), 20, 1e-9);
    EXPECT_NEAR(s->height(), 30, 1e-9);
    EXPECT_EQ(s->getProperty("width"), s->width());
    EXPECT_TRUE(s->setProperty("x", 7));
    EXPECT_EQ(s->x(), 7);
    // An unknown property name is reported through the return value, false from the setter and an
    // empty optional from the getter, and does not throw.
    EXPECT_FALSE(s->setProperty("nonsense", 1));
    EXPECT_FALSE(s->getProperty("nonsense").has_value());
}

// stage > outer (moved, rotated 30, scaled 2) > inner (moved, rotated -75, scaled 0.5 x 1.5) > circle r=20.
struct Nested : ::testing::Test {
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> outer = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> inner = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> dot = circleSprite(20);
    void SetUp() override {
        // The chain is attached before its transforms are set, so the matrices used by the tests
        // have to reflect changes made while the objects are already on the stage.
        h.add(outer);
        outer->addChild(inner);
        inner->addChild(dot);
        outer->setX(300);
        outer->setY(200);
        outer->setRotation(30);
        outer->setScaleX(2);
        outer->setScaleY(2);
        inner->setX(40);
        inner->setY(-10);
        inner->setRotation(-75);
        inner->setScaleX(0.5);
        inner->setScaleY(1.5);
        dot->setX(5);
    }
};

TEST_F(Nested, LocalToGlobalAndBackAreInverse) {
    for (Point p : {Point{0, 0}, Point{13, -7}, Point{-250.5, 99}}) {
        expectNear(dot->globalToLocal(dot->localToGlobal(p)), p);
        expectNear(dot->localToGlobal(dot->globalToLocal(p)), p);
    }
    // A simple known case: a quarter turn.
    outer->setRotation(90);
    // With the scale back at 1 the result can be worked out by hand: a quarter turn takes (x, y)
    // to (-y, x), so inner's position (40, -10) becomes (10, 40), to which outer's (300, 200) is
    // added. Inner's own rotation and scale do not matter, since they leave its origin in place.
    outer->setScaleX(1);
    outer->setScaleY(1);
    expectNear(inner->localToGlobal({0, 0}), {300 + 10, 200 + 40});
}

TEST_F(Nested, ShapeHitTestUsesTheCircleNotItsBox) {
    // Near the corner of the circle's box: inside the box, outside the circle.
    Point corner = dot->localToGlobal({18, 18});
    Point centre = dot->localToGlobal({0, 0});
    Point edgeInside = dot->localToGlobal({19.5, 0});
    // The last argument chooses the test: false asks about the box, true about the drawn shape. In
    // the dot's space (18, 18) is within 20 of the centre on each axis, but about 25.5 away in a
    // straight line, so only the box contains it.
    EXPECT_TRUE(outer->hitTestPoint(corner.x, corner.y, false));
    EXPECT_FALSE(outer->hitTestPoint(corner.x, corner.y, true));
    EXPECT_FALSE(dot->hitTestPoint(corner.x, corner.y, true));
    EXPECT_TRUE(outer->hitTestPoint(centre.x, centre.y, true));
    EXPECT_TRUE(dot->hitTestPoint(edgeInside.x, edgeInside.y, true));
    // Alpha does not matter to a shape test; an invisible child is not drawn and is not hit.
    dot->setAlpha(0);
    EXPECT_TRUE(outer->hitTestPoint(centre.x, centre.y, true));
    dot->setVisible(false);
    EXPECT_FALSE(outer->hitTestPoint(centre.x, centre.y, true));
}

TEST_F(Nested, BoundsInOtherSpaces) {
    expectNear(dot->getBounds(dot.get()), {-20, -20, 40, 40});
    // The dot sits at x = 5 in inner, which moves the left edge from -20 to -15. Inner's rotation
    // and scale play no part, because the box is measured inside inner.
    expectNear(dot->getBounds(inner), {-15, -20, 40, 40});
    // In the stage space the box is the transformed corners' box: compare with the corners.
    Rectangle expected = dot->concatenatedMatrix().transformRect({-20, -20, 40, 40});
    expectNear(dot->getBounds(h.stagePtr()), expected);
    // In a space that is not an ancestor (a sibling of outer, moved and scaled).
    auto other = std::make_shared<rt::Sprite>();
    h.add(other);
    other->setX(50);
    other->setScaleX(0.5);
    Rectangle inOther = dot->getBounds(other);
    // To get from the stage to other's space, its offset of 50 is taken off x and the result
    // divided by its scale of 0.5, which doubles it; y is unchanged. The stage box can be
    // converted directly like this only because other is not rotated.
    expectNear(inOther, {(expected.x - 50) * 2, expected.y, expected.width * 2, expected.height});
    EXPECT_TRUE(outer->hitTestObject(*dot));
    EXPECT_FALSE(other->hitTestObject(*dot)); // empty bounds intersect nothing
}

TEST(Graphics, BoundsIncludeHalfTheStrokeAndStrokesHit) {
    rt::Shape s;
    s.graphics().lineStyle(4, 0x000000);
    s.graphics().drawRect(0, 0, 10, 10);
    // A stroke of 4 reaches 2 beyond the path on each side, so the box starts at -2 and each side
    // grows from 10 to 14.
    expectNear(s.graphics().bounds(), {-2, -2, 14, 14});
    EXPECT_TRUE(s.graphics().hitTest({0, 5}));   // on the line
    EXPECT_TRUE(s.graphics().hitTest({-1.5, 5})); // within half the stroke
    EXPECT_FALSE(s.graphics().hitTest({5, 5}));   // not filled
}

TEST(Graphics, EvenOddFillLeavesHolesAndCurvesAreExact) {
    rt::Graphics g;
    g.beginFill(0);
    g.drawCircle(0, 0, 20);
    // Both circles belong to one fill. The centre lies inside two outlines, an even number, and
    // stays empty, while (15, 0) lies inside the outer one only and is filled.
    g.drawCircle(0, 0, 10);
    g.endFill();
    EXPECT_FALSE(g.hitTest({0, 0}));
    EXPECT_TRUE(g.hitTest({15, 0}));

    rt::Graphics arc;
    arc.beginFill(0);
    arc.moveTo(0, 0);
    // Halfway along the curve the control point has a weight of one half and both ends are at y =
    // 0, so the height there is 0.5 * 100 = 50.
    arc.curveTo(50, 100, 100, 0);
    arc.endFill();
    // The quadratic's apex is at y = 50: the box stops there, not at the control point.
    expectNear(arc.bounds(), {0, 0, 100, 50});
}

TEST(Tree, BadOperationsThrowAndLeaveTheTreeAlone) {
    auto root = std::make_shared<rt::Sprite>();
    auto a = std::make_shared<rt::Sprite>();
    auto b = std::make_shared<rt::Sprite>();
    auto stranger = std::make_shared<rt::Sprite>();
    root->addChild(a);
    a->addChild(b);
    // Root now has two children, at indices 0 and 1. For removing or reordering, 2 is therefore
    // the first index out of range, and adding at 3 would leave a gap.
    root->addChild(std::make_shared<rt::Sprite>());
    // make_pair stores its arguments by value, so the snapshot taken before the cases can be
    // compared with the tree as it is after each of them.
    auto snapshot = [&] { return std::make_pair(root->children(), a->children()); };
    const auto before = snapshot();
    struct Case {
        const char* name;
        std::function<void()> op;
    };
    // The first three cases would make an object its own ancestor, and any walk up or down such a
    // tree would never end.
    const std::vector<Case> cases = {
        {"add itself", [&] { a->addChild(a); }},
        {"add its parent", [&] { a->addChild(root); }},
        {"add its grandparent", [&] { b->addChild(root); }},
        {"add null", [&] { root->addChild(nullptr); }},
        {"remove a non-child", [&] { root->removeChild(stranger); }},
        {"remove a grandchild", [&] { root->removeChild(b); }},
        {"removeChildAt past the end", [&] { root->removeChildAt(2); }},
        {"removeChildAt negative", [&] { root->removeChildAt(-1); }},
        {"addChildAt past the end", [&] { root->addChildAt(stranger, 3); }},
        {"getChildAt past the end", [&] { root->getChildAt(5); }},
        {"getChildIndex of a stranger", [&] { root->getChildIndex(stranger); }},
        {"setChildIndex out of range", [&] { root->setChildIndex(a, 2); }},
        {"swap with a stranger", [&] { root->swapChildren(a, stranger); }},
    };
    // All cases share one tree. That works because a failed operation must leave it untouched; a
    // case that changed it would also give the later ones a different starting point.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_THROW(k.op(), rt::Error);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(a->parent(), root);
        EXPECT_EQ(b->parent(), a);
        // The stranger takes part in failed adds and swaps, so this catches an operation that sets
        // the parent before it has checked the index.
        EXPECT_EQ(stranger->parent(), nullptr);
    }
}

TEST(Tree, AddChildMovesAndEventsReachTheWholeSubtree) {
    rt::testing::Harness h;
    auto left = h.add(std::make_shared<rt::Sprite>());
    auto right = std::make_shared<rt::Sprite>(); // off stage
    auto box = std::make_shared<rt::Sprite>();
    auto leaf = std::make_shared<rt::Shape>();
    box->addChild(leaf);
    std::vector<std::string> log;
    auto rec = [&](std::string who) {
        // The name is captured by copy because the parameter is gone by the time the listener
        // runs; the log is captured by reference so that all listeners write to the same list.
        return rt::Listener::function(who, [&log, who](rt::Event& e) { log.push_back(who + ":" + e.type()); });
    };
    for (auto* o : std::vector<rt::DisplayObject*>{box.get(), leaf.get()})
        for (const char* t : {rt::Event::ADDED_TO_STAGE, rt::Event::REMOVED_FROM_STAGE})
            o->addEventListener(t, rec(o == box.get() ? "box" : "leaf"));
    left->addEventListener(rt::Event::ADDED, rec("left"));   // bubbles up from the child
    right->addEventListener(rt::Event::REMOVED, rec("right"));

    right->addChild(box);
    EXPECT_EQ(log, (std::vector<std::string>{})); // right is off the stage
    left->addChild(box);
    EXPECT_EQ(box->parent(), left);
    EXPECT_EQ(right->numChildren(), 0);
    // Moving a child counts as a removal from the old parent followed by an addition to the new
    // one. The arrival on the stage is announced after both, to the parent before its child.
    EXPECT_EQ(log, (std::vector<std::string>{"right:removed", "left:added", "box:addedToStage", "leaf:addedToStage"}));
    log.clear();
    h.stage().removeChild(left);
    // Only left is removed, yet everything below it hears that it has left the stage, again parent
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"box:removedFromStage", "leaf:removedFromStage"}));
    EXPECT_EQ(box->stage(), nullptr);
}

TEST(Tree, ListenersMayChangeTheTreeWhileItChanges) {
    rt::testing::Harness h;
    auto a = std::make_shared<rt::Sprite>();
    auto child = std::make_shared<rt::Sprite>();
    a->addChild(child);
    int childArrivals = 0;
    // The child leaves again as soon as it reaches the stage; the parent adds a new child meanwhile.
    child->addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener::function("leave", [&](rt::Event&) {
        ++childArrivals;
        a->removeChild(child);
    }));
    a->addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener::function("grow", [&](rt::Event& e) {
        // Acts only on a's own arrival. If it also ran for the shape it adds, each addition would
        // lead to another.
        if (e.target().get() == a.get()) a->addChild(std::make_shared<rt::Shape>());
    }));
    h.add(a);
    EXPECT_EQ(childArrivals, 1);
    EXPECT_EQ(child->parent(), nullptr);
    // The one child left is the shape added by the listener; the original child took itself out.
    EXPECT_EQ(a->numChildren(), 1);
    // Removing during "removed" is tolerated.
    auto s = a->getChildAt(0);
    s->addEventListener(rt::Event::REMOVED, rt::Listener::function("again", [&](rt::Event&) {
        // If s still has its parent when the event comes, this nested call takes it out first. The
        // outer removeChild must then finish quietly, although removing something that is not a
        // child normally throws.
        if (s->parent()) s->parent()->removeChild(s);
    }));
    a->removeChild(s);
    EXPECT_EQ(a->numChildren(), 0);
}

TEST(Paint, PaintTreeAppliesMatrixAlphaAndButtonState) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_t* cr = cairo_create(surface);
    auto box = [](uint32_t color) {
        auto s = std::make_shared<rt::Shape>();
        s->graphics().beginFill(color);
        s->graphics().drawRect(0, 0, 10, 10);
        return s;
    };
    auto root = std::make_shared<rt::Sprite>();
    auto half = box(0x0000FF);
    half->setX(20);
    half->setAlpha(0.5);
    root->addChild(half);
    auto button = std::make_shared<rt::SimpleButton>(box(0xFF0000), box(0x00FF00), nullptr, box(0));
    // Scaled by 2, the button covers x from 0 to 20. The pixel read at (15, 25) is at 7.5 in the
    // button's own space, so it would be empty if the scale were ignored.
    button->setScaleX(2);
    button->setY(20);
    root->addChild(button);
    auto hidden = box(0xFFFFFF);
    hidden->setVisible(false);
    root->addChild(hidden);

    auto pixel = [&](int x, int y) {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read. Rows
        // are stride bytes apart, which can be more than 4 * width, and each pixel is one native
        // 32-bit word with alpha in the top byte.
        cairo_surface_flush(surface);
        auto* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
    };
    auto paint = [&] {
        // The surface is cleared before each painting, otherwise the half-transparent box would
        // build up over several calls. Save and restore keep the clear operator from staying in
        // force for the tree.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        rt::detail::paintTree(cr, *root, 1.0);
    };
    paint();
    EXPECT_EQ(pixel(5, 5), 0u);                   // hidden
    // Half of 255 is 127.5, which may be rounded either way, hence the tolerance of 1.
    EXPECT_NEAR((pixel(25, 5) >> 24) & 0xFF, 128, 1); // half alpha
    EXPECT_EQ(pixel(15, 25), 0xFFFF0000u);        // up state, scaled by 2
    button->setState(rt::SimpleButton::State::Over);
    paint();
    EXPECT_EQ(pixel(15, 25), 0xFF00FF00u);
    button->setState(rt::SimpleButton::State::Down); // no down state: falls back to over
    paint();
    EXPECT_EQ(pixel(15, 25), 0xFF00FF00u);
    EXPECT_NEAR(button->width(), 20, 1e-9);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
