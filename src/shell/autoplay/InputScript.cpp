/*
 * Turns recorded input into text and back, and gives single inputs to the runtime. header(),
 * line() and footer() each produce one piece, so a script can be written live or put together
 * whole by toText(). parse() reads the same format and checks it line by line, so that a replay
 * gets its events in tick order. InputRecorder sits between a player and the runtime: it stamps,
 * keeps and applies each input.
 */
#include "shell/autoplay/InputScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "runtime/core/Application.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"

namespace game {

namespace {

constexpr const char* kHeader = "puppysalon-input 1";
constexpr double kMaxCoordinate = 1e6; // far off any stage, and still exact in every unit the runtime uses

using Kind = InputEvent::Kind;
// Used for both writing and reading, so a new kind needs an entry here or it is written as "?",
// which parse() refuses.
constexpr std::array<std::pair<Kind, const char*>, 7> kNames{{{Kind::Move, "move"},
                                                              {Kind::Down, "down"},
                                                              {Kind::Up, "up"},
                                                              {Kind::KeyDown, "key-down"},
                                                              {Kind::KeyUp, "key-up"},
                                                              {Kind::FocusLost, "focus-lost"},
                                                              {Kind::FocusBack, "focus-back"}}};

const char* nameOf(Kind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    return "?";
}

std::optional<Kind> kindNamed(const std::string& name) {
    for (const auto& [k, n] : kNames)
        if (name == n) return k;
    return std::nullopt;
}

bool pointerKind(Kind kind) { return kind == Kind::Move || kind == Kind::Down || kind == Kind::Up; }
bool keyKind(Kind kind) { return kind == Kind::KeyDown || kind == Kind::KeyUp; }

} // namespace

std::string InputScript::header(uint64_t seed) { return std::string(kHeader) + "\nseed " + std::to_string(seed) + "\n"; }

std::string InputScript::line(const InputEvent& e) {
    std::ostringstream out;
    // 17 significant digits bring a double back exactly; with the default 6, a replayed pointer
    // could land slightly off.
    out.precision(17);
    out << e.tick << ' ' << nameOf(e.kind);
    // Pointer kinds carry two numbers, key kinds one and focus kinds none; parse() expects the
    // same.
    if (pointerKind(e.kind)) out << ' ' << e.x << ' ' << e.y;
    if (keyKind(e.kind)) out << ' ' << e.key;
    out << '\n';
    return out.str();
}

std::string InputScript::footer(long ticks) { return "end " + std::to_string(ticks) + "\n"; }

std::string InputScript::toText() const {
    std::string text = header(seed);
    for (const auto& e : events) text += line(e);
    // The reason has to fit on one line, because parse() reads it up to the line's end.
    if (!failure.empty()) text += "failure " + std::to_string(failedScene) + " " + failure + "\n";
    return text + footer(ticks);
}

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& problem) {
    std::istringstream in(text);
    std::string line;
    // The first line must match in full, including the format number.
    if (!std::getline(in, line) || line != kHeader) {
        problem = "not an input script (no \"" + std::string(kHeader) + "\" line)";
        return std::nullopt;
    }
    InputScript script;
    int lineNo = 1;
    // Starting at 0 makes a negative first tick count as out of order.
    long previous = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        const auto bad = [&](const std::string& what) {
            problem = "line " + std::to_string(lineNo) + ": " + what;
            // Lets each check set the problem and return no script in one statement.
            return std::nullopt;
        };
        if (first == "seed") {
            if (!(words >> script.seed)) return bad("the seed is not a number");
            continue;
        }
        if (first == "failure") {
            if (!(words >> script.failedScene)) return bad("a failure names its scene");
            // Skips the space after the scene number and keeps the rest whole, spaces included.
            std::getline(words >> std::ws, script.failure);
            continue;
        }
        if (first == "end") {
            // Ticks count from 0 and the end is a length: with the last input at tick 121, the end
            // must be 122 or more.
            if (!(words >> script.ticks) || script.ticks <= previous) return bad("the end is not a tick after the last input");
            continue;
        }
        InputEvent event;
        std::string kind;
        std::istringstream tickWord(first);
        // Equal ticks are accepted, as several inputs may come before one tick; only a step back
        // is refused.
        if (!(tickWord >> event.tick) || event.tick < previous) return bad("a tick, in order, comes first");
        if (!(words >> kind) || !kindNamed(kind)) return bad("unknown input \"" + kind + "\"");
        event.kind = *kindNamed(kind);
        if (pointerKind(event.kind) && !(words >> event.x >> event.y)) return bad("a pointer input needs x and y");
        // Written as a negated "within range" so that a NaN, for which each comparison is false,
        // is refused too.
        if (pointerKind(event.kind) && !(std::abs(event.x) <= kMaxCoordinate && std::abs(event.y) <= kMaxCoordinate))
            return bad("a pointer input lies too far off the stage");
        if (keyKind(event.kind) && !(words >> event.key)) return bad("a key input needs a key code");
        previous = event.tick;
        script.events.push_back(event);
    }
    // A recording cut short has no end line. Its length then comes from the last input: tick 121
    // gives 122 ticks, so that input is still followed by a tick.
    if (!script.events.empty()) script.ticks = std::max(script.ticks, script.events.back().tick + 1);
    return script;
}

bool InputScript::save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << toText();
    // The stream stays failed after an open or write error, so this one check covers them all.
    return static_cast<bool>(out.flush());
}

void applyInput(rt::Runtime& runtime, const InputEvent& event) {
    switch (event.kind) {
    case Kind::Move: runtime.pointer().move(event.x, event.y); break;
    case Kind::Down: runtime.pointer().down(event.x, event.y); break;
    case Kind::Up: runtime.pointer().up(event.x, event.y); break;
    case Kind::KeyDown: runtime.application().keyDown(event.key); break;
    case Kind::KeyUp: runtime.application().keyUp(event.key); break;
    case Kind::FocusLost: runtime.application().deactivate(); break;
    case Kind::FocusBack: runtime.application().activate(); break;
    }
}

void InputRecorder::give(InputEvent event) {
    // Whatever tick the caller filled in is replaced, so setTick() has to be called before each
    // tick's inputs.
    event.tick = m_tick;
    // Kept before it is applied: if the input makes the runtime throw, the script still contains
    // it.
    m_events.push_back(event);
    applyInput(m_runtime, event);
}

} // namespace game
