#include <gtest/gtest.h>

#include "common/API.h"
#include "common/DataVo.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/io/TempDir.h"
#include "runtime/core/Clock.h"
#include "sound/MusicController.h"
#include "ui/MathUtils.h"

namespace game {
namespace {

using test::journal;

class GameMainTest : public ::testing::Test {
protected:
    // Ticks until the title starts; returns the virtual time then.
    double timeToTitle(double extraMsPerTick, int fullAfterSeconds = 5) {
        auto game = h.add(test::documentClip());
        game->setPreloaderSeconds(fullAfterSeconds);
        for (int i = 0; i < 1000 && !game->mainClip(); ++i) {
            h.tick();
            h.runtime().clock().advance(extraMsPerTick);
        }
        return game->mainClip() ? h.now() : -1;
    }
    bool fresh = (journal() = {}, true);
    rt::testing::Harness h;
    rt::testing::TempDir storage;
    bool stored = (storage.useForStorage(), true);
    StepRegistry::Scoped steps{test::recordingSteps()};
    rt::FakeSoundBackend& fake =
        test::sounds(h.runtime(), {{"bgAudio", 60000}, {"littlePetSound", 500}, {"bigPetSound", 500}, {"pop", 100}});
};

TEST_F(GameMainTest, PreloaderCountsTheBarInWholePercent) {
    auto game = h.add(test::documentClip());
    auto content = game->getChildAs<rt::DisplayObjectContainer>("bar_content");
    ASSERT_TRUE(content);
    auto text = content->getChildAs<rt::TextField>("Loader_txt");
    auto load = content->getChildAs<rt::DisplayObjectContainer>("loadbar");
    auto bar = load ? load->getChildByName("bar") : nullptr;
    ASSERT_TRUE(text && bar);
    EXPECT_EQ(text->text(), "");
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0);
    EXPECT_TRUE(game->preloaderActive());
    h.tick(61); // 24 fps: 120 ticks make the bar
    EXPECT_EQ(text->text(), "50%");
    EXPECT_NEAR(bar->scaleX(), 61.0 / 120, 1e-12);
    EXPECT_EQ(game->currentFrame(), 1);
}

TEST_F(GameMainTest, TheGameStartsAtTheFirstPollAfterTheFiveSecondTimer) {
    // The bar full in two seconds (a little late, so that no poll falls on the timer's instant):
    // the polls at 3.1 s and 4.1 s find the timer pending, the one at 5.1 s starts the game.
    auto game = h.add(test::documentClip());
    game->setPreloaderSeconds(2);
    h.runtime().clock().advance(100);
    for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
    EXPECT_GE(h.now(), 5100);
    EXPECT_LT(h.now(), 5100 + 100);
    EXPECT_FALSE(game->preloaderActive());
}

TEST_F(GameMainTest, SlowTicksStartTheGameOneSecondAfterTheBarIsFull) {
    // 120 ticks of 69.4 ms: the bar is full after about 8.3 s, long after the timer.
    const double started = timeToTitle(1000.0 / 24 * 2 / 3);
    // Full at 8333 ms; the next poll of the one-second interval starts the game.
    EXPECT_GE(started, 9333.3);
    // The window of 150 ms has room for two ticks of 69.4 ms, as the start can only show on a tick
    // and the time is read after the extra advance.
    EXPECT_LT(started, 9483.4);
}

TEST_F(GameMainTest, SoundGateDoesNothingDuringThePreloader) {
    auto game = h.add(test::documentClip());
    auto music = MusicController::current();
    music->setIsRunning(true);
    game->activateSound(false);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
    for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
    game->activateSound(false);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 0);
    game->activateSound(true);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
}

TEST_F(GameMainTest, MusicButtonStartsTheMusicAndTogglesIt) {
    auto game = test::startGame(h);
    auto music = MusicController::current();
    ASSERT_TRUE(music->musicChannel());
    EXPECT_EQ(fake.entriesOf("bgAudio").at(0).loops, 9999);
    auto button = game->getChildAs<rt::MovieClip>("btnMusic");
    EXPECT_EQ(button->currentFrame(), 1);
    button->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK, true, 0, 0, 0, 0, false));
    EXPECT_FALSE(music->isRunning());
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 0);
    button->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK, true, 0, 0, 0, 0, false));
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
}

// Ordinary keys leave the music alone, and whatever silenced it, the music button brings it back.
TEST_F(GameMainTest, KeysKeepTheMusicAndTheMusicButtonAlwaysBringsItBack) {
    auto game = test::startGame(h);
    auto music = MusicController::current();
    auto button = game->getChildAs<rt::MovieClip>("btnMusic");
    for (unsigned key : {unsigned(' '), unsigned('A'), rt::Keyboard::ENTER}) h.keyDown(key);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
    game->activateSound(false); // an advert or the resume panel that never gave it back
    ASSERT_DOUBLE_EQ(music->musicChannel()->volume(), 0);
    const auto press = [&] { button->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK, true, 0, 0, 0, 0, false)); };
    press();
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 0);
    press();
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
    game->activateSound(true); // the late restore changes nothing more
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
}

TEST_F(GameMainTest, SliderSetUpIsSilentAndMovesTheMusicVolumeLater) {
    auto game = test::startGame(h);
    auto slider = game->getChildAs<Slider>("slider");
    ASSERT_TRUE(slider);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_DOUBLE_EQ(slider->maximum(), 1);
    EXPECT_DOUBLE_EQ(slider->snapInterval(), 0.05);
    auto music = MusicController::current();
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 1);
    h.advance(1600); // the scene-change veil takes taps until it has faded
    h.click(20 + 50, 25); // a quarter along the track
    EXPECT_DOUBLE_EQ(music->musicChannel()->volume(), 0.25);
}

TEST_F(GameMainTest, StartsWithoutSliderOrMusicButton) {
    auto game = test::startGame(h, false);
    EXPECT_EQ(game->currentStep(), 0);
    EXPECT_EQ(journal().plays.size(), 1u);
}

TEST_F(GameMainTest, PetVoicesWaitTwentySecondsAndSkipTitleAndChoice) {
    MathUtils::setRandomSource([] { return 0.0; }); // first after 20 s, then every 10 s
    auto game = test::startGame(h);
    const double start = h.now();
    DataVo::petNo() = 6;
    API::eventListener().send(GameType::NEXT_GAME);
    // No time passes between the two events, so the 19.9 s and 20.1 s checked below count from
    // entering scene 2, the first one with voices.
    API::eventListener().send(GameType::NEXT_GAME); // flies
    h.advance(19900);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 0);
    h.advance(200);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 1);
    DataVo::petNo() = 7;
    h.advance(10000);
    EXPECT_EQ(test::playsOf(fake, "bigPetSound"), 1);
    API::eventListener().send(GameType::NEXT_GAME, 0, std::string("stay")); // replay: quiet again
    h.advance(30000);
    EXPECT_EQ(test::playsOf(fake, "bigPetSound") + test::playsOf(fake, "littlePetSound"), 2);
    EXPECT_GT(h.now() - start, 60000);
}

TEST_F(GameMainTest, PetVoiceDelaysFollowTheRandomDraw) {
    // r = 0.5: first after 32.5 s, then every 20 s.
    MathUtils::setRandomSource([] { return 0.5; });
    auto game = test::startGame(h);
    API::eventListener().send(GameType::NEXT_GAME, sceneIndex("flies"), std::string("stay"));
    const double start = h.now();
    h.advance(32400);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 0);
    h.advance(200);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 1);
    h.advance(19800);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 1);
    h.advance(200);
    EXPECT_EQ(test::playsOf(fake, "littlePetSound"), 2);
    EXPECT_GT(h.now() - start, 52000);
}

} // namespace
} // namespace game
