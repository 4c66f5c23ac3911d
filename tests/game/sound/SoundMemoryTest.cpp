#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/shell/GameFixtures.h"
#include "runtime/io/File.h"
#include "runtime/io/TempDir.h"
#include "runtime/testing/Harness.h"
#include "sound/MusicController.h"
#include "sound/SoundMemory.h"

namespace game {
namespace {

// One run of the game on the same machine: its own runtime, the player's storage kept between runs.
struct GameRun {
    explicit GameRun(const rt::testing::TempDir& storage) : stored((storage.useForStorage(h.runtime()), true)) {}
    double music() { return sound->musicChannel() ? sound->musicChannel()->volume() : -1; }
    rt::testing::Harness h;
    bool stored; // before the controller reads what the player chose
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"bgAudio", 60000}, {"pop", 200}});
    std::shared_ptr<MusicController> sound = MusicController::getInstance();
};

TEST(SoundMemoryTest, TheSwitchAndTheSlidersVolumeComeBackInTheNextRun) {
    rt::testing::TempDir storage;
    {
        GameRun first(storage);
        EXPECT_TRUE(first.sound->isRunning()) << "a new player hears sound";
        EXPECT_EQ(SoundMemory::volume(), std::nullopt);
        first.sound->setIsRunning(false);
        SoundMemory::rememberVolume(0.35); // what the slider does
        first.sound->muteSound(0);         // a temporary mute is not remembered
    }
    GameRun second(storage);
    EXPECT_FALSE(second.sound->isRunning());
    EXPECT_EQ(SoundMemory::volume(), 0.35);
    second.sound->setIsRunning(second.sound->isRunning()); // the button's first showing
    EXPECT_DOUBLE_EQ(second.music(), 0);
    second.sound->playSound("pop", 1);
    EXPECT_TRUE(second.fake.entriesOf("pop").empty()) << "switched off stays off";
    second.sound->setIsRunning(true);
    EXPECT_DOUBLE_EQ(second.music(), 0.35);
}

TEST(SoundMemoryTest, AWrongRecordGivesTheDefaults) {
    for (const char* text : {R"({"on":"no","volume":0.2e3})", R"({"on":0,"volume":-1})", "{", R"([1])"}) {
        rt::testing::TempDir storage;
        {
            GameRun writer(storage); // finds where the record lives
            const auto folder = rt::File(rt::StorageRoot::Private, "sharedobjects").path();
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "sound.json") << text;
        }
        GameRun run(storage);
        EXPECT_EQ(SoundMemory::volume(), std::nullopt) << text;
        run.sound->setIsRunning(run.sound->isRunning());
        EXPECT_DOUBLE_EQ(run.music(), 1) << text;
    }
}

} // namespace
} // namespace game
