/*
 * Drives the step sequencer through the event bus and checks which scene, main-clip frame and log
 * line come out. A NEXT_GAME event carries a number and an optional data type, from which the
 * sequencer works out the next zero-based index; it shows the matching frame, makes a new scene
 * and disposes the old one. The recording steps note their plays and disposes in one shared
 * journal, so it is cleared before a game starts. Other tests cover teardown, per-runtime data and
 * the small helpers.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>

#include "common/API.h"
#include "common/DataVo.h"
#include "common/HandlerAction.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/core/Error.h"
#include "shell/FrameUtils.h"
#include "steps/GameStep2.h"

namespace game {
namespace {

using test::journal;

class SequencerTest : public ::testing::Test {
protected:
    int veils() {
        int n = 0;
        for (auto& child : game->children())
            if (std::dynamic_pointer_cast<rt::Shape>(child)) ++n;
        return n;
    }
    // Members are built in the order declared, so this comma expression empties the journal before
    // startGame below records the first play. Placed under game, it would wipe that play.
    bool fresh = (journal() = {}, true);
    rt::testing::Harness h;
    StepRegistry::Scoped steps{test::recordingSteps()};
    std::shared_ptr<GameMain> game = test::startGame(h);
};

TEST_F(SequencerTest, StartFrameStartsTheTitleOnMainFrameOne) {
    ASSERT_TRUE(game->mainClip());
    EXPECT_EQ(game->currentStep(), 0);
    ASSERT_EQ(journal().plays.size(), 1u);
    EXPECT_EQ(journal().plays[0].frame, 1);
    EXPECT_TRUE(h.logContains("[currentStep:] 0"));
}

struct Move {
    std::optional<std::string> dataType;
    std::any data;
    int expected;
};

// From index 2, "add" 3 gives 5, "remove" 1 gives 1, and "stay" takes the number as the index
// itself. An unknown or absent type ignores the data and moves one on, to 3. The number is read
// loosely: 2.9 is cut to 2 and gives 4, the text "2" counts as 2 and gives 0, and empty data
// counts as 0.
TEST_F(SequencerTest, DataTypeDecidesTheNextIndex) {
    const std::vector<Move> moves{
        {"add", 3, 5},         {"remove", 1, 1}, {"stay", 0, 0},   {"whatever", 7, 3},
        {std::nullopt, 9, 3},  {"add", 2.9, 4},  {"stay", {}, 0},  {"remove", std::string("2"), 0},
    };
    for (const auto& move : moves) {
        // Start every case from index 2.
        API::eventListener().send(GameType::NEXT_GAME, 0, std::string("stay"));
        API::eventListener().send(GameType::NEXT_GAME);
        API::eventListener().send(GameType::NEXT_GAME);
        ASSERT_EQ(game->currentStep(), 2);
        API::eventListener().send(GameType::NEXT_GAME, move.data, move.dataType);
        EXPECT_EQ(game->currentStep(), move.expected) << move.dataType.value_or("(none)");
        EXPECT_EQ(game->mainClip()->currentFrame(), move.expected + 1);
        EXPECT_EQ(journal().plays.back().frame, move.expected + 1);
    }
}

// The test holds all three scenes through its own pointers, so unequal addresses prove separate
// objects; a freed scene's address could be used again. The current scene is still running, hence
// three plays but two disposes.
TEST_F(SequencerTest, EveryVisitMakesAFreshSceneAndDisposesTheOldOne) {
    auto first = game->gameStep();
    API::eventListener().send(GameType::NEXT_GAME);
    auto second = game->gameStep();
    API::eventListener().send(GameType::NEXT_GAME, 0, std::string("stay"));
    auto again = game->gameStep();
    EXPECT_NE(first, second);
    EXPECT_NE(first, again);
    EXPECT_EQ(game->currentStep(), 0);
    EXPECT_EQ(journal().plays.size(), 3u);
    EXPECT_EQ(journal().disposes, 2);
}

TEST_F(SequencerTest, EachChangeLaysAFreshVeilThatFadesInOneAndAHalfSeconds) {
    h.advance(2000);
    ASSERT_EQ(veils(), 0);
    API::eventListener().send(GameType::NEXT_GAME);
    h.advance(500);
    API::eventListener().send(GameType::NEXT_GAME);
    EXPECT_EQ(veils(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::Shape>(game->getChildAt(game->numChildren() - 1)));
    // The first veil is now 1600 ms old and gone, past its 1500, while the second is at 1100. The
    // next 500 ms take the second to 1600.
    h.advance(1100);
    EXPECT_EQ(veils(), 1);
    h.advance(500);
    EXPECT_EQ(veils(), 0);
}

TEST_F(SequencerTest, AnIndexPastTheFinaleRaisesTheSequencerError) {
    const int finale = StepRegistry::finale();
    API::eventListener().send(GameType::NEXT_GAME, finale, std::string("stay"));
    ASSERT_EQ(game->currentStep(), finale);
    try {
        // Called directly, because an error raised inside a bus event ends in the debug log and
        // would not reach this catch.
        game->onNextGame(nullptr);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "还没有定义类对象:" + std::to_string(finale + 1));
    }
    // The old scene is gone and no new one was made, while the clip keeps the finale's frame.
    EXPECT_FALSE(game->gameStep());
    EXPECT_EQ(game->mainClip()->currentFrame(), StepRegistry::frameOf(finale));
}

TEST_F(SequencerTest, BusReportsTheErrorInTheDebugLog) {
    API::eventListener().send(GameType::NEXT_GAME, StepRegistry::finale(), std::string("stay"));
    API::eventListener().send(GameType::NEXT_GAME);
    EXPECT_TRUE(h.logContains("还没有定义类对象:" + std::to_string(StepRegistry::count())));
}

TEST(SequencerMissingScene, AnIndexWithoutAClassRaisesTheSameError) {
    rt::testing::Harness h;
    journal() = {};
    auto list = test::recordingSteps();
    for (size_t i = 2; i < list.size(); ++i) list[i].makeStep = nullptr; // drawn, but no class yet
    StepRegistry::Scoped steps{list};
    auto game = test::startGame(h);
    API::eventListener().send(GameType::NEXT_GAME);
    EXPECT_EQ(game->currentStep(), 1);
    API::eventListener().send(GameType::NEXT_GAME);
    EXPECT_TRUE(h.logContains("还没有定义类对象:2"));
    // The row exists, so the clip still moves to frame 3 for index 2 although the scene cannot be
    // made.
    EXPECT_EQ(game->mainClip()->currentFrame(), 3);
    EXPECT_FALSE(game->gameStep());
}

// A scene added before the finale is one more row: the finale moves on by one, onto the next frame,
// and its frame action goes with it.
TEST(SequencerTable, ARowAddedBeforeTheFinaleMovesTheFinaleAndItsFrameAction) {
    // Static, so the lambda below needs no capture; set to zero because a repeated run in one
    // process would keep the old count.
    static int finaleActions;
    finaleActions = 0;
    rt::testing::Harness h;
    journal() = {};
    auto list = test::recordingSteps();
    list.back().onFrame = [](GameMain&) { ++finaleActions; };
    SceneRow added = list.front();
    added.id = "extra";
    added.className = "ExtraStep";
    added.onFrame = nullptr;
    // Taken before the insert. With n rows it is n - 1, the place the added row takes, and the
    // finale moves to n.
    const int oldFinale = static_cast<int>(list.size()) - 1;
    list.insert(list.end() - 1, added);
    StepRegistry::Scoped steps{list};
    auto game = test::startGame(h);
    API::eventListener().send(GameType::NEXT_GAME, oldFinale, std::string("stay"));
    EXPECT_EQ(game->stepClassName(oldFinale), "ExtraStep");
    EXPECT_EQ(game->mainClip()->currentFrame(), oldFinale + 1);
    EXPECT_EQ(finaleActions, 0);
    API::eventListener().send(GameType::NEXT_GAME);
    EXPECT_EQ(StepRegistry::finale(), oldFinale + 1);
    EXPECT_EQ(game->stepClassName(oldFinale + 1), "GameStep15");
    EXPECT_EQ(game->mainClip()->currentFrame(), oldFinale + 2);
    EXPECT_EQ(finaleActions, 1);
}

// The sequencer holds the scene, and the flies scene listens on the stage that holds the
// sequencer: a game left in that scene must still go with its runtime.
TEST(SequencerTeardown, AGameLeftInTheFliesSceneGoesWithItsRuntime) {
    // Weak pointers declared outside the block outlive the runtime without keeping anything alive,
    // so expired() shows whether a cycle of owners was left behind.
    std::weak_ptr<GameMain> document;
    std::weak_ptr<IGameStep> scene;
    std::weak_ptr<rt::Stage> stage;
    {
        journal() = {};
        auto list = test::recordingSteps();
        list[sceneIndex("flies")].makeStep = [] { return std::make_shared<GameStep2>(); };
        rt::testing::Harness h;
        StepRegistry::Scoped steps{list};
        auto game = test::startGame(h);
        API::eventListener().send(GameType::NEXT_GAME, sceneIndex("flies"), std::string("stay"));
        h.tick();
        ASSERT_TRUE(std::dynamic_pointer_cast<GameStep2>(game->gameStep()));
        document = game;
        scene = game->gameStep();
        stage = h.runtime().stagePtr();
    }
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(document.expired());
    EXPECT_TRUE(stage.expired());
}

TEST_F(SequencerTest, MoreGameOpensThePanelThroughTheLinkHandler) {
    API::eventListener().send(GameType::MORE_GAME);
    EXPECT_TRUE(h.logContains("btnLinkHandler called"));
    EXPECT_EQ(game->currentStep(), 0);
}

TEST(DataVo, StartsWithPuppyTwoAndNoDressInEveryRuntime) {
    {
        rt::testing::Harness h;
        DataVo::petNo() = 9;
        DataVo::data()["p1"] = 4;
    }
    // A second harness after the first has ended: the 9 and the p1 entry written there must not
    // carry over, though DataVo is reached through static calls.
    rt::testing::Harness h;
    EXPECT_EQ(DataVo::petNo(), 2);
    EXPECT_TRUE(DataVo::data().empty());
}

TEST(HandlerAction, RunsUntilDisposed) {
    int runs = 0;
    auto action = HandlerAction::make([&] { ++runs; });
    action->excute();
    action->dispose();
    action->excute();
    action->dispose();
    EXPECT_EQ(runs, 1);
}

TEST(FrameUtils, RunsTheActionWhenTheClipShowsTheFrame) {
    rt::testing::Harness h;
    auto c = h.add(test::clip(4, {}, {{"hit", 2}}));
    c->stop();
    std::vector<std::string> seen;
    FrameUtils::frameHandler(c, "hit", HandlerAction::make([&] { seen.push_back("hit"); }));
    FrameUtils::frameHandler(c, c->totalFrames() - 1, HandlerAction::make([&] { seen.push_back("last"); }));
    FrameUtils::frameHandler(c, "nowhere", HandlerAction::make([&] { seen.push_back("never"); }));
    c->play();
    h.tick(3); // frames 2, 3, 4
    EXPECT_EQ(seen, (std::vector<std::string>{"hit", "last"}));
    // The newest entry was "last", so finding "hit" here shows that the jump itself ran the
    // action, without a tick.
    c->gotoAndStop("hit");
    EXPECT_EQ(seen.back(), "hit");
    EXPECT_TRUE(h.logContains("nowhere"));
}

} // namespace
} // namespace game
