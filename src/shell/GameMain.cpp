/*
 * Drives the game from preloader to scene changes. Frame 1 starts the services and two countdowns,
 * a timer and a progress bar counted in ticks; when both are done the clip plays on to
 * "startFrame", where setStartScript() takes the main clip and enters the first scene. From then
 * on bus events reach onNextGame(), which disposes the old step, moves the main clip to the
 * scene's frame and plays a new step. The scene table loaded in initStage() links step numbers,
 * frames and step factories, so it must be there before "startFrame".
 */
#include "shell/GameMain.h"

#include <cmath>
#include <functional>

#include "ads/AdMobAsV3.h"
#include "ads/ChartboostReports.h"
#include "ads/RatePrompt.h"
#include "common/API.h"
#include "common/DataVo.h"
#include "dialogs/LeaveUi.h"
#include "dialogs/ParentalGate.h"
#include "dialogs/PrivacyPolicy.h"
#include "corvane/Corvane.h"
#include "corvane/moregames/CorvaneOutClickSound.h"
#include "runtime/assets/ArtPrefetch.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/TextField.h"
#include "runtime/time/Delayed.h"
#include "shell/BandClearance.h"
#include "shell/FrameUtils.h"
#include "sound/MouseHideHelp.h"
#include "sound/MusicController.h"
#include "sound/SoundMemory.h"
#include "sound/Slider.h"
#include "sound/SliderEvent.h"
#include "ui/FadeScreenHelp.h"
#include "ui/MathUtils.h"

namespace game {

namespace {
// Kept as a singleton of the runtime, and weak, so that current() never prolongs the document
// clip's life.
struct DocumentClip {
    std::weak_ptr<GameMain> clip;
};
DocumentClip& documentClip() { return *rt::Runtime::current().singleton<DocumentClip>(); }

constexpr double kPollMs = 1000;
} // namespace

// Null without a runtime, before the clip is constructed and after it is destroyed.
std::shared_ptr<GameMain> GameMain::current() {
    auto* runtime = rt::Runtime::currentOrNull();
    return runtime ? documentClip().clip.lock() : nullptr;
}

void GameMain::constructed() {
    documentClip().clip = std::static_pointer_cast<GameMain>(shared_from_this());
    // Frame scripts count from 0, so this one belongs to frame 1.
    addFrameScript(0, rt::whileAlive(this, &GameMain::frameOneSetup));
    if (stage())
        initStage();
    else
        addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &GameMain::onAddedToStage));
}

void GameMain::onAddedToStage() { initStage(); }

void GameMain::initStage() {
    removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &GameMain::onAddedToStage));
    // Reached from constructed() or from ADDED_TO_STAGE; the flag keeps the one-time setup below
    // from being repeated.
    if (m_stageInited) return;
    m_stageInited = true;
    auto& bus = API::eventListener();
    bus.add(GameType::NEXT_GAME, rt::Listener(this, &GameMain::onNextGameEvent));
    bus.add(GameType::MORE_GAME, rt::Listener(this, &GameMain::onMoreGame));
    m_clzList = StepRegistry::scenes();
    FadeScreenHelp::setStage(std::static_pointer_cast<rt::DisplayObjectContainer>(shared_from_this()));
    // The preloader is the first frame: nothing could have been made ahead of it.
    rt::prepareArtNow("GameMain", 1);
    FrameUtils::frameHandler(std::static_pointer_cast<rt::MovieClip>(shared_from_this()), "startFrame",
                             HandlerAction::make(rt::whileAlive(this, &GameMain::setStartScript)));
}

void GameMain::frameOneSetup() {
    // Before any service could send the player outside.
    if (rt::Settings::current().parentalGate()) ParentalGate::install(rt::Runtime::current());
    startAdverts();
    auto& stage = rt::Runtime::current().stage();
    stage.setDisplayState(rt::Stage::FULL_SCREEN_INTERACTIVE);
    stage.setAlign("TL");
    stage.setScaleMode(rt::Stage::EXACT_FIT);
    PrivacyPolicy::current()->hide(); // the first use creates the privacy screen
    stop();

    totalFrameToLoad = 0;
    frameLoaded = 0;
    percentage = 0;
    // Seconds, used twice: as the length of the timer below and, times the frame rate, as the
    // number of ticks that fill the bar in progressing().
    delaycount = 5;
    if (auto bar = getChildAs<rt::DisplayObjectContainer>("bar_content")) {
        if (auto text = bar->getChildAs<rt::TextField>("Loader_txt")) text->setText("");
        if (auto load = bar->getChildAs<rt::DisplayObjectContainer>("loadbar"))
            if (auto fill = load->getChildByName("bar")) fill->setScaleX(0);
    } else {
        rt::trace("GameMain: no preloader bar \"bar_content\"");
    }
    // The gate between the two countdowns: startGamePreloader() sets it to 1 when the timer ends,
    // and doLoadGame() does nothing until then.
    interstitialSkip = 0;
    preloaderStarted();
    timerPreloader = std::make_shared<rt::Timer>(delaycount * 1000.0, 1);
    timerPreloader->addEventListener(rt::TimerEvent::TIMER, rt::Listener(this, &GameMain::startGamePreloader));
    timerPreloader->start();
    m_progressing = true;
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameMain::progressing));
    if (!leaveui) leaveui = LeaveUi::create(stage.runtime().stagePtr(), std::static_pointer_cast<GameMain>(shared_from_this()));
    // The title's art is requested while the preloader is still showing; m_main is not set on the
    // first run, so the placement comes from the timeline.
    prepareScene(0);
}

void GameMain::prepareScene(int index) const {
    // After the last scene the title comes again.
    index = index >= StepRegistry::count() ? 0 : index;
    if (index < 0) return;
    rt::prepareArtFor("Main", StepRegistry::frameOf(index), mainClipToStage());
}

// Gives the main clip's transform even before the clip exists: from the live clip if there is one,
// else from the first keyframe of the "main" placement, else the document's own.
rt::Matrix GameMain::mainClipToStage() const {
    if (m_main) return m_main->concatenatedMatrix();
    if (timeline())
        for (const auto& placement : timeline()->placements)
            if (placement.name == "main" && !placement.keyframes.empty()) {
                const rt::ChildProps& p = placement.keyframes.front().props;
                // The document's matrix stands on the left because the placement is relative to
                // the document.
                return concatenatedMatrix() * rt::Matrix::compose(p.x, p.y, p.scaleX, p.scaleY, p.rotation);
            }
    return concatenatedMatrix();
}

// Frame-1 steps 1 to 5: the advert manager, the cross-promotion client, the rating prompt, the
// flags and the Chartboost client.
void GameMain::startAdverts() {
    // May run again if frame 1 is shown again: an existing manager is kept and only its advert
    // destroyed, and the guards below create their objects once.
    if (!adMob) {
        const auto& settings = rt::Settings::current();
        auto& runtime = rt::Runtime::current();
        adMob = AdMobAsV3::create(runtime.stagePtr(), settings.androidBannerId(), settings.androidInterstitialId(), "", "",
                                  runtime.stage().stageWidth(), runtime.stage().stageHeight(), false, false);
    } else if (adMob->isSupported()) {
        adMob->destroyAd();
    }
    corvane::Corvane::init(rt::Settings::current().gameKey());
    // The last callback shows the advert banner again, which btnLinkHandler() hides before opening
    // the other games.
    if (!m_corvaneSound)
        m_corvaneSound = corvane::CorvaneOutClickSound::start(
            {[this](bool on) { activateSound(on); }, [this] { markOutsideView(); },
             [this] { return leaveui && leaveui->resumeOn; }, [this] { setAdvertBannerVisible(true); }});
    // Asked for only where adverts are supported. The manufacturer text picks the variant: any
    // containing "Android" gets the plain prompt, the others an inline store view.
    if (adMob->isSupported() && !ratePrompt) {
        if (rt::Capabilities::current().manufacturer.find("Android") != std::string::npos) {
            rt::trace("[rating] android enabled");
            ratePrompt = RatePrompt::create();
        } else {
            ratePrompt = RatePrompt::create(std::string());
            ratePrompt->enableInlineStoreView();
        }
    }
    forgetOutsideView();
    if (!m_chartboost) {
        m_chartboost = std::make_shared<ChartboostReports>(*this);
        m_chartboost->start(rt::ads::ChartboostClient::current());
    }
}

void GameMain::progressing() {
    try {
        // Read afresh on every tick, so a changed frame rate changes the goal. At 24 frames per
        // second the goal is 24 * 5 = 120 ticks, and tick 60 gives 0.5, shown as 50%.
        totalFrameToLoad = rt::Runtime::current().stage().frameRate() * delaycount;
        frameLoaded += 1;
        percentage = frameLoaded / totalFrameToLoad;
        const int whole = static_cast<int>(std::floor(percentage * 100));
        auto bar = getChildAs<rt::DisplayObjectContainer>("bar_content");
        if (!bar) throw rt::Error("no preloader bar");
        if (auto text = bar->getChildAs<rt::TextField>("Loader_txt")) text->setText(std::to_string(whole) + "%");
        if (auto load = bar->getChildAs<rt::DisplayObjectContainer>("loadbar"))
            if (auto fill = load->getChildByName("bar")) fill->setScaleX(percentage);
        if (whole >= 100 && m_progressing) {
            // Clearing the flag and removing the listener make sure that only one polling interval
            // is started.
            m_progressing = false;
            removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameMain::progressing));
            intervalWaitLoadGame = rt::callEvery(this, kPollMs, &GameMain::doLoadGame);
        }
    } catch (const std::exception&) {
        // A broken bar must not stop the count: the next tick tries again.
    }
}

void GameMain::startGamePreloader() {
    preloaderEnded();
    interstitialSkip = 1;
}

// Polled once per kPollMs after the bar is full. Ticks and timer can finish in either order, for
// instance when frames run slow, so the game moves on only when the timer has ended too.
void GameMain::doLoadGame() {
    if (!interstitialSkip) return;
    preloaderEnded();
    rt::clearInterval(intervalWaitLoadGame);
    // The id is zeroed with the interval, so that it no longer names a stopped one; play() then
    // releases the stop() made in frameOneSetup().
    intervalWaitLoadGame = 0;
    play();
}

// Hooks the table's frame actions onto the main clip, skipping rows without an action and rows
// whose frame lies beyond the clip's end. Needs both m_main and m_clzList.
void GameMain::installMainFrameActions() {
    if (!m_main) return;
    for (int index = 0; index < static_cast<int>(m_clzList.size()); ++index) {
        const int frame = StepRegistry::frameOf(index);
        if (m_clzList[static_cast<size_t>(index)].onFrame && frame <= m_main->totalFrames())
            m_main->addFrameScript(frame - 1, rt::whileAlive(this, [frame](GameMain& self) { self.runFrameAction(frame); }));
    }
}

// Turns the frame back into a table index. The range check matters because setStartScript() passes
// whatever frame the clip shows, which may have no row.
void GameMain::runFrameAction(int frame) {
    const int index = StepRegistry::indexOfFrame(frame);
    if (index < 0 || index >= static_cast<int>(m_clzList.size())) return;
    if (auto* action = m_clzList[static_cast<size_t>(index)].onFrame) action(*this);
}

void GameMain::consentFrame() {
    checkConsent(m_main);
    m_main->stop();
}

void GameMain::checkConsent(const std::shared_ptr<rt::MovieClip>& main) {
    PrivacyPolicy::current()->EUzone(main, 50); // the consent bar, when the server asks for it
}

// Order matters here: the main clip is found first, then its frame actions are installed, then the
// first scene is entered, and only then are the sound controls wired.
void GameMain::setStartScript() {
    stop();
    m_main = getChildAs<rt::MovieClip>("main");
    if (!m_main) {
        rt::trace("GameMain: no main clip \"main\"");
        return;
    }
    installMainFrameActions();
    // The main clip already shows its first frame, so that frame's action runs now for the first visit.
    runFrameAction(m_main->currentFrame());
    // onNextGame(nullptr) goes one step forward, so stepping back first enters the current step
    // itself: 0 becomes -1 and then 0 again.
    m_currentStep -= 1;
    // A scene that fails to start is logged, and the slider, mute button and timer below are still
    // set up.
    try {
        onNextGame(nullptr);
    } catch (const std::exception& e) {
        rt::trace(e.what());
    }
    if (auto slider = getChildAs<Slider>("slider")) {
        // Attached before the value is set, so that a change event raised by setValue() is heard.
        // Without a remembered volume the slider starts at 0.5.
        slider->addEventListener(SliderEvent::CHANGE, rt::Listener(this, &GameMain::onMusicVolumeChange));
        slider->setMaximum(1);
        slider->setMinimum(0);
        slider->setSnapInterval(0.05);
        slider->setValue(SoundMemory::volume().value_or(0.5)); // the music plays at the remembered volume
        m_sliderHideHelp = std::make_shared<MouseHideHelp>();
        m_sliderHideHelp->setData(slider);
    }
    m_musicHideHelp = std::make_shared<MouseHideHelp>();
    if (auto button = getChildByName("btnMusic")) m_musicHideHelp->setData(button);
    m_bandClearance = std::make_shared<BandClearance>(*this);
    // The first pet sound is due after 20 to 45 seconds: a random value of 0.4 gives 30.
    m_id = rt::callEvery(this, (20 + MathUtils::random() * 25) * 1000, &GameMain::setCatMusic);
}

void GameMain::setCatMusic() {
    // An interval has a fixed period, so each call replaces it with a new one of 10 to 30 seconds
    // to keep the gaps irregular.
    rt::clearInterval(m_id);
    m_id = rt::callEvery(this, (10 + MathUtils::random() * 20) * 1000, &GameMain::setCatMusic);
    // Steps 0 and 1 stay silent while the timer keeps going. Puppies up to number 6 have the
    // little voice, later ones the big one.
    if (m_currentStep >= 2)
        MusicController::current()->playSound(DataVo::petNo() <= 6 ? "littlePetSound" : "bigPetSound", 1);
}

void GameMain::onMusicVolumeChange(rt::Event& event) {
    if (auto* change = dynamic_cast<SliderEvent*>(&event)) {
        MusicController::current()->setBgSoundVolume(change->value());
        SoundMemory::rememberVolume(change->value());
    }
}

void GameMain::activateSound(bool on) {
    // Ignored while the preloader is active. Note the direction below: muteSound() receives 1 for
    // sound on and 0 for off.
    if (preloaderActive()) return;
    MusicController::current()->muteSound(on ? 1 : 0);
}

bool GameMain::CorvaneOutClick() const { return m_corvaneSound && m_corvaneSound->CorvaneOutClick(); }

void GameMain::btnLinkHandler() {
    rt::trace("btnLinkHandler called");
    if (adMob) adMob->setVisibility(false);
    corvane::Corvane::showMoreGamesApp(selfAs<rt::DisplayObject>());
}

void GameMain::setAdvertBannerVisible(bool visible) {
    if (adMob && adMob->isSupported()) adMob->setVisibility(visible);
}

void GameMain::onMoreGame() { btnLinkHandler(); }

// An event of another type becomes null here, which onNextGame() takes as one step forward.
void GameMain::onNextGameEvent(rt::Event& event) { onNextGame(dynamic_cast<BusEvent*>(&event)); }

std::string GameMain::stepClassName(int index) const {
    const auto* row = sceneAt(index);
    return row ? row->className : "";
}

// Null for an index outside the table and also for a row without a factory, so a caller that gets
// a row can use makeStep.
const SceneRow* GameMain::sceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_clzList.size())) return nullptr;
    const auto& row = m_clzList[static_cast<size_t>(index)];
    return row.makeStep ? &row : nullptr;
}

// Changes the scene. From step 3, no event or an unknown type leads to 4, "add" 2 to 5, "remove" 5
// to 0 because of the lower bound, and "stay" 1 to step 1: there the amount is the target itself,
// not a distance.
void GameMain::onNextGame(BusEvent* event) {
    if (m_gameStep) {
        m_gameStep->dispose();
        // The old scene may be inside its own click handler: keep it until the next change.
        m_retiredStep = std::move(m_gameStep);
        m_gameStep.reset();
    }
    int index = m_currentStep + 1;
    if (event) {
        const auto& type = event->dataType();
        const int amount = event->dataAsInt();
        if (type == "add")
            index = m_currentStep + amount;
        else if (type == "remove")
            index = std::max(0, m_currentStep - amount);
        else if (type == "stay")
            index = amount;
    }
    // Set before the new step is made, so code run by its factory or its play() already sees the
    // new number.
    m_currentStep = index;
    if (m_main) {
        // Beyond the last frame the clip rests on its last frame.
        const int frame = std::clamp(StepRegistry::frameOf(index), 1, m_main->totalFrames());
        m_main->gotoAndStop(frame);
    }
    const SceneRow* entry = sceneAt(index);
    // setStartScript() catches and logs this error; on the event path it travels on to whoever
    // sent the event.
    if (!entry) throw rt::Error("还没有定义类对象:" + std::to_string(index));
    FadeScreenHelp().start();
    rt::trace("[currentStep:] " + std::to_string(index));
    m_gameStep = entry->makeStep();
    // Played only after the main clip has moved to the scene's frame, since the step takes its
    // children from that clip. A factory may return null, and then no step is active.
    if (m_gameStep) m_gameStep->play(m_main);
    // Requests the following scene's art while this one is being played.
    prepareScene(index + 1);
}

} // namespace game
