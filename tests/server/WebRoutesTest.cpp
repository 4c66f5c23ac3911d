/*
 * Checks the plain HTTP side of the server: the privacy policy page, the consent answer and the
 * picture folder. Each test starts a DevServer and uses the client from web(). The consent test
 * also changes the running server's mode through the control route and reads the answer again
 * after each change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

TEST(DevServerWeb, PolicyPageIsALongHtmlPageWithTheClutterTheClientCleans) {
    DevServer server;
    auto client = web(server);
    auto res = client->Get("/privacy.mobile.html");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::string& page = res->body;
    const size_t body = page.find("<body>");
    ASSERT_NE(body, std::string::npos);
    EXPECT_GT(page.find("</body>"), body);
    // These checks make sure that the page holds runs of line breaks, tabs, double spaces, links
    // and headings, so that code which tidies the page has something to work on.
    EXPECT_NE(page.find("<br /><br /><br />"), std::string::npos);
    EXPECT_NE(page.find('\t'), std::string::npos);
    EXPECT_NE(page.find("  "), std::string::npos);
    EXPECT_NE(page.find("<a href="), std::string::npos);
    EXPECT_NE(page.find("<h2"), std::string::npos);

    // Tags become a space and not nothing, so that words on either side stay apart: "one<br />two"
    // counts as two words, not one.
    const std::string text = std::regex_replace(page, std::regex("<[^>]*>"), " ");
    const std::regex word("[A-Za-z]+");
    const auto words = std::distance(std::sregex_iterator(text.begin(), text.end(), word), std::sregex_iterator());
    EXPECT_GT(words, 3000);
}

TEST(DevServerWeb, ConsentAnswerFollowsItsSwitch) {
    DevServer server({"--consent", "false"});
    auto client = web(server);
    // Asks afresh on each call, so it shows the mode set last. It throws when there is no good
    // answer, which ends the test, as there would be nothing to parse.
    auto consent = [&] {
        auto res = client->Get("/cookie.privacy.php");
        if (!res || res->status != 200) throw std::runtime_error("no consent answer");
        return json::parse(res->body);
    };
    const char* texts[] = {"text_msg", "learn_more_msg", "learn_more_link", "okay_button_msg"};

    json answer = consent();
    EXPECT_EQ(answer.at("ans"), false);

    server.control("consent", "true");
    answer = consent();
    EXPECT_EQ(answer.at("ans"), true);
    for (const char* field : texts) EXPECT_TRUE(answer.at(field).is_string()) << field;
    const std::string link = answer.at("learn_more_link");
    const std::string origin = "http://" + server.privacyHost();
    // The link must start with the server's own origin, since the next line removes that many
    // characters to get the path.
    ASSERT_EQ(link.rfind(origin, 0), 0u) << link;
    auto learnMore = client->Get(link.substr(origin.size()).c_str());
    ASSERT_TRUE(learnMore);
    EXPECT_EQ(learnMore->status, 200);

    server.control("consent", "no-ans");
    // In this mode the field is missing altogether, which a client has to tell apart from false.
    EXPECT_FALSE(consent().contains("ans"));

    const std::pair<const char*, std::vector<std::string>> missing[] = {
        {"no-texts", {"text_msg", "learn_more_msg", "learn_more_link", "okay_button_msg"}},
        {"no-okay", {"okay_button_msg"}},
        {"no-link", {"learn_more_link"}},
    };
    // For each mode all four texts are looked at: the listed ones must be absent and the others
    // still present. With "no-okay", for example, only okay_button_msg may be gone.
    for (const auto& [mode, absent] : missing) {
        server.control("consent", mode);
        answer = consent();
        EXPECT_EQ(answer.at("ans"), true) << mode;
        for (const char* field : texts) {
            const bool gone = std::find(absent.begin(), absent.end(), field) != absent.end();
            EXPECT_EQ(answer.contains(field), !gone) << mode << " " << field;
        }
    }
}

TEST(DevServerWeb, ImageFolderServesOnlyItsOwnFiles) {
    DevServer server;
    auto client = web(server);
    auto ok = client->Get("/images/uploads/kitty_bath_time.png");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->get_header_value("Content-Type"), "image/png");

    // The paths try to climb out of the folder with a plain and an escaped slash, then ask for a
    // hidden name, a missing file, the folder itself and data files by other routes. Each must get
    // a real 404 and not a dropped connection.
    for (const char* path : {"/images/uploads/..%2Fcatalogue.json", "/images/uploads/../catalogue.json",
                             "/images/uploads/.hidden", "/images/uploads/missing.png", "/images/uploads/",
                             "/images/catalogue.json", "/catalogue.json"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}
