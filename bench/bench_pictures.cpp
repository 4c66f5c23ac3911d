// The promotion's pictures as the window meets them: a runtime on the real clock, paced at 24
// frames a second, talks to the development server named by the PUPPY_SETTING_* variables
// (bench/oversized-pictures starts one), authorises, takes the more-games list and builds the
// banner every 3 s, each time with a new campaign's icons. Prints the worst frame, the frames over
// 50 ms and the peak memory.
//   bench_pictures [SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "corvane/Corvane.h"
#include "corvane/extension/DesktopDevicePlugin.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/Settings.h"
#include "runtime/render/FrameStats.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    rt::RuntimeOptions options;
    options.virtualClock = false;
    rt::Runtime runtime(options);
    rt::Settings::install(rt::Settings::load("", true));
    corvane::DesktopDevicePlugin::install();
    auto holder = std::make_shared<rt::Sprite>();
    runtime.stagePtr()->addChild(holder);
    corvane::Corvane::init(rt::Settings::current().gameKey(), 1);

    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / 24);
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    auto next = clock::now(), nextBanner = next;
    double worst = 0;
    int frames = 0, slow = 0;
    while (clock::now() < end) {
        if (clock::now() >= nextBanner) {
            corvane::Corvane::show("horizontal", 0, 0, 780, 300, holder, 20, 20, 742, 264);
            nextBanner += std::chrono::seconds(3);
        }
        const auto start = clock::now();
        runtime.tick();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
        worst = std::max(worst, ms);
        slow += ms > 50;
        ++frames;
        next += period;
        std::this_thread::sleep_until(next);
    }
    std::printf("%d frames, worst %.1f ms, %d over 50 ms, peak memory %.0f MB\n", frames, worst, slow,
                rt::FrameStats::peakMemoryMb());
    return 0;
}
