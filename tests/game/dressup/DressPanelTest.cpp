// The dress-up panel and the two item drags, played on the dress-up frame of a small manifest.
#include <gtest/gtest.h>

#include "dressup/DressControllerPanel.h"
#include "dressup/FreshDressUtils.h"
#include "game/dressup/DressFixture.h"
#include "runtime/core/Pointer.h"
#include "runtime/time/Tweens.h"
#include "steps/GameStep14.h"
#include "ui/ParamEvent.h"

namespace game {
namespace {

using test::buttonCentre;
using test::categoryCentre;
using test::kAway;
using test::kPetCorner;
using test::kPetX;
using test::kPetY;
using test::partCentre;

// Plays the dress-up scene on frame 15 of the manifest's main clip and drives it with real pointer
// input. What the panel announces is collected in sent as category=item, for example "p2=7".
class DressPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library has to be in place before the main clip is created from it, and the clip
        // must stand on frame 15 before the scene looks for its panel and pet.
        test::installDressLibrary();
        main = test::mainOnFrame(h, 15);
        scene = std::make_shared<GameStep14>();
        scene->play(main);
        panel = main->getChildAs<DressControllerPanel>("petDressController");
        pet = main->getChildAs<rt::MovieClip>("pet");
        // A fatal failure in SetUp keeps the test body from running, so tests may use panel and
        // pet without checking them.
        ASSERT_TRUE(panel && pet);
        panel->addEventListener(ParamEvent::PARAM_EVENT, rt::Listener::function("record", [this](rt::Event& e) {
                                    if (auto* p = dynamic_cast<ParamEvent*>(&e))
                                        sent.push_back(p->dataType().value_or("") + "=" +
                                                       std::to_string(std::any_cast<int32_t>(p->data())));
                                }));
    }

    // Dragged items on the main clip (item symbols are the only code-added children).
    int items() const {
        // The pet, panel and buttons placed by the manifest all have names, so an unnamed movie
        // clip is a dragged item.
        int n = 0;
        for (const auto& child : main->children())
            if (child->name().empty() && std::dynamic_pointer_cast<rt::MovieClip>(child)) ++n;
        return n;
    }
    std::shared_ptr<rt::DisplayObject> button(const std::string& name) { return panel->getChildByName(name); }
    // Part clips sit at different depths in the pet, so the lookup is left to the code under test.
    std::shared_ptr<rt::MovieClip> part(const std::string& category) {
        return FreshDressUtils::partClip(pet, category);
    }
    void dragTo(rt::Point from, rt::Point to) { h.drag(from.x, from.y, to.x, to.y, 6); }
    int pops() const { return test::playsOf(fake, "pop"); }

    // Members are initialised in the order written, so the harness must stand above fake, which
    // needs its runtime. It is also destroyed last, after the clips.
    rt::testing::Harness h;
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 100}});
    std::shared_ptr<rt::MovieClip> main;
    std::shared_ptr<GameStep14> scene;
    std::shared_ptr<DressControllerPanel> panel;
    std::shared_ptr<rt::MovieClip> pet;
    std::vector<std::string> sent;
};

// The accepted names start with p, contain an underscore and have at most 6 characters: p12_25
// just fits, while p1_1000 has 7 and fails. The category digits may be missing, as in p_1.
TEST(DressItemButtonName, ShortNamesOfACategoryAndAnItemOnly) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"p1_10", true}, {"p1_2", true},  {"p12_25", true}, {"p_1", true},   {"pet", false},
        {"x1_2", false}, {"p1_1000", false}, {"p1_2345", false}, {"_p1", false}, {"", false}, {"p", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(DressControllerPanel::isItemButton(name), expected) << name;
}

TEST_F(DressPanelTest, OnlyItemButtonsStartADrag) {
    for (int i = 0; i < 3; ++i) {
        const rt::Point at = test::decoyCentre(i);
        h.pointerMove(at.x, at.y);
        h.pointerDown(at.x, at.y);
        // Checked while the button is still down, because a release would remove a wrongly started
        // item and hide the mistake.
        EXPECT_EQ(items(), 0) << test::kDecoys[i];
        h.pointerUp(at.x, at.y);
        auto decoy = std::dynamic_pointer_cast<rt::Sprite>(button(test::kDecoys[i]));
        ASSERT_TRUE(decoy);
        EXPECT_FALSE(decoy->buttonMode()) << test::kDecoys[i];
    }
    EXPECT_EQ(pops(), 0);

    // Item 10 is in the second row, third place: 8 % 6 = 2 and 8 / 6 = 1 give the centre (820,
    // 170).
    const rt::Point at = buttonCentre(10);
    h.pointerMove(at.x, at.y);
    h.pointerDown(at.x, at.y);
    ASSERT_EQ(items(), 1);
    EXPECT_FALSE(button("p1_10")->visible());
    // The item's number is also its frame number in the item clip.
    EXPECT_EQ(panel->dressHelp()->item()->currentFrame(), 10);
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_EQ(pops(), 1);
    // Released over the panel and not the pet, so the item goes and its button and the mouse
    // pointer come back.
    h.pointerUp(at.x, at.y);
    EXPECT_EQ(items(), 0);
    EXPECT_TRUE(button("p1_10")->visible());
    EXPECT_TRUE(rt::Mouse::visible());
}

TEST_F(DressPanelTest, ADropFromPageTwoDressesThePetAndHidesThatButton) {
    h.click(categoryCentre(2).x, categoryCentre(2).y);
    EXPECT_EQ(panel->currentFrame(), 2);
    // Button 7 of page 2 carries category p2, so the drop must change that part and no other.
    dragTo(buttonCentre(7), {kPetX, kPetY});

    EXPECT_EQ(DataVo::data()["p2"], 7);
    EXPECT_EQ(part("p2")->currentFrame(), 7);
    EXPECT_EQ(sent, std::vector<std::string>{"p2=7"});
    EXPECT_EQ(items(), 0);
    for (int item = 2; item <= 25; ++item)
        EXPECT_EQ(button("p2_" + std::to_string(item))->visible(), item != 7) << item;
}

TEST_F(DressPanelTest, OnlyTheDrawnShapeOfThePetTakesADrop) {
    // The corner point lies inside the round pet's box.
    ASSERT_TRUE(pet->hitTestPoint(kPetCorner.x, kPetCorner.y, false));
    struct Case {
        const char* where;
        rt::Point at;
        int worn;
    };
    for (const Case& c : {Case{"corner", kPetCorner, 1}, Case{"away", kAway, 1}, Case{"body", {kPetX, kPetY}, 4}}) {
        // Undoes the case before. The data, the pet's look and the panel's buttons are separate,
        // so each is brought back in turn; a worn value of 1 is the empty frame.
        DataVo::data()["p1"] = 1;
        FreshDressUtils::freshDress(pet);
        panel->refreshPanel();
        sent.clear();
        const int popsBefore = pops();
        dragTo(buttonCentre(4), c.at);
        EXPECT_EQ(DataVo::data()["p1"], c.worn) << c.where;
        EXPECT_EQ(part("p1")->currentFrame(), c.worn) << c.where;
        EXPECT_EQ(sent.size(), c.worn == 1 ? 0u : 1u) << c.where;
        // The press pops; a landing on the pet pops again.
        EXPECT_EQ(pops() - popsBefore, c.worn == 1 ? 1 : 2) << c.where;
        EXPECT_EQ(button("p1_4")->visible(), c.worn == 1) << c.where;
        EXPECT_EQ(items(), 0) << c.where;
    }
}

TEST_F(DressPanelTest, AWornItemDraggedOffComesOffAndDroppedBackStaysOn) {
    dragTo(buttonCentre(5), {kPetX, kPetY});
    ASSERT_EQ(DataVo::data()["p1"], 5);

    // While dragged, the pet looks bare in that place and the item hangs on the pointer.
    const rt::Point from = partCentre("p1");
    // The press lands on the worn part clip itself, not on the panel, which starts the second kind
    // of drag.
    h.pointerMove(from.x, from.y);
    h.pointerDown(from.x, from.y);
    h.pointerMove(kAway.x, kAway.y);
    h.tick();
    // Frame 1 of a part clip is empty, so the pet shows nothing there.
    EXPECT_EQ(part("p1")->currentFrame(), 1);
    ASSERT_EQ(items(), 1);
    h.pointerUp(kAway.x, kAway.y);
    // Dropped away from the pet, the category falls back to 1 and the item's button returns to its
    // page.
    EXPECT_EQ(DataVo::data()["p1"], 1);
    EXPECT_EQ(part("p1")->currentFrame(), 1);
    EXPECT_TRUE(button("p1_5")->visible());
    EXPECT_EQ(items(), 0);

    dragTo(buttonCentre(5), {kPetX, kPetY});
    // The release point is about 14 from the pet's centre, well on its body, so the item is put on
    // again.
    dragTo(from, {kPetX + 10, kPetY + 10});
    EXPECT_EQ(DataVo::data()["p1"], 5);
    EXPECT_EQ(part("p1")->currentFrame(), 5);
    EXPECT_FALSE(button("p1_5")->visible());
}

TEST_F(DressPanelTest, ABarePartClipDragsTheEmptyFrameAndLeavesNothingWorn) {
    // Nothing is drawn on a bare part clip: press it directly.
    auto bare = part("p2");
    rt::Event press(rt::MouseEvent::MOUSE_DOWN);
    // Moves the pointer off the pet before the press is dispatched, so that the release is a drop
    // into the empty.
    h.pointerMove(kAway.x, kAway.y);
    bare->dispatchEvent(press);
    ASSERT_EQ(items(), 1);
    h.pointerUp(kAway.x, kAway.y);
    EXPECT_EQ(DataVo::data()["p2"], 1);
    // The single pop belongs to the press; a drop off the pet adds none.
    EXPECT_EQ(pops(), 1);
    EXPECT_EQ(items(), 0);
}

TEST_F(DressPanelTest, TheItemLeansIntoItsMovesAndRightsItselfAtRest) {
    const rt::Point from = buttonCentre(3);
    h.pointerMove(from.x, from.y);
    h.pointerDown(from.x, from.y);
    auto item = panel->dressHelp()->item();
    ASSERT_TRUE(item);
    // A tick with no movement gives the upright position as the baseline.
    h.tick();
    EXPECT_NEAR(item->rotation(), 0, 1e-5); // the game's own degree factor is not exact
    // One step of 100 to the left: a swing velocity of -60, a lean of about 59.7 degrees.
    h.pointerMove(from.x - 100, from.y);
    h.tick();
    EXPECT_NEAR(item->rotation(), -59.743563, 1e-6);
    // With the pointer at rest, the swing dies down over these ticks.
    h.tick(60);
    EXPECT_NEAR(item->rotation(), 0, 1e-3);
    h.pointerUp(from.x - 100, from.y);
}

TEST_F(DressPanelTest, ASecondPressEndsTheFirstDrag) {
    const rt::Point first = buttonCentre(2);
    const rt::Point second = buttonCentre(3);
    h.pointerMove(first.x, first.y);
    h.pointerDown(first.x, first.y);
    h.pointerMove(second.x, second.y);
    // Pressed with no release in between. The first drag must be closed before the second begins,
    // or its item would stay on the clip and its button stay hidden.
    h.pointerDown(second.x, second.y);
    EXPECT_EQ(items(), 1);
    EXPECT_TRUE(button("p1_2")->visible());
    EXPECT_FALSE(button("p1_3")->visible());
    EXPECT_EQ(panel->dressHelp()->item()->currentFrame(), 3);
    h.pointerMove(kPetX, kPetY);
    h.pointerUp(kPetX, kPetY);
    EXPECT_EQ(DataVo::data()["p1"], 3);
    // A single announcement: the abandoned drag of item 2 sends nothing.
    EXPECT_EQ(sent, std::vector<std::string>{"p1=3"});
}

// The finished drag of a dropped item is not ended again by the next press: the worn item's
// button stays off its page while the next item is dragged.
TEST_F(DressPanelTest, TheWornItemsButtonStaysHiddenWhileTheNextItemIsDragged) {
    dragTo(buttonCentre(5), {kPetX, kPetY});
    ASSERT_EQ(DataVo::data()["p1"], 5);
    ASSERT_FALSE(button("p1_5")->visible());

    const rt::Point next = buttonCentre(6);
    h.pointerMove(next.x, next.y);
    h.pointerDown(next.x, next.y);
    EXPECT_FALSE(button("p1_5")->visible());
    EXPECT_FALSE(button("p1_6")->visible());
    EXPECT_FALSE(rt::Mouse::visible());
    h.pointerMove(kAway.x, kAway.y);
    // Dropped off the pet, item 6 returns to the page, while item 5 is still worn and stays
    // hidden.
    h.pointerUp(kAway.x, kAway.y);
    EXPECT_FALSE(button("p1_5")->visible());
    EXPECT_TRUE(button("p1_6")->visible());
}

TEST_F(DressPanelTest, APageSwitchLeavesTheOldPagesListenersAndEffectsDead) {
    // Held here on purpose: the page switch takes the button off the panel, and this pointer keeps
    // it alive to receive events afterwards.
    auto old = button("p1_2");
    ASSERT_TRUE(old);
    h.click(categoryCentre(2).x, categoryCentre(2).y);
    ASSERT_EQ(panel->currentFrame(), 2);
    ASSERT_FALSE(button("p1_2"));

    rt::Event over(rt::MouseEvent::ROLL_OVER);
    old->dispatchEvent(over);
    EXPECT_FALSE(rt::Tweens::isTweening(old.get()));
    rt::Event press(rt::MouseEvent::MOUSE_DOWN);
    old->dispatchEvent(press);
    EXPECT_EQ(items(), 0);
    // Neither the dead button nor the page switch has begun a drag, so the panel has no helper at
    // all.
    EXPECT_FALSE(panel->dressHelp());

    // Back on page 1: fresh buttons with fresh effects and listeners.
    h.click(categoryCentre(1).x, categoryCentre(1).y);
    auto fresh = button("p1_2");
    ASSERT_TRUE(fresh);
    // Coming back to the page builds new buttons, so listeners have to be attached again on each
    // switch.
    EXPECT_NE(fresh, old);
    rt::Event overFresh(rt::MouseEvent::ROLL_OVER);
    fresh->dispatchEvent(overFresh);
    EXPECT_TRUE(rt::Tweens::isTweening(fresh.get()));
    rt::Event pressFresh(rt::MouseEvent::MOUSE_DOWN);
    fresh->dispatchEvent(pressFresh);
    EXPECT_EQ(items(), 1);
}

TEST_F(DressPanelTest, RefreshShowsEveryButtonButTheWornOne) {
    DataVo::data()["p1"] = 25;
    panel->refreshPanel();
    EXPECT_FALSE(button("p1_25")->visible());
    // 1 means nothing worn. Item buttons start at 2, so no button matches and all 24 must show.
    DataVo::data()["p1"] = 1;
    panel->refreshPanel();
    for (int item = 2; item <= 25; ++item) EXPECT_TRUE(button("p1_" + std::to_string(item))->visible()) << item;
    // The log line for missing buttons must not appear while the page is complete, or the check
    // after the removal would prove nothing.
    EXPECT_FALSE(h.logContains("partName:"));

    // A button missing from the page is logged and skipped.
    panel->removeChild(button("p1_9"));
    panel->refreshPanel();
    EXPECT_TRUE(h.logContains("partName:p1   :9"));
}

TEST_F(DressPanelTest, AButtonNameWithoutExactlyTwoPiecesStartsNoDrag) {
    // The first name splits into three pieces at the underscores. The second splits into two, but
    // the last is not a number.
    for (const char* name : {"p_1_2", "p1_x"}) {
        auto odd = test::clip();
        odd->setName(name);
        auto help = std::make_shared<DressItemHelp>();
        // The button is hidden even though no item is made, so dispose() has to show it again
        // after a failed start as well.
        help->setData(main, pet, odd);
        EXPECT_FALSE(help->item()) << name;
        EXPECT_FALSE(odd->visible()) << name;
        help->dispose();
        EXPECT_TRUE(odd->visible()) << name;
    }
    EXPECT_EQ(items(), 0);
}

TEST_F(DressPanelTest, HidingShrinksThePanelAndShowingBringsItBack) {
    panel->hide();
    h.advance(1000);
    EXPECT_FALSE(panel->visible());
    h.click(categoryCentre(3).x, categoryCentre(3).y);
    // Visible at once on the click; the scale takes until the advance below to grow back to 1.
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(panel->currentFrame(), 3);
    h.advance(1500);
    EXPECT_NEAR(panel->scaleX(), 1, 1e-6);
    EXPECT_TRUE(panel->visible());
}

// Leaving the scene after play, with or without its dispose, must free the whole clip tree.
TEST_F(DressPanelTest, LeavingTheSceneAfterDragsFreesItsClips) {
    for (const bool disposed : {false, true}) {
        SCOPED_TRACE(disposed ? "disposed" : "dropped");
        // The first pass uses what the framework's SetUp made. The second builds the scene again,
        // since the resets below have emptied the fixture.
        if (!main) SetUp();
        dragTo(buttonCentre(5), {kPetX, kPetY}); // the panel's drag, over
        const rt::Point worn = partCentre("p1");
        h.pointerMove(worn.x, worn.y);
        h.pointerDown(worn.x, worn.y); // a worn item's drag, still under way
        ASSERT_EQ(items(), 1);
        // Disposed in the middle of a drag, so the release that follows meets a scene already
        // taken down.
        if (disposed) scene->dispose();
        // A weak pointer does not keep the clip alive. After the resets it expires only if no
        // listener, drag helper or scene still holds the tree, for instance in a reference cycle.
        std::weak_ptr<rt::MovieClip> watch = main;
        h.pointerUp(worn.x, worn.y);
        h.runtime().stagePtr()->removeChild(main);
        main.reset();
        panel.reset();
        pet.reset();
        scene.reset();
        h.tick();
        EXPECT_TRUE(watch.expired());
    }
}

TEST(FreshDress, EachCategoryShowsItsFrameOnItsPartClip) {
    rt::testing::Harness h;
    test::installDressLibrary();
    auto pet = rt::Library::createAs<rt::MovieClip>("Pet");
    pet->setName("pet");
    // The three categories cover the different depths: p1 and p2 lie directly in the head, p3
    // three clips down inside the body.
    DataVo::data() = {{"p1", 5}, {"p2", 1}, {"p3", 12}};
    FreshDressUtils::freshDress(pet);
    auto at = [&](std::initializer_list<const char*> path) {
        std::shared_ptr<rt::MovieClip> c = pet;
        for (const char* name : path) c = c->getChildAs<rt::MovieClip>(name);
        return c->currentFrame();
    };
    EXPECT_EQ(at({"mc2", "p1"}), 5);
    EXPECT_EQ(at({"mc2", "p2"}), 1);
    EXPECT_EQ(at({"mc1", "inner", "inner1", "p3"}), 12);
    EXPECT_TRUE(h.logContains("p3 pet"));

    // Unknown categories and frames the part clip lacks are logged and skipped.
    DataVo::data() = {{"p1", 40}, {"p9", 2}, {"p2", 3}};
    FreshDressUtils::freshDress(pet);
    // The part clip has 25 frames, so a request for 40 leaves it on the 5 from before, and p2 is
    // still updated despite the two bad entries.
    EXPECT_EQ(at({"mc2", "p1"}), 5);
    EXPECT_EQ(at({"mc2", "p2"}), 3);
    EXPECT_TRUE(h.logContains("no frame 40"));
    EXPECT_TRUE(h.logContains("no part clip \"p9\""));
    // A missing pet must be tolerated; the test passes if the call simply returns.
    FreshDressUtils::freshDress(nullptr);
}

} // namespace
} // namespace game
