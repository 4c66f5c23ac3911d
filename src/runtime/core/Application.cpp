/*
 * Turns key presses, activation changes and exit requests into events on the application object,
 * and asks the runtime to stop when no listener prevents an exit.
 */
#include "runtime/core/Application.h"

#include "runtime/core/Runtime.h"

namespace rt {

Application::Application(Runtime& runtime) : runtime_(runtime) {}

Application& Application::current() { return Runtime::current().application(); }

void Application::keyDown(unsigned keyCode, unsigned charCode) {
    // The strong reference keeps this object alive if a listener drops the last other one.
    auto keep = weak_from_this().lock();
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode);
    bool notPrevented = dispatchEvent(e);
    // exit() dispatches its own "exiting", so listeners can stop a back key press at two points.
    if (keyCode == Keyboard::BACK && notPrevented) exit(0);
}

void Application::keyUp(unsigned keyCode, unsigned charCode) {
    auto keep = weak_from_this().lock();
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, charCode);
    dispatchEvent(e);
}

void Application::activate() {
    auto keep = weak_from_this().lock();
    active_ = true;
    // active_ is already set here, so listeners of both deliveries read the new state.
    runtime_.broadcast(Event::ACTIVATE);
    dispatchEvent(Event(Event::ACTIVATE));
}

void Application::deactivate() {
    auto keep = weak_from_this().lock();
    active_ = false;
    runtime_.broadcast(Event::DEACTIVATE);
    dispatchEvent(Event(Event::DEACTIVATE));
}

void Application::exit(int code) {
    auto keep = weak_from_this().lock();
    Event e(Event::EXITING, false, true);
    if (dispatchEvent(e)) runtime_.requestExit(code);
}

} // namespace rt
