#pragma once
// A headless runtime with the dialogs' real drawings and private storage in a fresh folder.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "runtime/assets/Library.h"
#include "runtime/io/Storage.h"
#include "runtime/platform/Settings.h"
#include "runtime/testing/Harness.h"
#include "common/IDocumentClip.h"

namespace game::test {

inline std::string readSourceFile(const std::filesystem::path& relative) {
    std::ifstream in(std::filesystem::path(PUPPY_SOURCE_DIR) / relative, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A private storage folder that outlives one runtime, so that "a later run" can be played.
struct StorageFolder {
    StorageFolder() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("puppy-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~StorageFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path file(const std::string& name) const { return path / "privacyPolicyVarnholt" / name; }
    std::filesystem::path path;
};

struct DialogsRun {
    explicit DialogsRun(const StorageFolder& folder, rt::RuntimeOptions options = {}) : h(options) {
        rt::StorageRoots::current().setOverride(rt::StorageRoot::Private, folder.path);
        rt::Library::install(rt::Library::fromText({{"dialogs.yaml", readSourceFile("assets/library/dialogs.yaml")}},
                                                   (std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/art").string()));
    }
    rt::testing::Harness h;
};

// Ticks, letting real time pass for the loopback server, until the condition holds.
inline bool tickUntil(rt::testing::Harness& h, const std::function<bool()>& done, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        h.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void usePrivacyHost(const std::string& host) {
    rt::Settings settings;
    settings.set(rt::Settings::PRIVACY_HOST, host);
    rt::Settings::install(settings);
}

// The document clip as the dialogs see it, recording what they ask of it.
struct RecordingRoot : IDocumentClip {
    void activateSound(bool on) override { sound.push_back(on); }
    void btnLinkHandler() override {}
    void setAdvertBannerVisible(bool visible) override { banner.push_back(visible); }
    std::vector<bool> sound;
    std::vector<bool> banner;
};

} // namespace game::test
