/*
 * Drives the leave dialog on a headless runtime with losses of focus, keys and taps, and checks
 * which panel shows, what the document clip is told and whether the application is asked to exit.
 * A loss of focus brings up the resume panel; the back and menu keys bring up the leave panel,
 * which also takes the place of a resume panel already up. Sound calls, banner calls and dialog
 * events pile up in vectors over a whole test, so an expectation compares the full history and not
 * just the last step. Steps within a test build on each other: a panel left open decides what the
 * next key does.
 */
#include <gtest/gtest.h>

#include "corvane/Corvane.h"
#include "corvane/ListConsumer.h"
#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "dialogs/LeaveUi.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

using rt::Keyboard::BACK;
using rt::Keyboard::MENU;

// `run` comes before `ui` because the dialog is created on the runtime's stage. The document clip
// is a recorder, so a test can read back which sound and banner calls the dialog made.
struct LeaveUiTest : ::testing::Test {
    explicit LeaveUiTest(rt::RuntimeOptions options = {}) : run(folder, options) {
        root = std::make_shared<RecordingRoot>();
        ui = LeaveUi::create(run.h.stagePtr(), root);
        // press() builds its paths from this name, as in "dialog.leave_ui.leaveui_no"; change both
        // together.
        ui->setName("dialog");
        // The four types share one vector, which keeps the order of events across types as well as
        // within one.
        for (const char* type : {LeaveUi::EVENT_RESUME_OPEN, LeaveUi::EVENT_RESUME_CLOSE, LeaveUi::EVENT_LEAVE_OPEN,
                                 LeaveUi::EVENT_LEAVE_CLOSE})
            ui->addEventListener(type, rt::Listener::function(type, [this](rt::Event& e) { events.push_back(e.type()); }));
    }
    // Both halves are needed: a dialog can be on the stage yet hidden, or visible by its flag yet
    // on no stage.
    bool up() const { return ui->stage() != nullptr && ui->visible(); }
    // Reads only the panel's own flag, which can be true while the dialog is off the stage; pair
    // it with up() to know what the player sees.
    bool shows(const char* panel) const { return ui->getChildByName(panel)->visible(); }
    bool onTop() { return run.h.stage().getChildAt(run.h.stage().numChildren() - 1) == ui; }
    // Presses the middle of a child of the leave panel, or of the resume panel.
    void press(const std::string& path) {
        auto target = run.h.findObject("dialog." + path);
        // A failed assertion here leaves press() but not the calling test, which goes on to its
        // next line.
        ASSERT_TRUE(target) << path;
        auto box = target->getBounds(&run.h.stage());
        // The press is a real click at a stage position, so anything lying over the target would
        // take it instead.
        run.h.click(box.x + box.width / 2, box.y + box.height / 2);
    }

    StorageFolder folder;
    DialogsRun run;
    std::shared_ptr<RecordingRoot> root;
    std::shared_ptr<LeaveUi> ui;
    std::vector<std::string> events;
};

// A zero side means "not given". With neither given the width is 95% of the stage and the height
// 60% of the width, fractions dropped: 1280 gives 1216, then 729.6 becomes 729. One given side
// sets the other by the same ratio, 400 to 240 or 240 to 400. Two given sides are kept as they
// are, even at 500 by 100.
TEST(LeaveUiSize, FollowsTheStageOrTheGivenSide) {
    struct Case {
        int stageWidth, width, height, expectW, expectH;
    };
    for (const Case& c : {Case{1280, 0, 0, 1216, 729}, Case{1024, 0, 0, 972, 583}, Case{1024, 400, 0, 400, 240},
                          Case{1024, 0, 240, 400, 240}, Case{1024, 500, 100, 500, 100}}) {
        StorageFolder folder;
        DialogsRun run(folder, {.stageWidth = c.stageWidth, .stageHeight = 768});
        auto ui = LeaveUi::create(run.h.stagePtr(), std::make_shared<RecordingRoot>(), c.width, c.height);
        EXPECT_EQ(ui->uiWidth(), c.expectW) << c.stageWidth << " " << c.width << " " << c.height;
        EXPECT_EQ(ui->uiHeight(), c.expectH) << c.stageWidth << " " << c.width << " " << c.height;
        auto leave = ui->getChildByName("leave_ui");
        // The panel is drawn for a width of 800, so its scale is the dialog's width over 800.
        // Bounds taken in the panel's own space leave that scale out, which is why it is
        // multiplied in here.
        EXPECT_NEAR(leave->width(), c.expectW * leave->getBounds(leave.get()).width / 800, 1e-6);
    }
}

TEST_F(LeaveUiTest, FocusLossOpensTheResumePanelCentredWithTheCarouselInside) {
    EXPECT_FALSE(up());
    run.h.focusLost();
    ASSERT_TRUE(up());
    EXPECT_TRUE(shows("resume_ui"));
    EXPECT_FALSE(shows("leave_ui"));
    EXPECT_TRUE(ui->resumeOn);
    // One entry means one call: the music is muted once, not once for each step of the opening.
    EXPECT_EQ(root->sound, std::vector<bool>{false});
    EXPECT_EQ(root->banner, std::vector<bool>{false});
    EXPECT_EQ(events, std::vector<std::string>{"LEAVEUI_RESUME_OPEN"});
    // The dialog is centred by its computed size, here at x = 26 and y = 92.5; the half pixel is
    // kept.
    EXPECT_DOUBLE_EQ(ui->x(), (1024 - 972) / 2.0);
    EXPECT_DOUBLE_EQ(ui->y(), (768 - 583) / 2.0);
    EXPECT_TRUE(run.h.logContains("972x583"));
    // The drawing measures 800 by 480. The two scales differ slightly, 1.215 and about 1.2146,
    // because the height was cut to a whole number, so horizontal and vertical values each need
    // their own.
    const double wr = 972 / 800.0, hr = 583 / 480.0;
    ASSERT_TRUE(corvane::Corvane::params().banner);
    const auto& carousel = *corvane::Corvane::params().banner;
    EXPECT_EQ(carousel.type, "horizontal");
    EXPECT_DOUBLE_EQ(carousel.x, 206 * wr);
    EXPECT_DOUBLE_EQ(carousel.y, 300 * hr);
    EXPECT_DOUBLE_EQ(carousel.width, 386 * wr);
    EXPECT_DOUBLE_EQ(carousel.height, 148 * hr);
    // The thumbnail follows the carousel's width: 242 * 386 / 780 is about 119.8, and the
    // horizontal scale makes it about 145.5.
    EXPECT_DOUBLE_EQ(carousel.thumb_size, 242 * 386.0 / 780 * wr);

    // The middle of the panel is enough to resume; no button has to be hit.
    press("resume_ui");
    EXPECT_FALSE(ui->stage());
    EXPECT_FALSE(ui->visible());
    EXPECT_FALSE(ui->resumeOn);
    EXPECT_EQ(root->sound, (std::vector<bool>{false, true}));
    EXPECT_EQ(root->banner, (std::vector<bool>{false, true}));
    EXPECT_EQ(events, (std::vector<std::string>{"LEAVEUI_RESUME_OPEN", "LEAVEUI_RESUME_CLOSE"}));
}

TEST_F(LeaveUiTest, FocusLossDuringThePreloaderOrAnOutsideViewShowsNothing) {
    // While the preloader runs a loss of focus must neither open the dialog nor mute, since a mute
    // with no dialog would have no closing step to undo it.
    root->preloaderStarted();
    run.h.focusLost();
    run.h.focusBack();
    EXPECT_FALSE(up());
    EXPECT_TRUE(root->sound.empty());

    // Ending the preloader lifts the first guard, so that only the outside-view mark can hold the
    // dialog back in the next step.
    root->preloaderEnded();
    root->markOutsideView();
    run.h.focusLost();
    EXPECT_FALSE(up());
    EXPECT_TRUE(root->sound.empty());
    EXPECT_FALSE(root->chartBoostInterstitial()) << "the flag covers one loss of focus";
    run.h.focusBack();

    // The mark was used up by the previous loss of focus, so this one opens the dialog as usual.
    run.h.focusLost();
    EXPECT_TRUE(up());
    EXPECT_TRUE(ui->resumeOn);
}

TEST_F(LeaveUiTest, BackKeyFromEachState) {
    // No dialog: the leave panel opens and the application stays.
    run.h.keyDown(BACK);
    EXPECT_TRUE(up());
    EXPECT_TRUE(shows("leave_ui"));
    EXPECT_FALSE(shows("resume_ui"));
    EXPECT_FALSE(run.h.runtime().exitRequested());

    // Leave panel up: it stays up, on top of whatever came since.
    run.h.add(std::make_shared<rt::Sprite>());
    run.h.keyDown(BACK);
    EXPECT_TRUE(up());
    EXPECT_TRUE(onTop());
    EXPECT_FALSE(run.h.runtime().exitRequested());
    // A repeated back key runs the opening again, so listeners can get two open events with no
    // close between them.
    EXPECT_EQ(events, (std::vector<std::string>{"LEAVEUI_LEAVE_OPEN", "LEAVEUI_LEAVE_OPEN"}));

    // Resume panel up: the leave panel replaces it.
    press("leave_ui.leaveui_no");
    // Focus is lost only after the leave panel was closed, so the resume panel is what the next
    // back key finds.
    run.h.focusLost();
    ASSERT_TRUE(ui->resumeOn);
    run.h.keyDown(BACK);
    EXPECT_TRUE(shows("leave_ui"));
    EXPECT_FALSE(shows("resume_ui"));
    EXPECT_FALSE(ui->resumeOn);
    EXPECT_FALSE(run.h.runtime().exitRequested());
}

TEST_F(LeaveUiTest, MenuKeyOpensTheLeavePanelAndSearchDoesNothing) {
    run.h.keyDown(rt::Keyboard::SEARCH);
    EXPECT_FALSE(up());
    run.h.keyDown(MENU);
    EXPECT_TRUE(up());
    EXPECT_TRUE(shows("leave_ui"));
    EXPECT_TRUE(root->sound.empty());
}

// Stands in for the more-games panel behind the facade's own key handling.
struct OpenPanel : corvane::ListConsumer {
    bool hasGames() const override { return true; }
    void newGamesListFromServer(const corvane::ListAnswer&) override {}
    void show(const std::shared_ptr<rt::DisplayObject>&) override { open = true; }
    // Tells whether the panel was open before the call: true the first time, false when repeated.
    bool hide() override {
        bool was = open;
        open = false;
        return was;
    }
    bool isOpen() const override { return open; }
    bool open = false;
};

TEST_F(LeaveUiTest, BackKeyWithTheMoreGamesPanelOpenOnlyClosesThePanel) {
    // The fake transport goes in before init, so that the facade's requests reach no real server.
    rt::FakeHttpTransport::install();
    corvane::Corvane::setListConsumerFactory(
        [](const std::string&, corvane::GameClick) { return std::make_unique<OpenPanel>(); });
    corvane::Corvane::init("0123456789abcdef0123456789abcdef");
    corvane::Corvane::showMoreGamesApp(run.h.stagePtr());
    ASSERT_TRUE(corvane::Corvane::moreGamesApp()->isOpen());

    // The same key is pressed twice: the open panel uses up the first press, and the second finds
    // it closed and reaches the dialog.
    run.h.keyDown(BACK);
    EXPECT_FALSE(corvane::Corvane::moreGamesApp()->isOpen());
    EXPECT_FALSE(up());
    EXPECT_FALSE(run.h.runtime().exitRequested());

    run.h.keyDown(BACK);
    EXPECT_TRUE(up());
}

TEST_F(LeaveUiTest, StayingGivesBackOnlyTheMusicTheDialogMuted) {
    run.h.keyDown(BACK);
    press("leave_ui.leaveui_no");
    EXPECT_FALSE(up());
    EXPECT_TRUE(root->sound.empty()) << "a leave panel on its own never touches the music";
    EXPECT_EQ(events.back(), "LEAVEUI_LEAVE_CLOSE");

    run.h.focusLost();
    run.h.keyDown(BACK);
    press("leave_ui.leaveui_no");
    EXPECT_FALSE(up());
    EXPECT_FALSE(ui->resumeOn);
    // The loss of focus mutes, the switch to the leave panel adds no call, and staying gives the
    // music back, so the history is one false and one true.
    EXPECT_EQ(root->sound, (std::vector<bool>{false, true}));
}

TEST_F(LeaveUiTest, YesLeavesTheApplicationWithTheMusicOff) {
    run.h.keyDown(BACK);
    press("leave_ui.leaveui_yes");
    EXPECT_TRUE(run.h.runtime().exitRequested());
    // No mute came before, so this single false comes from the answer itself, and no true may
    // follow it on the way out.
    EXPECT_EQ(root->sound, std::vector<bool>{false});
}

// A child on a keyboard presses anything: only the back and menu keys open the dialog, and no
// key touches the music.
TEST_F(LeaveUiTest, OrdinaryKeysChangeNothing) {
    // Both halves of a key press are sent, so a reaction to the release would be caught too.
    for (unsigned key : {unsigned('A'), unsigned('7'), rt::Keyboard::SPACE, rt::Keyboard::ENTER, rt::Keyboard::ESCAPE,
                         rt::Keyboard::LEFT, rt::Keyboard::F1, rt::Keyboard::SEARCH, 16u}) {
        run.h.keyDown(key);
        run.h.keyUp(key);
        EXPECT_FALSE(up()) << key;
    }
    EXPECT_TRUE(root->sound.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(LeaveUiTest, PressesOnTheDialogNeverReachTheGameBeneath) {
    int heard = 0;
    // A filled sprite covers the stage, so a press that slipped through the dialog would land on
    // something and bubble up to the listener.
    auto game = run.h.add(std::make_shared<rt::Sprite>());
    game->graphics().beginFill(0x00ff00);
    game->graphics().drawRect(0, 0, 1024, 768);
    run.h.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN,
                                   rt::Listener::function("game", [&heard](rt::Event&) { ++heard; }));
    run.h.keyDown(BACK);
    press("leave_ui");
    press("leave_ui.leaveui_no");
    EXPECT_EQ(heard, 0);
    // With the dialog gone a press is heard again, which shows that the zero above came from the
    // dialog and not from a dead listener.
    run.h.click(5, 5);
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace game::test
