/*
 * Checks how symbols described in YAML are loaded, validated and built into display objects. The
 * LibraryTest fixture loads a library from the fixtures folder and installs it, and from then on
 * the static create calls build from it. Most error tests instead hand manifest text to fromText
 * and look for telling fragments in the message of the rt::Error. Art names in the manifests are
 * looked up in a separate art folder, which is passed along with each load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/assets/ArtPrefetch.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace {

const std::string FIXTURES = std::string(PUPPY_SOURCE_DIR) + "/tests/runtime/assets/fixtures";
// Built from FIXTURES. Globals in one source file are initialised in the order written, so this
// line has to stay second.
const std::string ART = FIXTURES + "/art";

// A linked class: records what existed when constructed() ran.
class FixtureScene : public rt::MovieClip {
public:
    void constructed() override {
        ++constructedCalls;
        // The lookups run inside constructed(), so the flags tell whether the children were
        // already in place at that moment, not merely later on.
        sawFoam = getChildByName("foam") != nullptr;
        sawButton = getChildByName("btnPlay") != nullptr;
    }
    int constructedCalls = 0;
    bool sawFoam = false;
    bool sawButton = false;
};
// Runs while globals are initialised, before any test. The fixture manifest names this class, and
// a strict load refuses a class name that is not registered, so registration has to precede SetUp.
const bool registered = rt::ClassRegistry::add<FixtureScene>("FixtureScene");

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(registered);
        // The harness member exists before SetUp runs, so the library goes into the runtime of
        // this one test. A new harness starts without a library, as the LibraryInstall tests show.
        rt::Library::install(rt::Library::load(FIXTURES + "/library", ART));
    }
    rt::testing::Harness h;
};

TEST_F(LibraryTest, BuildsTheFixtureTree) {
    auto scene = rt::Library::createAs<FixtureScene>("Scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->constructedCalls, 1);
    EXPECT_TRUE(scene->sawFoam && scene->sawButton) << "constructed() must run once frame 1's children exist";
    EXPECT_EQ(scene->totalFrames(), 10);
    EXPECT_EQ(scene->frameOfLabel("middle"), 5);
    EXPECT_EQ(scene->frameOfLabel("end"), 10);

    scene->gotoAndStop(1);
    auto backdrop = scene->getChildAs<rt::Drawing>("backdrop");
    ASSERT_TRUE(backdrop);
    auto foam = scene->getChildAs<rt::MovieClip>("foam");
    ASSERT_TRUE(foam);
    EXPECT_EQ(foam->totalFrames(), 3);
    EXPECT_TRUE(foam->getChildByName("ball"));
    EXPECT_DOUBLE_EQ(foam->x(), 10);
    EXPECT_FALSE(scene->getChildByName("title"));
    // Stacking follows the layers, bottom first.
    EXPECT_LT(scene->getChildIndex(backdrop), scene->getChildIndex(foam));

    // The jump from frame 1 to frame 5 crosses a keyframe that moves foam from x 10 to x 40. The
    // object itself has to stay the same, so that a pointer taken on frame 1 still refers to what
    // is shown.
    scene->gotoAndStop(5);
    EXPECT_EQ(scene->getChildByName("foam"), foam) << "one object across keyframes of one layer";
    EXPECT_DOUBLE_EQ(foam->x(), 40);
    auto title = scene->getChildAs<rt::TextField>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_DOUBLE_EQ(title->x(), 50); // keyframe x plus the field's own x
    EXPECT_DOUBLE_EQ(title->boxWidth(), 100);
    EXPECT_EQ(title->size(), 20);

    // Frame 7 is a gap in which neither child is shown. It ends the life of the first foam, so the
    // one on frame 8 is a different object and a pointer kept from before the gap no longer refers
    // to the shown clip.
    scene->gotoAndStop(7);
    EXPECT_FALSE(scene->getChildByName("foam"));
    EXPECT_FALSE(scene->getChildByName("title"));
    scene->gotoAndStop(8);
    auto later = scene->getChildAs<rt::MovieClip>("foam");
    ASSERT_TRUE(later);
    EXPECT_NE(later, foam) << "a new span makes a new object";

    auto button = scene->getChildAs<rt::SimpleButton>("btnPlay");
    ASSERT_TRUE(button);
    // A state with several items is held as a sprite whose children are those items in stacking
    // order, here the drawing and then its label.
    auto up = std::dynamic_pointer_cast<rt::Sprite>(button->upState());
    ASSERT_TRUE(up);
    ASSERT_EQ(up->numChildren(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::Drawing>(up->getChildAt(0)));
    EXPECT_EQ(up->getChildAs<rt::TextField>("label")->text(), "Play");
    auto down = std::dynamic_pointer_cast<rt::Sprite>(button->downState());
    ASSERT_TRUE(down);
    EXPECT_DOUBLE_EQ(down->getChildAt(0)->scaleX(), 0.9);
    EXPECT_TRUE(button->hitTestState());
}

TEST_F(LibraryTest, NestedSymbolsAreMadePerInstance) {
    // Two scenes built from one symbol must not share their nested clips, or moving or playing
    // foam in one scene would change the other.
    auto a = rt::Library::createAs<rt::MovieClip>("Scene");
    auto b = rt::Library::createAs<rt::MovieClip>("Scene");
    EXPECT_NE(a->getChildByName("foam"), b->getChildByName("foam"));
}

TEST_F(LibraryTest, PlaysThroughTheSpansWithTicks) {
    auto scene = h.add(rt::Library::createAs<rt::MovieClip>("Scene"));
    auto foam = scene->getChildByName("foam");
    // A clip starts on frame 1, so four ticks bring it to frame 5. Playing there must give the
    // same children as the jump with gotoAndStop: the same foam, and the title now present.
    h.tick(4); // frame 5
    EXPECT_EQ(scene->currentFrame(), 5);
    EXPECT_EQ(scene->getChildByName("foam"), foam);
    EXPECT_TRUE(scene->getChildByName("title"));
}

TEST_F(LibraryTest, ListsSymbolsWithClassAndFrames) {
    auto& lib = rt::Library::current();
    auto scene = lib.info("Scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->className, "FixtureScene");
    EXPECT_EQ(scene->frames, 10);
    EXPECT_EQ(lib.info("PlayButton")->type, "button");
    EXPECT_EQ(lib.info("Walker")->frames, 6) << "frames default to the last frame a layer reaches";
    EXPECT_EQ(lib.symbols().size(), 4u);
    EXPECT_TRUE(rt::Library::hasSymbol("Walker"));
    // Asking about an unknown name just answers false, while creating it throws. Callers that are
    // unsure of a name can therefore ask first.
    EXPECT_FALSE(rt::Library::hasSymbol("Nope"));
    EXPECT_THROW(rt::Library::create("Nope"), rt::Error);
}

TEST(LibraryInstall, CreateNeedsAnInstalledLibrary) {
    rt::testing::Harness h;
    EXPECT_THROW(rt::Library::create("Scene"), rt::Error);
}

// One manifest that must be refused. Each fragment is searched for on its own, so the wording and
// order of the rest of the message may change without breaking the test.
struct BadCase {
    const char* what;
    const char* manifest;
    std::vector<std::string> expected; // fragments of the error message
};

TEST_F(LibraryTest, TellsTheDrawingsAFrameShowsWithThoseOfTheSymbolsPlacedThereAndWhere) {
    struct Case {
        std::string symbol;
        int frame;
        // Each string is built as file name, "#", element id, offset and horizontal scale. A
        // drawing that takes the whole file has an empty id, hence "dot.svg#" for the backdrop.
        std::set<std::string> drawings; // file#element at x,y scale
    };
    // For Walker, frame 3 still shows the dot at 0,0 from an earlier keyframe, while frame 6 shows
    // it at 30,0. A symbol that does not exist gives an empty list and no error.
    const std::vector<Case> cases = {
        // the backdrop, and the button's states where the button is (the spinner has only a shape)
        {"Scene", 1, {"dot.svg# at 0,0 1", "dot.svg#dot at 100,100 1", "dot.svg#square at 100,100 0.9"}},
        {"Walker", 3, {"dot.svg#dot at 0,0 1"}}, // a keyframe without an end lasts until the next one
        {"Walker", 6, {"dot.svg#dot at 30,0 1"}},
        {"Spinner", 1, {}},
        {"NoSuchSymbol", 1, {}},
    };
    for (const auto& c : cases) {
        // A multiset keeps repeats, so a drawing reported twice fails the comparison below,
        // although the expected set lists it once.
        std::multiset<std::string> got;
        for (const auto& art : rt::Library::current().drawingsOn(c.symbol, c.frame)) {
            std::ostringstream where;
            where << " at " << art.placed.tx << "," << art.placed.ty << " " << art.placed.a;
            // Only the file name is compared, which keeps the folder of the source tree out of the
            // expected strings.
            got.insert(std::filesystem::path(art.document->path()).filename().string() + "#" + art.elementId + where.str());
        }
        EXPECT_EQ(got, std::multiset<std::string>(c.drawings.begin(), c.drawings.end())) << c.symbol << " " << c.frame;
    }
}

TEST_F(LibraryTest, ArtAskedForAtOnceIsMadeBeforeTheFrameIsDrawn) {
    auto& cache = rt::ArtCache::current();
    // An unknown name makes no art and does not throw, unlike Library::create.
    rt::prepareArtNow("NoSuchSymbol", 1);
    EXPECT_EQ(cache.entries(), 0u);
    // The entries are counted right after this call with no tick between, which is what proves
    // that the art is made at once. The check is a lower bound, so extra cached drawings do not
    // fail it.
    rt::prepareArtNow("Scene", 1);
    EXPECT_GE(cache.entries(), 3u) << "the backdrop and the button's two drawings";
}

TEST(LibraryInstall, ArtAskedForWithoutALibraryIsNothing) {
    rt::testing::Harness h;
    // With no library installed both requests return quietly and leave the cache empty, where
    // Library::create would throw.
    rt::prepareArtFor("Scene", 1);
    rt::prepareArtNow("Scene", 1);
    EXPECT_EQ(rt::ArtCache::current().entries(), 0u);
}

TEST(LibraryErrors, EachProblemNamesFileSymbolAndWhat) {
    // Each manifest is loaded under the name "bad.yaml", and its fragments ask for that file,
    // usually for the quoted symbol, and for the detail at fault. Ranges are checked against the
    // frame count: with frames: 3, a label on 9 and a stop on 4 are both refused. The indirect
    // cycle has to be spelled out as "A > B > A", so that an author can see which symbol leads
    // back.
    const std::vector<BadCase> cases = {
        {"malformed YAML", "symbols:\n  A: {layers: [\n", {"bad.yaml", "malformed YAML"}},
        {"missing art file", "symbols:\n  A:\n    layers:\n      - keyframes: [{art: nothere.svg}]\n",
         {"bad.yaml", "'A'", "nothere.svg", "not found"}},
        {"missing element id", "symbols:\n  A:\n    layers:\n      - keyframes: [{art: \"dot.svg#nope\"}]\n",
         {"bad.yaml", "'A'", "no element", "nope"}},
        {"malformed SVG", "symbols:\n  A:\n    layers:\n      - keyframes: [{art: broken.svg}]\n",
         {"bad.yaml", "'A'", "broken.svg", "not a readable SVG"}},
        {"missing symbol", "symbols:\n  A:\n    layers:\n      - keyframes: [{symbol: Ghost}]\n",
         {"bad.yaml", "'A'", "missing symbol 'Ghost'"}},
        {"unknown class", "symbols:\n  A: {class: NoSuchClass}\n", {"bad.yaml", "'A'", "unknown class 'NoSuchClass'"}},
        {"contains itself", "symbols:\n  A:\n    layers:\n      - keyframes: [{symbol: A}]\n",
         {"bad.yaml", "'A'", "contains itself"}},
        {"contains itself through another",
         "symbols:\n  A:\n    layers:\n      - keyframes: [{symbol: B}]\n"
         "  B:\n    layers:\n      - keyframes: [{frame: 3, symbol: A}]\n",
         {"bad.yaml", "contains itself", "A > B > A"}},
        {"unknown key", "symbols:\n  A:\n    layers:\n      - keyframes: [{fram: 2, empty: true}]\n",
         {"bad.yaml", "'A'", "unknown key 'fram'"}},
        {"label outside the frames", "symbols:\n  A: {frames: 3, labels: {late: 9}}\n",
         {"bad.yaml", "'A'", "label 'late'"}},
        {"two items in one keyframe",
         "symbols:\n  A:\n    layers:\n      - keyframes: [{art: dot.svg, shape: {circle: [0, 0, 1]}}]\n",
         {"bad.yaml", "'A'", "more than one item"}},
        {"bad number", "symbols:\n  A:\n    layers:\n      - keyframes: [{art: dot.svg, x: left}]\n",
         {"bad.yaml", "'A'", "'x'", "left"}},
        {"keyframes out of order",
         "symbols:\n  A:\n    layers:\n      - keyframes: [{frame: 5, art: dot.svg}, {frame: 2, empty: true}]\n",
         {"bad.yaml", "'A'", "keyframe 2", "does not come after"}},
        {"bad path", "symbols:\n  A:\n    layers:\n      - keyframes: [{shape: {path: \"M 0 0 X 3\", fill: \"#000000\"}}]\n",
         {"bad.yaml", "'A'", "path"}},
        {"bad colour", "symbols:\n  A:\n    layers:\n      - keyframes: [{shape: {rect: [0, 0, 1, 1], fill: red}}]\n",
         {"bad.yaml", "'A'", "colour"}},
        {"button without up", "symbols:\n  B: {type: button, hit: {shape: {rect: [0, 0, 1, 1]}}}\n",
         {"bad.yaml", "'B'", "'up'"}},
        {"unknown type", "symbols:\n  A: {type: movie}\n", {"bad.yaml", "'A'", "unknown type 'movie'"}},
        {"stop outside the frames", "symbols:\n  A: {frames: 3, stops: [4]}\n", {"bad.yaml", "'A'", "stop on frame 4"}},
        {"stops not a list", "symbols:\n  A: {frames: 3, stops: 2}\n", {"bad.yaml", "'A'", "'stops'"}},
        {"stop not a number", "symbols:\n  A: {frames: 3, stops: [last]}\n", {"bad.yaml", "'A'", "last"}},
        {"autoPlay not a bool", "symbols:\n  A: {autoPlay: sometimes}\n", {"bad.yaml", "'A'", "'autoPlay'"}},
        {"stops on a button", "symbols:\n  B: {type: button, up: {shape: {rect: [0, 0, 1, 1]}}, stops: [1]}\n",
         {"bad.yaml", "'B'", "unknown key 'stops'"}},
        // Lists and maps where a single value belongs.
        {"complex key", "symbols:\n  A:\n    ? [x]\n    : 1\n", {"bad.yaml", "'A'", "a key", "single value"}},
        {"art a map", "symbols:\n  A:\n    layers:\n      - keyframes: [{art: {a: 1}}]\n",
         {"bad.yaml", "'A'", "'art'", "single value"}},
        {"symbol a list", "symbols:\n  A:\n    layers:\n      - keyframes: [{symbol: [B]}]\n",
         {"bad.yaml", "'A'", "'symbol'", "single value"}},
        {"fill a list", "symbols:\n  A:\n    layers:\n      - keyframes: [{shape: {rect: [0, 0, 1, 1], fill: [1]}}]\n",
         {"bad.yaml", "'A'", "'fill'", "single value"}},
        {"line a word", "symbols:\n  A:\n    layers:\n      - keyframes: [{shape: {rect: [0, 0, 1, 1], line: [x]}}]\n",
         {"bad.yaml", "'A'", "'line' thickness", "number"}},
        {"path a list", "symbols:\n  A:\n    layers:\n      - keyframes: [{shape: {path: [M], fill: \"#000000\"}}]\n",
         {"bad.yaml", "'A'", "'path'", "single value"}},
        {"label key a list", "symbols:\n  A: {frames: 3, labels: {[a]: 1}}\n", {"bad.yaml", "'A'", "label name"}},
        {"symbol name a list", "symbols:\n  [A]: {frames: 1}\n", {"bad.yaml", "symbol name", "single value"}},
        {"endless number", "symbols:\n  A:\n    layers:\n      - keyframes: [{empty: true, x: .inf}]\n",
         {"bad.yaml", "'A'", "'x'", "finite"}},
    };
    for (const auto& c : cases) {
        // A try block is used because the text of the error matters, not just that one is thrown.
        // ADD_FAILURE records a manifest that loads by mistake and lets the loop go on to the
        // remaining cases.
        try {
            rt::Library::fromText({{"bad.yaml", c.manifest}}, ART);
            ADD_FAILURE() << c.what << ": loaded without error";
        } catch (const rt::Error& e) {
            std::string message = e.what();
            for (const auto& fragment : c.expected)
                EXPECT_NE(message.find(fragment), std::string::npos) << c.what << ": \"" << message << "\" lacks " << fragment;
        }
    }
}

TEST(LibraryErrors, DuplicateSymbolsAcrossFilesNameBothFiles) {
    try {
        // Both files define A, so the clash shows only when they are taken together. Naming one
        // file would leave the author searching for the other.
        rt::Library::fromText({{"one.yaml", "symbols: {A: {}}"}, {"two.yaml", "symbols: {A: {}}"}}, ART);
        FAIL() << "loaded";
    } catch (const rt::Error& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("two.yaml"), std::string::npos) << m;
        EXPECT_NE(m.find("one.yaml"), std::string::npos) << m;
    }
}

TEST(LibraryErrors, AnEmptyManifestIsNamedRatherThanTheOneThatUsesItsSymbols) {
    // This manifest uses TitleIntro, which no other manifest here defines. If the empty file were
    // accepted, the error would blame gamemain.yaml for a missing symbol and hide the real cause.
    const std::string user = "symbols:\n  GameMain:\n    layers:\n      - keyframes: [{symbol: TitleIntro}]\n";
    // Five ways for a manifest to hold nothing: no text, blank lines, a comment alone, a symbols
    // key without a value, and a bare document marker.
    for (const char* empty : {"", "\n  \n", "# Generated; edit the generator.\n", "symbols:\n", "---\n"}) {
        try {
            rt::Library::fromText({{"gamemain.yaml", user}, {"main.yaml", empty}}, ART);
            ADD_FAILURE() << "loaded with the empty manifest \"" << empty << "\"";
        } catch (const rt::Error& e) {
            const std::string m = e.what();
            // rfind with position 0 can match only at the start, so this asks for the message to
            // begin with the name of the empty file.
            EXPECT_EQ(m.rfind("main.yaml: ", 0), 0u) << m;
            EXPECT_NE(m.find("empty"), std::string::npos) << m;
        }
    }
    // An explicit empty map differs from a symbols key without a value: it states that there are
    // no symbols, and it is accepted.
    EXPECT_NO_THROW(rt::Library::fromText({{"none.yaml", "symbols: {}\n"}}, ART)); // said outright
}

TEST(LibraryErrors, FileNamesComeFromTheLibraryFolder) {
    // The process id in the folder name keeps test processes running at the same time from writing
    // to or deleting each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("rt-library-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load reads it.
    std::ofstream(dir / "broken.yaml") << "symbols: [\n";
    try {
        rt::Library::load(dir.string(), ART);
        ADD_FAILURE() << "loaded";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.yaml"), std::string::npos) << e.what();
    }
    // Stands after the try block, and the checks inside it are not fatal, so the folder is removed
    // whether load throws an rt::Error or returns.
    std::filesystem::remove_all(dir);
}

TEST(LibraryErrors, LenientClassesBuildPlainClipsWithAWarning) {
    rt::testing::Harness h;
    rt::LibraryOptions lenient;
    // Strict is the default, as the "unknown class" case shows. With it off, an unregistered class
    // name gives a log line and a plain MovieClip instead of an error.
    lenient.strictClasses = false;
    auto lib = rt::Library::fromText(
        {{"art.yaml", "symbols:\n  A:\n    class: NotWrittenYet\n    layers:\n      - keyframes: [{art: dot.svg, name: d}]\n"}},
        ART, lenient);
    EXPECT_TRUE(h.logContains("NotWrittenYet"));
    // Built from the returned library itself; it does not need to be installed for this.
    auto a = std::dynamic_pointer_cast<rt::MovieClip>(lib->build("A"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->getChildByName("d"));
    // The entry still gives the class name the manifest asked for, even though the clip built is a
    // plain one.
    EXPECT_EQ(lib->info("A")->className, "NotWrittenYet");
}

} // namespace
