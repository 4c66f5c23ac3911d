/*
 * Writes a played game's input to a file while it is being played. The constructor seeds the
 * game's random numbers, writes the header with that seed and then starts listening; listeners on
 * the stage and the application add a line for each input, and a tick hook counts the ticks those
 * lines are stamped with. The destructor ends the script with the tick count. The runtime must
 * outlive the recording, since the destructor still uses it.
 */
#include "shell/autoplay/InputRecording.h"

#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Listener.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "shell/autoplay/InputScript.h"
#include "shell/autoplay/Monkey.h"

namespace game {

using Kind = InputEvent::Kind;

struct InputRecording::Impl : std::enable_shared_from_this<Impl> {
    Impl(rt::Runtime& r, std::filesystem::path f) : runtime(r), file(std::move(f)) {}

    // Written as it comes, so that a game that ends badly still leaves its input.
    void keep(Kind kind, double x, double y, unsigned key) {
        // The flush after each line hands it to the system at once, at the cost of a write for
        // each input.
        out << InputScript::line({tick, kind, x, y, key}) << std::flush;
    }
    void pointer(Kind kind, rt::Event& event, bool capturePhase) {
        // Each event once: in the capture phase below the stage, at the stage when it is the target.
        const bool atStage = event.target().get() == runtime.stagePtr().get();
        // The stage has a capture and a non-capture listener for each type. A press on a button
        // (target below the stage) is kept by the capture one, and a press on the bare stage by
        // the other.
        if (capturePhase == atStage) return;
        // Stage coordinates are kept because a replay hands them to the runtime's pointer as they
        // are.
        if (auto* mouse = dynamic_cast<rt::MouseEvent*>(&event)) keep(kind, mouse->stageX(), mouse->stageY(), 0);
    }
    void key(Kind kind, rt::Event& event) {
        if (auto* k = dynamic_cast<rt::KeyboardEvent*>(&event)) keep(kind, 0, 0, k->keyCode());
    }

    // Kept out of the constructor: weak_from_this() gives an empty pointer until a shared_ptr owns
    // the object.
    void start() {
        // The listeners hold only a weak pointer. They are not removed when the recording ends,
        // and from then on they find nothing to lock and do nothing.
        std::weak_ptr<Impl> weak = weak_from_this();
        auto on = [weak](auto method) {
            return [weak, method](rt::Event& e) {
                if (auto self = weak.lock()) method(*self, e);
            };
        };
        auto stage = runtime.stagePtr();
        const std::pair<const char*, Kind> pointers[] = {
            {rt::MouseEvent::MOUSE_MOVE, Kind::Move}, {rt::MouseEvent::MOUSE_DOWN, Kind::Down}, {rt::MouseEvent::MOUSE_UP, Kind::Up}};
        for (const auto& [type, pointerKind] : pointers) {
            const Kind kind = pointerKind; // a copy the lambda can name
            // Both phases are needed, and pointer() picks the one that counts for each event.
            for (const bool capture : {true, false}) {
                stage->addEventListener(type, rt::Listener::function(std::string("record-") + type, on([kind, capture](Impl& self, rt::Event& e) {
                                                                         self.pointer(kind, e, capture);
                                                                     })),
                                        capture);
            }
        }
        auto& app = runtime.application();
        // Keys and focus changes are listened for on the application, not the stage, so the
        // two-phase rule does not apply to them.
        app.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener::function("record-key-down", on([](Impl& self, rt::Event& e) {
                                                                                     self.key(Kind::KeyDown, e);
                                                                                 })));
        app.addEventListener(rt::KeyboardEvent::KEY_UP, rt::Listener::function("record-key-up", on([](Impl& self, rt::Event& e) {
                                                                                   self.key(Kind::KeyUp, e);
                                                                               })));
        app.addEventListener(rt::Event::DEACTIVATE, rt::Listener::function("record-focus-lost", on([](Impl& self, rt::Event&) {
                                                                               self.keep(Kind::FocusLost, 0, 0, 0);
                                                                           })));
        app.addEventListener(rt::Event::ACTIVATE, rt::Listener::function("record-focus-back", on([](Impl& self, rt::Event&) {
                                                                             self.keep(Kind::FocusBack, 0, 0, 0);
                                                                         })));
        // Input between two ticks is given before the next one.
        runtime.setTickHook(rt::TickPhase::Draw, "input-recording", [weak] {
            // The count goes up in the draw phase. Input before the first draw is stamped 0, and
            // input between the first and second draws is stamped 1, which is the number of the
            // tick it comes before.
            if (auto self = weak.lock()) ++self->tick;
        });
    }

    rt::Runtime& runtime;
    std::filesystem::path file;
    std::ofstream out;
    long tick = 0;
};

InputRecording::InputRecording(rt::Runtime& runtime, std::filesystem::path file)
    : impl_(std::make_shared<Impl>(runtime, std::move(file))) {
    // The seed goes both to the game and into the header; a replay needs the same one to draw the
    // same numbers.
    const uint64_t seed = std::random_device{}();
    seedGameRandom(seed);
    impl_->out.open(impl_->file, std::ios::binary | std::ios::trunc);
    // An unwritable file is reported, but the game goes on; writes to the failed stream then have
    // no effect.
    if (!impl_->out) std::cerr << "puppysalon: cannot write the input to " << impl_->file << "\n";
    impl_->out << InputScript::header(seed) << std::flush;
    // Comes after the header, which has to be the first line of the script.
    impl_->start();
}

InputRecording::~InputRecording() {
    // The hook goes first, so the count written in the footer is final.
    impl_->runtime.removeTickHook(rt::TickPhase::Draw, "input-recording");
    impl_->out << InputScript::footer(impl_->tick) << std::flush;
}

} // namespace game
