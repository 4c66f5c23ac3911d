/*
 * Puts a question in front of leaving: it names two numbers in words and lets the player out only
 * if their buttons are tapped in that order. install hands the runtime a function that opens the
 * gate with two continuations, leave and stay; open builds it, puts it on the stage and records it
 * in the slot shown reads. A wrong number, a press outside, a back, menu or escape key and the
 * completed answer all end in close, which takes the gate down and then runs one continuation.
 */
#include "dialogs/ParentalGate.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Navigate.h"
#include "runtime/text/TextField.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/MathUtils.h"

namespace game {

namespace {

// The dialogs' look: cream sheet, plum outlines, a pink ribbon, pastel buttons, Comfortaa.
constexpr uint32_t kPlum = 0x4A2F3A;
constexpr uint32_t kCream = 0xFFF6EE;
constexpr uint32_t kRibbon = 0xFF78AC;
constexpr uint32_t kLilac = 0x7A6AD8;
constexpr uint32_t kSparkle = 0xFFF3A6;
constexpr uint32_t kButtonColours[ParentalGate::BUTTONS] = {0xFFB38A, 0xB6A6FF, 0x8FDCC0, 0xFFE27A};
constexpr const char* kFont = "Comfortaa";
// Indexed by the number itself; "zero" only keeps the places in line, since the numbers drawn run
// from 1 to 9.
constexpr const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// The panel's design, in the 1024 x 768 stage's units, centred on its origin.
constexpr double kDesignHeight = 768;
constexpr double kWidth = 660, kHeight = 450;
constexpr double kButtonRadius = 64;
// Measured centre to centre: with a radius of 64 the edges of neighbours are 22 apart, and the
// four buttons span 578 of the sheet's 660.
constexpr double kButtonGap = 150;
constexpr double kKeyPriority = 1000; // ahead of the panel's and the leave dialog's keys

// One slot per runtime, held weakly so that it does not keep a closed gate alive.
struct Shown {
    std::weak_ptr<ParentalGate> gate;
};

// The field is centred on its parent's origin and takes no mouse, so it does not catch presses
// meant for what it lies on.
std::shared_ptr<rt::TextField> label(const std::string& text, double size, uint32_t colour, double width) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format(kFont, size, colour, true);
    format.align = rt::TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setHeight(size * 1.6);
    field->setText(text);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setX(-width / 2);
    return field;
}

// A four-pointed sparkle, as on the leave dialog.
void sparkle(rt::Graphics& g, double x, double y, double r) {
    g.lineStyle(3, kPlum);
    g.beginFill(kSparkle);
    g.moveTo(x, y - r);
    g.curveTo(x + r * 0.18, y - r * 0.18, x + r, y);
    g.curveTo(x + r * 0.18, y + r * 0.18, x, y + r);
    g.curveTo(x - r * 0.18, y + r * 0.18, x - r, y);
    g.curveTo(x - r * 0.18, y - r * 0.18, x, y - r);
    g.endFill();
}

// Four different numbers from 1 to 9: the first two are the answer.
std::array<int, ParentalGate::BUTTONS> drawNumbers() {
    std::array<int, 9> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < ParentalGate::BUTTONS; ++i) {
        const size_t left = pool.size() - i;
        // Swaps a number from the part not yet drawn into place i, so none repeats. With i = 0 and
        // a random value of 0.5, 4.5 is cut to 4 and the 5 moves to the front. The min keeps the
        // pick inside the pool even if random() gave 1.
        const size_t pick = i + std::min(left - 1, static_cast<size_t>(MathUtils::random() * static_cast<double>(left)));
        std::swap(pool[i], pool[pick]);
    }
    return {pool[0], pool[1], pool[2], pool[3]};
}

} // namespace

void ParentalGate::install(rt::Runtime& runtime) {
    rt::setLeaveGate(runtime, [](std::function<void()> leave, std::function<void()> stay) {
        // One question at a time: a second way out while the gate asks stays.
        if (shown()) return stay();
        open(rt::Runtime::current().stage(), std::move(leave), std::move(stay));
    });
}

// A closed gate that somebody still holds has no stage, so it does not count as shown and does not
// block a new question.
std::shared_ptr<ParentalGate> ParentalGate::shown() {
    auto* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return nullptr;
    auto gate = runtime->singleton<Shown>()->gate.lock();
    return gate && gate->stage() ? gate : nullptr;
}

std::shared_ptr<ParentalGate> ParentalGate::open(rt::Stage& stage, std::function<void()> leave, std::function<void()> stay) {
    auto gate = std::make_shared<ParentalGate>();
    gate->setName(NAME);
    gate->m_leave = std::move(leave);
    gate->m_stay = std::move(stay);
    // build takes references to the gate through selfAs, so it runs once the shared pointer
    // exists.
    gate->build(stage);
    stage.addChild(gate);
    rt::Application::current().addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener(gate.get(), &ParentalGate::onKeyDown),
                                                false, kKeyPriority);
    rt::Runtime::current().singleton<Shown>()->gate = gate;
    rt::trace("[ParentalGate] asked");
    return gate;
}

void ParentalGate::build(rt::Stage& stage) {
    const auto numbers = drawNumbers();
    // Fixed before the shuffle below, so the order asked for says nothing about the order on the
    // panel. Numbers 5, 2, 9, 7 ask for five, then two, and may be shown as 9, 5, 7, 2.
    m_answer = {numbers[0], numbers[1]};
    m_shown = numbers;
    // A full shuffle from the last place down: with i = 3 and a random value of 0.6, 2.4 is cut to
    // 2 and places 3 and 2 swap.
    for (size_t i = BUTTONS - 1; i > 0; --i) {
        const size_t j = std::min(i, static_cast<size_t>(MathUtils::random() * static_cast<double>(i + 1)));
        std::swap(m_shown[i], m_shown[j]);
    }

    // Modal: no press or click gets past the gate to the game or the page beneath.
    auto swallow = [](rt::Event& e) { e.stopPropagation(); };
    // The buttons lie inside the gate, so their own listeners have run by the time an event
    // bubbles up to be stopped here.
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function(selfAs<rt::Object>(), "gateModal", swallow));
    addEventListener(rt::MouseEvent::CLICK, rt::Listener::function(selfAs<rt::Object>(), "gateModal", swallow));

    const double w = stage.stageWidth(), h = stage.stageHeight();
    auto outside = std::make_shared<rt::Sprite>();
    outside->setName(OUTSIDE);
    outside->graphics().beginFill(kPlum, 0.45);
    outside->graphics().drawRect(0, 0, w, h);
    // Weak, because the gate owns the sprite that owns the listener; a strong reference would be a
    // cycle and keep all three alive.
    std::weak_ptr<ParentalGate> weak = selfAs<ParentalGate>();
    outside->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function(outside, "gateOutside", [weak](rt::Event&) {
        if (auto gate = weak.lock()) gate->cancel();
    }));
    addChild(outside);

    auto panel = std::make_shared<rt::Sprite>();
    panel->setName(PANEL);
    panel->setX(w / 2);
    panel->setY(h / 2);
    // Only the height sets the scale: a stage 1536 high doubles the panel, whatever its width.
    const double scale = h / kDesignHeight;
    panel->setScaleX(scale);
    panel->setScaleY(scale);
    auto& g = panel->graphics();
    g.beginFill(0x000000, 0.13); // the drop shadow
    g.drawRoundRect(-kWidth / 2 + 4, -kHeight / 2 + 10, kWidth, kHeight, 92);
    g.endFill();
    g.lineStyle(6, kPlum);
    g.beginFill(kCream);
    g.drawRoundRect(-kWidth / 2, -kHeight / 2, kWidth, kHeight, 92);
    g.endFill();
    g.lineStyle(3, kPlum, 0.3);
    g.drawRoundRect(-kWidth / 2 + 18, -kHeight / 2 + 18, kWidth - 36, kHeight - 36, 68);
    // The ribbon across the top edge.
    const double top = -kHeight / 2;
    g.lineStyle(6, kPlum);
    g.beginFill(kRibbon);
    g.moveTo(-230, top - 22);
    g.curveTo(0, top - 38, 230, top - 22);
    g.lineTo(218, top + 52);
    g.curveTo(0, top + 38, -218, top + 52);
    g.lineTo(-230, top - 22);
    g.endFill();
    sparkle(g, -280, top + 52, 16);
    sparkle(g, 282, top + 46, 12);
    sparkle(g, -262, kHeight / 2 - 70, 10);
    sparkle(g, 270, kHeight / 2 - 78, 14);

    auto title = label("For grown-ups", 38, 0xFFFFFF, 440);
    title->setY(top - 22);
    panel->addChild(title);
    auto ask = label("Tap " + std::string(kWords[m_answer[0]]) + ", then " + kWords[m_answer[1]], 40, kPlum, kWidth - 60);
    ask->setName("gateQuestion");
    ask->setY(top + 78);
    panel->addChild(ask);
    for (int i = 0; i < BUTTONS; ++i) {
        auto b = makeButton(m_shown[static_cast<size_t>(i)], kButtonColours[i]);
        // Spreads the row evenly about the panel's centre: -225, -75, 75 and 225.
        b->setX((i - (BUTTONS - 1) / 2.0) * kButtonGap);
        b->setY(28);
        panel->addChild(b);
    }
    auto hint = label("Tap outside to go back", 26, kLilac, kWidth - 60);
    hint->setY(kHeight / 2 - 80);
    panel->addChild(hint);
    addChild(panel);
}

std::shared_ptr<rt::Sprite> ParentalGate::makeButton(int number, uint32_t colour) {
    auto b = std::make_shared<rt::Sprite>();
    b->setName("number" + std::to_string(number));
    b->setButtonMode(true);
    b->setUseHandCursor(true);
    b->setMouseChildren(false);
    auto& g = b->graphics();
    g.beginFill(0x000000, 0.13);
    g.drawCircle(0, 6, kButtonRadius);
    g.endFill();
    g.lineStyle(6, kPlum);
    g.beginFill(colour);
    g.drawCircle(0, 0, kButtonRadius);
    g.endFill();
    g.lineStyle(5, 0xFFFFFF, 0.75); // the shine
    g.moveTo(-40, -30);
    g.curveTo(-30, -46, -8, -50);
    auto digit = label(std::to_string(number), 66, kPlum, kButtonRadius * 2);
    digit->setY(-digit->textHeight() / 2 - 4);
    b->addChild(digit);
    std::weak_ptr<ParentalGate> weak = selfAs<ParentalGate>();
    b->addEventListener(rt::MouseEvent::CLICK, rt::Listener::function(b, "gateNumber", [weak, number](rt::Event&) {
        if (auto gate = weak.lock()) gate->onNumber(number);
    }));
    return b;
}

std::shared_ptr<rt::DisplayObject> ParentalGate::button(int number) const {
    auto panel = getChildAs<rt::DisplayObjectContainer>(PANEL);
    return panel ? panel->getChildByName("number" + std::to_string(number)) : nullptr;
}

// One wrong tap closes the gate as a stay, at either step. With 5 and 2 as the answer, tapping 5
// moves to the second step; tapping 5 again is then wrong, though its button is still there.
void ParentalGate::onNumber(int number) {
    if (m_closed) return;
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
    if (number != m_answer[static_cast<size_t>(m_step)]) return close(false);
    if (++m_step < STEPS) {
        // The first right tap shows: its button sinks back.
        if (auto b = button(number)) b->setAlpha(0.45);
        return;
    }
    close(true);
}

void ParentalGate::onKeyDown(rt::Event& event) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
    if (!key || m_closed) return;
    const unsigned code = key->keyCode();
    if (code != rt::Keyboard::BACK && code != rt::Keyboard::MENU && code != rt::Keyboard::ESCAPE) return;
    // The key only closes the gate: it neither leaves the game nor opens the leave dialog.
    key->preventDefault();
    // Being first by priority, the gate can keep the key from the application's other listeners,
    // among them LeaveUi::onKeyDown, which would open the leave panel.
    key->stopImmediatePropagation();
    cancel();
}

void ParentalGate::cancel() { close(false); }

// m_closed is set before anything else, so a second call from a listener or a continuation returns
// at once and only one answer is given.
void ParentalGate::close(bool leave) {
    if (m_closed) return;
    m_closed = true;
    auto self = selfAs<ParentalGate>(); // the stage may hold the last reference
    rt::Application::current().removeEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener(this, &ParentalGate::onKeyDown));
    if (auto holder = parent()) holder->removeChild(selfAs<rt::DisplayObject>());
    rt::trace(leave ? "[ParentalGate] passed" : "[ParentalGate] stayed");
    // Both functions are emptied before the chosen one runs, which drops whatever they captured.
    // It runs last, with the gate off the stage and shown() empty, so it may ask for another gate.
    auto then = std::exchange(leave ? m_leave : m_stay, nullptr);
    m_leave = m_stay = nullptr;
    if (then) then();
}

} // namespace game
