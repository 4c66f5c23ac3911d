#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "corvane/Corvane.h"
#include "corvane/banner/BannerController.h"
#include "corvane/banner/CorvaneBannerSlot.h"
#include "corvane/construct/Frame1.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/io/TempDir.h"
#include "support/DevServer.h"

namespace corvane::testing {

inline const std::filesystem::path ASSETS = std::filesystem::path(PUPPY_SOURCE_DIR) / "assets";

// The banner's own symbols, from the real manifest and art.
inline std::shared_ptr<rt::Library> bannerLibrary() {
    std::ifstream in(ASSETS / "library" / "corvane-banner.yaml");
    std::stringstream text;
    text << in.rdbuf();
    return rt::Library::fromText({{"corvane-banner.yaml", text.str()}}, (ASSETS / "art").string());
}

// A device talking to its own development server: the facade started, the banner's art
// installed, a holder on the stage.
class BannerWorld {
public:
    explicit BannerWorld(std::vector<std::string> serverArgs = {}) : server(std::move(serverArgs)) {
        device = std::make_unique<Device>(dir.path());
        device->useHosts(server.apiHost(), server.imageHost(), testsupport::DevServer::caFile().string());
        installDevicePlugin(dir.path());
        Corvane::setCampaignConsumerFactory(makeDefaultCampaignConsumer); // the real banner
        CorvaneBannerSlot::registerClass();
        rt::Library::install(bannerLibrary());
        holder = h().add(std::make_shared<rt::Sprite>());
    }
    ~BannerWorld() { rt::ExtensionRegistry::remove(CorvaneExtension::EXT_CONTEXT_ID); }

    rt::testing::Harness& h() { return device->harness; }
    BannerController& banner() { return dynamic_cast<BannerController&>(Corvane::banner()); }

    // Ticks (each one moves the virtual clock) until the condition holds; network answers
    // take real time.
    bool tickUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h().tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Requests in the server's log that contain needle, after ticking until there are count.
    size_t served(const std::string& needle, size_t count = 1,
                  std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        auto n = [&] {
            size_t k = 0;
            for (const auto& line : server.logLines()) k += line.find(needle) != std::string::npos;
            return k;
        };
        tickUntil([&] { return n() >= count; }, limit);
        return n();
    }

    static bool allLoaded(const std::vector<std::shared_ptr<Frame1>>& icons) {
        if (icons.empty()) return false;
        for (const auto& icon : icons)
            if (!icon->pictureLoaded()) return false;
        return true;
    }
    // Starts the facade and waits for the authorisation's campaign and its icon pictures.
    void authorise(int version = 2, int align = 0) {
        Corvane::init(KEY, version, align);
        ASSERT_TRUE(tickUntil([&] { return allLoaded(banner().iconsNext()); })) << h().logText();
    }
    // The horizontal banner of the leave dialog's size, built after the 100 ms check.
    void showHorizontal(const std::string& type = "horizontal", double thumb = 242) {
        Corvane::show(type, 0, 0, 780, 300, holder, 20, 20, 742, 264, thumb);
        h().advance(BannerController::CHECK_DELAY_MS);
    }

    int shownGame() { return banner().carousel()->iconInxNow(); }
    // The icon the carousel shows (icoCont also holds the effect `osv`).
    std::shared_ptr<Frame1> shownIcon() {
        auto icoCont = skin()->getChildAs<rt::DisplayObjectContainer>("icoCont");
        for (int i = 0; icoCont && i < icoCont->numChildren(); ++i)
            if (auto icon = std::dynamic_pointer_cast<Frame1>(icoCont->getChildAt(i))) return icon;
        return nullptr;
    }
    std::shared_ptr<rt::MovieClip> skin() { return banner().carousel()->bannerMc(); }
    // Presses one of the skin's children where it is on the stage.
    void press(const std::string& child) {
        auto target = skin()->getChildByName(child);
        ASSERT_TRUE(target) << child;
        const rt::Point p = target->localToGlobal({0, 0});
        h().pointerDown(p.x, p.y);
        h().pointerUp(p.x, p.y);
    }

    testsupport::DevServer server;
    rt::testing::TempDir dir;
    std::unique_ptr<Device> device;
    std::shared_ptr<rt::Sprite> holder;
};

} // namespace corvane::testing
