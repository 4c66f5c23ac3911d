/*
 * Tests the localization engine from parsing resource text to fitting labels into text fields.
 * Resource text is parsed into a dictionary backed by a reserve, a language is chosen from the
 * stored code or else the device language, and labels are then written, shrunk, wrapped and
 * centred. TestLoc opens protected steps so that tests can supply small languages of their own,
 * while other tests check the shipped resources. Storage and device language are shared state that
 * must be set before a language is loaded, because loading reads them and the choice is written
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "corvane/localization/LocCORVANE.h"
#include "runtime/assets/AssetFiles.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/testing/Harness.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/text/TextField.h"

using corvane::LocalizationCorvane;
using corvane::LocCORVANE;

namespace {

// Builds text in the shipped format, with a UTF-8 byte-order mark in front and CR LF after each
// line, so that the parser is tested on the same framing as the real resources.
std::string resourceText(const std::vector<std::string>& lines) {
    std::string text = "\xEF\xBB\xBF";
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// The engine with languages of the test's own.
class TestLoc : public LocalizationCorvane {
public:
    using LocalizationCorvane::addLanguage;
    using LocalizationCorvane::checkForError;
    using LocalizationCorvane::parseAndFillDic;
    using LocalizationCorvane::reserveDictionary;
};

// The size given here is the font size that fitting starts from in the tests that pass none to the
// engine.
std::shared_ptr<rt::TextField> makeField(double width, double height, double size) {
    auto field = std::make_shared<rt::TextField>();
    field->setWidth(width);
    field->setHeight(height);
    field->setSize(size);
    return field;
}

class LocalizationTest : public ::testing::Test {
protected:
    // Points storage at the temporary folder, so a language code stored by one test cannot reach
    // another. Tests that build a further Harness repeat this call for it.
    void SetUp() override { dir.useForStorage(); }
    void setDevice(const std::string& language) { rt::Capabilities::current().language = language; }
    // Reads back the code that the engine saved. A missing or non-string value gives "", so it
    // cannot be told apart from a stored empty string.
    std::string stored() {
        auto v = rt::SharedObject::getLocal("localization")->get("loc");
        return v && v->is_string() ? v->get<std::string>() : "";
    }

    rt::testing::Harness h{corvane::testing::withShippedAssets()};
    rt::testing::TempDir dir;
};

TEST_F(LocalizationTest, ParsesKeyLinesAndSkipsTheRest) {
    TestLoc loc;
    // Covers the parser's rules in one text: comment lines, indented lines and keys with an empty
    // value are dropped, a backslash becomes a line break, the later of two equal keys wins, and
    // the first "=" splits the line, so "K==x" gives "=x".
    std::string text = resourceText({"// comment = not a key", " indented=skipped", "AB=", "", "NOEQUALSIGN",
                                     "TWO=first\\second", "SAME=old", "SAME=new", "K==x"}) +
                       "LAST=tail"; // no line break after the last key line
    loc.parseAndFillDic(text);
    const std::map<std::string, std::string> expected = {
        {"TWO", "first\nsecond"}, {"SAME", "new"}, {"K", "=x"}, {"LAST", "tail"}};
    EXPECT_EQ(loc.entries(), expected);
    // Lines are counted from 1 and include comments and blanks: NOEQUALSIGN is the fifth entry
    // above.
    EXPECT_TRUE(h.logContains("[!!!LOCALISATION ERROR!!!] sign '=' not exist in line:5"));

    loc.parseAndFillDic(resourceText({"ONLY=one"}));
    EXPECT_EQ(loc.entries().size(), 1u) << "a new text replaces the old content";
}

TEST_F(LocalizationTest, MissingKeysComeFromTheReserve) {
    TestLoc loc;
    loc.parseAndFillDic(resourceText({"A=own", "EMPTY=x"}));
    // Checked before the reserve is filled, to show that the later "from reserve" really comes
    // from there.
    EXPECT_EQ(loc.getTxt("B"), std::nullopt);
    loc.reserveDictionary(resourceText({"A=reserve", "B=from reserve"}));
    EXPECT_EQ(loc.getTxt("A"), "own");
    EXPECT_EQ(loc.getTxt("B"), "from reserve");
    EXPECT_TRUE(h.logContains("[!!!LOCALISATION ERROR!!!] ::getTxt text is absent: B"));
    EXPECT_EQ(loc.getTxt("C"), std::nullopt);

    // Clears the messages of the lookups above, so that the matches below can come from
    // checkForError alone.
    h.clearLog();
    // The list of constants names A twice, names B, which exists in the reserve but not in the
    // language itself, and leaves out EMPTY. Each of the three slips has its own message, and the
    // reserve does not count as having the text.
    loc.checkForError({"A", "B", "A"});
    EXPECT_TRUE(h.logContains("same constant value: A A"));
    EXPECT_TRUE(h.logContains("text absent for constant: B"));
    EXPECT_TRUE(h.logContains("useless text: EMPTY"));
}

TEST_F(LocalizationTest, ShipsAllResourcesInTheirFormat) {
    auto loc = LocCORVANE::current();
    ASSERT_EQ(loc->languages().size(), 27u);
    std::set<std::string> distinct;
    for (const auto& lang : loc->languages()) {
        // Collects the texts as a set: 27 languages share 23 different texts, so some differ in
        // their codes or icon but not in their labels.
        distinct.insert(lang.strFile);
        SCOPED_TRACE(lang.iconLabel);
        // A reverse search limited to position 0 is a "starts with" test.
        EXPECT_EQ(lang.strFile.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
        EXPECT_TRUE(lang.strFile.ends_with("\r\n// end of document DO NOT REMOVE THAT LINE\r\n"));
        // The first LF must sit one place after the first CR, which fails if the text opens with a
        // bare LF line.
        EXPECT_EQ(lang.strFile.find("\n"), lang.strFile.find("\r\n") + 1) << "CR LF lines";
        TestLoc probe;
        probe.parseAndFillDic(lang.strFile);
        ASSERT_EQ(probe.entries().size(), 3u);
        for (const char* key : {LocCORVANE::IDS_TR_MORE_GAMES, LocCORVANE::IDS_TR_NEW, LocCORVANE::IDS_TR_INSTALL})
            EXPECT_FALSE(probe.entries().at(key).empty()) << key;
    }
    EXPECT_EQ(distinct.size(), 23u);
}

TEST_F(LocalizationTest, EveryLabelRendersWithRealGlyphsInItsDirection) {
    auto loc = LocCORVANE::current();
    for (const auto& lang : loc->languages()) {
        TestLoc probe;
        probe.parseAndFillDic(lang.strFile);
        for (const auto& [key, value] : probe.entries()) {
            SCOPED_TRACE(lang.iconLabel + " " + key);
            rt::TextField field;
            field.setLang(lang.textLanguage());
            field.setBold(true);
            // Measured in upper case and bold, because the capital form may need glyphs that the
            // resource text itself does not contain.
            field.setText(LocalizationCorvane::applyCase(value, LocalizationCorvane::CASE_UP));
            EXPECT_EQ(field.unknownGlyphsCount(), 0);
            EXPECT_GT(field.textWidth(), 0);
            if (lang.iconLabel == "ar") {
                // In Arabic the first character must lie to the right of the last one, which
                // proves that the line was laid out and not just drawn in reading order from the
                // left.
                EXPECT_GT(field.getCharBoundaries(0)->x, field.getCharBoundaries(field.length() - 1)->x) << "right to left";
            }
        }
    }
}

// A stored code wins over the device language; with none stored the device decides, and an unknown
// or empty one ends at "en_us". The choice is saved as an upper-case code, so "ru" is rewritten as
// "RU" and the older form "FRANCAIS" as "FR". Both English variants store "EN", and "ja_JP" is
// matched by its language part.
TEST_F(LocalizationTest, ChoosesTheLanguageFromTheStoredCodeOrTheDevice) {
    struct Case {
        const char* stored;
        const char* device;
        const char* iconLabel;
        const char* storedAfter;
    } cases[] = {
        {"", "ar", "ar", "AR"},           {"", "en", "en_uk", "EN"},      {"", "xx", "en_us", "EN"},
        {"", "", "en_us", "EN"},          {"", "ja_JP", "ja", "JA"},      {"", "sv", "sv", "SV"},
        {"", "pt", "pt", "PT"},           {"", "es", "es", "ES"},         {"MX", "de", "es_mx", "MX"},
        {"BR", "de", "br", "BR"},         {"ru", "de", "ru", "RU"},       {"FRANCAIS", "de", "fr", "FR"},
        {"NL", "", "nl", "NL"},           {"ZH", "", "zh", "ZH"},         {"DE", "", "de", "DE"},
        {"IT", "", "it", "IT"},           {"PL", "", "pl", "PL"},         {"TR", "", "tr", "TR"},
        {"KO", "", "ko", "KO"},           {"MS", "", "ms", "MS"},         {"TH", "", "th", "TH"},
        {"DA", "", "da", "DA"},           {"FI", "", "fi", "FI"},         {"HU", "", "hu", "HU"},
        {"NB", "", "nb", "NB"},           {"HI", "", "hi", "HI"},         {"CS", "", "cs", "CS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.device);
        rt::testing::Harness run;
        dir.useForStorage();
        // The folder is shared by all cases, so the code saved by the previous case has to go, or
        // it would win over this case's device language.
        rt::SharedObject::getLocal("localization")->clear();
        if (*c.stored) rt::SharedObject::getLocal("localization")->set("loc", c.stored);
        setDevice(c.device);
        // The stored code and the device language have to be in place by now, since the language
        // is read straight after this call without another load.
        auto loc = LocCORVANE::current();
        ASSERT_TRUE(loc->langNow());
        EXPECT_EQ(loc->langNow()->iconLabel, c.iconLabel);
        EXPECT_EQ(stored(), c.storedAfter);
    }
}

TEST_F(LocalizationTest, TheFirstChoiceOutlivesTheDeviceLanguage) {
    setDevice("xx");
    // An unknown device language gives "en_us" but saves the code "EN", which both English
    // variants use. That is what the next start finds.
    EXPECT_EQ(LocCORVANE::current()->langNow()->iconLabel, "en_us");
    {
        rt::testing::Harness next{corvane::testing::withShippedAssets()}; // the next start
        dir.useForStorage();
        setDevice("de");
        // German on the device is ignored because a code is stored. "EN" leads to "en_uk", so the
        // variant can change between starts although the stored code does not.
        EXPECT_EQ(LocCORVANE::current()->langNow()->iconLabel, "en_uk") << "\"EN\" was stored";
        EXPECT_EQ(LocCORVANE::current()->getTxt(LocCORVANE::IDS_TR_NEW), "New");
    }
}

// An unknown mode leaves the text alone, just like "caseNo". Capitalising each word keeps leading
// and double spaces, and upper case has to work beyond ASCII, while Chinese text has no case and
// stays unchanged.
TEST_F(LocalizationTest, CaseModes) {
    struct Case {
        const char *mode, *in, *out;
    } cases[] = {
        {"caseUp", "more games", "MORE GAMES"},         {"caseLow", "More Games", "more games"},
        {"caseNo", "more Games", "more Games"},         {"unknown", "more Games", "more Games"},
        {"caseUpFirstAll", "more games", "More Games"}, {"caseUpFirst", "more games", "More games"},
        {"caseUpFirstAll", "  two  spaces", "  Two  Spaces"}, {"caseUp", "больше игр", "БОЛЬШЕ ИГР"},
        {"caseUp", "yükle", "YÜKLE"},                   {"caseUp", "更多游戏", "更多游戏"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizationCorvane::applyCase(c.in, c.mode), c.out) << c.mode << " " << c.in;
}

// A loc with one language per code given, each with the same three labels.
class FittingTest : public LocalizationTest {
protected:
    // Stores the code before loading, so that the engine picks this language whatever the device
    // says. The same code serves as all three of the language's names.
    std::shared_ptr<TestLoc> withLanguage(const std::string& code, const std::vector<std::string>& lines) {
        auto loc = std::make_shared<TestLoc>();
        loc->addLanguage(resourceText(lines), code, code, code);
        rt::SharedObject::getLocal("localization")->set("loc", code);
        loc->loadCookiesOrUseOSlangOrSetDefault();
        return loc;
    }
};

TEST_F(FittingTest, ShrinksUntilTheTextFitsThenAppliesTheLanguageAdjustment) {
    double fitted = 0;
    // EN must come first, because its run sets the fitted size that the other languages are
    // compared with. The text and the field are the same for each code, so any difference in size
    // is the language's own adjustment: SV ends two points below EN, FR and PL one.
    for (auto [code, adjust] : std::vector<std::pair<std::string, int>>{{"EN", 0}, {"SV", -2}, {"FR", -1}, {"PL", -1}, {"DE", 0}}) {
        SCOPED_TRACE(code);
        auto loc = withLanguage(code, {"K=a label that is long"});
        auto field = makeField(120, 40, 30);
        loc->locText(field, "K", 1, true, LocalizationCorvane::CASE_NO);
        EXPECT_EQ(field->text(), "a label that is long");
        EXPECT_TRUE(field->bold());
        if (code == "EN") {
            fitted = field->size();
            EXPECT_LT(fitted, 30);
            // One point larger would not fit.
            auto probe = makeField(120, 40, fitted + 1);
            probe->setText("a label that is long");
            probe->setBold(true);
            // Fitting keeps 5 units free beside the text, so the probe, one point larger, has to
            // exceed 120 with that margin included.
            EXPECT_GT(probe->textWidth() + 5, 120);
        }
        EXPECT_EQ(field->size(), fitted + adjust);
    }
}

TEST_F(FittingTest, WrapsAtSpacesIntoTheAllowedLines) {
    auto loc = withLanguage("EN", {"K=more games here"});
    auto two = makeField(110, 80, 20);
    loc->locText(two, "K", 2, true, LocalizationCorvane::CASE_UP);
    EXPECT_EQ(two->numLines(), 2);
    EXPECT_NE(two->text().find('\n'), std::string::npos);
    // With several lines the limit applies to the widest one, with the same margin of 5.
    EXPECT_LE(two->textWidth() + 5, 110);

    auto one = makeField(110, 80, 20);
    loc->locText(one, "K", 1, true, LocalizationCorvane::CASE_UP);
    EXPECT_EQ(one->text(), "MORE GAMES HERE");
    EXPECT_GT(two->size(), one->size()) << "a second line allows a larger font";
}

TEST_F(FittingTest, GivesUpAfterAHundredPasses) {
    auto loc = withLanguage("SV", {"K=x"});
    auto field = makeField(2, 2, 15);
    loc->writeInArea(field, "never fits", 1, 15, false);
    EXPECT_EQ(field->text(), "never fits") << "left unwrapped";
    // The size starts at 16, one above the 15 passed in, loses a point in each of 100 passes, and
    // then takes the SV adjustment of -2, ending at -86. The limit on passes is what ends the
    // loop, as no size fits a 2 × 2 field.
    EXPECT_EQ(field->getTextFormat().size, 16 - 100 - 2);
}

TEST_F(FittingTest, ASingleLongWordShrinksTheFont) {
    auto loc = withLanguage("EN", {"K=x"});
    auto field = makeField(100, 100, 40);
    // Three lines are allowed, but the word has no space to break at, so shrinking the font is the
    // one way left to fit the width.
    loc->writeInArea(field, "Supercalifragilistic", 3, -1, false);
    EXPECT_EQ(field->text().find('\n'), std::string::npos);
    EXPECT_LE(field->textWidth() + 5, 100);
    EXPECT_LT(field->size(), 20);
}

TEST_F(FittingTest, LabelsKeepTheirFirstKeyAndFollowLanguageChanges) {
    auto loc = std::make_shared<TestLoc>();
    loc->addLanguage(resourceText({"A=alpha", "B=beta", "BR=line\\break"}), "en_us", "EN", "english");
    loc->addLanguage(resourceText({"A=alfa"}), "de", "DE", "deutsch");
    // The first language doubles as the reserve, which is what later supplies BR while German,
    // holding just A, is active.
    loc->reserveDictionary(loc->languages().front().strFile);
    setDevice("en");
    loc->loadCookiesOrUseOSlangOrSetDefault();

    auto field = makeField(300, 60, 16);
    loc->locText(field, "A", 1);
    // A field is bound to the key it was first given. Writing another key to it keeps the old
    // text, and later language changes follow the first key as well.
    loc->locText(field, "B", 1);
    EXPECT_EQ(field->text(), "alpha") << "the first key stays";

    auto missing = makeField(300, 60, 16);
    loc->locText(missing, "NOPE", 1);
    // A key found neither in the language nor in the reserve shows up between exclamation marks,
    // so the gap is visible on screen.
    EXPECT_EQ(missing->text(), "!!!NOPE!!!");

    auto broken = makeField(300, 80, 16);
    loc->locText(broken, "BR", 2);
    EXPECT_EQ(broken->text(), "line\nbreak");

    int changes = 0;
    // Set after the first load, so that the count covers the second load alone.
    loc->changeLangEvent = [&] { ++changes; };
    rt::SharedObject::getLocal("localization")->set("loc", "DE");
    // Loading again redraws the fields already written by locText; the test does not touch them
    // itself.
    loc->loadCookiesOrUseOSlangOrSetDefault();
    EXPECT_EQ(field->text(), "alfa");
    EXPECT_EQ(broken->text(), "line\nbreak") << "missing in DE: the reserve's text";
    EXPECT_EQ(changes, 1);
}

TEST_F(FittingTest, CentresTheLabelOnItsFirstCentre) {
    auto loc = withLanguage("EN", {"K=centred"});
    auto field = makeField(200, 60, 20);
    field->setY(100);
    loc->locText(field, "K", 1);
    // The field starts at y 100 with height 60, so its centre is 130. Text 24 high would put it at
    // -2 + 130 - 12 = 116.
    EXPECT_NEAR(field->y(), -2 + 130 - field->textHeight() / 2, 1e-9);
    // The field has moved by now, so working out the centre again from its current y would shift
    // it a little on each redraw.
    loc->redrawTextFieldsText();
    EXPECT_NEAR(field->y(), -2 + 130 - field->textHeight() / 2, 1e-9) << "a redraw keeps the stored centre";
}

} // namespace

namespace {

TEST_F(LocalizationTest, AClipBecomesAHoverButtonOnce) {
    // Installs a library with one two-frame clip that does not play by itself, so a change of
    // frame can come from the pointer alone.
    rt::Library::install(rt::Library::fromText(
        {{"two.yaml", R"(symbols:
  Two:
    frames: 2
    autoPlay: false
    layers:
      - keyframes:
          - {frame: 1, shape: {rect: [0, 0, 100, 100], fill: "#ff0000"}}
          - {frame: 2, shape: {rect: [0, 0, 100, 100], fill: "#00ff00"}}
)"}},
        (rt::assetsDirectory() / "art").string()));
    auto clip = h.add(rt::Library::createAs<rt::MovieClip>("Two"));
    TestLoc loc;
    loc.mcToBtn(clip);
    // The second call checks that turning a clip into a button twice does no harm to its hover
    // behaviour.
    loc.mcToBtn(clip);
    EXPECT_TRUE(clip->buttonMode());
    EXPECT_FALSE(clip->mouseChildren());
    // The shape covers 100 × 100, so this point is inside and shows frame 2, while 300, 300 is
    // outside and brings back frame 1.
    h.pointerMove(50, 50);
    EXPECT_EQ(clip->currentFrame(), 2);
    h.pointerMove(300, 300);
    EXPECT_EQ(clip->currentFrame(), 1);
}

} // namespace
