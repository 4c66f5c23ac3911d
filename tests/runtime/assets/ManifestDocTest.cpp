/*
 * Loads the first YAML block of the asset documentation as a real manifest and checks two symbols
 * from it, so the example cannot drift from what the library accepts. The text is cut out of the
 * page, throwaway art is written for the pictures, and the library is built from both before a
 * title clip is stepped through its frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace {

// The example manifest of docs/assets.md must keep loading.
TEST(ManifestDoc, ExampleLoads) {
    std::ifstream in(std::string(PUPPY_SOURCE_DIR) + "/docs/assets.md");
    std::stringstream doc;
    doc << in.rdbuf();
    std::string text = doc.str();
    auto start = text.find("```yaml\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, four letters and the newline make 8 characters.
    start += 8;
    std::string manifest = text.substr(start, text.find("```", start) - start);

    // The process id keeps runs going on at the same time out of each other's folder.
    auto art = std::filesystem::temp_directory_path() / ("rt-doc-art-" + std::to_string(::getpid()));
    for (const char* file : {"effects/heart.svg", "ui/play.svg", "title/backdrop.svg"}) {
        std::filesystem::create_directories((art / file).parent_path());
        std::ofstream(art / file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-10 -10 20 20\">"
                                     "<circle r=\"8\" fill=\"#ff0000\"/></svg>";
    }
    rt::testing::Harness h;
    rt::LibraryOptions lenient;
    lenient.strictClasses = false; // the class Heart is only an example
    auto lib = rt::Library::fromText({{"docs/assets.md", manifest}}, art.string(), lenient);
    // The art can go here because what follows uses the library already loaded; building Title
    // below works without the files.
    std::filesystem::remove_all(art);

    EXPECT_EQ(lib->info("Heart")->frames, 80);
    EXPECT_EQ(lib->info("Title")->frames, 30);
    auto title = std::dynamic_pointer_cast<rt::MovieClip>(lib->build("Title"));
    ASSERT_TRUE(title);
    auto loaderText = title->getChildAs<rt::TextField>("Loader_txt");
    ASSERT_TRUE(loaderText);
    EXPECT_EQ(loaderText->text(), "0%");
    // The button is placed later on the timeline: absent on the first frame, present by frame 30.
    EXPECT_FALSE(title->getChildByName("btnPlay"));
    title->gotoAndStop(30);
    EXPECT_TRUE(title->getChildByName("btnPlay"));
}

} // namespace
