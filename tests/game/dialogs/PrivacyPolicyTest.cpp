/*
 * Runs the policy page and the consent check from end to end. Creating the policy object shows the
 * stored text and requests the page; the answer is cleaned, shown and stored, and show puts the
 * page on the stage, where it scrolls and its links open. EUzone asks the server whether to bring
 * up the consent bar, and a press on its okay button is stored as agreement. Answers come in while
 * the harness ticks, so tests tick until a condition holds before judging. The records
 * privacypolicy.ptx and agree.ptx carry state from one run to the next within a folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/io/File.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/Http.h"
#include "runtime/io/Navigate.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/Html.h"
#include "runtime/text/TextField.h"
#include "dialogs/PolicyCleanup.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/PrivacyText.h"
#include "support/DevServer.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

// The request reaches the server only while the runtime ticks.
bool tickUntilServerSaw(rt::testing::Harness& h, const testsupport::DevServer& server, const std::string& needle) {
    // Polls the log without waiting: blocking here would stop the very ticks that send the
    // request.
    return tickUntil(h, [&] { return !server.waitForLog(needle, 1, std::chrono::milliseconds(0)).empty(); });
}

void writeRecord(const StorageFolder& folder, const std::string& name, const std::string& text) {
    // A failure here ends just this helper, not the calling test, since ASSERT returns from the
    // function it stands in; that is also why the helper returns void.
    ASSERT_TRUE(rt::FileStream::writeRecordFile(rt::File(folder.file(name)), text));
}
std::optional<std::string> readRecord(const StorageFolder& folder, const std::string& name) {
    return rt::FileStream::readRecordFile(rt::File(folder.file(name)));
}

std::shared_ptr<rt::TextField> policyText() { return PrivacyPolicy::current()->getChildAs<rt::TextField>("txt"); }
double markY() { return PrivacyPolicy::current()->getChildByName("btnScroll")->y(); }

// A run against a page answered by the scripted transport: for pages no server would send.
struct ScriptedPage {
    explicit ScriptedPage(const StorageFolder& folder, const std::string& page) : run(folder) {
        http = rt::FakeHttpTransport::install();
        // The answer has to be scripted before the policy object is created, as creation sends the
        // request. One tick is then enough to deliver it.
        http->answer("http://privacy.invalid/privacy.mobile.html", 200, page);
        PrivacyPolicy::current();
        run.h.tick();
    }
    DialogsRun run;
    std::shared_ptr<rt::FakeHttpTransport> http;
};

std::string paragraphs(int count) {
    std::string body = "<body>";
    for (int i = 0; i < count; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the policy text.</p>";
    return body + "<p>END</p></body>";
}

TEST(PrivacyPage, FetchedPageIsCleanedStoredAndShownAtTheNextCreationWithoutCleanUp) {
    StorageFolder folder;
    std::string stored;
    {
        testsupport::DevServer server;
        DialogsRun run(folder);
        usePrivacyHost(server.privacyHost());
        PrivacyPolicy::current();
        ASSERT_TRUE(tickUntil(run.h, [] { return !policyText()->text().empty(); }));
        const std::string page = readSourceFile("server/data/privacy.mobile.html");
        auto txt = policyText();
        // What the field shows is the cleaned page's body.
        auto expected = std::make_shared<rt::TextField>();
        expected->setMultiline(true);
        // Built from the same source through the same two steps, so the comparison is of plain
        // text as a field lays it out and not of markup.
        expected->setHtmlText(headingsAsBold(cleanPolicyPage(page)));
        EXPECT_EQ(txt->text(), expected->text());
        EXPECT_EQ(txt->text().find("Mobile Games"), std::string::npos) << "the head is cut away";
        EXPECT_EQ(txt->text().find('\t'), std::string::npos);
        EXPECT_NE(txt->text().find("Privacy Policy"), std::string::npos);
        stored = readRecord(folder, "privacypolicy.ptx").value_or("");
        // The record holds the field's markup after cleaning, not the page as it was sent, which
        // is why a later creation can show it directly.
        EXPECT_EQ(stored, txt->htmlText());
        EXPECT_DOUBLE_EQ(txt->boxHeight(), txt->textHeight() + 100);
        // A text 1500 high gets a box of 1600 and so an end position of 400 - 1600 = -1200.
        EXPECT_EQ(PrivacyPolicy::current()->textEndY(), static_cast<int>(400 - txt->boxHeight()));
    }
    // Offline now: the stored text shows at creation, as it was stored.
    writeRecord(folder, "privacypolicy.ptx", stored + "<b>Kept  as  stored<br /><br />here</b>");
    DialogsRun later(folder);
    usePrivacyHost("127.0.0.1:1");
    PrivacyPolicy::current();
    // Read before the first tick after creation, so no answer can have come and the text is the
    // stored one. Its double spaces and double break would show up a second clean-up.
    EXPECT_NE(policyText()->text().find("Kept  as  stored\n\nhere"), std::string::npos);
    ASSERT_TRUE(tickUntil(later.h, [&] { return later.h.logContains("[errorPrivacyLoad]:"); }));
    EXPECT_NE(policyText()->text().find("Kept  as  stored"), std::string::npos) << "the stored text stays";
    EXPECT_EQ(later.h.logText().find("127.0.0.1:1"), std::string::npos);
}

TEST(PrivacyPage, APolicyTooLongToStoreIsShownAndTheStoredOneStays) {
    StorageFolder folder;
    writeRecord(folder, "privacypolicy.ptx", "<p>Old policy</p>");
    // About 81 KB of markup: 2000 paragraphs of some 40 bytes. That is more than gets stored but
    // not too much to be shown, so screen and record end up different.
    ScriptedPage page(folder, paragraphs(2000));
    EXPECT_NE(policyText()->text().find("END"), std::string::npos);
    const auto stored = readRecord(folder, "privacypolicy.ptx").value_or("");
    EXPECT_NE(stored.find("Old policy"), std::string::npos);
    EXPECT_EQ(stored.find("END"), std::string::npos);
}

TEST(PrivacyPage, APageTooLargeToLayOutQuicklyIsRefusedAndTheStoredOneStays) {
    StorageFolder folder;
    writeRecord(folder, "privacypolicy.ptx", "<p>Old policy</p>");
    // About 163 KB, twice the page that is still shown in the test before, so here the stored
    // policy keeps its place on the screen too.
    ScriptedPage page(folder, paragraphs(4000)); // within the HTTP limit
    EXPECT_NE(policyText()->text().find("Old policy"), std::string::npos);
    EXPECT_TRUE(page.run.h.logContains("too large to show"));
}

TEST(PrivacyPage, CorruptStoredFilesReadAsAbsent) {
    // The lengths are given because some of these contain a zero byte, at which a string built
    // from the literal alone would end.
    const std::string corrupt[] = {std::string("\xff\xff", 2) + "short", std::string("\x00\x03\xc3\x28\x41", 5),
                                   std::string("\x00", 1)};
    for (const auto& bytes : corrupt) {
        StorageFolder folder;
        std::filesystem::create_directories(folder.file("").parent_path());
        rt::File(folder.file("privacypolicy.ptx")).write(bytes);
        DialogsRun run(folder);
        rt::FakeHttpTransport::install();
        PrivacyPolicy::current();
        EXPECT_EQ(policyText()->text(), "");
        EXPECT_DOUBLE_EQ(markY(), PrivacyPolicy::MARK_TOP);
    }
}

TEST(PrivacyPage, HostilePagesNeitherCrashNorHang) {
    std::string deep;
    // 10,000 times 8 bytes is 80,000, about the size of the 2000 paragraphs shown above, but
    // nested 20,000 elements deep. So it is the depth that is tried, not the size.
    for (int i = 0; i < 10000; ++i) deep += "<div><b>"; // under the size the page may have
    const std::string pages[] = {
        "<body><p>unclosed <b>bold <a href='x'>link<p><<<>>></ta g></body>",
        "<body><a href=\"" + std::string(100000, 'h') + "\">huge attribute</a></body>",
        "<body>" + deep + "deep</body>",
        "<body>bad \xc3\x28 bytes \xff\xfe here</body>",
        "<body>" + std::string(3 << 20, 'x') + "</body>", // over the HTTP size limit
    };
    for (const auto& page : pages) {
        StorageFolder folder;
        ScriptedPage scripted(folder, page);
        auto txt = policyText();
        EXPECT_LE(txt->y(), PrivacyPolicy::current()->textRestY());
        // A page may be refused, leaving no record. If one is written it must be valid UTF-8, even
        // for the page with broken bytes.
        if (auto stored = readRecord(folder, "privacypolicy.ptx")) {
            EXPECT_TRUE(rt::isValidUtf8(*stored));
        }
    }
}

struct ShownPage : ::testing::Test {
    void open(const std::string& page) {
        scripted = std::make_unique<ScriptedPage>(folder, page);
        game = scripted->run.h.add(std::make_shared<rt::Sprite>());
        // Covers the stage, so a press that the page lets through has something of the game under
        // it.
        game->graphics().beginFill(0x00ff00);
        game->graphics().drawRect(0, 0, 1024, 768);
        // Mouse events bubble up to the stage, so gameHeard counts the presses that nothing
        // stopped on the way.
        h().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN,
                                     rt::Listener::function("game", [this](rt::Event&) { ++gameHeard; }));
        PrivacyPolicy::current()->show(game);
    }
    rt::testing::Harness& h() { return scripted->run.h; }
    StorageFolder folder;
    std::unique_ptr<ScriptedPage> scripted;
    std::shared_ptr<rt::Sprite> game;
    int gameHeard = 0;
};

TEST_F(ShownPage, ShowsOnTopCentredAndScaledWithTheStage) {
    open(paragraphs(5));
    auto page = PrivacyPolicy::current();
    EXPECT_EQ(h().stage().getChildAt(h().stage().numChildren() - 1), page);
    EXPECT_DOUBLE_EQ(page->x(), 512);
    EXPECT_DOUBLE_EQ(page->y(), 384);
    EXPECT_DOUBLE_EQ(page->scaleY(), 1);
}

TEST_F(ShownPage, DraggingScrollsBetweenTheLimitsWithTheMark) {
    open(paragraphs(120));
    auto txt = policyText();
    auto page = PrivacyPolicy::current();
    const int rest = page->textRestY(), end = page->textEndY();
    // Leaves room for the drag of 100 that follows, which would otherwise be cut off at the end.
    ASSERT_LT(end, rest - 1000);
    EXPECT_DOUBLE_EQ(markY(), -260);

    h().drag(500, 600, 500, 500, 4);
    EXPECT_DOUBLE_EQ(txt->y(), rest - 100);
    // The mark covers its 555 units in proportion to the text. With 2000 units to scroll, 100 is a
    // twentieth, and the mark goes 27.75 down to -232.25.
    EXPECT_NEAR(markY(), -260 + 555 * (-100.0) / (end - rest), 1e-9);

    h().drag(500, 700, 500, -20000, 20); // far beyond the end
    EXPECT_DOUBLE_EQ(txt->y(), end);
    EXPECT_DOUBLE_EQ(markY(), 295);
    // The tolerance of 1 is for textEndY, which is cut to a whole number.
    EXPECT_NEAR(txt->y() + txt->boxHeight(), 400, 1) << "the bottom + 100 stops at 400";

    h().drag(500, 100, 500, 20000, 20); // back past the start
    EXPECT_DOUBLE_EQ(txt->y(), rest);
    EXPECT_DOUBLE_EQ(markY(), -260);

    h().pointerMove(500, 300); // no press: no scrolling
    h().tick(3);
    EXPECT_DOUBLE_EQ(txt->y(), rest);
}

TEST_F(ShownPage, ATextTooShortToScrollStaysWithTheMarkOnTop) {
    open("<body><p>Short.</p></body>");
    // A drag of 500 upwards, which would move a long text. With no distance to scroll there is
    // nothing to share out for the mark either, so both have to stay put.
    h().drag(500, 600, 500, 100, 5);
    EXPECT_DOUBLE_EQ(policyText()->y(), PrivacyPolicy::current()->textRestY());
    EXPECT_DOUBLE_EQ(markY(), -260);
}

TEST_F(ShownPage, PressesNeverReachTheGameAndTheCloseButtonHides) {
    open(paragraphs(5));
    h().click(300, 300); // on the text
    h().click(20, 20);   // on the dimmed backdrop
    auto close = PrivacyPolicy::current()->getChildByName("btnClose");
    const auto centre = close->localToGlobal({0, 0});
    h().click(centre.x, centre.y);
    // Includes the press that closed the page: it may not fall through to the game as the page
    // goes.
    EXPECT_EQ(gameHeard, 0);
    EXPECT_FALSE(PrivacyPolicy::current()->stage());
    // The same spot as before, now heard: this proves that the zero above was not due to a deaf
    // listener.
    h().click(20, 20);
    EXPECT_EQ(gameHeard, 1);
    PrivacyPolicy::current()->show(game); // shown again, any number of times
    EXPECT_TRUE(PrivacyPolicy::current()->stage());
}

TEST_F(ShownPage, LinksOpenThroughTheRuntimesOpenerOnly) {
    open("<body><p><a href=\"https://example.test/terms\">TERMS</a> and "
         "<a href=\"mailto:someone@example.test\">MAIL</a> and <a href=\"file:///etc/passwd\">FILE</a></p></body>");
    auto links = rt::installRecordingLinkOpener(h().runtime());
    auto txt = policyText();
    auto tap = [&](const std::string& word) {
        // find counts bytes and the field counts characters, so the position is converted first.
        // The press then lands further on by one character, inside the word.
        const int at = static_cast<int>(rt::codePointOffsets(txt->text().substr(0, txt->text().find(word))).size());
        auto box = txt->getCharBoundaries(at + 1);
        const auto p = txt->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
        h().click(p.x, p.y);
        return p;
    };
    tap("TERMS");
    tap("MAIL");
    tap("FILE");
    EXPECT_EQ(links->links(), std::vector<std::string>{"https://example.test/terms"});
    EXPECT_TRUE(h().logContains("navigateToURL refused scheme"));
    // A press on a link that scrolls the text opens nothing.
    links->clear();
    // Tapped for its position; the link this opens is cleared away before the drag.
    const auto p = tap("TERMS");
    links->clear();
    h().drag(p.x, p.y, p.x, p.y + 60, 4);
    EXPECT_TRUE(links->links().empty());
    EXPECT_EQ(gameHeard, 0);
}

// --- the consent check, against the development server ---

struct ConsentRun {
    ConsentRun(const StorageFolder& folder, testsupport::DevServer& server) : run(folder) {
        usePrivacyHost(server.privacyHost());
        main = run.h.add(std::make_shared<rt::MovieClip>());
    }
    std::shared_ptr<PrivacyBottomBar> bar() { return PrivacyPolicy::current()->bottomBar(); }
    bool barShown() { return bar()->stage() != nullptr; }
    DialogsRun run;
    std::shared_ptr<rt::MovieClip> main;
};

TEST(Consent, AnAgreementIsNeverAskedAgainInThisRunOrALaterOne) {
    testsupport::DevServer server;
    StorageFolder folder;
    {
        ConsentRun first(folder, server);
        PrivacyPolicy::current()->EUzone(first.main, 50);
        ASSERT_TRUE(tickUntil(first.run.h, [&] { return first.barShown(); }));
        EXPECT_DOUBLE_EQ(first.bar()->height(), 50);
        EXPECT_NE(first.bar()->message().find("We and our partners use cookies"), std::string::npos);
        auto ok = first.bar()->getChildByName("btnOk")->getBounds(&first.run.h.stage());
        first.run.h.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
        // The test does not tick before these checks: the bar is gone, the flag has dropped and
        // the record is written by the time click returns.
        EXPECT_FALSE(first.barShown());
        EXPECT_FALSE(PrivacyPolicy::current()->show_EUbar);
        EXPECT_EQ(readRecord(folder, "agree.ptx"), "1");

        server.clearLog();
        PrivacyPolicy::current()->EUzone(first.main, 50);
        // That no bar comes can be judged only once the answer is in; asserted sooner, it would
        // hold for the wrong reason.
        EXPECT_TRUE(tickUntil(first.run.h, [] { return rt::HttpEngine::current().inFlight() == 0; }));
        EXPECT_FALSE(server.waitForLog("/cookie.privacy.php").empty()) << "the check is still made";
        EXPECT_FALSE(first.barShown());
    }
    // The first run ended with its block, so the agreement has to be read from agree.ptx in the
    // folder both share.
    ConsentRun later(folder, server);
    server.clearLog();
    PrivacyPolicy::current()->EUzone(later.main, 50);
    EXPECT_TRUE(tickUntil(later.run.h, [] { return rt::HttpEngine::current().inFlight() == 0; }));
    EXPECT_FALSE(server.waitForLog("/cookie.privacy.php").empty());
    EXPECT_FALSE(later.barShown());
}

TEST(Consent, PlayPressedBeforeTheAnswerLeavesNoBar) {
    testsupport::DevServer server({"--delay", "300"});
    StorageFolder folder;
    ConsentRun run(folder, server);
    PrivacyPolicy::current()->EUzone(run.main, 50);
    // The server's delay keeps the request open at this point. The answer that comes in later must
    // not bring the bar up after all.
    PrivacyPolicy::current()->hideBar();
    EXPECT_TRUE(tickUntil(run.run.h, [] { return rt::HttpEngine::current().inFlight() == 0; }));
    EXPECT_FALSE(run.barShown());
    // The next visit to the title asks again and shows it.
    PrivacyPolicy::current()->EUzone(run.main, 50);
    // hideBar does not count as agreement, so a new EUzone can still show the bar.
    EXPECT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
}

TEST(Consent, AnswersThatShowNoBarAndOneWithoutTexts) {
    testsupport::DevServer server;
    for (const std::string mode : {"false", "no-ans"}) {
        server.control("consent", mode);
        StorageFolder folder;
        ConsentRun run(folder, server);
        PrivacyPolicy::current()->EUzone(run.main, 50);
        EXPECT_TRUE(tickUntil(run.run.h, [] { return rt::HttpEngine::current().inFlight() == 0; }));
        EXPECT_FALSE(run.barShown()) << mode;
    }
    server.control("consent", "no-texts");
    StorageFolder folder;
    ConsentRun run(folder, server);
    PrivacyPolicy::current()->EUzone(run.main, 50);
    ASSERT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
    EXPECT_EQ(run.bar()->message(), PrivacyBottomBar::DEFAULT_MESSAGE);
    EXPECT_EQ(run.bar()->learnMore(), "Learn More");
    EXPECT_EQ(run.bar()->learnMoreLink(), "");
}

TEST(Consent, NoOkayLabelSaysOkayAndNoAddressRequestsNothing) {
    testsupport::DevServer server;
    {
        server.control("consent", "no-okay");
        StorageFolder folder;
        ConsentRun run(folder, server);
        PrivacyPolicy::current()->EUzone(run.main, 50);
        ASSERT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
        auto label = run.bar()->getChildAs<rt::DisplayObjectContainer>("btnOk")->getChildAs<rt::DisplayObjectContainer>("txt")
                         ->getChildAs<rt::TextField>("txt");
        EXPECT_EQ(label->text(), "Okay");
    }
    server.control("consent", "no-link");
    StorageFolder folder;
    ConsentRun run(folder, server);
    PrivacyPolicy::current()->EUzone(run.main, 50);
    ASSERT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
    server.clearLog();
    auto area = run.bar()->getChildByName("link")->getBounds(&run.run.h.stage());
    run.run.h.click(area.x + area.width / 2, area.y + area.height / 2);
    EXPECT_TRUE(PrivacyPolicy::current()->stage()) << "the page opens all the same";
    // Ticks first, as a request would go out only then, and the log gets a moment below, so that
    // finding nothing means something.
    run.run.h.tick(10);
    EXPECT_TRUE(server.waitForLog("learn-more", 1, std::chrono::milliseconds(50)).empty());
}

TEST(Consent, ACorruptAgreementCountsAsNone) {
    testsupport::DevServer server;
    StorageFolder folder;
    std::filesystem::create_directories(folder.file("").parent_path());
    // The literal is in two parts because a hex escape takes in as many digits as follow: joined
    // up, the 1 would become part of the escape. The length of 3 keeps the leading zero byte.
    rt::File(folder.file("agree.ptx")).write(std::string("\x00\x09" "1", 3));
    ConsentRun run(folder, server);
    PrivacyPolicy::current()->EUzone(run.main, 50);
    EXPECT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
}

TEST(Consent, AnEndlessSentenceIsNotUsed) {
    StorageFolder folder;
    DialogsRun run(folder);
    auto http = rt::FakeHttpTransport::install();
    // The answer is valid JSON and says yes, so the sentence of 200,000 characters is the one
    // thing wrong with it.
    http->answer("http://privacy.invalid/cookie.privacy.php", 200,
                 R"({"ans":true,"text_msg":")" + std::string(200000, 'w') + R"(","okay_button_msg":"Sure"})");
    auto main = run.h.add(std::make_shared<rt::MovieClip>());
    PrivacyPolicy::current()->EUzone(main, 50);
    run.h.tick();
    auto bar = PrivacyPolicy::current()->bottomBar();
    ASSERT_TRUE(bar->stage());
    EXPECT_EQ(bar->message(), PrivacyBottomBar::DEFAULT_MESSAGE);
    EXPECT_TRUE(run.h.logContains("text_msg too long"));
}

TEST(Consent, NoNetworkMeansNoBarAndALoggedError) {
    StorageFolder folder;
    DialogsRun run(folder);
    usePrivacyHost("127.0.0.1:1");
    auto main = run.h.add(std::make_shared<rt::MovieClip>());
    PrivacyPolicy::current()->EUzone(main, 50);
    // The log line marks the end of the request; before it, the absence of the bar would say
    // nothing.
    ASSERT_TRUE(tickUntil(run.h, [&] { return run.h.logContains("[errorPrivacyEUzone]:"); }));
    EXPECT_FALSE(PrivacyPolicy::current()->bottomBar()->stage());
}

TEST(Consent, LearnMoreOpensThePageOverTheBarAndRequestsTheAddress) {
    testsupport::DevServer server;
    StorageFolder folder;
    ConsentRun run(folder, server);
    PrivacyPolicy::current()->EUzone(run.main, 50);
    ASSERT_TRUE(tickUntil(run.run.h, [&] { return run.barShown(); }));
    auto area = run.bar()->getChildByName("link")->getBounds(&run.run.h.stage());
    run.run.h.click(area.x + area.width / 2, area.y + area.height / 2);
    auto& stage = run.run.h.stage();
    ASSERT_TRUE(PrivacyPolicy::current()->stage());
    EXPECT_GT(stage.getChildIndex(PrivacyPolicy::current()), stage.getChildIndex(run.bar()));
    EXPECT_TRUE(tickUntilServerSaw(run.run.h, server, "/privacy.learn-more.php"));
    // Waited for so that the check on hosts below looks at a log that already holds this entry.
    ASSERT_TRUE(tickUntil(run.run.h, [&] { return run.run.h.logContains("[LEAR_MORE_CLICK]:"); }));
    EXPECT_EQ(run.run.h.logText().find(server.privacyHost()), std::string::npos) << "hosts are never logged";
}

} // namespace
} // namespace game::test
