// A full frame tick and a pointer hit test on a tree of 10,000 display objects: nested clips with
// timelines, some listening for enterFrame, some tweening.
#include <benchmark/benchmark.h>

#include "runtime/core/MovieClip.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Tweens.h"

namespace {

constexpr int kGroups = 100;         // top-level clips
constexpr int kClipsPerGroup = 9;    // nested clips in each, each with a timeline child
// Counts the group clip, its nested clips with one "dot" each, and plain shapes for the rest: 1 +
// 9 * 2 + 81 = 100.
constexpr int kObjectsPerGroup = 100; // display objects per group, all told

// Builds the four-frame timeline the nested clips share. "dot" lasts from frame 1 to 4, with a
// second keyframe at 4 that sets x to 10; "blink" covers only frames 2 and 3, so playback adds and
// removes a child as well as changing one.
std::shared_ptr<const rt::Timeline> leafTimeline() {
    auto tl = std::make_shared<rt::Timeline>();
    tl->totalFrames = 4;
    rt::Placement p;
    p.name = "dot";
    rt::ChildProps moved;
    moved.x = 10;
    p.keyframes = {{1, {}, true}, {4, moved, false}};
    p.lastFrame = 4;
    p.create = [] {
        auto s = std::make_shared<rt::Sprite>();
        s->graphics().beginFill(0xff0000);
        s->graphics().drawRect(0, 0, 8, 8);
        return s;
    };
    tl->placements.push_back(std::move(p));
    // Copied from the vector because p has already been moved from; the copy keeps the same create
    // function.
    rt::Placement blink = tl->placements.front();
    blink.name = "blink";
    blink.keyframes = {{2, {}, false}};
    blink.lastFrame = 3;
    tl->placements.push_back(std::move(blink));
    return tl;
}

struct Tree {
    rt::testing::Harness h;
    int objects = 0;
    int enterFrames = 0;

    Tree() {
        auto leaf = leafTimeline();
        // This timeline has no placements, so a group's children are just those added below.
        auto groups = std::make_shared<rt::Timeline>();
        groups->totalFrames = 2;
        for (int g = 0; g < kGroups; ++g) {
            auto group = rt::MovieClip::make(groups);
            group->setX((g % 10) * 100);
            group->setY((g / 10) * 70);
            h.add(group);
            ++objects;
            int inGroup = 1;
            for (int c = 0; c < kClipsPerGroup; ++c) {
                auto clip = rt::MovieClip::make(leaf);
                clip->setX(c * 10);
                group->addChild(clip);
                inGroup += 2; // the clip and its "dot"
                // Clips 0, 3 and 6 listen while 0, 4 and 8 tween: 300 of each over all groups. The
                // listener captures this, so a Tree must stay at its address.
                if (c % 3 == 0) {
                    clip->addEventListener(rt::Event::ENTER_FRAME,
                                           rt::Listener::function("count", [this](rt::Event&) { ++enterFrames; }));
                }
                if (c % 4 == 0) rt::Tweens::to(clip, 1000, {{"y", 50}});
            }
            for (; inGroup < kObjectsPerGroup; ++inGroup) {
                auto shape = std::make_shared<rt::Shape>();
                shape->graphics().beginFill(0x00ff00);
                shape->graphics().drawCircle(0, 0, 3);
                shape->setX(inGroup % 10 * 9);
                shape->setY(inGroup / 10 * 6);
                group->addChild(shape);
            }
            // The group clip was counted above, so 99 remain; "blink" children are left out of the
            // total.
            objects += kObjectsPerGroup - 1;
        }
    }
};

void BM_Tick(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) tree.h.tick();
    state.counters["objects"] = tree.objects;
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_TopmostAt(benchmark::State& state) {
    Tree tree;
    tree.h.tick();
    double x = 0;
    for (auto _ : state) {
        // Sweeps x in steps of 7.3 and returns to 0 after passing 990, along the top edge of the
        // sixth row of groups (5 * 70 = 350).
        x = x > 990 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(tree.h.runtime().pointer().topmostAt(x, 350));
    }
    state.counters["objects"] = tree.objects;
}
BENCHMARK(BM_TopmostAt)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
