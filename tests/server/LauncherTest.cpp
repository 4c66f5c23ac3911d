/*
 * Tests the server launcher from the outside: which errors surface when startup fails, whether the
 * process ends with its owning object, and which headers its answers carry. Failure cases go
 * through one helper that turns the constructor's exception into text, so each can check for a
 * phrase or just for non-empty text. Cases with damaged data run against a temporary copy of the
 * data folder, passed with --data, so the source tree stays untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Clients.h"

using testsupport::DevServer;

namespace {

// Returns the exception text, or an empty string when the server came up; in that case the server
// is stopped again before the return. Exceptions not derived from std::runtime_error pass through
// to the test.
std::string startFailure(std::vector<std::string> args, const std::filesystem::path& binary = DevServer::builtBinary()) {
    try {
        DevServer server(std::move(args), binary);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// A copy of the data folder to break.
struct DataCopy {
    // The process id keeps parallel test processes apart, but two copies alive in one process
    // would share this folder, so their lifetimes must not overlap.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("devserver-data-" + std::to_string(getpid()));
    DataCopy() {
        // Leftovers must go first, because copy without an overwrite option reports an error on
        // files that already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(std::string(PUPPY_SOURCE_DIR) + "/server/data", dir, std::filesystem::copy_options::recursive);
    }
    ~DataCopy() { std::filesystem::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a server starts.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

} // namespace

TEST(DevServerLauncher, StopsTheServerWhenItGoesAway) {
    // Declared outside the block so the port number outlives the server.
    int port = 0;
    {
        DevServer server;
        port = server.httpPort();
        EXPECT_TRUE(servertest::web(server)->Get("/cookie.privacy.php"));
    }
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    EXPECT_FALSE(client.Get("/cookie.privacy.php"));
}

TEST(DevServerLauncher, AServerThatCannotStartIsAClearFailure) {
    EXPECT_NE(startFailure({"--games", "many"}).find("ended before printing its ports"), std::string::npos);
    EXPECT_NE(startFailure({"--bogus", "1"}).find("DevServer:"), std::string::npos);
    EXPECT_NE(startFailure({"--cert", "/nonexistent.pem"}).find("DevServer:"), std::string::npos);

    EXPECT_NE(startFailure({}, "/nonexistent/puppysalon-devserver").find("no server binary at"), std::string::npos);
    // /bin/false exits without output, while /bin/echo prints its arguments, which arrive as a
    // first line that does not announce ports.
    EXPECT_NE(startFailure({}, "/bin/false").find("ended before printing its ports"), std::string::npos);
    EXPECT_NE(startFailure({}, "/bin/echo").find("unexpected first line"), std::string::npos);
}

TEST(DevServerLauncher, BrokenDataStopsTheServerBeforeItServes) {
    // In order: JSON cut off midway, JSON that parses but has a game with only an id and an empty
    // banner, and an array at the top level.
    const std::pair<std::string, std::string> breakages[] = {
        {"catalogue.json", "{\"games\": ["},
        {"catalogue.json", "{\"games\": [{\"id_game\": \"1\"}], \"banner\": {}}"},
        {"consent.json", "[]"},
    };
    for (const auto& [file, text] : breakages) {
        DataCopy data;
        data.write(file, text);
        EXPECT_NE(startFailure({"--data", data.dir.string()}), "") << file << ": " << text;
    }
    DataCopy escaping;
    std::ifstream in(escaping.dir / "catalogue.json");
    std::string catalogue((std::istreambuf_iterator<char>(in)), {});
    // The test relies on this icon name being in the catalogue: if find returned npos, replace
    // would throw std::out_of_range.
    const size_t icon = catalogue.find("kitty_bath_time.png");
    catalogue.replace(icon, std::string("kitty_bath_time.png").size(), "../consent.json");
    escaping.write("catalogue.json", catalogue);
    EXPECT_NE(startFailure({"--data", escaping.dir.string()}), "");
}

// The web build calls both servers from its page's origin, isolated: every answer, and the
// preflight of a request with headers of its own, must let it read and embed them.
TEST(DevServerLauncher, AnswersLetAnotherOriginReadAndEmbedThem) {
    DevServer server;
    auto web = servertest::web(server);
    auto api = servertest::api(server);
    const std::pair<std::string, httplib::Result> answers[] = {
        {"web GET", web->Get("/cookie.privacy.php")},
        {"web preflight", web->Options("/cookie.privacy.php")},
        {"api GET", api->Get(servertest::authTarget())},
        {"api preflight", api->Options("/")},
    };
    for (const auto& [what, result] : answers) {
        // Stops the test when there is no response, since the header checks below dereference the
        // result.
        ASSERT_TRUE(result) << what;
        EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*") << what;
        EXPECT_EQ(result->get_header_value("Cross-Origin-Resource-Policy"), "cross-origin") << what;
    }
    // Indexes 1 and 3 are the preflights, so keep them in step with the order of the array.
    EXPECT_EQ(answers[1].second->status, 204);
    EXPECT_EQ(answers[3].second->status, 204);
}
