// What the runtime receives is written down as it comes and reads back as the same input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/testing/Harness.h"
#include "shell/autoplay/InputRecording.h"
#include "shell/autoplay/InputScript.h"

namespace game {
namespace {

using Kind = InputEvent::Kind;

std::optional<InputScript> readScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    auto script = InputScript::parse(text, problem);
    EXPECT_TRUE(script) << problem;
    return script;
}

TEST(InputRecording, EveryInputOnceWithTheTickBeforeWhichItCame) {
    const auto file = std::filesystem::temp_directory_path() / "puppy-recording-test.input";
    rt::testing::Harness h;
    // Something to press on, and a listener that stops what it hears: still recorded.
    auto box = std::make_shared<rt::Sprite>();
    box->graphics().beginFill(0xff0000);
    box->graphics().drawRect(0, 0, 100, 100);
    h.add(box);
    box->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function("stop", [](rt::Event& e) { e.stopPropagation(); }));
    {
        InputRecording recording(h.runtime(), file);
        h.pointerMove(50, 50); // over the box
        h.pointerDown(50, 50);
        h.tick(2);
        h.pointerMove(500, 400); // over the bare stage
        h.pointerUp(500, 400);
        h.tick();
        h.pressKey(27);
        h.focusLost();
        h.focusBack();
        h.tick();

        auto partial = readScript(file); // written as it comes
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->events.size(), 8u);
    }
    auto script = readScript(file);
    ASSERT_TRUE(script);
    const std::vector<InputEvent> expected{
        {0, Kind::Move, 50, 50, 0},     {0, Kind::Down, 50, 50, 0}, {2, Kind::Move, 500, 400, 0},
        {2, Kind::Up, 500, 400, 0},     {3, Kind::KeyDown, 0, 0, 27}, {3, Kind::KeyUp, 0, 0, 27},
        {3, Kind::FocusLost, 0, 0, 0},  {3, Kind::FocusBack, 0, 0, 0}};
    EXPECT_EQ(script->events, expected);
    EXPECT_EQ(script->ticks, 4);
    std::filesystem::remove(file);
}

} // namespace
} // namespace game
