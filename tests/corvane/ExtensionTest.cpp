/*
 * Checks the device extension from both ends. The fixture tests put a scripted native side into
 * the registry and look at what the wrapper makes of failed calls, wrong types and disposal. The
 * plain tests call the desktop and browser plugins directly, with temporary folders in place of
 * the machine's files and the player's storage, to pin down where an id comes from and how long it
 * lasts. The registry and the wrapper's instance outlive a single call, so tests remove the
 * registration or dispose the instance before they expect a new one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "corvane/extension/BrowserDevicePlugin.h"
#include "corvane/extension/CorvaneExtension.h"
#include "corvane/extension/DesktopDevicePlugin.h"
#include "runtime/core/Error.h"
#include "runtime/io/Storage.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/Extension.h"
#include "runtime/testing/Harness.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
const char* ID = CorvaneExtension::EXT_CONTEXT_ID;

// A native side whose calls fail from a given one on.
class Scripted : public rt::ExtensionImplementation {
public:
    // A name that matches no call, such as "none", gives a native side that does not fail.
    explicit Scripted(std::string failFrom) : failFrom_(std::move(failFrom)) {}
    rt::ExtensionValue call(const std::string& name, const std::vector<rt::ExtensionValue>&) override {
        // Failing from "version" on takes "implementation" down as well, while failing at
        // "implementation" leaves "version" working.
        if (name == failFrom_ || (failFrom_ == "version" && name == "implementation"))
            throw rt::Error("native failure");
        if (name == "version") return std::string("7");
        if (name == "implementation") return std::string("scripted");
        if (name == "isSupported") return true;
        // Reached by every other name too, but the tests here need it for the id: a number where
        // the wrapper expects text.
        return 42.0; // deviceUniqueId with the wrong type
    }

private:
    std::string failFrom_;
};

class ExtensionTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so a scripted side left in it would answer in
    // the next test.
    void TearDown() override { rt::ExtensionRegistry::remove(ID); }
    void useScripted(const std::string& failFrom) {
        // The name is captured by value, because the factory runs later, when the wrapper asks for
        // its native side.
        rt::ExtensionRegistry::add(ID, [failFrom](const std::string&) { return std::make_unique<Scripted>(failFrom); });
    }
    rt::testing::Harness h;
};

TEST_F(ExtensionTest, WithoutANativeSideNothingIsKeptAndTheNextCallTriesAgain) {
    // Makes sure nothing is registered, whatever ran before.
    rt::ExtensionRegistry::remove(ID);
    try {
        CorvaneExtension::current();
        FAIL() << "created without a native side";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), CorvaneExtension::ERROR_CREATION);
    }
    // Only the registration changes here. That the same service now works shows that the failed
    // attempt left no half-made instance behind.
    useScripted("none");
    EXPECT_TRUE(CorvaneExtension::isSupported());
    EXPECT_EQ(CorvaneExtension::current(), CorvaneExtension::current());
}

TEST_F(ExtensionTest, OnlyTheServiceConstructs) {
    useScripted("none");
    try {
        CorvaneExtension direct;
        FAIL() << "constructed directly";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), CorvaneExtension::ERROR_SINGLETON);
    }
}

TEST_F(ExtensionTest, VersionKeepsTheDefaultsOfFailedCalls) {
    // The text is "1.", the implementation and the native version. A failed call leaves its own
    // default, "unknown" or "0", and does not spoil the other part: with only "implementation"
    // failing, the 7 still arrives.
    struct Case {
        std::string failFrom, version;
    } cases[] = {{"none", "1.scripted.7"}, {"implementation", "1.unknown.7"}, {"version", "1.unknown.0"}};
    for (const auto& c : cases) {
        useScripted(c.failFrom);
        auto extension = CorvaneExtension::current();
        EXPECT_EQ(extension->version(), c.version) << c.failFrom;
        extension->dispose(); // forgets the instance: the next service makes a new one
    }
}

TEST_F(ExtensionTest, UniqueIdPassesNativeFailuresOn) {
    useScripted("deviceUniqueId");
    EXPECT_THROW(CorvaneExtension::current()->uniqueId(), rt::Error);
    // The instance made with the failing side has to go first, or the next call would still reach
    // that side.
    CorvaneExtension::current()->dispose();
    useScripted("none");
    EXPECT_THROW(CorvaneExtension::current()->uniqueId(), rt::Error); // a number is no id
    auto kept = CorvaneExtension::current();
    // A caller may hold on to the pointer after dispose(): the object still exists, but asking it
    // for the id throws.
    kept->dispose();
    EXPECT_THROW(kept->uniqueId(), rt::Error);
}

TEST(DesktopDevicePluginTest, VendorIdIsStablePerUserAndHidesTheMachineId) {
    rt::testing::TempDir dir;
    // The trailing newline is part of the set-up, as such a file normally ends with one.
    std::ofstream(dir.path() / "machine-id") << "4f6a2b0c9d8e7f601122334455667788\n";
    // The first path does not exist, so the plugin has to go on to the second to find an id.
    std::vector<fs::path> files{dir.path() / "missing", dir.path() / "machine-id"};
    // Builds a new plugin for each call, so equal ids cannot come from a value kept in the object.
    auto id = [&](const std::string& user) {
        return rt::extensionText(DesktopDevicePlugin(files, user).call("deviceUniqueId", {std::string("vendor")}));
    };
    const std::string first = id("1000:ann");
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first, id("1000:ann"));
    EXPECT_NE(first, id("1001:bob"));
    // The id depends on the machine id and the user, yet the start of the machine id must not be
    // readable in it.
    EXPECT_EQ(first.find("4f6a2b0c"), std::string::npos);

    DesktopDevicePlugin plugin(files, "1000:ann");
    EXPECT_TRUE(rt::extensionBool(plugin.call("isSupported", {})));
    EXPECT_EQ(rt::extensionText(plugin.call("implementation", {})), "desktop");
    // "vendor" is the one kind of id on offer; another kind is refused, not answered with the
    // vendor id.
    EXPECT_THROW(plugin.call("deviceUniqueId", {std::string("advertising")}), rt::Error);
    EXPECT_THROW(plugin.call("launchRockets", {}), rt::Error);
}

TEST(DesktopDevicePluginTest, WithoutAMachineIdThePlayersStoredIdStandsInOnEveryRun) {
    rt::testing::TempDir dir;
    // One file does not exist and the other holds only a newline; both have to count as no machine
    // id.
    const std::vector<fs::path> noMachineId{dir.path() / "missing", dir.path() / "empty"};
    std::ofstream(dir.path() / "empty") << "\n";
    // A new harness stands for a new run of the program. Only the storage folder carries over, so
    // an id that stays the same must have been read from there.
    auto idOnARun = [&](const fs::path& storage) {
        rt::testing::Harness h;
        rt::StorageRoots::current().setOverride(rt::StorageRoot::Private, storage);
        return rt::extensionText(DesktopDevicePlugin(noMachineId, "u").call("deviceUniqueId", {std::string("vendor")}));
    };
    const std::string first = idOnARun(dir.path() / "player-a");
    // The stored id has 32 characters, against 64 for the one derived from a machine id.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first, idOnARun(dir.path() / "player-a"));
    EXPECT_NE(first, idOnARun(dir.path() / "player-b"));
}

TEST(DesktopDevicePluginTest, InstalledPluginAnswersThroughTheWrapper) {
    rt::testing::Harness h;
    DesktopDevicePlugin::install();
    auto extension = CorvaneExtension::current();
    EXPECT_EQ(extension->version(), "1.desktop.1.0");
    EXPECT_FALSE(extension->uniqueId().empty());
    // Asked twice through the same wrapper, the id must not be made anew.
    EXPECT_EQ(extension->uniqueId(), extension->uniqueId());
    rt::ExtensionRegistry::remove(CorvaneExtension::EXT_CONTEXT_ID);
}

// One id for a player wherever no machine id is read: the browser's is the desktop's stored one.
// A player of an earlier browser version keeps the id it wrote into a file of its own.
TEST(BrowserDevicePluginTest, ThePlayersOneStoredIdKeptFromRunToRun) {
    rt::testing::TempDir dir;
    // One run for one player on one platform. Both platforms get the same private storage folder,
    // which is what lets the desktop find the id the browser stored.
    auto onARun = [&](const std::string& player, const std::string& platform) {
        rt::testing::Harness h;
        const fs::path storage = dir.path() / player;
        rt::StorageRoots::current().setOverride(rt::StorageRoot::Private, storage);
        const rt::ExtensionValue vendor = std::string("vendor");
        if (platform == "browser") return rt::extensionText(BrowserDevicePlugin(storage / "device-id").call("deviceUniqueId", {vendor}));
        return rt::extensionText(DesktopDevicePlugin({dir.path() / "no-machine-id"}, "u").call("deviceUniqueId", {vendor}));
    };
    const std::string first = onARun("a", "browser");
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(onARun("a", "browser"), first);
    // The desktop run comes after the browser runs, so it has to take up the id already stored.
    EXPECT_EQ(onARun("a", "desktop"), first);
    EXPECT_NE(onARun("b", "browser"), first);

    // The older file counts only if it holds exactly 64 lower-case hexadecimal digits. The rows
    // break that rule one way each: other text, 63 digits, and 64 capitals.
    const std::string earlier(64, 'c');
    struct Case {
        const char* player;
        std::string oldFile;
        bool kept;
    };
    for (const Case& c : {Case{"with-old-id", earlier, true}, Case{"damaged", "not an id", false},
                          Case{"short", earlier.substr(1), false}, Case{"upper-case", std::string(64, 'C'), false}}) {
        fs::create_directories(dir.path() / c.player);
        std::ofstream(dir.path() / c.player / "device-id") << c.oldFile;
        const std::string id = onARun(c.player, "browser");
        EXPECT_EQ(id == earlier, c.kept) << c.player;
        // With the old file gone, the second run can only get the same id from the place the first
        // run copied it to. This holds for the refused files too, whose players got a new id.
        fs::remove(dir.path() / c.player / "device-id");
        EXPECT_EQ(onARun(c.player, "browser"), id) << c.player << ": the id is kept where the desktop keeps it";
    }
}

// Every platform answers the same calls, and refuses the same ones.
TEST(DevicePluginTest, BothPlatformsShareTheirCalls) {
    rt::testing::Harness h;
    rt::testing::TempDir dir;
    rt::StorageRoots::current().setOverride(rt::StorageRoot::Private, dir.path());
    DesktopDevicePlugin desktop({dir.path() / "no-machine-id"}, "u");
    BrowserDevicePlugin browser(dir.path() / "device-id");
    // The pair type is spelled out for the first element so that both plugins are held as pointers
    // to their common base.
    for (auto [plugin, implementation] : {std::pair<DevicePlugin*, std::string>{&desktop, "desktop"}, {&browser, "browser"}}) {
        EXPECT_TRUE(rt::extensionBool(plugin->call("isSupported", {})));
        EXPECT_EQ(rt::extensionText(plugin->call("version", {})), "1.0");
        EXPECT_EQ(rt::extensionText(plugin->call("implementation", {})), implementation);
        EXPECT_FALSE(rt::extensionText(plugin->call("deviceUniqueId", {std::string("vendor")})).empty());
        // No argument, a wrong kind and one argument too many: the call takes exactly one
        // argument, and that is "vendor".
        for (const std::vector<rt::ExtensionValue>& args :
             {std::vector<rt::ExtensionValue>{}, {std::string("advertising")}, {std::string("vendor"), std::string("x")}})
            EXPECT_THROW(plugin->call("deviceUniqueId", args), rt::Error) << implementation << " " << args.size();
        EXPECT_THROW(plugin->call("launchRockets", {}), rt::Error) << implementation;
    }
}

} // namespace
} // namespace corvane
