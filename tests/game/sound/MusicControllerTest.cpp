/*
 * Checks MusicController against a fake sound backend that lists plays with their loop count,
 * volume and stopped state. The background music is one channel, started by the first write to the
 * on/off switch; its loudness follows from the stored volume, the switch and a temporary mute
 * together. Effects are filed by name, and isActive, setSoundVolume and stopSound work on the
 * filed entry.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"

namespace game {
namespace {

class MusicControllerTest : public ::testing::Test {
protected:
    // -1 stands for no channel, so a missing track is told apart from one playing at volume 0.
    double music() { return sound->musicChannel() ? sound->musicChannel()->volume() : -1; }
    rt::testing::Harness h;
    rt::FakeSoundBackend& fake = test::sounds(
        h.runtime(), {{"bgAudio", 60000}, {"pop", 200}, {"toothBrush", 300}, {"shower", 1000}, {"nail", 100}});
    std::shared_ptr<MusicController> sound = MusicController::getInstance();
};

// The controller reports the switch as on before any channel exists. Writing false still starts
// the track, at volume 0, and writing true later raises that same channel to the stored 0.4.
TEST_F(MusicControllerTest, FirstSwitchWriteStartsTheMusicWhateverItsValue) {
    EXPECT_TRUE(sound->isRunning());
    EXPECT_FALSE(sound->musicChannel());
    sound->setBgSoundVolume(0.4); // before the start only the stored value changes
    sound->setIsRunning(false);
    ASSERT_EQ(fake.entriesOf("bgAudio").size(), 1u);
    EXPECT_EQ(fake.entriesOf("bgAudio")[0].loops, 9999);
    EXPECT_DOUBLE_EQ(music(), 0);
    sound->setIsRunning(true);
    EXPECT_DOUBLE_EQ(music(), 0.4);
    EXPECT_EQ(fake.entriesOf("bgAudio").size(), 1u); // never started twice
}

TEST_F(MusicControllerTest, WithoutMusicTheSwitchStaysOnAndEffectsPlay) {
    // The newer harness becomes the current runtime, so getInstance gives a controller that has no
    // bgAudio, not the fixture's. The switch write then leaves isRunning on.
    rt::testing::Harness bare;
    auto& quiet = test::sounds(bare.runtime(), {{"pop", 200}});
    auto controller = MusicController::getInstance();
    controller->setIsRunning(false);
    EXPECT_TRUE(controller->isRunning());
    controller->playSound("pop", 1);
    EXPECT_EQ(test::playsOf(quiet, "pop"), 1);
}

TEST_F(MusicControllerTest, SwitchedOffEffectsAreNeitherPlayedNorFiled) {
    sound->setIsRunning(false);
    sound->playSound("pop", 1);
    EXPECT_EQ(test::playsOf(fake, "pop"), 0);
    EXPECT_FALSE(sound->isActive("pop"));
    sound->playKeySound("pop", "", 1); // the key sound ignores the switch
    EXPECT_TRUE(sound->isActive("pop"));
}

// loop is what the caller asks for, backendLoops what the backend must be told, and filedAfterEnd
// what isActive gives 750 ms later.
struct Repeat {
    const char* name;
    int loop;
    int backendLoops;
    bool filedAfterEnd;
};

TEST_F(MusicControllerTest, RepeatCountsAndWhatStaysFiled) {
    const std::vector<Repeat> cases{
        {"nail", 1, 1, false},
        {"toothBrush", 2, 2, false},
        {"shower", -1, INT_MAX, true}, // until stopped
        {"pop", 0, 1, true},           // played once, never watched
    };
    for (const auto& c : cases) {
        sound->playSound(c.name, c.loop);
        ASSERT_FALSE(fake.entriesOf(c.name).empty()) << c.name;
        EXPECT_EQ(fake.entriesOf(c.name).back().loops, c.backendLoops) << c.name;
        EXPECT_DOUBLE_EQ(sound->getSoundVolume(c.name), 1);
    }
    h.advance(250);
    EXPECT_TRUE(sound->isActive("toothBrush")); // the second play still runs
    // At 750 ms nail (100) and toothBrush (2 x 300 = 600) have ended and left the file. pop ended
    // at 200 but stays filed, since with loop 0 its end is not watched.
    h.advance(500);
    for (const auto& c : cases) EXPECT_EQ(sound->isActive(c.name), c.filedAfterEnd) << c.name;
    sound->stopAllSound();
    EXPECT_FALSE(sound->isActive("shower"));
    EXPECT_TRUE(fake.entriesOf("shower").back().stopped);
}

// Both showers play at once, but the file holds one entry per name. Volume and stop reach the
// second alone, and the first goes on at volume 1. After the stop getSoundVolume gives -1, and
// further calls on the name do nothing.
TEST_F(MusicControllerTest, TheLaterInstanceReplacesTheFiledOne) {
    sound->playSound("shower", -1);
    sound->playSound("shower", -1);
    sound->setSoundVolume("shower", 0.3);
    sound->stopSound("shower");
    auto plays = fake.entriesOf("shower");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].stopped);
    EXPECT_DOUBLE_EQ(plays[0].volume, 1);
    EXPECT_TRUE(plays[1].stopped);
    EXPECT_DOUBLE_EQ(plays[1].volume, 0.3);
    EXPECT_DOUBLE_EQ(sound->getSoundVolume("shower"), -1);
    sound->stopSound("shower");
    sound->setSoundVolume("nothing", 0.5);
    EXPECT_FALSE(sound->isActive("nothing"));
}

TEST_F(MusicControllerTest, AnUnknownNameIsLoggedAndSkipped) {
    sound->playSound("meow", 1);
    EXPECT_TRUE(h.logContains("soundError:meow"));
    EXPECT_FALSE(sound->isActive("meow"));
    // Without this the line from playSound would still be in the log and hide whether playKeySound
    // wrote one.
    h.clearLog();
    sound->playKeySound("meow", "k", 1);
    EXPECT_FALSE(h.logContains("soundError:"));
}

TEST_F(MusicControllerTest, TemporaryMuteKeepsThePlayersVolume) {
    sound->setIsRunning(true);
    sound->setBgSoundVolume(0.3);
    sound->muteSound(1); // no mute before: nothing
    EXPECT_DOUBLE_EQ(music(), 0.3);
    sound->muteSound(0);
    EXPECT_DOUBLE_EQ(music(), 0);
    EXPECT_TRUE(sound->previousSoundState);
    // A repeated mute keeps the state saved by the first, so the restore below still brings the
    // music back.
    sound->muteSound(0);
    EXPECT_DOUBLE_EQ(music(), 0);
    sound->playSound("pop", 1); // effects are not muted
    EXPECT_EQ(test::playsOf(fake, "pop"), 1);
    sound->setBgSoundVolume(0.6); // the slider during the mute: heard afterwards
    EXPECT_DOUBLE_EQ(music(), 0);
    sound->muteSound(1);
    EXPECT_DOUBLE_EQ(music(), 0.6);
}

// The player's switch is the last word: a temporary mute never outlasts it.
TEST_F(MusicControllerTest, TheSwitchEndsATemporaryMute) {
    sound->setIsRunning(true);
    sound->setBgSoundVolume(0.3);
    sound->muteSound(0);
    sound->setIsRunning(true);
    EXPECT_DOUBLE_EQ(music(), 0.3);
    // The switch has already ended the mute, so this restore finds nothing to undo.
    sound->muteSound(1);
    EXPECT_DOUBLE_EQ(music(), 0.3);

    sound->muteSound(0);
    sound->setIsRunning(false); // off during the mute: the restore keeps it off
    sound->muteSound(1);
    EXPECT_DOUBLE_EQ(music(), 0);
    sound->setIsRunning(true);
    EXPECT_DOUBLE_EQ(music(), 0.3);
}

TEST_F(MusicControllerTest, MuteWhileSwitchedOffChangesNothing) {
    sound->setIsRunning(false);
    sound->muteSound(0);
    // false records that the music was off, so the later restore leaves it at 0.
    EXPECT_FALSE(sound->previousSoundState);
    sound->muteSound(1);
    EXPECT_DOUBLE_EQ(music(), 0);
}

TEST(MusicNameDefined, SharedEffectNames) {
    EXPECT_STREQ(MusicNameDefined::BTN_show, "pop");
    EXPECT_STREQ(MusicNameDefined::btn_hide, "pop");
    EXPECT_STREQ(MusicNameDefined::btn_click, "pop");
    EXPECT_STREQ(MusicNameDefined::LOVE, "loveSound");
    EXPECT_STREQ(MusicNameDefined::FLYER, "flyerSound");
}

} // namespace
} // namespace game
