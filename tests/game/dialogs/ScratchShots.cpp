/*
 * Takes snapshots of the consent bar, the privacy page before and after a scroll, and the leave
 * dialog after the back key and after a loss of focus. It checks nothing and is skipped unless
 * SCRATCH is set in the environment. The page's answer must be scripted before INS() loads it, and
 * a tick comes before most shots so that changes are in the picture.
 */
#include <gtest/gtest.h>
#include "runtime/render/SnapshotWriter.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "runtime/text/TextField.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/LeaveUi.h"
#include "DialogsFixture.h"
namespace game::test {
TEST(ScratchShots, Dialogs) {
    if (!getenv("SCRATCH")) GTEST_SKIP();
    StorageFolder folder;
    DialogsRun run(folder);
    run.h.stage().setColor(0xbfe3ff);
    auto http = rt::FakeHttpTransport::install(run.h.runtime());
    http->answer("http://privacy.invalid/privacy.mobile.html", 200, readSourceFile("server/data/privacy.mobile.html"));
    auto main = run.h.add(std::make_shared<rt::MovieClip>());
    auto page = PrivacyPolicy::INS();
    run.h.tick(2);
    page->bottomBar()->show(main, 50, "We and our partners use cookies to keep this game running, to count visits and to show ads that suit the device. You can agree now or read how we use them.", "Learn More", "", "Okay");
    rt::SnapshotWriter shots(run.h.runtime(), "/tmp/scratch");
    run.h.tick();
    shots.shoot("bar");
    page->show(main);
    run.h.tick();
    shots.shoot("page");
    run.h.drag(500, 600, 500, 200, 8);
    shots.shoot("page-scrolled");
    // Taken off the stage so that it does not cover the dialog shown next.
    page->hide();
    auto root = std::make_shared<RecordingRoot>();
    auto ui = LeaveUi::create(run.h.stagePtr(), root);
    run.h.keyDown(rt::Keyboard::BACK);
    run.h.tick();
    shots.shoot("leave");
    run.h.focusLost();
    run.h.tick();
    shots.shoot("resume");
}
}
