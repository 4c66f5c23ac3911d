/*
 * Checks that the server can misbehave on demand: failing, sending garbage, delaying, and limiting
 * faults to some addresses. Faults are set either by command-line arguments when a DevServer
 * starts or later through its control route, which has to keep working while other requests fail.
 * The tests then send ordinary requests and look at the status, body, timing or log.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

namespace {

const std::string kList = "/index.php?r=campaign/viewMoreapps&key=" + std::string(kKey) + "&installed_games=";

// Searches objects and arrays at any depth and stops at the first id that is not an integer. For
// {"games": [{"id_game": "1004"}]} it goes through the object and the array to the string and
// returns true. An id that is absent does not count.
bool hasNonIntegerId(const json& v) {
    if (v.is_object()) {
        for (const auto& [name, member] : v.items()) {
            if ((name == "campaign_id" || name == "id_game" || name == "game_id") && !member.is_number_integer())
                return true;
            if (hasNonIntegerId(member)) return true;
        }
    } else if (v.is_array()) {
        for (const auto& e : v)
            if (hasNonIntegerId(e)) return true;
    }
    return false;
}

} // namespace

TEST(DevServerFaults, FailAnswersEveryServedRequestWithAnError) {
    DevServer server({"--fail", "1"});
    auto secure = api(server);
    auto plain = web(server);
    auto expectFailed = [](const httplib::Result& res) {
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
    };
    expectFailed(secure->Get(authTarget().c_str()));
    expectFailed(plain->Get("/images/uploads/panda_picnic.png"));
    expectFailed(plain->Get("/cookie.privacy.php"));
    // Failed requests are still logged, and the control route is never failed.
    EXPECT_EQ(server.logLines().size(), 3u);
    // This call could not succeed if the control route were subject to the fail rate of 1 still in
    // force.
    server.control("fail", "0");
    EXPECT_EQ(apiJson(server, authTarget()).at("success"), true);
}

TEST(DevServerFaults, EachGarbageKindBreaksTheAnswerItsOwnWay) {
    DevServer server({"--garbage", "1", "--seed", "7"});
    // Each case pairs a garbage kind with a test that is true only when the body is broken in that
    // way.
    struct Case {
        const char* kind;
        std::function<bool(const std::string&)> broken;
    };
    // json::accept reports whether the text parses without throwing, so broken text gives false
    // here and no exception.
    auto unparsable = [](const std::string& body) { return !json::accept(body); };
    const Case cases[] = {
        {"short", unparsable},
        {"not-json", unparsable},
        {"types", [](const std::string& body) {
             json j = json::parse(body);
             return !j.at("total").is_number_integer() && (!j.at("games").is_array() || !j.at("games")[0].is_object());
         }},
        {"total", [](const std::string& body) {
             // The total must be above the largest 32-bit signed integer, and is read as long long
             // for that reason. The 12 games themselves stay intact, so only the number is wrong.
             json j = json::parse(body);
             return j.at("total").get<long long>() > 2147483647LL && j.at("games").size() == 12;
         }},
        {"negative-total", [](const std::string& body) { return json::parse(body).at("total").get<int>() < 0; }},
        {"ids", [](const std::string& body) { return hasNonIntegerId(json::parse(body)); }},
    };
    auto client = api(server);
    for (const Case& c : cases) {
        server.control("garbage-kind", c.kind);
        auto res = client->Get(kList.c_str());
        ASSERT_TRUE(res) << c.kind;
        EXPECT_EQ(res->status, 200) << c.kind;
        EXPECT_TRUE(c.broken(res->body)) << c.kind << ": " << res->body.substr(0, 200);
    }

    // A picture comes cut short.
    server.control("garbage-kind", "any");
    auto plain = web(server);
    auto res = plain->Get("/images/uploads/panda_picnic.png");
    ASSERT_TRUE(res);
    // With garbage off, the same picture arrives whole and gives the length to compare with.
    server.control("garbage", "0");
    auto intact = plain->Get("/images/uploads/panda_picnic.png");
    ASSERT_TRUE(intact);
    EXPECT_LT(res->body.size(), intact->body.size());
}

TEST(DevServerFaults, FaultOnlyLimitsFaultsToMatchingAddresses) {
    DevServer server({"--fail", "1", "--fault-only", "r=getAuth/"});
    auto secure = api(server);
    auto failed = secure->Get(authTarget().c_str());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    // This address does not contain "r=getAuth/", so it is answered normally even with a fail rate
    // of 1.
    EXPECT_EQ(apiJson(server, kList).at("total"), 12);

    // One call moves the fault to another address and changes its kind, so authorisation works
    // again while the consent answer breaks.
    server.control({{"fail", "0"}, {"garbage", "1"}, {"garbage-kind", "not-json"}, {"fault-only", "cookie.privacy"}});
    EXPECT_EQ(apiJson(server, authTarget()).at("success"), true);
    auto consent = web(server)->Get("/cookie.privacy.php");
    ASSERT_TRUE(consent);
    EXPECT_FALSE(json::accept(consent->body));
}

TEST(DevServerFaults, DelayHoldsTheAnswerBack) {
    DevServer server({"--delay", "300"});
    auto client = web(server);
    const auto start = std::chrono::steady_clock::now();
    auto res = client->Get("/cookie.privacy.php");
    ASSERT_TRUE(res);
    // Only a lower bound is checked, since a busy machine may take longer than 300 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // The line is written before the wait, so a test can see a request still in flight.
    EXPECT_EQ(server.logLines().size(), 1u);
}

TEST(DevServerFaults, RatesBetweenNoneAndAllMixFailuresWithAnswers) {
    DevServer server({"--fail", "0.5", "--seed", "3"});
    auto client = web(server);
    int failed = 0;
    for (int i = 0; i < 40; ++i) {
        auto res = client->Get("/cookie.privacy.php");
        ASSERT_TRUE(res);
        // The comparison adds 1 for a 503 and 0 otherwise. Anything from 1 to 39 failures out of
        // 40 passes, so the test does not depend on an exact count.
        failed += res->status == 503;
    }
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 40);
}
