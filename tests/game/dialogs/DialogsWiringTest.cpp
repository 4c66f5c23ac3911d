// The dialogs as the document clip starts them.
#include <gtest/gtest.h>

#include <chrono>

#include "common/API.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "dialogs/LeaveUi.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "shell/PrivacyLink.h"
#include "steps/HomeGameStep.h"
#include "support/DevServer.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

// Members are built from the top down, so the folder exists before `run` takes it, and they go in
// reverse, so the server and the folder outlive the runtime that uses them. The constructor body
// comes last and points the privacy host at the server before a test adds its clip.
struct Wired : ::testing::Test {
    Wired() : run(folder) { usePrivacyHost(server.privacyHost()); }
    // The zero wait makes this a count of what the log holds now; tests that need a later request
    // poll it through tickUntil.
    size_t consentChecks() const { return server.waitForLog("/cookie.privacy.php", 1, std::chrono::milliseconds(0)).size(); }
    // Both pointers are followed unchecked, so call this only once the dialogs have been made.
    bool barShown() { return PrivacyPolicy::current()->bottomBar()->stage() != nullptr; }
    rt::testing::Harness& h() { return run.h; }

    testsupport::DevServer server;
    StorageFolder folder;
    DialogsRun run;
    StepRegistry::Scoped steps{recordingSteps()};
};

TEST_F(Wired, TheFirstFrameMakesTheDialogsAndTheTitleFrameAsksForTheBar) {
    auto game = h().add(documentClip());
    h().tick();
    ASSERT_TRUE(game->leaveui);
    // 972 is 95% of the 1024-wide stage, 972.8, with the fraction dropped.
    EXPECT_EQ(game->leaveui->uiWidth(), 972);
    EXPECT_FALSE(PrivacyPolicy::current()->stage());

    h().focusLost(); // during the preloader: nothing opens
    EXPECT_FALSE(game->leaveui->stage());
    h().focusBack();

    // The limit of 400 ticks turns a main clip that never comes into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 400 && !game->mainClip(); ++i) h().tick();
    ASSERT_TRUE(game->mainClip());
    // The bar waits for an answer from the loopback server, which needs real time as well as
    // ticks.
    ASSERT_TRUE(tickUntil(h(), [&] { return barShown(); }));
    EXPECT_DOUBLE_EQ(PrivacyPolicy::current()->bottomBar()->height(), 50);

    // A replay comes back to the title frame, which asks again.
    API::eventListener().send(GameType::NEXT_GAME);
    API::eventListener().send(GameType::NEXT_GAME, 0, std::string("stay"));
    EXPECT_EQ(game->mainClip()->currentFrame(), 1);
    // The first visit to the title frame made one request, so a second in the log shows that the
    // replay asked anew.
    EXPECT_TRUE(tickUntil(h(), [&] { return consentChecks() >= 2; }));

    h().focusLost();
    EXPECT_TRUE(game->leaveui->stage());
    EXPECT_TRUE(game->leaveui->resumeOn);
    // The back key swaps the resume panel for the leave panel, so resumeOn drops while the
    // application keeps running.
    h().keyDown(rt::Keyboard::BACK);
    EXPECT_FALSE(h().runtime().exitRequested());
    EXPECT_FALSE(game->leaveui->resumeOn);
}

TEST_F(Wired, ThePrivacyLinkOpensThePage) {
    auto holder = h().add(std::make_shared<rt::Sprite>());
    // The face spans 200 by 40 from the origin, so the click at (100, 20) lands in its middle.
    auto link = clip<PrivacyLink>(1, {place("face", [] { return box(0, 0, 200, 40); })});
    holder->addChild(link);
    h().click(100, 20);
    auto& stage = h().stage();
    ASSERT_TRUE(PrivacyPolicy::current()->stage());
    // The last child is drawn on top, so the page must have been added above the holder.
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), PrivacyPolicy::current());
}

// The title's bottom row as drawn: the Play button's lower edge and the privacy link lie where
// the consent bar comes.
std::shared_ptr<GameMain> titleDocument() {
    // On a 768-high stage a bar of 50 at the foot starts at 718. Play ends at 560 + 160 = 720 and
    // the link at 716 + 48 = 764, so both overlap it unless they are moved.
    auto intro = [] {
        return clip(1, {place("btnPlay", [] { return box(432, 560, 160, 160); }),
                        place("privacyLink", [] {
                            return clip<PrivacyLink>(1, {place("face", [] { return box(10, 716, 224, 48); })});
                        })});
    };
    // `intro` is captured by copy because the factory can run after this function has returned.
    auto main = [intro] { return clip(16, {place("stepMC", intro)}); };
    return clip<GameMain>(2, {place("bar_content", preloaderBar, 1, 1), place("main", main, 2, 2)}, {{"startFrame", 2}});
}

TEST_F(Wired, TheTitlesLinkAndPlayStandAboveTheConsentBarAndComeBackWhenItGoes) {
    auto game = h().add(titleDocument());
    for (int i = 0; i < 400 && !game->mainClip(); ++i) h().tick();
    ASSERT_TRUE(tickUntil(h(), [&] { return barShown(); }));
    // One more frame after the bar appears, so that the row has moved before its bounds are read.
    h().tick();
    auto intro = game->mainClip()->getChildAs<rt::DisplayObjectContainer>("stepMC");
    auto link = intro->getChildByName("privacyLink");
    auto play = intro->getChildByName("btnPlay");
    // Bounds are taken in stage coordinates, so that objects inside nested clips can be compared
    // with the bar's area.
    auto bounds = [this](const std::shared_ptr<rt::DisplayObject>& o) { return o->getBounds(&h().stage()); };
    const rt::Rectangle bar = *PrivacyPolicy::current()->bottomBar()->coveredArea();
    EXPECT_LE(bounds(link).bottom(), bar.top());
    EXPECT_LE(bounds(play).bottom(), bar.top());

    h().advance(1600); // the scene-change veil takes no more taps
    // The link is measured where it stands now, since a click at its drawn place would fall on the
    // bar.
    const rt::Rectangle at = bounds(link);
    h().click(at.x + at.width / 2, at.y + at.height / 2);
    EXPECT_TRUE(PrivacyPolicy::current()->stage()); // the link took the press
    PrivacyPolicy::current()->hide();

    PrivacyPolicy::current()->hideBar();
    h().tick();
    // The exact drawn positions must return; a shift left over here would add up each time the bar
    // came and went.
    EXPECT_DOUBLE_EQ(bounds(link).y, 716);
    EXPECT_DOUBLE_EQ(bounds(play).y, 560);
}

TEST_F(Wired, PlayOnTheTitleTakesTheBarAwayEvenBeforeTheAnswer) {
    // The delay holds the consent answer back, so that the click on Play comes while the request
    // is still under way.
    server.control("delay", "300");
    // The dialogs' drawings are given again beside the title's, because this library is installed
    // after the one from DialogsRun.
    rt::Library::install(rt::Library::fromText(
        {{"dialogs.yaml", readSourceFile("assets/library/dialogs.yaml")}, {"title.yaml", R"(
symbols:
  PlayButton:
    type: button
    up: {shape: {rect: [-50, -20, 100, 40], fill: "#00aa00"}}
  Intro:
    frames: 2
    layers:
      - keyframes:
          - {frame: 1, symbol: PlayButton, name: btnPlay, x: 512, y: 600}
  TitleMain:
    layers:
      - keyframes:
          - {frame: 1, symbol: Intro, name: stepMC}
)"}},
        (std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/art").string()));
    auto main = h().add(rt::Library::createAs<rt::MovieClip>("TitleMain"));
    auto title = std::make_shared<HomeGameStep>();
    title->play(main);
    PrivacyPolicy::current()->EUzone(main, 50);
    h().tick(3); // the intro reaches its end and play answers
    // The button's shape is centred on its origin, placed at (512, 600), so this presses its
    // middle.
    h().click(512, 600);
    // Waits until the late answer is in. Checked earlier, a missing bar would prove nothing, as it
    // could still appear.
    EXPECT_TRUE(tickUntil(h(), [] { return rt::HttpEngine::current().inFlight() == 0; }));
    EXPECT_GE(consentChecks(), 1u);
    EXPECT_FALSE(barShown());
}

} // namespace
} // namespace game::test
