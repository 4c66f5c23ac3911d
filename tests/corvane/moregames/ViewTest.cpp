/*
 * Drives the panel's View with pointer events and ticks on a scripted GameStart, and reads back
 * scroll position, pooled rows, buttons and clicks. open() hands the app a list directly, shows it
 * and runs one tick, after which the helpers turn design coordinates into stage points. The scroll
 * value is 384 at the top and falls as the list moves up. The first pointer move after a press is
 * undone by the view, so tests spend a tick on it before they measure.
 */
#include <gtest/gtest.h>

#include "corvane/localization/LocCORVANE.h"
#include "corvane/moregames/PanelFixture.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/io/SharedObject.h"
#include "runtime/text/TextField.h"

using namespace paneltest;
using corvane::View;

namespace {

// The panel with n games on the 1024 x 768 stage (0.8 of its design size).
class ViewTest : public ::testing::Test {
protected:
    // May be called again within a test: start and app are replaced, while the folder and its
    // storage stay. The list shown is the one given here.
    void open(int n, rt::RuntimeOptions options = {}) {
        start = std::make_unique<GameStart>(dir, options);
        rt::SharedObject::getLocal("localization")->set("loc", "UK");
        app = start->app();
        app->newGamesListFromServer(games(n));
        auto holder = std::make_shared<rt::Sprite>();
        start->h.stagePtr()->addChild(holder);
        app->show(holder);
        start->h.tick();
    }
    rt::testing::Harness& h() { return start->h; }
    View& view() { return *app->view(); }
    double scroll() { return view().scrollY(); }
    // Finds direct children of the skin only; nested parts need a further lookup from their
    // parent.
    std::shared_ptr<rt::DisplayObject> part(const std::string& name) {
        return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(view().skin())->getChildByName(name);
    }
    // Stage point of a design point of the skin.
    rt::Point at(double x, double y) { return view().skin()->localToGlobal({x, y}); }
    // A press on the list, moved by dy stage pixels per tick, released, then left to coast.
    void drag(double dyPerTick, int ticks) {
        // The press lands in the middle of the list, clear of the arrows and the close button.
        rt::Point p = at(600, 500);
        h().pointerDown(p.x, p.y);
        for (int i = 1; i <= ticks; ++i) {
            h().pointerMove(p.x, p.y + dyPerTick * i);
            h().tick();
        }
        h().pointerUp(p.x, p.y + dyPerTick * ticks);
        h().tick(150);
    }
    // The centre of the row showing list index i, in stage pixels (top position assumed).
    rt::Point row(int i) { return at(600, 116 + 128 * i + 64); }

    // The order matters at the end: app goes first, since its click callback points into start,
    // and the folder goes last.
    rt::testing::TempDir dir;
    std::unique_ptr<GameStart> start;
    std::unique_ptr<corvane::MoreGamesApp> app;
};

// The end position is 384 less whatever the rows reach beyond 959. For 12 games the rows end at
// 116 + 12 * 128 = 1652, which is 693 too far, and 384 - 693 = -309. Up to 6 games end at 884 or
// higher, so the list stays at 384.
TEST_F(ViewTest, ScrollStopsWhereTheLastRowMeetsTheBottom) {
    struct Case {
        int games;
        double bottom; // _cont.y with the last row's bottom at design y 959
    } cases[] = {{1, 384}, {6, 384}, {7, 331}, {8, 203}, {11, -181}, {12, -309}, {13, -437}, {30, -2613}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.games);
        open(c.games);
        rt::Point p = at(600, 500);
        h().pointerDown(p.x, p.y);
        h().pointerMove(p.x, p.y - 20);
        h().tick();
        EXPECT_EQ(scroll(), 384) << "the first move is undone";
        h().pointerUp(p.x, p.y - 20);
        // 100 moves of 40 pixels make 4000, more than the 2997 that the 30-game list has to
        // travel, so the stop is tested and not the length of the drag.
        drag(-40, 100);
        EXPECT_EQ(scroll(), c.bottom);
        int last = -1;
        // Rows come from a fixed pool and are reused while scrolling, so the highest list index
        // among the visible ones tells whether the end was reached.
        for (size_t i = 0; i < View::POOLED_ROWS; ++i)
            if (view().rowClip(i)->visible()) last = std::max(last, view().rowIndices()[i]);
        EXPECT_EQ(last, c.games - 1) << "the pool reached the end";
        drag(40, 100);
        EXPECT_EQ(scroll(), 384) << "and back to the top";
        EXPECT_EQ(view().rowIndices().front(), 0);
    }
}

TEST_F(ViewTest, ArrowsScrollWhileHeldAndShowWhereTheListCanGo) {
    open(8);
    EXPECT_FALSE(part("btnUp")->visible());
    EXPECT_FALSE(part("btnDown")->visible()) << "8 games fit";

    open(12);
    EXPECT_FALSE(part("btnUp")->visible());
    EXPECT_TRUE(part("btnDown")->visible());
    rt::Point down = at(1218, 888);
    h().pointerDown(down.x, down.y);
    h().tick(); // the first move is undone
    std::vector<double> ys;
    for (int i = 0; i < 4; ++i) {
        h().tick();
        ys.push_back(scroll());
    }
    // The steps count down from 384, which shows that the undone first move left no offset.
    EXPECT_EQ(ys, (std::vector<double>{352, 320, 288, 256})) << "32 pixels a tick";
    while (scroll() > -230) h().tick();
    // From 256 in steps of 32 the loop leaves at -256, the first value past -230. The tick here
    // lets the button react to it.
    h().tick();
    EXPECT_FALSE(part("btnDown")->visible()) << "hidden from -230 on";
    EXPECT_TRUE(part("btnUp")->visible());
    h().tick(20);
    // -309 is no multiple of the step from 384, so the last step is cut short at the end of the
    // list.
    EXPECT_EQ(scroll(), -309);
    h().pointerUp(down.x, down.y);
    h().tick(20);
    EXPECT_EQ(scroll(), -309) << "the release stops the arrow";
}

// A click needs press and release on one row without a drag between them. Both ways of breaking
// that are tried after two valid clicks, and the count has to stay at two.
TEST_F(ViewTest, AClickChoosesTheRowADragOrAnotherRowDoesNot) {
    open(12);
    rt::Point first = row(0), second = row(1);
    h().click(first.x, first.y);
    h().click(second.x, second.y);
    ASSERT_EQ(start->clicks.size(), 2u);
    EXPECT_EQ(start->clicks[0].pair(), "1_1");
    EXPECT_EQ(start->clicks[1].market_url, "https://store.test/app/2");
    EXPECT_TRUE(view().visible()) << "the panel stays open";

    h().pointerDown(first.x, first.y);
    // A row is about 102 stage pixels high, so 8 pixels from its centre is still the same row: the
    // movement alone rules out the click.
    h().pointerMove(first.x, first.y + 8);
    h().tick();
    h().pointerUp(first.x, first.y + 8);
    h().tick(60);
    h().pointerDown(first.x, first.y);
    h().pointerUp(second.x, second.y);
    EXPECT_EQ(start->clicks.size(), 2u);
}

TEST_F(ViewTest, CloseDispatchesOnceAndHides) {
    open(3);
    rt::Point close = at(1206, 50);
    h().click(close.x, close.y);
    EXPECT_FALSE(view().visible());
    EXPECT_EQ(start->dismissed, 1);
    // The panel is hidden, so a click in the same place reaches no close button.
    h().click(close.x, close.y);
    EXPECT_EQ(start->dismissed, 1);
    // hide() returns whether it hid anything. Only a call that did dispatches the dismissal, which
    // is why the count reaches 2 after the second show and not here.
    EXPECT_FALSE(app->hide());

    app->show(h().stagePtr());
    EXPECT_TRUE(app->hide());
    EXPECT_EQ(start->dismissed, 2);
}

// Each axis is scaled on its own against the 1280 x 960 design: 640 / 1280 = 0.5 and 720 / 960 =
// 0.75.
TEST_F(ViewTest, ScalesTheSkinToTheStage) {
    rt::RuntimeOptions small;
    small.stageWidth = 640;
    small.stageHeight = 720;
    open(3, small);
    EXPECT_DOUBLE_EQ(view().skin()->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(view().skin()->scaleY(), 0.75);
    // The skin is a direct child of the stage although open() passes a holder, so later siblings
    // have to stay below it.
    EXPECT_EQ(h().stage().getChildIndex(view().skin()), h().stage().numChildren() - 1) << "on top";
}

TEST_F(ViewTest, RowsShowTheirRecordsAndLabels) {
    // Set up by hand and not with open(), because the language and the icon answer have to be in
    // place before the list arrives.
    start = std::make_unique<GameStart>(dir);
    rt::SharedObject::getLocal("localization")->set("loc", "JA");
    app = start->app();
    auto answer = list({game(1, 1, "1", 1), game(1, 2)});
    // Only the first game's icon is served, so the second row keeps its loading circle for the
    // checks below.
    start->http->answer(iconUrl(1, 1), 200, pngBytes());
    app->newGamesListFromServer(answer);
    app->show(h().stagePtr());
    h().tick(40);

    auto head = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(part("mcHead"));
    EXPECT_EQ(std::dynamic_pointer_cast<rt::TextField>(head->getChildByName("txt"))->text(), "その他のゲーム");
    auto partOf = [](const std::shared_ptr<rt::DisplayObject>& parent, const std::string& name) {
        return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(parent)->getChildByName(name);
    };
    auto textOf = [&](const std::shared_ptr<rt::DisplayObject>& parent, const std::string& name) {
        return std::dynamic_pointer_cast<rt::TextField>(partOf(parent, name))->text();
    };
    auto first = view().rowClip(0), second = view().rowClip(1);
    EXPECT_EQ(textOf(first, "txtTitle"), "Game 1_1");
    EXPECT_EQ(textOf(partOf(first, "btnInstall"), "txt"), "インストール");
    EXPECT_EQ(textOf(partOf(first, "featured"), "txt"), "新着");
    EXPECT_TRUE(partOf(first, "featured")->visible());
    EXPECT_FALSE(partOf(second, "featured")->visible());

    auto ico = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(partOf(first, "ico"));
    // The skeleton stays as the first child and the icon is laid over it, scaled to the skeleton's
    // width.
    ASSERT_EQ(ico->numChildren(), 2);
    EXPECT_EQ(ico->getChildAt(1), app->getGameInfo(0)->icon_bmp);
    EXPECT_NEAR(ico->getChildAt(1)->width(), partOf(ico, "skeleton")->getBounds(ico.get()).width, 1e-6);
    EXPECT_FALSE(partOf(first, "loadingCircle")->visible());

    auto circle = std::dynamic_pointer_cast<rt::MovieClip>(partOf(second, "loadingCircle"));
    EXPECT_TRUE(circle->visible()) << "no icon yet";
    // 40 ticks go round the circle's 19 frames at least twice. 19 different frames with 19 as the
    // highest mean that each was visited, while isPlaying() stays false because the frame is set
    // from outside the clip's own timeline.
    std::set<int> frames;
    for (int i = 0; i < 40; ++i) {
        h().tick();
        frames.insert(circle->currentFrame());
        EXPECT_FALSE(circle->isPlaying());
    }
    EXPECT_EQ(frames.size(), 19u);
    EXPECT_EQ(*frames.rbegin(), 19);
    EXPECT_FALSE(view().rowClip(2)->visible()) << "no third game";
}

} // namespace
