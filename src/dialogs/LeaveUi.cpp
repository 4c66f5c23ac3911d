/*
 * Runs the dialog for leaving the game and coming back to it. init works out the size and
 * subscribes to the application's events; a back or menu key or a loss of focus then puts the
 * dialog on the stage and opens one of two panels, each hiding the other. Reaching the stage
 * centres and shows the dialog and starts the carousel; leaving it brings the advert banner back.
 * m_mutedSound carries the mute of a focus loss across a change of panel until a tap lifts it.
 */
#include "dialogs/LeaveUi.h"

#include <sstream>

#include "corvane/Corvane.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "common/IDocumentClip.h"

namespace game {

namespace {
constexpr const char* kSymbol = "LeaveUi";

std::string number(double v) {
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}
} // namespace

std::shared_ptr<LeaveUi> LeaveUi::create(const std::shared_ptr<rt::Stage>& stage,
                                         const std::shared_ptr<IDocumentClip>& root, int width, int height) {
    std::shared_ptr<LeaveUi> ui;
    if (rt::Library::installed() && rt::Library::hasSymbol(kSymbol)) ui = rt::Library::createAs<LeaveUi>(kSymbol);
    // Reached with no library, no such symbol, or a symbol that did not give a LeaveUi. The bare
    // dialog has no panels drawn, which is why each panel lookup is checked before use.
    if (!ui) {
        rt::trace("LeaveUi: no drawing \"" + std::string(kSymbol) + "\"");
        ui = std::make_shared<LeaveUi>();
    }
    ui->init(stage ? stage : rt::Runtime::current().stagePtr(), root, width, height);
    return ui;
}

std::shared_ptr<rt::DisplayObject> LeaveUi::panel(const char* name) const { return getChildByName(name); }

void LeaveUi::init(const std::shared_ptr<rt::Stage>& stage, const std::shared_ptr<IDocumentClip>& root, int width,
                   int height) {
    _stage = stage;
    _stageWidth = stage->stageWidth();
    _stageHeight = stage->stageHeight();
    _mc = root;
    // With both 0, a stage 1024 wide gives 972 (972.8 cut to a whole number) by 583. A width of
    // 400 alone gives a height of 240, and the reverse. With both given neither is adjusted, so
    // the two ratios may differ and the panels stretch.
    if (width == 0 && height == 0) {
        width = static_cast<int>(_stageWidth * 0.95);
        height = static_cast<int>(width * static_cast<double>(DESIGN_HEIGHT) / DESIGN_WIDTH);
    } else if (height == 0) {
        height = static_cast<int>(width * static_cast<double>(DESIGN_HEIGHT) / DESIGN_WIDTH);
    } else if (width == 0) {
        width = static_cast<int>(DESIGN_WIDTH * static_cast<double>(height) / DESIGN_HEIGHT);
    }
    _uiWidth = width;
    _uiHeight = height;
    _widthRatio = static_cast<double>(_uiWidth) / DESIGN_WIDTH;
    _heightRatio = static_cast<double>(_uiHeight) / DESIGN_HEIGHT;
    // The panels are scaled, not the dialog, so anything else placed in it, like the carousel, has
    // to be multiplied by the ratios.
    for (const char* name : {"resume_ui", "leave_ui"})
        if (auto p = panel(name)) {
            p->setScaleX(_widthRatio);
            p->setScaleY(_heightRatio);
        }
    if (auto resume = panel("resume_ui")) resume->setVisible(false);
    auto leave = getChildAs<rt::DisplayObjectContainer>("leave_ui");
    if (leave) {
        leave->setVisible(false);
        for (const char* name : {"leaveui_yes", "leaveui_no"})
            if (auto button = leave->getChildAs<rt::Sprite>(name)) {
                button->setButtonMode(true);
                button->setUseHandCursor(true);
            }
    }

    // Subscribed here rather than on reaching the stage, because the dialog must hear the keys and
    // the focus loss while it is off the stage: they are what puts it there.
    auto& app = rt::Application::current();
    app.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener(this, &LeaveUi::onKeyDown));
    app.addEventListener(rt::Event::DEACTIVATE, rt::Listener(this, &LeaveUi::onDeactivate));
    app.addEventListener(rt::Event::EXITING, rt::Listener(this, &LeaveUi::onExiting));
    app.addEventListener(rt::Event::ACTIVATE, rt::Listener(this, &LeaveUi::onActivate));

    setVisible(false);
    addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &LeaveUi::onAddedToStage));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &LeaveUi::onRemovedFromStage));
    // Modal: presses on the dialog go no further.
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onPressInside));
}

// The position comes from the stage's size at this moment, while the dialog keeps the size init
// gave it. On a stage 1024 wide, a dialog of 972 gets x = 26.
void LeaveUi::onAddedToStage() {
    setVisible(true);
    if (auto stage = _stage.lock()) {
        setX((stage->stageWidth() - _uiWidth) / 2.0);
        setY((stage->stageHeight() - _uiHeight) / 2.0);
    }
    rt::trace(std::to_string(_uiWidth) + "x" + std::to_string(_uiHeight));
    rt::trace("new coordinates : " + number(98 * _widthRatio) + "x" + number(204 * _heightRatio));
    // The carousel fills a 386 x 148 area at (206, 300) of the design, its contents laid out on
    // a 780 x 300 plan scaled into that area.
    const double wr = _widthRatio, hr = _heightRatio, a = 386.0 / 780, b = 148.0 / 300;
    // The first four numbers scale once, from the design to the panel. The rest are in the plan's
    // units and scale twice: 742 times 386/780 is about 367 design units, then times the width
    // ratio.
    corvane::Corvane::show("horizontal", 206 * wr, 300 * hr, 386 * wr, 148 * hr,
                           selfAs<rt::DisplayObjectContainer>(), 20 * a * wr, 20 * b * hr, 742 * a * wr,
                           264 * b * hr, 242 * a * wr);
    if (auto root = _mc.lock()) root->setAdvertBannerVisible(false);
}

void LeaveUi::onRemovedFromStage() {
    setVisible(false);
    if (auto root = _mc.lock()) root->setAdvertBannerVisible(true);
}

void LeaveUi::putOnTop() {
    if (auto stage = _stage.lock()) stage->addChild(selfAs<rt::DisplayObject>());
}

// Opens the resume panel unless the preloader is active or the interstitial flag is set. With the
// flag set, this loss of focus only clears it, and the next one can open the panel.
void LeaveUi::onDeactivate() {
    auto root = _mc.lock();
    if (!root) return;
    if (!root->preloaderActive && !root->chartBoostInterstitial) {
        root->activateSound(false);
        // Remembered because the leave panel may replace this one before its tap, and onNo must
        // then know that sound is owed.
        m_mutedSound = true;
        putOnTop();
        openResume();
    }
    // The flag covers exactly one loss of focus.
    if (root->chartBoostInterstitial) root->chartBoostInterstitial = false;
}

// The resume panel, if up, waits for its tap.
void LeaveUi::onActivate() {}

void LeaveUi::onExiting() {
    if (auto root = _mc.lock()) root->activateSound(false);
}

void LeaveUi::onKeyDown(rt::Event& event) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
    if (!key) return;
    switch (key->keyCode()) {
    case rt::Keyboard::BACK:
        event.preventDefault();
        putOnTop();
        openLeave();
        break;
    case rt::Keyboard::MENU:
        putOnTop();
        openLeave();
        break;
    default:
        // Other keys (search, a child's letters and spaces) are play, not a way out: leaving
        // reaches the dialog as a focus loss or the exit, and those mute.
        break;
    }
}

void LeaveUi::announce(const char* type) {
    rt::Event event(type);
    dispatchEvent(event);
}

void LeaveUi::openResume() {
    announce(EVENT_RESUME_OPEN);
    if (auto leave = panel("leave_ui")) leave->setVisible(false);
    if (auto resume = panel("resume_ui")) {
        resume->setVisible(true);
        resume->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onResumeTap));
    }
    resumeOn = true;
}

void LeaveUi::onResumeTap(rt::Event& event) {
    event.stopPropagation();
    announce(EVENT_RESUME_CLOSE);
    if (auto resume = panel("resume_ui")) {
        resume->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onResumeTap));
        resume->setVisible(false);
    }
    close();
    resumeOn = false;
    m_mutedSound = false;
    if (auto root = _mc.lock()) root->activateSound(true);
}

void LeaveUi::openLeave() {
    announce(EVENT_LEAVE_OPEN);
    if (auto leave = getChildAs<rt::DisplayObjectContainer>("leave_ui")) {
        if (auto yes = leave->getChildByName("leaveui_yes"))
            yes->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onYes));
        if (auto no = leave->getChildByName("leaveui_no"))
            no->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onNo));
        leave->setVisible(true);
    }
    // The tap listener goes with the panel, but m_mutedSound is left as it was: the music stays
    // off until onNo restores it.
    if (auto resume = panel("resume_ui")) {
        resume->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &LeaveUi::onResumeTap));
        resume->setVisible(false);
    }
    resumeOn = false;
}

void LeaveUi::onYes(rt::Event& event) {
    event.stopPropagation();
    rt::Application::current().exit(0);
}

void LeaveUi::onNo(rt::Event& event) {
    event.stopPropagation();
    if (auto leave = panel("leave_ui")) leave->setVisible(false);
    close();
    resumeOn = false;
    announce(EVENT_LEAVE_CLOSE);
    // Staying after the leave panel replaced the resume panel gives back the music it muted.
    restoreMutedSound();
}

// Does nothing when the leave panel was opened by a key alone, so the sound then stays as the game
// had it.
void LeaveUi::restoreMutedSound() {
    if (!m_mutedSound) return;
    m_mutedSound = false;
    if (auto root = _mc.lock()) root->activateSound(true);
}

void LeaveUi::onPressInside(rt::Event& event) { event.stopPropagation(); }

// Leaving the stage leads to onRemovedFromStage, which hides the dialog and returns the banner.
// Without a parent nothing happens.
void LeaveUi::close() {
    if (auto holder = parent()) holder->removeChild(selfAs<rt::DisplayObject>());
}

} // namespace game
