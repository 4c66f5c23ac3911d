#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/IDocumentClip.h"
#include "runtime/core/MovieClip.h"
#include "runtime/time/Timer.h"
#include "shell/IGameStep.h"
#include "shell/StepRegistry.h"

namespace corvane {
class CorvaneOutClickSound;
}

namespace game {

class API;
class BandClearance;
class BusEvent;
class MouseHideHelp;
class ChartboostReports;
class RatePrompt;
// Services that join the start-up later.
class LeaveUi;

// The document clip (linked class "GameMain"): frame 1 the preloader "bar_content", the frame
// labelled "startFrame" the game ("main", "slider", "btnMusic"). Carries the scene sequencer.
class GameMain : public rt::MovieClip, public IDocumentClip {
public:
    // The document clip of the current runtime, or null.
    static std::shared_ptr<GameMain> current();

    void constructed() override;

    void activateSound(bool on) override;
    void btnLinkHandler() override;
    void setAdvertBannerVisible(bool visible) override;
    bool CorvaneOutClick() const override;

    // Sequencer.
    void onNextGame(BusEvent* event = nullptr);
    void onMoreGame();
    int currentStep() const { return m_currentStep; }
    std::shared_ptr<IGameStep> gameStep() const { return m_gameStep; }
    std::shared_ptr<rt::MovieClip> mainClip() const { return m_main; }
    // The class name at an index ("" when none): for logs and the autoplay.
    std::string stepClassName(int index) const;
    // The title's frame action: the consent check, and the main clip rests there.
    void consentFrame();

    // Shared fields of the document clip (adMob and chartBoost: IDocumentClip).
    std::shared_ptr<RatePrompt> ratePrompt;
    std::shared_ptr<LeaveUi> leaveui;
    // The Chartboost client's nine report handlers.
    std::shared_ptr<ChartboostReports> chartboostReports() const { return m_chartboost; }

    // How many seconds of frames the preloader's bar counts before it is full (5 unless told).
    void setPreloaderSeconds(int seconds) { delaycount = seconds; }

protected:
    void onAddedToStage();
    void initStage();
    void frameOneSetup();
    void progressing();
    void startGamePreloader();
    void doLoadGame();
    void setStartScript();
    void setCatMusic();
    void onMusicVolumeChange(rt::Event& event);
    void onNextGameEvent(rt::Event& event);
    void installMainFrameActions();
    // The action of the scene table's row for a frame of the main clip, if it has one.
    void runFrameAction(int frame);
    void startAdverts();
    // Has the art of a scene rasterised ahead, while the one before it (or the preloader) shows.
    void prepareScene(int index) const;
    // Where the main clip shows the scenes on the stage: where it is, or before it is made, where
    // the timeline will put it.
    rt::Matrix mainClipToStage() const;
    // The row at an index, null outside the list or without a class.
    const SceneRow* sceneAt(int index) const;
    // Frame 1 of the main clip, on every visit to the title.
    virtual void checkConsent(const std::shared_ptr<rt::MovieClip>& main);

    bool m_stageInited = false;
    bool m_progressing = false;
    int m_currentStep = 0;
    std::shared_ptr<IGameStep> m_gameStep;
    std::shared_ptr<IGameStep> m_retiredStep; // kept until the next change: its handler may still run
    std::shared_ptr<rt::MovieClip> m_main;
    std::vector<SceneRow> m_clzList;
    std::shared_ptr<MouseHideHelp> m_sliderHideHelp;
    std::shared_ptr<MouseHideHelp> m_musicHideHelp;
    std::shared_ptr<BandClearance> m_bandClearance; // the controls under the advert band, the consent bar
    unsigned m_id = 0;
    std::shared_ptr<ChartboostReports> m_chartboost;
    std::shared_ptr<corvane::CorvaneOutClickSound> m_corvaneSound; // sound around the promotion's links

private:
    // The preloader: a bar over `delaycount` seconds of frames and a timer of as many seconds;
    // the game starts at the first poll that finds both done.
    double totalFrameToLoad = 0;
    double frameLoaded = 0;
    double percentage = 0;
    int delaycount = 5;
    int interstitialSkip = 0;
    unsigned intervalWaitLoadGame = 0;
    std::shared_ptr<rt::Timer> timerPreloader;
};

} // namespace game
