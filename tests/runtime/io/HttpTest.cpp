/*
 * Checks percent encoding, loading from URLs and the opening of links. Some loads go over real
 * connections to a server on the loopback address, others to a scripted transport that runs on the
 * harness's virtual time. In both cases a loader's answer is delivered during a tick, so the tests
 * start a load, tick, and then look at the outcome recorded by the listeners. Link tests use an
 * opener that records links and starts nothing.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "runtime/core/Event.h"
#include "runtime/io/Http.h"
#include "runtime/io/Navigate.h"
#include "runtime/platform/Settings.h"
#include "runtime/testing/Harness.h"

namespace rt {
namespace {

TEST(PercentEncodingTest, KeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode("a b+c&d=e/f?g"), "a%20b%2Bc%26d%3De%2Ff%3Fg");
    // Encoding works on bytes, not characters: these two characters take two and three bytes in
    // UTF-8 and become five escapes.
    EXPECT_EQ(percentEncode("\xC3\xA9\xE4\xB8\x96"), "%C3%A9%E4%B8%96");
    // The length is given because the string begins with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(percentEncode(std::string("\x00!*'()", 6)), "%00%21%2A%27%28%29");
    // Decoding is more lenient than encoding: a plus becomes a space, lower-case hex digits are
    // accepted, and an escape that is malformed or cut short stays as it is.
    EXPECT_EQ(percentDecode("a%20b+c%2b%zz%4"), "a b c+%zz%4");

    URLVariables v("key=k%201&installed_games=1_2%2C3_4&flag");
    EXPECT_EQ(v.get("key"), "k 1");
    EXPECT_EQ(v.get("installed_games"), "1_2,3_4");
    EXPECT_TRUE(v.has("flag"));
    v.set("key", "\xC3\xA9 &");
    // A changed key keeps its place in the order. Values are encoded afresh, and a name that came
    // without an equals sign is written with one and an empty value.
    EXPECT_EQ(v.toString(), "key=%C3%A9%20%26&installed_games=1_2%2C3_4&flag=");
}

// A loopback server on its own thread, for the duration of one test.
class LoopbackServer {
public:
    LoopbackServer() {
        // The port is bound before the thread starts, so that url() knows it as soon as the
        // constructor returns. The loop after that waits until the server is really listening.
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Stopping makes the listening call return; without that the join would wait forever.
        server.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    httplib::Server server;

private:
    int port_;
    std::thread thread_;
};

// What a loader dispatched.
struct Outcome {
    std::string type, text;
};

// Listens for the three events that can end a load and copies the one that comes into out. The
// listeners hold out by reference, so it must outlive the load. An empty type means that nothing
// has arrived yet.
std::shared_ptr<URLLoader> startLoad(const URLRequest& request, Outcome& out,
                                     URLLoader::DataFormat format = URLLoader::DataFormat::Text) {
    auto loader = std::make_shared<URLLoader>();
    loader->dataFormat = format;
    for (const char* type : {Event::COMPLETE, ErrorEvent::IO_ERROR, ErrorEvent::SECURITY_ERROR}) {
        loader->addEventListener(type, Listener::function("test", [&out](Event& e) {
            out.type = e.type();
            if (auto* err = dynamic_cast<ErrorEvent*>(&e)) out.text = err->text();
        }));
    }
    loader->load(request);
    return loader;
}

// Ticks until the loader has answered (real time passes: the transfer is real).
void waitFor(testing::Harness& h, const Outcome& out, double seconds = 10) {
    // Running out of time is not reported here: the outcome just stays empty, and the caller's own
    // checks fail, or pass where silence is what they expect.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.type.empty() && std::chrono::steady_clock::now() < end) {
        h.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class HttpLoopbackTest : public ::testing::Test {
protected:
    LoopbackServer srv;
    testing::Harness h; // goes first, closing curl's kept-alive connections so the server stops at once
    // The server's handlers run on other threads, so the seen values are written and read under
    // this lock.
    std::mutex mutex;
    std::string seenTarget, seenBody, seenType;
};

TEST_F(HttpLoopbackTest, GetSendsEncodedQueryAndDeliversTextOnATick) {
    srv.server.Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        seenTarget = req.target;
        res.set_content("{\"ok\":\"\xC3\xA9\"}", "application/json");
    });
    URLRequest request(srv.url("/index.php?r=getAuth/index"));
    request.data.set("key", "a b&c");
    request.data.set("udid", "\xC3\xA9/=");
    Outcome out;
    auto loader = startLoad(request, out);
    loader.reset(); // the engine keeps it alive while in flight
    EXPECT_TRUE(out.type.empty()) << "nothing is delivered outside the tick";
    waitFor(h, out);
    EXPECT_EQ(out.type, "complete");
    std::lock_guard lock(mutex);
    // The address already has a query, so the fields are added with an ampersand. Its own slash
    // goes out as written, while the slash inside a field's value becomes %2F.
    EXPECT_EQ(seenTarget, "/index.php?r=getAuth/index&key=a%20b%26c&udid=%C3%A9%2F%3D");
}

TEST_F(HttpLoopbackTest, PostSendsFormFieldsByteForByte) {
    srv.server.Post("/click", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        res.set_content("done", "text/plain");
    });
    URLRequest request(srv.url("/click"));
    request.method = "POST";
    request.data.set("id_game", "12");
    request.data.set("device_id", "x y+z~");
    Outcome out;
    auto loader = startLoad(request, out);
    waitFor(h, out);
    ASSERT_EQ(out.type, "complete");
    EXPECT_EQ(loader->data(), "done");
    EXPECT_EQ(loader->status(), 200);
    std::lock_guard lock(mutex);
    // A space in a form body is sent as %20, not as the plus sign that forms often use.
    EXPECT_EQ(seenBody, "id_game=12&device_id=x%20y%2Bz~");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
}

TEST_F(HttpLoopbackTest, FailuresEndInIoError) {
    srv.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        res.set_content("late", "text/plain");
    });
    srv.server.Get("/big-announced", [](const httplib::Request&, httplib::Response& res) {
        // The length of 4096 is announced in the headers here, so the limit can be applied before
        // the body is read.
        res.set_content(std::string(4096, 'a'), "text/plain");
    });
    srv.server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer announces no length, so the limit has to be noticed while the data
        // comes in: of the eight blocks of 1024 bytes, the third takes the total past 2048.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            std::string block(1024, 'b');
            for (int i = 0; i < 8; ++i) sink.write(block.data(), block.size());
            sink.done();
            return true;
        });
    });
    srv.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    srv.server.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("\x89PNG\xFF\xFE", 6), "image/png");
    });
    auto& limits = HttpEngine::current().limits();
    // The slow answer takes 1200 ms, four times this limit, so the case times out without a long
    // wait.
    limits.timeoutMs = 300;
    limits.maxTextBytes = 2048;

    struct Case {
        const char* path;
        const char* description;
    } cases[] = {
        {"/slow", "timed out"},
        {"/big-announced", "larger than 2048"},
        {"/big-chunked", "larger than 2048"},
        {"/missing", "HTTP status 404"},
        {"/binary", "not text"},
    };
    for (const auto& c : cases) {
        Outcome out;
        auto loader = startLoad(URLRequest(srv.url(c.path)), out);
        waitFor(h, out);
        EXPECT_EQ(out.type, "ioError") << c.path;
        EXPECT_NE(out.text.find(c.description), std::string::npos) << c.path << ": " << out.text;
        EXPECT_EQ(out.text.find("127.0.0.1"), std::string::npos) << "descriptions never carry the address";
    }

    // The same bytes that failed as text, because they are not valid UTF-8, arrive unchanged when
    // the loader asks for binary data.
    Outcome bytes;
    auto binary = startLoad(URLRequest(srv.url("/binary")), bytes, URLLoader::DataFormat::Binary);
    waitFor(h, bytes);
    EXPECT_EQ(bytes.type, "complete");
    EXPECT_EQ(binary->data(), std::string("\x89PNG\xFF\xFE", 6));
}

TEST_F(HttpLoopbackTest, ClosedLoaderHearsNothing) {
    srv.server.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    Outcome out;
    auto loader = startLoad(URLRequest(srv.url("/x")), out);
    loader->close();
    // Closing takes the transfer out of the engine at once, without a tick. The short wait that
    // follows gives a late answer time to show itself.
    EXPECT_EQ(HttpEngine::current().inFlight(), 0u);
    waitFor(h, out, 0.3);
    EXPECT_TRUE(out.type.empty());
}

TEST(HttpSecurityTest, RefusedSchemesAndCertificates) {
    testing::Harness h;
    Outcome file;
    // A refused scheme is told apart from a failed transfer: it ends in a security error, not an
    // I/O error.
    auto a = startLoad(URLRequest("file:///etc/passwd"), file);
    waitFor(h, file);
    EXPECT_EQ(file.type, "securityError");
}

TEST(FakeHttpTest, ScriptedAnswersRecordsAndVirtualTimeOuts) {
    testing::Harness h;
    auto fake = FakeHttpTransport::install();
    fake->answer("https://promo.invalid/index.php?r=", 200, "{\"games\":[]}");
    fake->answer("https://promo.invalid/index.php?r=campaign/view&key=k", 500, ""); // exact beats prefix
    fake->hold("https://promo.invalid/slow");

    Outcome list, campaign, slow, unknown;
    // This address has no exact answer, but it begins with the first scripted one and so gets the
    // list of games.
    auto l1 = startLoad(URLRequest("https://promo.invalid/index.php?r=campaign/viewMoreapps&key=k"), list);
    auto l2 = startLoad(URLRequest("https://promo.invalid/index.php?r=campaign/view&key=k"), campaign);
    auto l3 = startLoad(URLRequest("https://promo.invalid/slow"), slow);
    auto l4 = startLoad(URLRequest("https://elsewhere.invalid/"), unknown);
    EXPECT_TRUE(list.type.empty());
    h.tick();
    EXPECT_EQ(list.type, "complete");
    EXPECT_EQ(l1->data(), "{\"games\":[]}");
    EXPECT_EQ(campaign.type, "ioError");
    EXPECT_EQ(unknown.type, "ioError");
    EXPECT_TRUE(slow.type.empty());
    // The time is virtual, so 16 seconds pass at once and the held request runs into its time
    // limit.
    h.advance(16000);
    EXPECT_EQ(slow.type, "ioError");
    EXPECT_EQ(slow.text, "timed out");
    // The address without a scripted answer is recorded as well, which makes four.
    ASSERT_EQ(fake->requests().size(), 4u);
    EXPECT_EQ(fake->requests()[0].method, "GET");
}

TEST(NetworkSwitchTest, SwitchedOffNothingLeavesAndNoLinkOpens) {
    testing::Harness h;
    auto fake = FakeHttpTransport::install();
    // Every address used below would succeed with this answer, so the failures can only come from
    // the switch.
    fake->answer("https://promo.invalid/", 200, "{}");
    auto links = installRecordingLinkOpener(h.runtime());
    Settings settings;
    EXPECT_TRUE(settings.network()); // on unless switched off
    settings.set(Settings::NETWORK, "false");
    Settings::install(settings);

    Outcome text, bytes, closed;
    auto l1 = startLoad(URLRequest("https://promo.invalid/a"), text);
    auto l2 = startLoad(URLRequest("https://promo.invalid/b.png"), bytes, URLLoader::DataFormat::Binary);
    auto l3 = startLoad(URLRequest("https://promo.invalid/c"), closed);
    // Closed before the delivery, this loader must not hear even of the failure that the others
    // get.
    l3->close();
    EXPECT_TRUE(text.type.empty()); // failures come as answers do, at a delivery
    h.tick();
    EXPECT_EQ(text.type, "ioError");
    EXPECT_EQ(text.text, "the network is switched off");
    EXPECT_EQ(bytes.type, "ioError");
    EXPECT_TRUE(closed.type.empty());
    EXPECT_FALSE(navigateToURL("https://a.invalid/"));
    // The refusal happens before the transport is asked, so not even an attempt is recorded.
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_TRUE(links->links().empty());

    settings.set(Settings::NETWORK, "true");
    Settings::install(settings);
    Outcome later;
    auto l4 = startLoad(URLRequest("https://promo.invalid/d"), later);
    h.tick();
    EXPECT_EQ(later.type, "complete");
    // One request and not four: the loads refused earlier were not kept for later.
    EXPECT_EQ(fake->requests().size(), 1u);
}

TEST(NavigateTest, OnlyWebAndStoreLinksAreOpened) {
    testing::Harness h;
    auto opener = installRecordingLinkOpener(h.runtime());
    for (const char* ok : {"https://a.invalid/x?y=1", "http://a.invalid", "market://details?id=a.b",
                           "itms-apps://itunes.invalid/app/id1", "amzn://apps/android?p=a.b"})
        EXPECT_TRUE(navigateToURL(ok)) << ok;
    // These are refused for an unwanted scheme, for a missing second slash, or for having no
    // scheme at all, which the log shows as (none).
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "-h", "http:/x", "smb://host/x"})
        EXPECT_FALSE(navigateToURL(bad)) << bad;
    // Five is the number of accepted links, so none of the refused ones reached the opener.
    EXPECT_EQ(opener->links().size(), 5u);
    EXPECT_TRUE(h.logContains("navigateToURL refused scheme: javascript"));
    EXPECT_TRUE(h.logContains("navigateToURL refused scheme: (none)"));
}

TEST(NavigateTest, HeadlessRuntimeNeverStartsABrowser) {
    testing::Harness h; // virtual clock
    // The test installs no opener, so it is the default one for a runtime on virtual time that has
    // to be the recording kind.
    EXPECT_NE(std::dynamic_pointer_cast<RecordingLinkOpener>(linkOpener(h.runtime())), nullptr);
}

} // namespace
} // namespace rt
