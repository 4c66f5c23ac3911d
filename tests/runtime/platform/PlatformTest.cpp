/*
 * Covers what a runtime learns from its surroundings: settings, application descriptor, language
 * and screen, native extensions, log file and network notices. Settings are loaded from a file and
 * the environment, and take effect once `Settings::install` hands them to the current runtime.
 * Most services are looked up through that runtime, so a `Harness` has to be alive before they are
 * used, and nested ones show what stays private to each. Several tests change process-wide
 * environment variables, so the order of setting, loading and unsetting matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/Error.h"
#include "runtime/io/Http.h"
#include "runtime/io/Storage.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/ApplicationDescriptor.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/platform/Extension.h"
#include "runtime/platform/LogFile.h"
#include "runtime/platform/NetworkInfo.h"
#include "runtime/platform/Settings.h"
#include "runtime/platform/ads/Simulated.h"
#include "runtime/render/ArtCache.h"
#include "runtime/testing/Harness.h"

namespace rt {
namespace {

// The stream is a temporary that closes at the end of the statement, so the text is complete in
// the file when this returns.
void writeText(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(SettingsTest, FileThenEnvironmentAndNoValueEverLogged) {
    testing::TempDir dir;
    auto file = dir.path() / "settings.json";
    writeText(file, R"({"gameKey": "feedfacefeedfacefeedfacefeedface", "promoHost": "secret-promo.invalid",
                       "privateDir": ")" + (dir.path() / "p").string() + R"(", "httpTimeoutMs": 1234,
                       "simulatedAdverts": true})");
    ::setenv("PUPPY_SETTING_PRIVACY_HOST", "secret-privacy.invalid", 1);
    // The environment is read during the load, so the variable may be unset straight afterwards
    // and `s` keeps its value.
    Settings s = Settings::load(file);
    ::unsetenv("PUPPY_SETTING_PRIVACY_HOST");
    EXPECT_EQ(s.gameKey(), "feedfacefeedfacefeedfacefeedface");
    EXPECT_EQ(s.privacyHost(), "secret-privacy.invalid");
    EXPECT_EQ(s.androidBannerId().size(), 38u) << "untouched settings keep their placeholders";
    EXPECT_TRUE(s.simulatedAdverts());
    // A capital letter starts a new word, which is joined with an underscore after the fixed
    // prefix.
    EXPECT_EQ(Settings::environmentName("chartboostAndroidAppId"), "PUPPY_SETTING_CHARTBOOST_ANDROID_APP_ID");

    testing::Harness h;
    // The variable must be set at this point, as a string can't be built from a null pointer. It
    // is taken away for the next check because the environment beats the settings and would hide
    // `privateDir`.
    std::string saved = std::getenv("PUPPY_PRIVATE_DIR");
    ::unsetenv("PUPPY_PRIVATE_DIR");
    Settings::install(s);
    EXPECT_EQ(StorageRoots::current().path(StorageRoot::Private), dir.path() / "p");
    ::setenv("PUPPY_PRIVATE_DIR", saved.c_str(), 1);
    // Installing also passes the time limit on to the HTTP engine of the current runtime.
    EXPECT_EQ(HttpEngine::current().limits().timeoutMs, 1234);

    // Everything that reads the settings, and a failed request to the configured host.
    auto fake = FakeHttpTransport::install();
    auto loader = std::make_shared<URLLoader>();
    // Puts both the host and the key into the address, so a log line quoting a failed request
    // would give them away.
    loader->load(URLRequest("https://" + Settings::current().promoHost() + "/?key=" + Settings::current().gameKey()));
    ads::installAdServices(h.runtime(), true);
    ads::AdvertExtension::current()->init(s.androidBannerId(), s.iosBannerId());
    ads::ChartboostClient::current()->startWith(s.chartboostAndroidAppId(), s.chartboostAndroidAppSignature());
    // Gives the request and the simulated adverts time to finish and to log whatever they log.
    h.advance(1000);
    // Searches for fragments rather than whole values, so a shortened or partly masked value is
    // caught as well.
    for (const char* v : {"feedface", "secret-promo", "secret-privacy", "ca-app-pub"})
        EXPECT_FALSE(h.logContains(v)) << v;
}

// curl reads a limit of 0 or less as none at all: every request keeps a limit.
TEST(SettingsTest, TheHttpTimeLimitAlwaysHolds) {
    testing::TempDir dir;
    auto file = dir.path() / "settings.json";
    // The limit is held between 1 and 120000 ms: 0 and -5 are raised to 1, 1e12 is lowered to
    // 120000, and 2500 passes unchanged.
    for (auto [written, used] : {std::pair{"0", 1.0}, {"-5", 1.0}, {"1e12", 120000.0}, {"2500", 2500.0}}) {
        writeText(file, std::string(R"({"httpTimeoutMs": )") + written + "}");
        testing::Harness h;
        Settings::install(Settings::load(file));
        EXPECT_EQ(HttpEngine::current().limits().timeoutMs, used) << written;
    }
}

TEST(SettingsTest, MalformedFileNamesTheFileNeverTheContent) {
    testing::TempDir dir;
    // `text` is the whole file and `what` the part of the message that identifies the mistake.
    // Setting names are case-sensitive, so "gamekey" is unknown. A message may name the setting
    // and the file, but must not quote the value.
    struct Case {
        const char* text;
        const char* what;
    } cases[] = {
        {"{\"gameKey\": \"topsecret0000\",", "not valid JSON"},
        {"[\"topsecret0000\"]", "JSON object"},
        {"{\"gamekey\": \"topsecret0000\"}", "unknown setting \"gamekey\""},
        {"{\"gameKey\": [\"topsecret0000\"]}", "must be text"},
        {"{\"gameKey\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"topsecret0000\"]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "nested deeper"},
        {"{\"parentalGate\": \"topsecret0000\"}", "\"parentalGate\" must be true or false"},
        {"{\"network\": 2}", "\"network\" must be true or false"},
        // Last, for the exit check below: the number once escaped as another kind of error.
        {"{\"promoHost\": \"topsecret0000\", \"httpTimeoutMs\": 1e400}", "cannot be read"},
    };
    for (const auto& c : cases) {
        auto file = dir.path() / "settings.json";
        writeText(file, c.text);
        // The failure recorded after a load that succeeds is no exception, so the handler below
        // can't swallow it.
        try {
            Settings::load(file);
            ADD_FAILURE() << c.text;
        } catch (const SettingsError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find(file.string()), std::string::npos) << m;
            EXPECT_NE(m.find(c.what), std::string::npos) << m;
            EXPECT_EQ(m.find("topsecret"), std::string::npos) << m;
            EXPECT_EQ(m.find("1e400"), std::string::npos) << m;
        }
    }
    // Relies on the file left by the last pass of the loop. The death test runs in a child
    // process, so the exit doesn't end the test program.
    EXPECT_EXIT(Settings::loadOrExit(dir.path() / "settings.json"), ::testing::ExitedWithCode(2),
                "settings file .*settings.json");
    // A file that doesn't exist is no error: the built-in placeholders apply.
    EXPECT_EQ(Settings::load(dir.path() / "absent.json").promoHost(), "promo.invalid");
}

TEST(SettingsTest, TheSwitchesAreOnUnlessSwitchedOffAndAMisspeltOneIsAnError) {
    testing::TempDir dir;
    auto file = dir.path() / "settings.json";
    writeText(file, "{}");
    Settings s = Settings::load(file);
    EXPECT_TRUE(s.network());
    EXPECT_TRUE(s.parentalGate());
    ::setenv("PUPPY_SETTING_NETWORK", "false", 1);
    ::setenv("PUPPY_SETTING_PARENTAL_GATE", "0", 1);
    // The earlier `s` is a finished copy of the values, so changed variables show only after
    // another load.
    s = Settings::load(file);
    EXPECT_FALSE(s.network());
    EXPECT_FALSE(s.parentalGate());
    ::setenv("PUPPY_SETTING_PARENTAL_GATE", "flase", 1);
    try {
        Settings::load(file);
        ADD_FAILURE() << "a misspelt switch was taken";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("PUPPY_SETTING_PARENTAL_GATE must be true or false"), std::string::npos) << e.what();
    }
    ::unsetenv("PUPPY_SETTING_NETWORK");
    ::unsetenv("PUPPY_SETTING_PARENTAL_GATE");
}

TEST(SettingsTest, ShippedFileLoads) {
    Settings s = Settings::load(std::filesystem::path(PUPPY_SOURCE_DIR) / "config/settings.json", false);
    // Compares lengths alone, so a failing check prints two numbers and not the settings
    // themselves.
    EXPECT_EQ(s.gameKey().size(), 32u);
    EXPECT_EQ(s.chartboostAndroidAppId().size(), 24u);
    EXPECT_EQ(s.chartboostAndroidAppSignature().size(), 40u);
}

TEST(ApplicationDescriptorTest, ReadsItsOwnNamespaceOnly) {
    auto shipped = ApplicationDescriptor::load(std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/application.xml");
    ASSERT_TRUE(shipped);
    EXPECT_FALSE(shipped->id.empty());
    EXPECT_TRUE(shipped->text({"initialWindow", "content"}));

    // The root's own namespace decides what counts. The unprefixed `id` and `content` belong to
    // "urn:other" and must be passed over, even where the wrong `content` comes first.
    auto d = ApplicationDescriptor::parse(R"(<a:application xmlns:a="urn:any" xmlns="urn:other">
        <a:id>x.y</a:id><id>wrong</id><a:versionNumber>2.1</a:versionNumber>
        <a:initialWindow><content>WrongNs.amazon</content><a:content>Game-Samsung</a:content></a:initialWindow>
        </a:application>)");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, "x.y");
    EXPECT_EQ(d->versionNumber, "2.1");
    // The names form a path from the root downwards, one element per level.
    EXPECT_EQ(d->text({"initialWindow", "content"}), "Game-Samsung");
    EXPECT_FALSE(ApplicationDescriptor::parse("<application><id>x</id></application>")) << "no namespace";
    EXPECT_FALSE(ApplicationDescriptor::parse(R"(<manifest xmlns="urn:any"><id>x</id></manifest>)")) << "not an application";
    EXPECT_FALSE(ApplicationDescriptor::parse("<application"));
}

// The descriptor is tied to the runtime that was given it, so the second harness must not see the
// one loaded for the first.
TEST(ApplicationDescriptorTest, TheCurrentOneIsTheProductsFile) {
    RuntimeOptions options;
    options.product.descriptorFile = std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/application.xml";
    {
        testing::Harness h(options);
        EXPECT_EQ(ApplicationDescriptor::current().id, ApplicationDescriptor::load(options.product.descriptorFile)->id);
    }
    testing::Harness bare;
    EXPECT_EQ(ApplicationDescriptor::current().id, "") << "a runtime given no descriptor guesses none";
}

TEST(RuntimeScopeTest, WithoutARuntimeTheAccessorsFail) {
    // The rest depends on this: a harness still alive from elsewhere would make the accessors
    // succeed.
    ASSERT_EQ(Runtime::currentOrNull(), nullptr);
    EXPECT_THROW(ArtCache::current(), Error);
    EXPECT_THROW(StorageRoots::current(), Error);
    EXPECT_THROW(Capabilities::current(), Error);
    // Adding needs a runtime to hold the entry, while asking and removing have a harmless answer
    // without one.
    EXPECT_THROW(ExtensionRegistry::add("test.echo", {}), Error);
    EXPECT_FALSE(ExtensionRegistry::has("com.corvane.Plugin"));
    ExtensionRegistry::remove("com.corvane.Plugin"); // nothing to remove, no failure
}

TEST(CapabilitiesTest, LanguageAndDeviceSize) {
    // The columns run from strongest to weakest, and an empty one counts as not set. LANGUAGE is a
    // list whose first entry is used: "sv:en" gives "sv". LC_ALL set to "C" still beats LANG and
    // means English. LC_MESSAGES is cleared because it too can choose the language and would
    // disturb the table.
    struct Case {
        const char *puppy, *language, *lcAll, *lang, *expect;
    } cases[] = {{"", "", "", "de_DE.UTF-8", "de"}, {"", "", "fr_CA", "de_DE", "fr"}, {"", "", "C", "de_DE", "en"},
                 {"", "", "", "", "en"},          {"", "sv:en", "fr_CA", "de_DE", "sv"},
                 {"ja", "sv", "fr_CA", "de_DE", "ja"}};
    ::unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        ::setenv("PUPPY_LANGUAGE", c.puppy, 1);
        ::setenv("LANGUAGE", c.language, 1);
        ::setenv("LC_ALL", c.lcAll, 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(Capabilities::languageFromEnvironment(), c.expect) << c.puppy << "/" << c.language << "/" << c.lcAll;
    }
    ::unsetenv("PUPPY_LANGUAGE");
    ::unsetenv("LANGUAGE");
    testing::Harness h;
    auto& caps = Capabilities::current();
    EXPECT_EQ(caps.manufacturer, "Linux");
    caps.screenResolutionX = 1280;
    caps.screenResolutionY = 800;
    caps.tablet.reset(); // measured, not given
    caps.screenDPI = 160; // a 10-inch tablet
    // The diagonal of 1280 by 800 is about 1509.4 pixels, which at 160 per inch makes 9.43, given
    // to one decimal. At 320 the same pixels make about 4.7 inches, too small for a tablet.
    EXPECT_DOUBLE_EQ(DeviceInfo::screenInches(), 9.4);
    EXPECT_TRUE(DeviceInfo::isTablet());
    caps.screenDPI = 320;
    EXPECT_FALSE(DeviceInfo::isTablet());
    // An explicit answer overrides the measurement, which still says phone at this density.
    caps.tablet = true; // PUPPY_TABLET=1
    EXPECT_TRUE(DeviceInfo::isTablet());
}

TEST(ExtensionTest, CallsStatusAndUnknownIds) {
    testing::Harness h;
    struct Echo : ExtensionImplementation {
        ExtensionValue call(const std::string& name, const std::vector<ExtensionValue>& args) override {
            if (name == "ping") {
                // Raised before the call returns. The listener receives it without a tick, so
                // `code` is filled by the time it is checked.
                status("pinged", "info");
                return args.empty() ? ExtensionValue() : args[0];
            }
            throw Error("unknown call " + name);
        }
    };
    // Registers a factory, so each context gets an implementation of its own.
    ExtensionRegistry::add("test.echo", [](const std::string&) { return std::make_unique<Echo>(); });
    auto ctx = ExtensionContext::create("test.echo");
    std::string code;
    // The cast is sound because the listener is registered for status events alone.
    ctx->addEventListener(StatusEvent::STATUS, Listener::function("s", [&](Event& e) {
        code = static_cast<StatusEvent&>(e).code();
    }));
    EXPECT_EQ(extensionText(ctx->call("ping", "hi")), "hi");
    EXPECT_EQ(extensionNumber(ctx->call("ping", 3)), 3);
    EXPECT_TRUE(extensionBool(ctx->call("ping", true)));
    EXPECT_EQ(code, "pinged");
    EXPECT_THROW(ctx->call("nope"), Error);
    // The echo returns the number unchanged, and reading it as text is an error rather than a
    // conversion.
    EXPECT_THROW(extensionText(ctx->call("ping", 1)), Error);
    ctx->dispose();
    EXPECT_THROW(ctx->call("ping"), Error);
    {
        // Becomes the current runtime until the block ends; the registry then answers for `h`
        // again.
        testing::Harness other;
        EXPECT_FALSE(ExtensionRegistry::has("test.echo")) << "what a test adds stays in its runtime";
        EXPECT_TRUE(ExtensionRegistry::has("com.corvane.Plugin"));
    }
    ExtensionRegistry::remove("test.echo");
    EXPECT_FALSE(ExtensionRegistry::has("test.echo"));

    // The two ways to open a context differ only for the caller: one throws on an unknown id, the
    // other returns null so that an optional extension can be tried.
    EXPECT_THROW(ExtensionContext::create("com.unknown.Thing"), Error);
    EXPECT_EQ(ExtensionContext::tryCreate("com.unknown.Thing"), nullptr);

    testing::TempDir dir;
    // Comes before the device is asked for its id, so that anything stored for it lands in the
    // temporary folder.
    dir.useForStorage();
    auto device = ExtensionContext::create("com.corvane.Plugin");
    std::string id = extensionText(device->call("deviceUniqueId", "vendor"));
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(extensionText(device->call("deviceUniqueId", "vendor")), id) << "the same device keeps its id";
}

TEST(LogAndNetworkTest, LogFileAndNetworkNotices) {
    testing::TempDir dir;
    testing::Harness h;
    ASSERT_TRUE(openLogFile(h.runtime(), (dir.path() / "log.txt").string()));
    trace("first line");
    trace("second");
    // Read straight after the calls, with no tick and the log still open, so each line has to
    // reach the file as it is traced.
    EXPECT_EQ(*readWholeFile(dir.path() / "log.txt"), "first line\nsecond\n");
    // Missing parent folders are not created; the failure comes back as a result and leaves the
    // first log open.
    EXPECT_FALSE(openLogFile(h.runtime(), (dir.path() / "no/such/dir/log.txt").string()));

    int changes = 0;
    auto net = NetworkInfo::current();
    net->addEventListener(Event::NETWORK_CHANGE, Listener::function("n", [&](Event&) { ++changes; }));
    // The notice is dispatched within the call, so the count can be checked without advancing a
    // frame.
    net->notifyChange();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace rt
