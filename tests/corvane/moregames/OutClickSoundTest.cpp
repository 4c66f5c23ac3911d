/*
 * Checks how the game's sound is switched off when a click leads out of the app and on again
 * afterwards. Events sent through the shared dispatcher reach the sound object, which answers
 * through the callbacks given to start(). Those callbacks write to one list, so the tests can
 * check the order as well as the number of calls.
 */
#include <gtest/gtest.h>

#include "corvane/Corvane.h"
#include "corvane/moregames/CorvaneOutClickSound.h"
#include "runtime/core/Event.h"
#include "runtime/testing/Harness.h"

using corvane::Corvane;
using corvane::CorvaneOutClickSound;

namespace {

class OutClickSoundTest : public ::testing::Test {
protected:
    OutClickSoundTest() {
        sound = CorvaneOutClickSound::start({[this](bool on) { calls.push_back(on ? "on" : "off"); },
                                             [this] { calls.push_back("outside"); },
                                             [this] { return resumeOn; },
                                             [this] { calls.push_back("banner"); }});
    }
    void send(const char* type) { Corvane::DISPACHER().dispatchEvent(rt::Event(type)); }
    // Losing and regaining focus stands for the player leaving the app and coming back.
    void comeBack() {
        h.focusLost();
        h.focusBack();
    }

    rt::testing::Harness h;
    std::vector<std::string> calls;
    bool resumeOn = false;
    std::shared_ptr<CorvaneOutClickSound> sound;
};

using Calls = std::vector<std::string>;

TEST_F(OutClickSoundTest, AChosenGameMutesUntilTheAppIsBack) {
    send(Corvane::MOREAPPS_CLICKED);
    EXPECT_EQ(calls, (Calls{"off", "outside"}));
    EXPECT_TRUE(h.logContains(" +[EVENT]:moreAppsClicked"));
    EXPECT_TRUE(sound->waitingForActivation());
    comeBack();
    comeBack();
    EXPECT_EQ(calls, (Calls{"off", "outside", "on"})) << "one wait, one restore";
    EXPECT_FALSE(sound->CorvaneOutClick());
}

TEST_F(OutClickSoundTest, TheResumePanelKeepsTheSoundOff) {
    send(Corvane::BANNER_CLICKED);
    // With the resume panel up, no "on" follows, but the wait still ends.
    resumeOn = true;
    comeBack();
    EXPECT_EQ(calls, (Calls{"off", "outside"}));
    EXPECT_FALSE(sound->CorvaneOutClick());
}

TEST_F(OutClickSoundTest, ClosingThePanelRestoresOnlyWhatAClickMuted) {
    // No click came before, so closing calls "banner" without touching the sound.
    send(Corvane::MOREAPPS_DISMISSED);
    EXPECT_EQ(calls, (Calls{"banner"}));
    calls.clear();
    send(Corvane::MOREAPPS_CLICKED);
    send(Corvane::MOREAPPS_DISMISSED);
    // Closing the panel has already restored the sound and ended the wait, so coming back adds no
    // second "on".
    comeBack();
    EXPECT_EQ(calls, (Calls{"off", "outside", "on", "banner"}));
}

} // namespace
