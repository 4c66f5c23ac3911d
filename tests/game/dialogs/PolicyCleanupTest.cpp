/*
 * Checks the clean-up of the privacy page against fixed examples and against plainCleanup, a slow
 * but simple model of the same rules. The model repeats its steps for at most 500 passes, so the
 * real code has to match it on long input where clutter remains as well as on short input. The
 * publisher's page and seeded random noise go through both, and the results must be equal to the
 * letter. A last test covers the separate step that turns headings into bold paragraphs.
 */
#include <gtest/gtest.h>

#include <random>

#include "dialogs/PolicyCleanup.h"
#include "dialogs/PrivacyText.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

// The clean-up done the plain way: each step changes one occurrence, searching from the top.
std::string plainCleanup(std::string s) {
    // Works on `s` by reference and changes only the first occurrence; with none present it does
    // nothing.
    auto once = [&s](const std::string& from, const std::string& to) {
        size_t at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
    };
    auto collapseFirstRunOfSpaces = [&s] {
        size_t at = s.find("  ");
        // Keeps the first space and erases the rest: in "a   b" the run starts at 1 and "b" is at
        // 4, so 4 - 1 - 1 = 2 characters go. When the spaces end the text the search gives npos,
        // and erase stops at the end of the string.
        if (at != std::string::npos) s.erase(at + 1, s.find_first_not_of(' ', at) - at - 1);
    };
    // The order counts. Joining a pair of breaks and then removing one takes two breaks per pass,
    // and a tab removed after the spaces were collapsed can leave a double space for the next
    // pass, as "a \t b" does.
    for (int pass = 0; pass < 500; ++pass) {
        collapseFirstRunOfSpaces();
        once("\t", "");
        once("<br /><br />", "<br />");
        once("<br />", "");
    }
    return s;
}

TEST(PolicyCleanup, StepsAndCut) {
    struct Case {
        std::string page, cleaned;
    };
    const Case cases[] = {
        {"families.  This", "families. This"}, // a run of spaces parts words by one space
        {"4.3      Information", "4.3 Information"},
        {"a \t b", "a b"},                     // the tab goes, then the spaces it joined collapse
        {"end   ", "end "},
        {"  ", " "},
        {"x<br /><br /><br />y", "xy"},        // a run of three: pair to one, then removed
        {"<br /><br /><br /><br /><br />", ""},
        {"<br/> <br>", "<br/> <br>"},          // only the exact "<br />" counts
        {"<html><head><title>T</title></head><body><p>Hi</p></body></html>", "<body><p>Hi</p></body>"},
        {"<p>no body tag</p></body><p>after</p>", "<p>no body tag</p></body>"},
        {"<body><p>no end", "<body><p>no end"},
        {"<body>a</body><body>b</body>", "<body>a</body>"},
        {"</body>before<body>after", "<body>after"},
        {"", ""},
    };
    // cleanPolicyPage both removes clutter and cuts the page to its body, so the cases cover the
    // two together.
    for (const auto& c : cases) EXPECT_EQ(cleanPolicyPage(c.page), c.cleaned) << c.page;
}

// One run of spaces goes per pass, so of 501 runs the last keeps both its spaces.
TEST(PolicyCleanup, StopsAfter500Passes) {
    std::string page;
    for (int i = 0; i < 501; ++i) page += "w  ";
    std::string expected;
    for (int i = 0; i < 500; ++i) expected += "w ";
    expected += "w  ";
    EXPECT_EQ(removeLayoutClutter(page), expected);

    std::string breaks;
    for (int i = 0; i < 1100; ++i) breaks += "<br />";
    EXPECT_EQ(removeLayoutClutter(breaks), plainCleanup(breaks)); // 1000 go, 100 stay
    // A "<br />" is 6 characters long, so 100 left over make 600.
    EXPECT_EQ(removeLayoutClutter(breaks).size(), 100 * 6u);
}

TEST(PolicyCleanup, SameResultAsThePlainWayOnThePublishersPageAndOnNoise) {
    const std::string page = readSourceFile("server/data/privacy.mobile.html");
    // A file that can't be read comes back empty, and two empty results would agree; the size
    // check rules that out.
    ASSERT_GT(page.size(), 10000u);
    EXPECT_EQ(removeLayoutClutter(page), plainCleanup(page));
    const std::string cleaned = cleanPolicyPage(page);
    for (const char* parted : {"families. This", "4.3 Information"})
        EXPECT_NE(cleaned.find(parted), std::string::npos) << parted;

    // Pieces that make and break occurrences across each other's joins.
    const char* pieces[] = {" ", "  ", "     ", "\t", "<br />", "<br", " />", "<", "br", "/>", "x", "\t\t", "<br /><br />"};
    // The fixed seed gives the same noise on each run, so the round number in a failure message is
    // enough to repeat it.
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        std::string noise;
        const int length = 1 + static_cast<int>(random() % 900);
        for (int i = 0; i < length; ++i) noise += pieces[random() % std::size(pieces)];
        ASSERT_EQ(removeLayoutClutter(noise), plainCleanup(noise)) << "round " << round;
    }
}

TEST(PolicyText, HeadingsBecomeBoldParagraphs) {
    struct Case {
        std::string html, shown;
    };
    const Case cases[] = {
        {"<h2>Who we are</h2><p>Us.</p>", "<p><b>Who we are</b></p><p>Us.</p>"},
        {"<H1 id=\"top\" class='x'>Top</H1 >", "<p><b>Top</b></p>"},
        {"<hr/><h7>no</h7><html><head>", "<hr/><h7>no</h7><html><head>"},
        {"<h3 never closed", "<h3 never closed"},
        {"a < b and <h", "a < b and <h"},
    };
    // Attributes and letter case don't matter to a heading, but h7 is not one, and a tag that
    // never closes stays as it is.
    for (const auto& c : cases) EXPECT_EQ(headingsAsBold(c.html), c.shown) << c.html;
}

} // namespace
} // namespace game::test
