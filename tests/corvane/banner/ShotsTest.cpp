// The development view: both banner versions, horizontal and upright, against the development
// server, written as PNGs into $PUPPY_BANNER_SHOTS (skipped without it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "corvane/banner/BannerFixture.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Renderer.h"

namespace corvane {
namespace {

using testing::BannerWorld;

struct Shot {
    const char* name;
    const char* version;
    const char* align;
    const char* type;
    double x, y, width, height, cx, cy, cw, ch;
    int advanceMs; // how far the carousel has gone
};

// A scene-like backdrop, so that the banner is seen as it would be over the game.
void backdrop(BannerWorld& w) {
    auto bg = std::make_shared<rt::Shape>();
    auto& g = bg->graphics();
    g.beginFill(0xbfe9ff);
    g.drawRect(0, 0, 1024, 768);
    g.endFill();
    g.beginFill(0xffd7e8);
    g.drawRect(0, 560, 1024, 208);
    g.endFill();
    w.h().stagePtr()->addChildAt(bg, 0);
}

TEST(BannerShots, BothVersionsBothWays) {
    const char* dir = std::getenv("PUPPY_BANNER_SHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set PUPPY_BANNER_SHOTS to a folder to write the pictures";
    const Shot shots[] = {
        {"v2-horizontal", "2", "0", "horizontal", 122, 234, 780, 300, 20, 20, 742, 264, 0},
        {"v2-horizontal-next", "2", "0", "horizontal", 122, 234, 780, 300, 20, 20, 742, 264, 5200},
        {"v2-horizontal-left", "2", "-1", "horizontal", 122, 234, 780, 300, 20, 20, 742, 264, 0},
        {"v2-vertical", "2", "0", "vertical", 362, 0, 300, 768, 18, 28, 264, 712, 10400},
        {"v2-vertical-top", "2", "-1", "vertical", 362, 0, 300, 768, 18, 28, 264, 712, 0},
        {"v1-horizontal", "1", "0", "horizontal", 122, 234, 780, 300, 20, 20, 742, 264, 0},
        {"v1-vertical", "1", "0", "vertical", 362, 0, 300, 768, 18, 28, 264, 712, 0},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.name);
        BannerWorld w({"--banner-version", s.version, "--banner-align", s.align});
        backdrop(w);
        w.authorise();
        // The backgrounds come with the authorisation, after the icons.
        w.tickUntil([&] { return false; }, std::chrono::milliseconds(300));
        Corvane::show(s.type, s.x, s.y, s.width, s.height, w.holder, s.cx, s.cy, s.cw, s.ch, 0);
        w.h().advance(BannerController::CHECK_DELAY_MS);
        ASSERT_TRUE(w.banner().back());
        w.h().advance(s.advanceMs + 1000); // the effects settle
        rt::saveSnapshot(w.h().stage(), std::string(dir) + "/" + s.name + ".png");
        if (std::string(s.name) == "v2-horizontal") { // the flash over a new game's icon
            w.press("btnRight");
            w.h().tick(3);
            rt::saveSnapshot(w.h().stage(), std::string(dir) + "/v2-horizontal-arrow.png");
        }
    }
    // Version 1 before any authorisation: the plain panel.
    BannerWorld w({"--banner-version", "1", "--reject-key", "true"});
    backdrop(w);
    Corvane::init(testing::KEY, 1);
    Corvane::show("horizontal", 122, 234, 780, 300, w.holder, 20, 20, 742, 264, 0);
    ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); }));
    Corvane::show("horizontal", 122, 234, 780, 300, w.holder, 20, 20, 742, 264, 0);
    w.h().advance(1000);
    rt::saveSnapshot(w.h().stage(), std::string(dir) + "/v1-horizontal-plain.png");
}

} // namespace
} // namespace corvane
