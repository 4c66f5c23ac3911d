/*
 * Tests a text field through its public measurements: line counts, character boxes, text size and
 * formats. Most tests build a field, set its box or its markup and read back the layout without
 * any runtime; a harness is made where ticks, tweens or clicks are involved. Character indices tie
 * the parts together, since lines, formats and boxes are all addressed by them. The last test
 * works on the layout store shared between fields, and has to put its budget back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextLayouts.h"
#include "runtime/time/Tweens.h"

namespace {

// Sets the default format before the text, so that the text is laid out at the wanted size. Box,
// wrapping and multiline are left at the field's defaults for the caller to change.
std::shared_ptr<rt::TextField> field(const std::string& text, double size = 12) {
    auto tf = std::make_shared<rt::TextField>();
    rt::TextFormat f;
    f.size = size;
    tf->setDefaultTextFormat(f);
    tf->setText(text);
    return tf;
}

TEST(TextField, MetricsGrowWithSize) {
    double lastWidth = 0, lastHeight = 0;
    // Each size is compared with the one before it and not with fixed numbers, so the test does
    // not depend on the font's exact metrics.
    for (double size : {10.0, 20.0, 40.0}) {
        auto tf = field("Puppy Salon", size);
        EXPECT_GT(tf->textWidth(), lastWidth) << size;
        EXPECT_GT(tf->textHeight(), lastHeight) << size;
        lastWidth = tf->textWidth();
        lastHeight = tf->textHeight();
    }
}

TEST(TextField, WrapsAtTheBoxWidth) {
    const std::string text = "The puppy wants a bath, a trim and a bow before the show starts";
    auto tf = field(text, 16);
    tf->setWordWrap(true);
    // Wide enough for the whole sentence, which shows that word wrap alone adds no lines.
    tf->setWidth(1000);
    EXPECT_EQ(tf->numLines(), 1);
    tf->setWidth(120);
    ASSERT_GT(tf->numLines(), 2);
    std::string joined;
    for (int i = 0; i < tf->numLines(); ++i) {
        // Line text keeps the space at which the line was broken. That is why the pieces join up
        // into the original text below.
        joined += tf->getLineText(i);
        // The last visible character of each line ends inside the box.
        int last = static_cast<int>(joined.size()) - 1;
        // A space at the end of a line may hang over the box edge, so the character before it is
        // measured.
        if (joined.back() == ' ') --last;
        EXPECT_LE(tf->getCharBoundaries(last)->right(), 120.0) << "line " << i;
    }
    EXPECT_EQ(joined, text);
}

TEST(TextField, WidthAndHeightResizeTheBoxThroughEveryPath) {
    rt::testing::Harness h(rt::testing::atFrameRate(25));
    // The same resize is made through the field's own type, through a base class reference and by
    // property name. All three must change the box; if one reached a plain display object's
    // resize, the scale would change and the letters would be stretched.
    struct Case {
        const char* path;
        void (*resize)(const std::shared_ptr<rt::TextField>&);
    } cases[] = {
        {"direct", [](const auto& tf) { tf->setWidth(300); tf->setHeight(40); }},
        {"DisplayObject&", [](const auto& tf) {
             rt::DisplayObject& object = *tf;
             object.setWidth(300);
             object.setHeight(40);
         }},
        {"setProperty", [](const auto& tf) { tf->setProperty("width", 300); tf->setProperty("height", 40); }},
    };
    for (const auto& c : cases) {
        auto tf = field("wash, trim and bow", 16);
        tf->setWordWrap(true);
        c.resize(tf);
        EXPECT_EQ(tf->boxWidth(), 300) << c.path;
        EXPECT_EQ(tf->boxHeight(), 40) << c.path;
        EXPECT_EQ(tf->scaleX(), 1) << c.path;
        EXPECT_EQ(tf->scaleY(), 1) << c.path;
        EXPECT_EQ(tf->width(), 300) << c.path;
    }
}

TEST(TextField, ATweenOfTheWidthRewrapsTheText) {
    rt::testing::Harness h(rt::testing::atFrameRate(25));
    auto tf = h.add(field("The puppy wants a bath, a trim and a bow", 16));
    tf->setWordWrap(true);
    tf->setWidth(1000);
    ASSERT_EQ(tf->numLines(), 1);
    rt::TweenOptions linear;
    linear.ease = rt::ease::linear;
    rt::Tweens::to(tf, 0.2, {{"width", 100}}, linear);
    // Two ticks of 40 ms out of 200 ms. On a linear course the width is then near 1000 - 900 * 0.4
    // = 640.
    h.advance(80);
    EXPECT_GT(tf->boxWidth(), 100);
    EXPECT_LT(tf->boxWidth(), 1000);
    EXPECT_EQ(tf->scaleX(), 1);
    // 280 ms in all, past the end of the tween, so the width must be exactly the target.
    h.advance(200);
    EXPECT_EQ(tf->boxWidth(), 100);
    EXPECT_EQ(tf->scaleX(), 1) << "the box shrinks, the letters keep their size";
    EXPECT_GT(tf->numLines(), 2);
}

TEST(TextField, CharBoundariesOnAWrappedLine) {
    auto tf = field("alpha beta gamma delta epsilon zeta", 16);
    tf->setWordWrap(true);
    tf->setWidth(110);
    tf->setHeight(200);
    ASSERT_GT(tf->numLines(), 1);
    int secondLineStart = tf->getLineLength(0);
    EXPECT_EQ(tf->getLineIndexOfChar(secondLineStart), 1);
    auto first = tf->getCharBoundaries(0);
    auto wrapped = tf->getCharBoundaries(secondLineStart);
    // The boxes may be empty, so both are checked before they are read.
    ASSERT_TRUE(first && wrapped);
    // The wrapped line starts again at the left, one line further down.
    EXPECT_NEAR(wrapped->x, first->x, 1.0);
    EXPECT_GE(wrapped->y, first->bottom() - 0.5);
    EXPECT_GT(wrapped->width, 0);
    // The round trip: the middle of a character's box must lead back to that character's index.
    EXPECT_EQ(tf->getCharIndexAtPoint(wrapped->x + wrapped->width / 2, wrapped->y + wrapped->height / 2),
              secondLineStart);
    // Valid indices run from 0 to length() - 1. One step outside at either end gives no box.
    EXPECT_FALSE(tf->getCharBoundaries(-1));
    EXPECT_FALSE(tf->getCharBoundaries(tf->length()));
}

TEST(TextField, CentredTextSitsInTheMiddleOfTheBox) {
    auto tf = field("ab", 20);
    tf->setWidth(200);
    tf->setAlign(rt::TextAlign::Center);
    auto a = tf->getCharBoundaries(0);
    auto b = tf->getCharBoundaries(1);
    // The middle lies halfway between the left edge of the first letter and the right edge of the
    // last, and a box 200 wide has its centre at 100.
    EXPECT_NEAR((a->x + b->right()) / 2, 100, 1.0);
}

TEST(TextField, AutoSizeFitsTheBoxToTheText) {
    auto left = field("Hello puppy", 20);
    left->setAutoSize(rt::TextAutoSize::Left);
    // The box is the text plus one gutter on each side, hence twice GUTTER.
    EXPECT_NEAR(left->boxWidth(), left->textWidth() + 2 * rt::TextField::GUTTER, 0.01);
    EXPECT_NEAR(left->boxHeight(), left->textHeight() + 2 * rt::TextField::GUTTER, 0.01);
    EXPECT_EQ(left->x(), 0);

    auto centre = field("Hi", 20);
    centre->setWidth(300);
    // The box spans 0 to 300 at this point, so its centre is 150. Centred auto-sizing keeps that
    // centre and moves x, both now and when the text grows.
    centre->setAutoSize(rt::TextAutoSize::Center);
    EXPECT_NEAR(centre->x() + centre->boxWidth() / 2, 150, 0.01);
    centre->setText("A much longer line of text");
    EXPECT_NEAR(centre->x() + centre->boxWidth() / 2, 150, 0.01);
}

TEST(TextField, ScrollsByLines) {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += "line " + std::to_string(i) + (i < 10 ? "\n" : "");
    auto tf = field(text, 14);
    tf->setMultiline(true);
    EXPECT_EQ(tf->numLines(), 10);
    double lineHeight = tf->textHeight() / 10;
    // Room for three lines and both gutters, with one unit to spare so that rounding cannot push
    // the third line out.
    tf->setHeight(lineHeight * 3 + 2 * rt::TextField::GUTTER + 1);
    // Scroll positions count from one. With ten lines and three visible, the last useful top line
    // is 10 - 3 + 1 = 8.
    EXPECT_EQ(tf->maxScrollV(), 8);
    EXPECT_EQ(tf->bottomScrollV(), 3);
    // Too large a value is held at the maximum, and 0 further down is raised to 1.
    tf->setScrollV(100);
    EXPECT_EQ(tf->scrollV(), 8);
    // The first visible line is at the top of the box.
    int firstVisible = 0;
    for (int l = 0; l < 7; ++l) firstVisible += tf->getLineLength(l);
    EXPECT_EQ(tf->getLineIndexOfChar(firstVisible), 7);
    auto top = tf->getCharBoundaries(firstVisible);
    // Character boxes are given in the field's coordinates after scrolling, so the eighth line now
    // sits just below the top gutter.
    EXPECT_NEAR(top->y, rt::TextField::GUTTER, 0.5);
    tf->setScrollV(0);
    EXPECT_EQ(tf->scrollV(), 1);
}

TEST(TextField, HtmlSubsetSetsFormats) {
    auto tf = std::make_shared<rt::TextField>();
    tf->setMultiline(true);
    tf->setHtmlText("<p align=\"center\">A <b>bold</b> <i>it</i> <u>un</u></p><p><font color=\"#ff0000\" size=\"30\" "
                    "face=\"DejaVu Sans\">red</font><br>x &amp; <a href=\"https://example.org/p\">site</a></p>");
    // The end of a paragraph and a <br> each become one line break, with none after the last
    // paragraph, and &amp; becomes a single character. The index ranges below count in this text.
    EXPECT_EQ(tf->text(), "A bold it un\nred\nx & site");
    // Ranges leave out their end: 2 to 6 is "bold". The value_or default is the wrong answer on
    // each of these lines, so a missing or mixed value fails the check.
    EXPECT_TRUE(tf->getTextFormat(2, 6).bold.value_or(false));
    EXPECT_FALSE(tf->getTextFormat(0, 1).bold.value_or(true));
    EXPECT_TRUE(tf->getTextFormat(7, 9).italic.value_or(false));
    EXPECT_TRUE(tf->getTextFormat(10, 12).underline.value_or(false));
    EXPECT_EQ(tf->getTextFormat(0).align, rt::TextAlign::Center);
    auto red = tf->getTextFormat(13, 16);
    EXPECT_EQ(red.color, 0xFF0000u);
    EXPECT_EQ(red.size, 30.0);
    EXPECT_EQ(red.font, "DejaVu Sans");
    // A target that is not an event is kept for reading.
    EXPECT_EQ(tf->getTextFormat(static_cast<int>(tf->text().size()) - 1).url, "https://example.org/p");
    EXPECT_EQ(tf->numLines(), 3);
    EXPECT_NE(tf->htmlText().find("https://example.org/p"), std::string::npos);
}

TEST(TextField, PlainTextAfterHtmlDropsTheOldFormats) {
    auto tf = std::make_shared<rt::TextField>();
    tf->setHtmlText("<b><font size=\"40\">Big bold words</font></b>");
    tf->setText("Big bold words");
    // With no range given the whole text is asked about, so bold left on any part of it would
    // show.
    EXPECT_FALSE(tf->getTextFormat().bold.value_or(true));
    // A field that never held markup gives the reference. Equal width and height mean that the
    // size of 40 has gone too.
    auto fresh = field("Big bold words");
    EXPECT_DOUBLE_EQ(tf->textWidth(), fresh->textWidth());
    EXPECT_DOUBLE_EQ(tf->textHeight(), fresh->textHeight());
}

TEST(TextField, TextFormatOnARange) {
    auto tf = field("abcd", 12);
    rt::TextFormat big;
    big.size = 40;
    big.color = 0x00FF00;
    // Covers "b" and "c" only; index 3 is outside the range and keeps size 12.
    tf->setTextFormat(big, 1, 3);
    EXPECT_GT(tf->getCharBoundaries(1)->height, tf->getCharBoundaries(0)->height);
    EXPECT_EQ(tf->getTextFormat(1, 3).size, 40.0);
    EXPECT_FALSE(tf->getTextFormat(0, 3).size.has_value()); // mixed
    EXPECT_EQ(tf->getTextFormat(3).size, 12.0);
}

TEST(TextField, BrokenHtmlDoesNotCrash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<b>unclosed", "unclosed"},
        {"<<<>>>", ""},
        {"<font color='zz' size='abc'>x</font>", "x"},
        {"</p></a></b>tail", "tail"},
        {"&bogus; &#xD800; &amp", ""},
        {"<a href=>empty link</a>", "empty link"},
        {"<b>bold <i>both</b> tail", "bold both tail"},
        {std::string("bad \xff\xfe utf8"), "utf8"},
        {"", ""},
        {std::string(2000, '<'), ""},
    };
    for (const auto& [html, expected] : cases) {
        auto tf = std::make_shared<rt::TextField>();
        tf->setHtmlText(html);
        // The expected text is looked for anywhere in the result, so a row does not fix what else
        // the parser keeps around it.
        EXPECT_NE(tf->text().find(expected), std::string::npos) << html << " gave " << tf->text();
        EXPECT_GE(tf->numLines(), 1);
        // The results are dropped on purpose: the calls make the field lay out whatever the parser
        // left.
        tf->textWidth();
        tf->getCharBoundaries(0);
    }
}

// Sizes, widths and leading far beyond int once wrapped when turned into layout units.
TEST(TextField, HugeNumbersAreHeldBeforeTheyBecomeLayoutUnits) {
    auto sized = std::make_shared<rt::TextField>();
    sized->setHtmlText("<font size=\"3e9\">big</font>");
    // The size is held when the markup is read, so the markup written back shows 4096 and not 3e9.
    EXPECT_NE(sized->htmlText().find("size=\"4096\""), std::string::npos) << sized->htmlText();
    EXPECT_GT(sized->textHeight(), 1000);

    auto wide = field("one two three", 12);
    wide->setWordWrap(true);
    wide->setMultiline(true);
    // If this wrapped around into a small or negative width, the text would break into several
    // lines.
    wide->setWidth(1e300);
    EXPECT_EQ(wide->numLines(), 1);

    auto spaced = field("one\ntwo", 12);
    spaced->setMultiline(true);
    rt::TextFormat leading;
    leading.leading = 1e300;
    spaced->setTextFormat(leading);
    EXPECT_EQ(spaced->numLines(), 2);
    // The two bounds together show that the leading is still applied but held to a few thousand
    // units.
    EXPECT_GT(spaced->textHeight(), 4096);
    EXPECT_LT(spaced->textHeight(), 10000);
}

TEST(TextField, EventLinkRaisesLinkWhenItsCharactersAreClicked) {
    rt::testing::Harness h;
    auto tf = std::make_shared<rt::TextField>();
    tf->setWidth(400);
    tf->setHeight(40);
    // Moved away from the origin so that local and global positions differ. A click that skipped
    // the conversion would miss the field.
    tf->setX(50);
    tf->setY(60);
    h.add(tf);
    tf->setHtmlText("Read the <a href=\"event:privacy\">policy</a> or <a href=\"https://example.org\">site</a>");
    std::vector<std::string> links;
    tf->addEventListener(rt::TextEvent::LINK, rt::Listener::function("links", [&](rt::Event& e) {
        links.push_back(static_cast<rt::TextEvent&>(e).text());
    }));
    // Clicks the centre of one character, converted from the field's coordinates to the stage's.
    // The ASSERT returns from the lambda only, not from the test.
    auto clickChar = [&](int index) {
        auto box = tf->getCharBoundaries(index);
        ASSERT_TRUE(box);
        auto p = tf->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
        h.click(p.x, p.y);
    };
    clickChar(1);                                       // "Read": no link
    clickChar(static_cast<int>(tf->text().size()) - 2); // "site": not an event link
    EXPECT_TRUE(links.empty());
    // "Read the " takes up indices 0 to 8, so 10 is the second letter of "policy". The listener
    // gets the part after "event:".
    clickChar(10); // inside "policy"
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], "privacy");
}

TEST(TextField, EveryScriptHasGlyphs) {
    struct Case {
        const char* script;
        const char* lang;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"Latin", "en", "Puppy Salon: wash, trim & bow!"},
        {"Cyrillic", "ru", "Щенячий салон красоты"},
        {"Arabic", "ar", "صالون تجميل الجراء"},
        {"Thai", "th", "ร้านเสริมสวยลูกสุนัข"},
        {"Devanagari", "hi", "पिल्ला ब्यूटी सैलून"},
        {"Chinese", "zh-cn", "小狗美容院"},
        {"Japanese", "ja", "子犬のトリミングサロン"},
        {"Korean", "ko", "강아지 미용실"},
    };
    for (const auto& c : cases) {
        auto tf = field(c.text, 20);
        tf->setLang(c.lang);
        // Counts characters for which no font had a glyph, so the result depends on the fonts the
        // layout can reach.
        EXPECT_EQ(tf->unknownGlyphsCount(), 0) << c.script;
        EXPECT_GT(tf->textWidth(), 20) << c.script;
    }
}

TEST(TextLayouts, StayWithinTheirBoundAndALayoutGivenUpIsMadeAgainAlike) {
    rt::testing::Harness h;
    auto& layouts = rt::TextLayouts::shared();
    // The store is shared by all fields, so the budget is kept here and restored at the end. The
    // checks between are EXPECTs, which do not return early and skip that.
    const size_t saved = layouts.byteBudget();
    const std::string line = "A puppy wants a bath";
    const size_t each = rt::TextLayouts::estimate(line.size());
    // Counts from what the store holds already, so layouts left by earlier tests do not use up the
    // room.
    layouts.setByteBudget(layouts.bytes() + 2 * each); // room for two more fields

    std::vector<std::shared_ptr<rt::TextField>> fields;
    std::vector<double> widths;
    for (int i = 0; i < 4; ++i) {
        // Four sizes, 12 to 24, give four different layouts where only two fit. Reading the width
        // is what makes each one.
        fields.push_back(field(line, 12 + 4 * i));
        widths.push_back(fields.back()->textWidth());
        EXPECT_LE(layouts.bytes(), layouts.byteBudget()) << i;
    }
    // The first fields gave their layouts up: measured again, they lay out as before.
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_DOUBLE_EQ(fields[i]->textWidth(), widths[i]) << i;
    EXPECT_LE(layouts.bytes(), layouts.byteBudget());
    fields.clear();
    layouts.setByteBudget(saved);
}

} // namespace
