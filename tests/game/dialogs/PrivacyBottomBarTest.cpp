/*
 * Checks how the consent bar fits a sentence and its link words into one text field, and how it
 * sits on the stage. The fixture starts a dialogs run, installs a fake HTTP transport, takes the
 * bar from the current policy object and adds a plain sprite for it to be shown over. Tests call
 * show and then read the field's text, measures and formats back. claclLen, which counts lines and
 * writes the breaks into the field, is also compared with a slow walk that serves as the
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "runtime/text/TextField.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

int breaks(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct BarTest : ::testing::Test {
    explicit BarTest(rt::RuntimeOptions options = {}) : run(folder, options) {
        http = rt::FakeHttpTransport::install();
        bar = PrivacyPolicy::current()->bottomBar();
        main = run.h.add(std::make_shared<rt::Sprite>());
    }
    std::shared_ptr<rt::TextField> txt() { return bar->getChildAs<rt::TextField>("txt"); }
    // The sentence fits the field with 5 units to spare each way, in at most three lines.
    void expectFits() {
        auto field = txt();
        EXPECT_LE(field->numLines(), 3);
        EXPECT_LE(field->textHeight() + 5, field->boxHeight());
        EXPECT_LE(field->textWidth() + 5, field->boxWidth());
    }

    // Declared before run, whose constructor takes it: members are built in this order and
    // destroyed in reverse.
    StorageFolder folder;
    DialogsRun run;
    std::shared_ptr<rt::FakeHttpTransport> http;
    std::shared_ptr<PrivacyBottomBar> bar;
    std::shared_ptr<rt::Sprite> main;
};

TEST_F(BarTest, ASentenceForThreeLinesKeepsSize48) {
    bar->show(main, 200, "We use cookies to make the salon better for you and your puppies.");
    EXPECT_EQ(bar->fittedSize(), 48);
    EXPECT_EQ(txt()->numLines(), 3);
    // Two breaks for three lines: the bar broke the sentence itself and the field's own wrapping
    // added nothing.
    EXPECT_EQ(breaks(txt()->text()), 2);
    expectFits();
}

TEST_F(BarTest, ALongerSentenceIsSetSmallerUntilItFits) {
    bar->show(main, 200);
    EXPECT_LT(bar->fittedSize(), 48);
    expectFits();
    // One size larger would not have fitted: the count goes down one size at a time.
    auto probe = std::make_shared<rt::TextField>();
    probe->setMultiline(true);
    probe->setWidth(txt()->boxWidth());
    probe->setHeight(txt()->boxHeight());
    // The probe has the bar's box and text but starts one size higher. If the bar settled on 30,
    // the start at 31 has to fail and step down to 30; had 31 fitted, the probe would have kept
    // it.
    bar->writeInArea(probe, bar->message() + " " + bar->learnMore(), 3, static_cast<int>(bar->fittedSize()) + 1);
    EXPECT_EQ(probe->getTextFormat().size, bar->fittedSize());
}

TEST_F(BarTest, OneWordWiderThanTheFieldForcesASmallerSize) {
    const std::string word = "Pawsomelysupercalifragilisticgroomingcookies";
    auto field = txt();
    bar->show(main, 200, word, "Info");
    EXPECT_LT(bar->fittedSize(), 40);
    EXPECT_NE(field->text().find(word), std::string::npos) << "the word stays whole";
    expectFits();
    EXPECT_GT(bar->claclLen(field, field->getTextFormat(0, 1)), 0);
    rt::TextFormat big;
    big.size = 48;
    big.bold = true;
    // claclLen leaves its breaks in the field, so the whole word is put back before it is measured
    // at 48.
    field->setText(word);
    field->setTextFormat(big);
    EXPECT_GT(bar->claclLen(field, big), 1000) << "a break inside a word counts past 1000";
}

TEST_F(BarTest, TheLinkWordsFollowTheSentenceInTheLinkColour) {
    bar->show(main, 150, "Cookies help us.", "Read more");
    auto field = txt();
    const std::string text = field->text();
    // size() is unsigned: for a text under nine bytes the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(text.size(), 9u);
    EXPECT_EQ(text.substr(text.size() - 9), "Read more");
    const int first = field->length() - 9;
    auto format = field->getTextFormat(first, field->length());
    EXPECT_EQ(format.color, PrivacyBottomBar::LINK_COLOR);
    EXPECT_EQ(format.bold, true);
    EXPECT_EQ(format.url, "event:hndShowPrivacy");
    EXPECT_EQ(format.size, bar->fittedSize());
    EXPECT_NE(field->getTextFormat(0, first - 1).color, PrivacyBottomBar::LINK_COLOR);
    // The press area lies on the link's first character.
    auto area = bar->getChildByName("link");
    auto box = field->getCharBoundaries(first);
    ASSERT_TRUE(box);
    const auto areaBox = area->getBounds(bar.get());
    EXPECT_NEAR(areaBox.x, field->x() + box->x, 0.5);
    EXPECT_NEAR(areaBox.y, field->y() + box->y, 0.5);
    EXPECT_EQ(area->alpha(), 0);
}

TEST_F(BarTest, MarkupFromTheServerIsShownAsText) {
    bar->show(main, 150, "Cookies <b>&</b> you", "More");
    EXPECT_NE(txt()->text().find("Cookies <b>&</b> you"), std::string::npos);
}

TEST_F(BarTest, EmptyTextsKeepThoseInUseAndTheLabelSaysOkay) {
    bar->show(main, 150, "First sentence.", "Details", "", "Got it");
    bar->show(main, 150, "", "", "", "");
    EXPECT_EQ(bar->message(), "First sentence.");
    EXPECT_EQ(bar->learnMore(), "Details");
    auto label = bar->getChildAs<rt::DisplayObjectContainer>("btnOk")->getChildAs<rt::DisplayObjectContainer>("txt")
                     ->getChildAs<rt::TextField>("txt");
    EXPECT_EQ(label->text(), "Okay");
}

// The line count measured a character at a time, as the field is walked without shortcuts.
int walkedLines(rt::TextField& field, const rt::TextFormat& format, std::string& shown) {
    const std::string text = field.text();
    const int wide = static_cast<int>(field.boxWidth());
    auto tooWide = [&](const std::string& t) {
        field.setText(t);
        field.setTextFormat(format);
        // Both widths are cut to whole units, so a text 300.9 wide still fits a field of 300.
        return static_cast<int>(field.textWidth()) > wide;
    };
    if (!tooWide(text)) {
        shown = text;
        return 1;
    }
    int lines = 1;
    std::string partial;
    for (char c : text) { // ASCII texts only
        partial += c;
        // Taken before a break is written, to match what the field was last given: a break caused
        // by the final character is counted but does not appear in the text.
        shown = partial;
        if (!tooWide(partial)) continue;
        ++lines;
        // Looks back over the whole text so far, not just the current line. Spaces already used
        // are now breaks, so none is used twice.
        size_t at = partial.rfind(' ');
        if (at == std::string::npos) {
            at = partial.size() - 1;
            // One break inside a word makes the count 1 + 1 + 1000 = 1002, so a limit of three
            // lines is missed by far however short the text is.
            lines += 1000;
        }
        partial[at] = '\n';
    }
    return lines;
}

TEST_F(BarTest, LineCountMatchesTheCharacterByCharacterWalk) {
    auto field = std::make_shared<rt::TextField>();
    field->setMultiline(true);
    field->setWidth(300);
    const std::string texts[] = {
        "Short words fill every line of this field one after another until the end.",
        "A verylongwordthatcannotbebrokenanywhereatallinthisfield sits here.",
        "Tiny",
        "Two  spaces  and a line that ends exactly where the field does not.",
    };
    for (const auto& text : texts)
        for (double size : {14.0, 22.0, 31.0}) {
            rt::TextFormat format;
            format.size = size;
            format.bold = true;
            field->setText(text);
            std::string walked;
            const int expected = walkedLines(*field, format, walked);
            // The walk left its own breaks in the field; claclLen has to start from the plain
            // text.
            field->setText(text);
            EXPECT_EQ(bar->claclLen(field, format), expected) << text << " @" << size;
            EXPECT_EQ(field->text(), walked) << text << " @" << size;
        }
}

struct StageCase {
    int height;
    double scale;
};
struct BarOnStage : BarTest, ::testing::WithParamInterface<StageCase> {
    // Keeps the stage at 4:3, multiplying first so that the integer division is exact: 768 * 4 / 3
    // = 1024. GetParam is static, so it can be called before the parameter base is built.
    BarOnStage() : BarTest({.stageWidth = GetParam().height * 4 / 3, .stageHeight = GetParam().height}) {}
};

TEST_P(BarOnStage, SitsOnTheBottomEdgeScaledWithTheStageHeight) {
    const auto c = GetParam();
    bar->show(main, 50);
    EXPECT_DOUBLE_EQ(bar->scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(bar->scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(bar->height(), 50);
    // height() stays in the bar's own units while y is in the stage's: on a stage 1536 high the
    // top lies at 1536 - 50 * 2 = 1436.
    EXPECT_DOUBLE_EQ(bar->y(), c.height - 50 * c.scale);
    EXPECT_DOUBLE_EQ(bar->x(), c.height * 4 / 3 / 2.0);
    // The okay button stays on screen.
    auto ok = bar->getChildByName("btnOk")->getBounds(&run.h.stage());
    EXPECT_LE(ok.bottom(), c.height + 1);
    auto bg = bar->getChildByName("bg")->getBounds(&run.h.stage());
    EXPECT_NEAR(bg.bottom(), c.height, 0.5);
    EXPECT_NEAR(bg.height, 50 * c.scale, 0.5);
    expectFits();
}

INSTANTIATE_TEST_SUITE_P(Stages, BarOnStage, ::testing::Values(StageCase{768, 1}, StageCase{1536, 2}),
                         [](const ::testing::TestParamInfo<StageCase>& stage) { return "High" + std::to_string(stage.param.height); });

} // namespace
} // namespace game::test
