// The dress-up scene and the finale played through the sequencer on a small manifest.
#include <gtest/gtest.h>

#include "common/API.h"
#include "dressup/DressControllerPanel.h"
#include "dressup/FreshDressUtils.h"
#include "game/dressup/DressFixture.h"
#include "game/shell/DocumentFixture.h"
#include "steps/GameStep14.h"
#include "steps/GameStep15.h"
#include "ui/ParamEvent.h"

namespace game {
namespace {

using test::buttonCentre;
using test::kPetX;
using test::kPetY;

// Plays the dressing and finale scenes inside a running GameMain, with the remaining steps taken
// from the recording list. A test enters a scene by sending NEXT_GAME, then clicks and drags
// through the harness, and reads the result from the pet's part clips, the panel and DataVo.
// DataVo is reached through static calls, so an outfit outlives the scene that recorded it, and
// the replay test depends on that. Every scene change starts the veil, so a test must let it pass
// before its next click counts.
constexpr double kVeilMs = 1600; // the scene-change veil takes the clicks meanwhile

// Replaces two entries in place, so every index from sceneIndex still points at the same slot and
// the other steps keep their recorders.
std::vector<SceneRow> dressSteps() {
    auto list = test::recordingSteps();
    list[sceneIndex("dressing")] = scenes()[sceneIndex("dressing")];
    list[sceneIndex("finale")] = scenes()[sceneIndex("finale")];
    return list;
}

class DressSceneTest : public ::testing::Test {
protected:
    // The fixture is fully constructed when SetUp runs, so moreGameClass() reaches a subclass's
    // override and each variant gets its own library. The library goes in before the game is
    // created.
    void SetUp() override {
        test::journal() = {};
        test::installDressLibrary(moreGameClass());
        game = h.add(test::clip<GameMain>(
            2, {test::place("bar_content", test::preloaderBar, 1, 1),
                test::place("main", [] { return rt::Library::create("Main"); }, 2, 2)},
            {{"startFrame", 2}}));
        // Stops as soon as the main clip exists. The cap of 400 ticks turns a preload that never
        // finishes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
        ASSERT_TRUE(game->mainClip());
        API::eventListener().add(GameType::MORE_GAME, rt::Listener::function("count", [this](rt::Event&) { ++moreGames; }));
    }
    virtual std::string moreGameClass() const { return ""; }

    // Returns only after the veil time has run, so the caller can click at once.
    void enter(std::string_view scene) {
        API::eventListener().send(GameType::NEXT_GAME, sceneIndex(scene), std::string("stay"));
        h.advance(kVeilMs);
    }
    void click(rt::Point at) { h.click(at.x, at.y); }
    void dragTo(rt::Point from, rt::Point to) { h.drag(from.x, from.y, to.x, to.y, 6); }
    std::shared_ptr<rt::MovieClip> main() { return game->mainClip(); }
    std::shared_ptr<rt::MovieClip> pet() {
        // When a stepMC exists the pet is looked up in it alone, with no fallback to main.
        if (auto stepMC = main()->getChildAs<rt::MovieClip>("stepMC")) return stepMC->getChildAs<rt::MovieClip>("pet");
        return main()->getChildAs<rt::MovieClip>("pet");
    }
    // The frames the pet's three part clips show, "p1 p2 p3".
    std::string worn() {
        std::string out;
        for (const char* category : {"p1", "p2", "p3"}) {
            auto part = FreshDressUtils::partClip(pet(), category);
            // The space goes before every entry but the first, and a missing part clip shows as
            // "-", so a gap stays visible in the compared text.
            out += (out.empty() ? "" : " ") + (part ? std::to_string(part->currentFrame()) : std::string("-"));
        }
        return out;
    }
    // Pages 1, 2 and 3 get items 5, 6 and 7, which worn() then reports as "5 6 7". buttonCentre
    // takes only an item number, so the page opened by the click decides which category the drag
    // dresses.
    void dressOneOfEach() {
        for (int page = 1; page <= 3; ++page) {
            click(test::categoryCentre(page));
            dragTo(buttonCentre(page + 4), {kPetX, kPetY});
        }
    }

    // Members are initialised in declaration order, so the comma expression empties the journal
    // before the harness and the steps are built. The bool itself carries no information.
    bool fresh = (test::journal() = {}, true);
    rt::testing::Harness h;
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 100}});
    StepRegistry::Scoped steps{dressSteps()};
    std::shared_ptr<GameMain> game;
    int moreGames = 0;
};

TEST_F(DressSceneTest, DressedPuppyGoesToTheFinaleAndAReplayStartsBare) {
    // Set before entering, because the scene is expected to open with mc1 and mc2 already on this
    // frame.
    DataVo::petNo() = 7;
    enter("dressing");
    EXPECT_EQ(main()->currentFrame(), StepRegistry::frameOf(sceneIndex("dressing")));
    EXPECT_EQ(pet()->getChildAs<rt::MovieClip>("mc1")->currentFrame(), 7);
    EXPECT_EQ(pet()->getChildAs<rt::MovieClip>("mc2")->currentFrame(), 7);
    dressOneOfEach();
    EXPECT_EQ(worn(), "5 6 7");

    click(test::kShowButton);
    ASSERT_EQ(game->currentStep(), sceneIndex("finale"));
    EXPECT_EQ(main()->currentFrame(), StepRegistry::frameOf(sceneIndex("finale")));
    EXPECT_EQ(worn(), "5 6 7");
    EXPECT_EQ(pet()->getChildAs<rt::MovieClip>("mc1")->currentFrame(), 7);
    // The finale's bounce keeps its pet (and the outfit) as it loops.
    h.advance(3000);
    EXPECT_EQ(worn(), "5 6 7");

    h.advance(kVeilMs);
    // Taken just before the click, so the later comparison counts only the one play that the
    // replay causes.
    const size_t playsBefore = test::journal().plays.size();
    click(test::kReplayButton);
    EXPECT_EQ(game->currentStep(), 0);
    EXPECT_EQ(main()->currentFrame(), 1);
    ASSERT_EQ(test::journal().plays.size(), playsBefore + 1);
    // The outfit lasts until the next dress-up scene.
    EXPECT_EQ(DataVo::data()["p2"], 6);

    enter("dressing");
    EXPECT_EQ(worn(), "1 1 1");
    // Compares the whole map, so a leftover category would fail here as well as a wrong frame.
    EXPECT_EQ((DataVo::data()), (std::map<std::string, int>{{"p1", 1}, {"p2", 1}, {"p3", 1}}));
    auto panel = main()->getChildAs<DressControllerPanel>("petDressController");
    EXPECT_EQ(panel->currentFrame(), 1);
    // The range includes item 5, which the first round dragged onto the pet, so its button has to
    // be back on the fresh page.
    for (int item = 2; item <= 25; ++item) EXPECT_TRUE(panel->getChildByName("p1_" + std::to_string(item))->visible());
}

TEST_F(DressSceneTest, ShowAtOnceGivesTheBarePuppy) {
    enter("dressing");
    click(test::kShowButton);
    ASSERT_EQ(game->currentStep(), sceneIndex("finale"));
    EXPECT_EQ(worn(), "1 1 1");
    EXPECT_EQ(test::playsOf(fake, "pop"), 1);
}

TEST_F(DressSceneTest, CategoryButtonsOpenTheirPageWithASound) {
    enter("dressing");
    // The panel opens on page 1, so starting with 3 makes every click a real change of page,
    // including the one that returns to 1.
    for (int page : {3, 1, 2}) {
        const int before = test::playsOf(fake, "pop");
        click(test::categoryCentre(page));
        auto panel = main()->getChildAs<DressControllerPanel>("petDressController");
        EXPECT_EQ(panel->currentFrame(), page);
        EXPECT_EQ(panel->partName(), "p" + std::to_string(page));
        EXPECT_EQ(test::playsOf(fake, "pop") - before, 1);
    }
}

TEST_F(DressSceneTest, OnlyCategoriesFromThePanelAreRecorded) {
    enter("dressing");
    auto panel = main()->getChildAs<DressControllerPanel>("petDressController");
    // The cases run in order on one pet, so each expected text carries the earlier results. The 9
    // set by the first case stays through the ignored "x1" and "" and is still there when "12"
    // arrives as a string.
    const std::vector<std::tuple<std::string, std::any, std::string>> cases{
        {"p2", int32_t{9}, "1 9 1"},
        {"x1", int32_t{4}, "1 9 1"},
        {"", int32_t{4}, "1 9 1"},
        {"p3", std::string("12"), "1 9 12"},
        {"p1", std::string("hat"), "1 9 12"}, // not a number: 0, which no part clip shows
    };
    for (const auto& [type, data, expected] : cases) {
        ParamEvent event(ParamEvent::PARAM_EVENT, data, type);
        panel->dispatchEvent(event);
        EXPECT_EQ(worn(), expected) << type;
    }
    // count() looks without inserting, whereas operator[] would itself create the entry being
    // tested for.
    EXPECT_FALSE(DataVo::data().count("x1"));
}

TEST_F(DressSceneTest, AfterTheShowNothingOfTheSceneReacts) {
    enter("dressing");
    auto oldPet = pet();
    // Panel and button are fetched while the scene is still up, and the shared pointers keep them
    // usable for sending events once the finale has taken over.
    auto panel = main()->getChildAs<DressControllerPanel>("petDressController");
    auto button = panel->getChildByName("p1_2");
    click(test::kShowButton);
    rt::Event press(rt::MouseEvent::MOUSE_DOWN);
    button->dispatchEvent(press);
    EXPECT_FALSE(panel->dressHelp());
    ParamEvent late(ParamEvent::PARAM_EVENT, int32_t{3}, std::string("p1"));
    panel->dispatchEvent(late);
    // Entering the scene recorded 1 for the bare pet. A panel that still listened would have
    // changed it to 3.
    EXPECT_EQ(DataVo::data()["p1"], 1);
}

TEST_F(DressSceneTest, MoreGamesAsksOncePerClick) {
    enter("dressing");
    click(test::kShowButton);
    // The show click has just changed the scene, so the veil must pass before the more-games click
    // can land.
    h.advance(kVeilMs);
    click(test::kMoreButton);
    EXPECT_EQ(moreGames, 1);
    EXPECT_EQ(game->currentStep(), sceneIndex("finale"));
    click(test::kMoreButton);
    EXPECT_EQ(moreGames, 2);
}

class DrawnMoreGameButton : public DressSceneTest {
protected:
    std::string moreGameClass() const override { return "BtnMoreGame"; }
};

// The drawn more-games button sends its own request: the finale adds only the sound.
TEST_F(DrawnMoreGameButton, MoreGamesAsksOncePerClick) {
    enter("finale");
    const int pops = test::playsOf(fake, "pop");
    click(test::kMoreButton);
    // If the finale sent a request of its own as well, this would be 2.
    EXPECT_EQ(moreGames, 1);
    EXPECT_EQ(test::playsOf(fake, "pop") - pops, 1);
}

class NoMoreGameButton : public DressSceneTest {
protected:
    std::string moreGameClass() const override { return test::kNoMoreGame; }
};

TEST_F(NoMoreGameButton, TheFinaleOffersTheReplay) {
    // Drops what start-up logged, so the check below sees only messages from entering the finale.
    h.clearLog();
    enter("finale");
    EXPECT_FALSE(h.logContains("btnMoreGame"));
    // Clicks the spot where the button would stand. Nothing may answer, and the replay must still
    // work afterwards.
    click(test::kMoreButton);
    EXPECT_EQ(moreGames, 0);
    click(test::kReplayButton);
    EXPECT_EQ(game->currentStep(), 0);
}

} // namespace
} // namespace game
