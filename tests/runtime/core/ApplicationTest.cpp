/*
 * Checks how the application object treats keys, exit requests and loss of focus. Input goes in
 * through the harness, listeners on the application may prevent the default, and the result is
 * read from the runtime's exit flag and code or from a log the listeners fill. A listener is known
 * by its key, which lets the tests remove one by building another with the same key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Runtime.h"
#include "runtime/testing/Harness.h"

namespace {

using rt::Event;
using rt::KeyboardEvent;

TEST(Application, BackKeyLeavesUnlessAListenerPreventsIt) {
    for (bool prevent : {false, true}) {
        SCOPED_TRACE(prevent ? "prevented" : "default");
        // An unprevented pass ends with an exit requested, so the next pass needs a new harness to
        // start from a clear flag.
        rt::testing::Harness h;
        auto& app = rt::Application::current();
        app.addEventListener(KeyboardEvent::KEY_DOWN, rt::Listener::function("back", [prevent](Event& e) {
            if (prevent && static_cast<KeyboardEvent&>(e).keyCode() == rt::Keyboard::BACK) e.preventDefault();
        }));
        int exiting = 0;
        app.addEventListener(Event::EXITING, rt::Listener::function("exiting", [&](Event&) { ++exiting; }));
        h.pressKey(rt::Keyboard::MENU); // other keys have no default action
        EXPECT_FALSE(h.runtime().exitRequested());
        h.pressKey(rt::Keyboard::BACK);
        EXPECT_EQ(h.runtime().exitRequested(), !prevent);
        // Preventing the key stops the process before EXITING is sent, so its listener is not
        // reached at all.
        EXPECT_EQ(exiting, prevent ? 0 : 1);
    }
}

TEST(Application, ExitingCanBeCancelled) {
    rt::testing::Harness h;
    auto& app = rt::Application::current();
    app.addEventListener(Event::EXITING, rt::Listener::function("stay", [](Event& e) { e.preventDefault(); }));
    app.exit(3);
    EXPECT_FALSE(h.runtime().exitRequested());
    // The key alone identifies the listener, so an empty function is enough to remove it. The same
    // exit call then goes through with its code.
    app.removeEventListener(Event::EXITING, rt::Listener::function("stay", {}));
    app.exit(3);
    EXPECT_TRUE(h.runtime().exitRequested());
    EXPECT_EQ(h.runtime().exitCode(), 3);
}

TEST(Application, KeyListenersRunByPriorityAndCanStopTheRest) {
    rt::testing::Harness h;
    auto& app = rt::Application::current();
    std::vector<std::string> order;
    // Builds a listener keyed by its name that logs the call and, if asked, stops the listeners
    // after it and the default action.
    auto rec = [&](std::string name, bool stop = false) {
        return rt::Listener::function(name, [&order, name, stop](Event& e) {
            order.push_back(name);
            if (stop) {
                e.stopImmediatePropagation();
                e.preventDefault();
            }
        });
    };
    app.addEventListener(KeyboardEvent::KEY_DOWN, rec("scene"));
    app.addEventListener(KeyboardEvent::KEY_DOWN, rec("dialog", true), false, 10);
    app.addEventListener(KeyboardEvent::KEY_DOWN, rec("menu"), false, 5);
    // Priority 10 runs before 5 and 0, so dialog comes first and silences menu and scene. Its
    // preventDefault also keeps the Back key from requesting an exit.
    h.keyDown(rt::Keyboard::BACK);
    EXPECT_EQ(order, (std::vector<std::string>{"dialog"}));
    EXPECT_FALSE(h.runtime().exitRequested());
    // This new listener has a different stop flag but the same key, so it removes the dialog.
    app.removeEventListener(KeyboardEvent::KEY_DOWN, rec("dialog"));
    order.clear();
    h.keyDown(rt::Keyboard::SPACE);
    EXPECT_EQ(order, (std::vector<std::string>{"menu", "scene"}));
}

TEST(Application, ActivationReachesTheApplicationOnceAndEveryListener) {
    rt::testing::Harness h;
    auto& app = rt::Application::current();
    auto other = std::make_shared<rt::EventDispatcher>();
    std::vector<std::string> log;
    auto rec = [&](std::string who) {
        return rt::Listener::function(who, [&log, who](Event& e) { log.push_back(who + ":" + e.type()); });
    };
    for (const char* t : {Event::ACTIVATE, Event::DEACTIVATE}) {
        app.addEventListener(t, rec("app"));
        other->addEventListener(t, rec("other"));
    }
    h.focusLost();
    EXPECT_FALSE(app.active());
    h.focusBack();
    EXPECT_TRUE(app.active());
    // The application's own listeners run after those of other dispatchers, although they were
    // added first, and just once for each change of focus.
    EXPECT_EQ(log, (std::vector<std::string>{"other:deactivate", "app:deactivate", "other:activate", "app:activate"}));
}

} // namespace
