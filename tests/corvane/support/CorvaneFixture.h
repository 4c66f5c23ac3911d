#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corvane/Corvane.h"
#include "corvane/extension/CorvaneExtension.h"
#include "corvane/extension/DesktopDevicePlugin.h"
#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/io/Http.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/Extension.h"
#include "runtime/platform/Settings.h"
#include "runtime/testing/Harness.h"

namespace corvane::testing {

inline const std::string KEY = "0123456789abcdef0123456789abcdef";

// The shipped assets, as the program hands them to the runtime.
inline rt::RuntimeOptions withShippedAssets(rt::RuntimeOptions o = {}) {
    // Only the assets folder is replaced; the caller's other options pass through.
    o.product.assetsDir = std::filesystem::path(PUPPY_SOURCE_DIR) / "assets";
    return o;
}

inline rt::RuntimeOptions twentyFps() {
    rt::RuntimeOptions o = withShippedAssets();
    o.frameRate = 20; // 50 ms ticks: the gates' times fall on ticks
    return o;
}

// Counts the facade's events.
struct EventLog {
    std::vector<std::string> events;
    // The listeners capture this, so an EventLog must not be copied or moved once it listens, and
    // must outlive the last dispatch.
    void listen() {
        for (const char* type : {Corvane::MOREAPPS_CLICKED, Corvane::MOREAPPS_DISMISSED, Corvane::BANNER_CLICKED})
            Corvane::DISPACHER().addEventListener(
                type, rt::Listener::function(std::string("test.") + type,
                                             [this, type](rt::Event&) { events.push_back(type); }));
    }
    int count(const std::string& type) const { return static_cast<int>(std::count(events.begin(), events.end(), type)); }
};

// Registers the desktop device plugin reading a machine id from `dir`.
inline void installDevicePlugin(const std::filesystem::path& dir, const std::string& machineId = "machine-a") {
    auto file = dir / "machine-id";
    // The temporary stream closes at the end of this statement, so the id is written before a
    // plugin can read it. The folder must already exist, because ofstream does not create it.
    std::ofstream(file) << machineId << "\n";
    // The path is captured by value so that the factory can still run after this function has
    // returned.
    rt::ExtensionRegistry::add(CorvaneExtension::EXT_CONTEXT_ID, [file](const std::string&) {
        return std::make_unique<DesktopDevicePlugin>(std::vector<std::filesystem::path>{file}, "1000:tester");
    });
}

// One fresh runtime with its storage in a temporary folder, test hosts and a library log.
class Device {
public:
    explicit Device(const std::filesystem::path& storage, rt::RuntimeOptions options = twentyFps())
        : harness(options) {
        auto& roots = rt::StorageRoots::current();
        roots.setOverride(rt::StorageRoot::Private, storage / "private");
        roots.setOverride(rt::StorageRoot::Documents, storage / "documents");
        roots.setOverride(rt::StorageRoot::Home, storage / "home");
        // The sink writes into this object through this, so it must not be called once the Device
        // is gone.
        Corvane::setLogSink([this](const std::string& line) { logged.push_back(line); });

        events.listen();
    }

    // The facade on its own: the stand-ins, whatever the library's defaults are.
    void useStandIns() {
        Corvane::setListConsumerFactory([](const std::string&, GameClick) { return std::make_unique<ListKeeper>(); });
        Corvane::setCampaignConsumerFactory([] { return std::make_unique<CampaignKeeper>(); });
    }

    void useHosts(const std::string& api, const std::string& img, const std::string& caFile = "") {
        // Each call starts from a new Settings object, so a CA file given in an earlier call is
        // not carried into it.
        rt::Settings settings;
        settings.set(rt::Settings::PROMO_HOST, api);
        settings.set(rt::Settings::PROMO_IMAGE_HOST, img);
        if (!caFile.empty()) settings.set(rt::Settings::CA_FILE, caFile);
        rt::Settings::install(settings);
    }

    // Compares whole lines; part of a line does not match.
    bool hasLogged(const std::string& line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }

    rt::testing::Harness harness;
    std::vector<std::string> logged; // Corvane::log
    EventLog events;
};

} // namespace corvane::testing
