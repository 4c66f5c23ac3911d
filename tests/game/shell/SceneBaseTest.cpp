/*
 * Plays small scene subclasses on the main clip from the document fixture and drives them with
 * pointer input and ticks. The subclasses open up inherited methods and record what reaches them,
 * so the tests can call showNext directly instead of finishing a real scene. SetUp puts the clip
 * on the stage before a test plays a step on it. Results are read from the clip's children, the
 * fake sound backend, the cursor state and a count of NEXT_GAME events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/API.h"
#include "common/DataVo.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/core/Pointer.h"
#include "shell/BaseGameStep.h"
#include "shell/NormalBaseGameStep.h"
#include "ui/CursorManager.h"

namespace game {
namespace {

class CountingStep : public BaseGameStep {
public:
    // Goes up once for each onEnterFrame call, so it shows whether the scene's work is attached.
    int ticks = 0;
    using BaseGameStep::showNext;
    using BaseGameStep::showProgessBar;
    std::shared_ptr<ProgressBar> bar() const { return m_progressBar; }

protected:
    void onEnterFrame(rt::Event&) override { ++ticks; }
};

// A tool that records what the scene tells it of presses.
class PressedTool : public rt::Sprite {
public:
    // Calls are kept in order, so one press and release reads true, false.
    void setIsMouseDown(bool down) { presses.push_back(down); }
    std::vector<bool> presses;
};

class ToolStep : public BaseGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override {
        // takeTool is given only a name, so the base play, which receives the main clip, comes
        // first.
        BaseGameStep::play(main);
        tool = takeTool<PressedTool>("tool");
    }
    using BaseGameStep::showNext;
    std::shared_ptr<PressedTool> tool;
};

class PlainStep : public NormalBaseGameStep {
public:
    using NormalBaseGameStep::showNext;
};

class SceneBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pet clip has 11 frames; number 7 is what the play tests expect as its current frame.
        DataVo::petNo() = 7;
        main = h.add(test::mainClip());
        // The pet, next button and progress bar are placed on every frame of this clip, so the
        // tests don't depend on frame 4 in particular.
        main->gotoAndStop(4);
        API::eventListener().add(GameType::NEXT_GAME, rt::Listener::function("count", [this](rt::Event&) { ++sent; }));
    }
    std::shared_ptr<rt::MovieClip> pet() { return main->getChildAs<rt::MovieClip>("pet"); }
    std::shared_ptr<rt::DisplayObject> next() { return main->getChildByName("btnNext"); }

    // Declared before the sound backend, whose initializer needs the harness's runtime.
    rt::testing::Harness h;
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 200}});
    std::shared_ptr<rt::MovieClip> main;
    int sent = 0;
};

TEST_F(SceneBaseTest, PlayShowsThePuppyAndHidesBarAndNextButton) {
    auto step = std::make_shared<CountingStep>();
    step->play(main);
    EXPECT_EQ(pet()->currentFrame(), 7);
    EXPECT_FALSE(next()->visible());
    EXPECT_FALSE(step->bar()->visible());
}

TEST_F(SceneBaseTest, WorkRunsOnEveryTickWhileThePointerIsHeld) {
    auto step = std::make_shared<CountingStep>();
    step->play(main);
    h.tick(3);
    EXPECT_EQ(step->ticks, 0);
    h.pointerDown(100, 100);
    h.tick(3);
    EXPECT_EQ(step->ticks, 3);
    h.pointerUp(100, 100);
    h.tick(3);
    EXPECT_EQ(step->ticks, 3);
    // Still after the work is done, and a press on the next button counts too.
    step->showNext();
    // The centre of the next button, an 80 x 80 box at (900, 650).
    h.pointerDown(940, 690);
    h.tick(2);
    // The 3 ticks from the first press plus 2 from this one.
    EXPECT_EQ(step->ticks, 5);
    h.pointerUp(940, 690);
}

TEST_F(SceneBaseTest, ShowNextHappensOnceWithOnePop) {
    auto step = std::make_shared<CountingStep>();
    step->play(main);
    // Hidden beforehand, so the visible pointer below must come from showNext.
    rt::Mouse::hide();
    step->showNext();
    step->showNext();
    EXPECT_TRUE(next()->visible());
    EXPECT_TRUE(rt::Mouse::visible());
    EXPECT_EQ(test::playsOf(fake, "pop"), 1);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(step->bar()->scaleX(), 0); // hidden away
}

TEST_F(SceneBaseTest, ProgressBarShowsOnceAndNeverAfterTheNextButton) {
    auto step = std::make_shared<CountingStep>();
    step->play(main);
    step->bar()->setTotal(10);
    step->showProgessBar();
    EXPECT_TRUE(step->bar()->visible());
    // A value other than zero, so that a second reset would show.
    step->bar()->setValue(3);
    step->showProgessBar(); // no second reset
    EXPECT_EQ(step->bar()->value(), 3);
    h.advance(1000);
    EXPECT_NEAR(step->bar()->scaleX(), 1, 1e-9);

    auto late = std::make_shared<CountingStep>();
    late->play(main);
    late->showNext();
    late->showProgessBar();
    h.advance(1000);
    EXPECT_DOUBLE_EQ(late->bar()->scaleX(), 0);
}

TEST_F(SceneBaseTest, NextButtonDisposesTheSceneAndSendsNextGameOnce) {
    auto step = std::make_shared<CountingStep>();
    step->play(main);
    // Set by hand, since this step takes no tool; the check below then proves that leaving the
    // scene clears it.
    CursorManager::getInstance()->setIsDrag(true);
    step->showNext();
    h.pointerDown(940, 690);
    h.tick();
    h.pointerUp(940, 690); // the release detaches the work before the click
    EXPECT_EQ(sent, 1);
    // One pop from showNext and one from the click.
    EXPECT_EQ(test::playsOf(fake, "pop"), 2);
    EXPECT_FALSE(CursorManager::getInstance()->isDrag());
    // Taken after the scene has ended; the later press and three ticks must leave it unchanged.
    const int ticks = step->ticks;
    h.click(940, 690);
    h.pointerDown(100, 100);
    h.tick(3);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(step->ticks, ticks);
    step->dispose(); // the sequencer's second dispose is harmless
}

TEST_F(SceneBaseTest, ATakenToolHangsOnThePointerHearsPressesAndHidesOverTheShownNextButton) {
    auto drawn = std::make_shared<PressedTool>();
    // The tool is found by this name, so it has to be in the clip before play.
    drawn->setName("tool");
    main->addChild(drawn);
    auto step = std::make_shared<ToolStep>();
    step->play(main);
    ASSERT_EQ(step->tool, drawn);
    EXPECT_FALSE(drawn->mouseEnabled());
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_TRUE(CursorManager::getInstance()->isDrag());

    h.pointerMove(300, 200);
    h.tick();
    // The tool's own origin, in stage coordinates, must lie exactly under the pointer.
    const rt::Point at = drawn->localToGlobal({0, 0});
    EXPECT_DOUBLE_EQ(at.x, 300);
    EXPECT_DOUBLE_EQ(at.y, 200);
    h.pointerDown(300, 200);
    h.pointerUp(300, 200);
    EXPECT_EQ(drawn->presses, (std::vector<bool>{true, false}));

    step->showNext();
    h.pointerMove(940, 690);
    h.tick();
    EXPECT_FALSE(drawn->visible());
    EXPECT_TRUE(rt::Mouse::visible());
    h.pointerMove(300, 200);
    h.tick();
    EXPECT_TRUE(drawn->visible());
    EXPECT_FALSE(rt::Mouse::visible());

    step->dispose();
    EXPECT_FALSE(CursorManager::getInstance()->isDrag());
    // Over the next button again, where the tool was hidden before dispose.
    h.pointerMove(940, 690);
    h.tick();
    EXPECT_TRUE(drawn->visible()); // no longer watched
}

TEST_F(SceneBaseTest, NormalBaseSendsNextGameOnceAndDropsItsListeners) {
    auto step = std::make_shared<PlainStep>();
    step->play(main);
    EXPECT_EQ(pet()->currentFrame(), 7);
    EXPECT_FALSE(next()->visible());
    step->showNext();
    h.click(940, 690);
    h.click(940, 690);
    EXPECT_EQ(sent, 1);

    auto other = std::make_shared<PlainStep>();
    other->play(main);
    other->showNext();
    other->dispose();
    // A repeated dispose must be harmless, and the click after it sends nothing: the count stays
    // at the 1 from the first step.
    other->dispose();
    h.click(940, 690);
    EXPECT_EQ(sent, 1);
}

} // namespace
} // namespace game
