// Walks the real art library: every child the scenes look up by name must be on its frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/media/Sound.h"
#include "runtime/testing/Harness.h"
#include "shell/StepRegistry.h"
#include "steps/Scenes.h"

namespace {

namespace fs = std::filesystem;
using rt::MovieClip;

// The art is read from the source tree whose path the build passes in, so the tests do not depend
// on the directory they are run from.
const fs::path ASSETS = fs::path(PUPPY_SOURCE_DIR) / "assets";
// One frame per puppy in the puppy clips, and one child p1 to p11 on the choice frame. Adding a
// puppy means changing this together with all of that art.
constexpr int PUPPIES = 11;

std::shared_ptr<rt::Library> loadReal() {
    rt::LibraryOptions lenient;
    lenient.strictClasses = false; // the art is checked before every linked class exists
    return rt::Library::load((ASSETS / "library").string(), (ASSETS / "art").string(), lenient);
}

class LibraryWalk : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so the library is loaded again every time and a
    // clip moved to another frame by one test does not affect the next.
    void SetUp() override {
        library = loadReal();
        rt::Library::install(library);
    }
    // The failure here does not stop the test, and the result is then null, so a caller that goes
    // on to use the clip should assert it first.
    std::shared_ptr<MovieClip> clip(const std::string& symbol) {
        auto c = std::dynamic_pointer_cast<MovieClip>(library->build(symbol));
        EXPECT_TRUE(c) << symbol << " is not a clip";
        return c;
    }
    // The child at a path of instance names, "a/b/c"; null when a step is missing.
    static std::shared_ptr<rt::DisplayObject> at(std::shared_ptr<rt::DisplayObject> from, const std::string& path) {
        size_t start = 0;
        // For "shower/a" the first pass finds the slash at 6, looks up "shower" and moves start to
        // 7; the second finds no slash, looks up "a" and stops. A missing child, or a parent that
        // is no container, makes from null and ends the walk.
        while (from && start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(from);
            from = container ? container->getChildByName(step) : nullptr;
            // Needed before start is moved: npos + 1 wraps to 0 and the path would be walked again
            // from its beginning.
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return from;
    }
    // Counts direct children on the clip's current frame whose names begin with the prefix. The
    // match is tied to the start, so "box" counts box1 but not tailBox1.
    static int countPrefix(const std::shared_ptr<MovieClip>& c, const std::string& prefix) {
        int n = 0;
        for (int i = 0; i < c->numChildren(); ++i)
            if (c->getChildAt(i)->name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // A symbol the library lacks gives "?", which matches no expected class, so the comparison
    // fails with a readable value.
    std::string classOf(const std::string& symbol) const {
        for (const auto& info : library->symbols())
            if (info.name == symbol) return info.className;
        return "?";
    }
    rt::testing::Harness harness;
    std::shared_ptr<rt::Library> library;
};

TEST_F(LibraryWalk, MainClipFramesHoldEveryChildTheScenesLookUp) {
    const std::vector<std::string> grooming = {"pet", "btnNext", "progressBar"};
    // Adds the three shared names to a scene's own: with({"brush"}) becomes brush, pet, btnNext,
    // progressBar. The list is taken by value because it is extended in place. Title, choice,
    // dressing and finale do not use it, as they are not held to all three.
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), grooming.begin(), grooming.end());
        return extra;
    };
    std::vector<std::string> choice = {"hands"};
    for (int i = 1; i <= PUPPIES; ++i) choice.push_back("p" + std::to_string(i));
    // The map is walked in alphabetical order, brush, choice, dressing and so on, not in the order
    // of play. Each frame must therefore hold its children when jumped to from anywhere.
    const std::map<std::string, std::vector<std::string>> required = {
        {"title", {"stepMC"}},
        {"choice", choice},
        {"flies", with({"beat", "beat/gr", "b2", "b3", "b4", "pet/mc1", "pet/mc2"})},
        {"sponge", with({"sponge", "blankMC", "pet/gr", "pet/tail"})},
        {"shower", with({"shower", "shower/a", "shower/b", "shower/maskRect", "blankMC"})},
        {"towel", with({"towel", "towel/innerCircle"})},
        {"dryer", with({"dryer", "dryer/circle"})},
        {"brush", with({"brush"})},
        {"teeth", with({"petHead", "petHead/toothGr", "petHead/toothDirt", "toothBrush"})},
        {"paw1", with({"petPaw", "petPaw/zonePaw", "petPaw/clip1", "petPaw/clip2", "petPaw/clip3", "petPaw/clip4"})},
        {"paw2", with({"petPaw", "petPaw/zonePaw", "petPaw/clip1", "petPaw/clip2", "petPaw/clip3", "petPaw/clip4"})},
        {"paw3", with({"petPaw", "petPaw/zonePaw", "petPaw/clip1", "petPaw/clip2", "petPaw/clip3", "petPaw/clip4"})},
        {"paw4", with({"petPaw", "petPaw/zonePaw", "petPaw/clip1", "petPaw/clip2", "petPaw/clip3", "petPaw/clip4"})},
        {"petting", with({"hands"})},
        {"dressing", {"pet", "pet/mc1", "pet/mc2", "pet/mc2/p1", "pet/mc2/p2", "pet/mc1/inner/inner1/p3", "btnShow", "btn1",
              "btn2", "btn3", "petDressController"}},
        {"finale", {"stepMC", "stepMC/pet", "stepMC/pet/mc1", "stepMC/pet/mc2", "stepMC/pet/mc2/p1", "stepMC/pet/mc2/p2",
              "stepMC/pet/mc1/inner/inner1/p3", "btnReplay", "btnMoreGame"}},
    };
    auto main = clip("Main");
    ASSERT_TRUE(main);
    // The clip must have exactly one frame per registered step, so a step added to the registry
    // needs a frame in the art too.
    ASSERT_EQ(main->totalFrames(), game::StepRegistry::count());
    for (const auto& [scene, names] : required) {
        // The registry turns the scene's index into its frame number. The move has to come before
        // the lookups, since at() sees only the children on the current frame.
        main->gotoAndStop(game::StepRegistry::frameOf(game::sceneIndex(scene)));
        for (const auto& name : names) EXPECT_TRUE(at(main, name)) << scene << "'s frame lacks " << name;
    }
    // The title's play button and privacy link come with the animation's last frame.
    main->gotoAndStop(1);
    auto title = std::dynamic_pointer_cast<MovieClip>(at(main, "stepMC"));
    ASSERT_TRUE(title);
    title->gotoAndStop(title->totalFrames());
    EXPECT_TRUE(at(title, "btnPlay"));
}

TEST_F(LibraryWalk, FoamLayerIsOneObjectAcrossSpongeAndShower) {
    auto main = clip("Main");
    // The sponge and shower frames are written as plain numbers here, not asked of the registry,
    // so a scene inserted before them means changing 4 and 5 by hand.
    main->gotoAndStop(4);
    auto foam = at(main, "blankMC");
    ASSERT_TRUE(foam);
    main->gotoAndStop(5);
    // Compares the pointers, not the names. A second blankMC would also be found by name, but
    // whatever had been put on the first would not be on it.
    EXPECT_EQ(at(main, "blankMC"), foam);
}

TEST_F(LibraryWalk, ScenePetsCarryTheirMarks) {
    struct Marks {
        std::string symbol, prefix, className;
        int atLeast;
    };
    // The numbers are lower bounds: artists may add marks freely, but a scene's pet must not fall
    // below them.
    const std::vector<Marks> table = {
        {"PetSponge", "box", "IBox", 40},       {"PetSponge", "tailBox", "TailBox", 1},
        {"PetShower", "water", "Waterstain", 8}, {"PetShower", "drip", "Drip", 3},
        {"PetTowel", "water", "Waterstain", 10}, {"PetTowel", "drip", "Drip", 3},
        {"PetDryer", "fur", "Fur", 10},          {"PetPetting", "love", "PetLoveCircle", 3},
    };
    for (const auto& m : table) {
        // The clip is not moved after it is built, so the marks are counted on the frame it starts
        // on.
        auto pet = clip(m.symbol);
        ASSERT_TRUE(pet);
        EXPECT_EQ(pet->totalFrames(), PUPPIES) << m.symbol;
        EXPECT_GE(countPrefix(pet, m.prefix), m.atLeast) << m.symbol << " " << m.prefix;
    }
    // Compares the class name recorded in the library, not the type of a built object, because the
    // lenient loading does not need the class to exist. Symbol and class may differ, as with
    // LoveSpot1 and PetLoveCircle.
    for (const auto& [symbol, cls] : std::vector<std::pair<std::string, std::string>>{
             {"IBoxZone", "IBox"}, {"TailZone", "TailBox"}, {"Fur", "Fur"}, {"LoveSpot1", "PetLoveCircle"},
             {"PetNail", "IPetNail"}, {"PetPicture", "PetPicture"}, {"PrivacyLink", "PrivacyLink"},
             {"GameMain", "GameMain"}})
        EXPECT_EQ(classOf(symbol), cls) << symbol;
    auto tail = clip("PetTail1");
    EXPECT_GE(tail->totalFrames(), 2);
}

TEST_F(LibraryWalk, EveryPuppyClipHasElevenFrames) {
    for (const std::string s : {"PetBody", "PetHead", "PetPlain", "PetSponge", "PetShower", "PetTowel", "PetDryer",
                                "PetPetting", "PetDressBody", "PetDressHead", "PetMouth", "PetPaw1", "PetPaw2",
                                "PetPaw3", "PetPaw4", "PetPicture"})
        EXPECT_EQ(clip(s)->totalFrames(), PUPPIES) << s;
}

TEST_F(LibraryWalk, HeadAndPawsHoldStainsAndNails) {
    auto head = clip("PetMouth");
    auto dirt = std::dynamic_pointer_cast<MovieClip>(at(head, "toothDirt"));
    ASSERT_TRUE(dirt);
    // Counts every direct child whatever its name, unlike the nails below, which are found by
    // prefix.
    EXPECT_GE(dirt->numChildren(), 12);
    for (int k = 1; k <= 4; ++k) {
        auto paw = clip("PetPaw" + std::to_string(k));
        // Paws may differ in their number of nails, but each must have 4 or 5, so both ends of the
        // range are checked.
        int nails = countPrefix(paw, "nail");
        EXPECT_GE(nails, 4) << k;
        EXPECT_LE(nails, 5) << k;
        auto nail = std::dynamic_pointer_cast<MovieClip>(at(paw, "nail1"));
        ASSERT_TRUE(nail);
        EXPECT_EQ(nail->totalFrames(), 2);
        for (const std::string blade : {"clip1", "clip2"}) {
            auto c = std::dynamic_pointer_cast<MovieClip>(at(paw, blade));
            ASSERT_TRUE(c);
            // A clip with a single frame has no movement to play, so each blade needs at least
            // two.
            EXPECT_GT(c->totalFrames(), 1) << blade << " has no snap";
        }
    }
}

TEST_F(LibraryWalk, DocumentClipHasPreloaderAndStartFrame) {
    auto doc = clip("GameMain");
    ASSERT_TRUE(doc);
    // The preloader's children are looked up on frame 1, the game's own on the frame labelled
    // startFrame. Going there by label lets frames be added in between without touching this test.
    doc->gotoAndStop(1);
    EXPECT_TRUE(at(doc, "bar_content/Loader_txt"));
    EXPECT_TRUE(at(doc, "bar_content/loadbar/bar"));
    doc->gotoAndStop("startFrame");
    for (const std::string name : {"main", "slider", "slider/track", "slider/thumb", "btnMusic"})
        EXPECT_TRUE(at(doc, name)) << name;
}

TEST_F(LibraryWalk, DressItemsAndPanelButtons) {
    // Item and DressPart come in matching sets, 1 to 3, and both must keep 25 frames, the same
    // number at which the panel's button names end.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(clip("Item" + std::to_string(c))->totalFrames(), 25);
        EXPECT_EQ(clip("DressPart" + std::to_string(c))->totalFrames(), 25);
    }
    auto panel = clip("DressController");
    ASSERT_TRUE(panel);
    ASSERT_GE(panel->totalFrames(), 3);
    for (int page = 1; page <= 3; ++page) {
        // A page's buttons are on that page's frame, so the panel is moved before they are looked
        // up.
        panel->gotoAndStop(page);
        // Names run from p1_2 to p3_25, which is 24 buttons a page. Counting starts at 2 because
        // number 1 has no button to look for.
        for (int i = 2; i <= 25; ++i) {
            std::string name = "p" + std::to_string(page) + "_" + std::to_string(i);
            EXPECT_TRUE(at(panel, name)) << "page " << page << " lacks " << name;
        }
    }
    // These are only checked for being in the library; of the five, Heart alone is built, and its
    // length must be exactly 80 frames.
    for (const std::string s : {"Heart", "ToothBrushBox", "Bubble", "FoamBubble", "PetHair"})
        EXPECT_TRUE(library->has(s)) << s;
    EXPECT_EQ(clip("Heart")->totalFrames(), 80);
}

TEST_F(LibraryWalk, EverySoundTheGamePlaysIsProvided) {
    // The fake backend stands in for real audio output, while the names still come from the game's
    // own sound folder.
    auto sounds = rt::installSoundSystem(harness.runtime(), rt::SoundBackendKind::Fake, ASSETS / "sounds");
    ASSERT_TRUE(sounds);
    // Stops here with the folder's path when nothing was found, in place of thirteen separate
    // failures for missing names.
    ASSERT_FALSE(sounds->names().empty()) << "no sounds in " << (ASSETS / "sounds");
    for (const std::string name : {"bgAudio", "pop", "loveSound", "nail", "musicBeat", "littlePetSound",
                                   "bigPetSound", "brush", "dryer", "shower", "sponge", "toothBrush", "towel"})
        EXPECT_TRUE(sounds->has(name)) << name;
}

} // namespace
