/*
 * Defines the objects that carry an event's data and its dispatch state from one listener to the
 * next. The dispatcher fills in phase and targets as a friend, while listeners steer the dispatch
 * through the stop and prevent calls, which only set flags. Subclasses add read-only data and fix
 * whether their kind bubbles or can be cancelled. Targets are held weakly, so an event that is
 * kept after its dispatch doesn't keep display objects alive.
 */
#pragma once
#include <memory>
#include <string>

namespace rt {

// A declaration is enough for the weak pointers, but code that calls targetAs() needs the full
// type, because the dynamic cast does.
class EventDispatcher;
class InteractiveObject;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
    // The names are plain character pointers. Compare them with type(), which compares text; ==
    // between two pointers compares addresses.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    // Containers send this and "removedFromStage" to each object of a subtree without bubbling,
    // whereas "added" and "removed" go to the moved object alone and bubble.
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* NETWORK_CHANGE = "networkChange";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* OPEN = "open";
    static constexpr const char* INIT = "init";

    // By default an event neither bubbles nor can be prevented, so a sender that acts on the
    // outcome must ask for cancelable, as Application::exit does.
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    // A copy takes the targets, phase and flags along, so a copy of a stopped event starts out
    // stopped.
    Event(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }

    // The object the event was dispatched to, and the one whose listener runs now.
    std::shared_ptr<EventDispatcher> target() const { return target_.lock(); }
    // Null before a dispatch has set it, and once the object is gone.
    std::shared_ptr<EventDispatcher> currentTarget() const { return currentTarget_.lock(); }
    // Null also when the target is of another type, so check the result before using it.
    template <class T> std::shared_ptr<T> targetAs() const { return std::dynamic_pointer_cast<T>(target()); }
    template <class T> std::shared_ptr<T> currentTargetAs() const { return std::dynamic_pointer_cast<T>(currentTarget()); }

    void stopPropagation() { stopped_ = true; }
    // Sets both flags, so a test of propagationStopped() covers this case too.
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    // Ignored unless the event is cancelable, so isDefaultPrevented() can't become true for the
    // others. It doesn't stop later listeners from running.
    void preventDefault() { if (cancelable_) prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }

    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

private:
    // Phase and targets have no public setters; the dispatcher writes them directly.
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventPhase phase_ = EventPhase::None;
    std::weak_ptr<EventDispatcher> target_;
    std::weak_ptr<EventDispatcher> currentTarget_;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
};

// Carries the pointer's position twice, in stage coordinates and in local ones. Whether it bubbles
// is left to the sender.
class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    MouseEvent(std::string type, bool bubbles, double stageX, double stageY, double localX, double localY,
               bool buttonDown);

    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }
    // Local coordinates are in the target's space.
    double localX() const { return localX_; }
    double localY() const { return localY_; }
    bool buttonDown() const { return buttonDown_; }
    // Stays 0 unless the sender calls setDelta().
    int delta() const { return delta_; }
    void setDelta(int d) { delta_ = d; }
    // Null when no related object was set or when it has since been destroyed.
    std::shared_ptr<InteractiveObject> relatedObject() const { return related_.lock(); }
    void setRelatedObject(const std::shared_ptr<InteractiveObject>& o) { related_ = o; }
    // Changes the local pair alone; the stage position is fixed at construction.
    void setLocal(double x, double y) { localX_ = x; localY_ = y; }

private:
    double stageX_, stageY_, localX_, localY_;
    bool buttonDown_;
    int delta_ = 0;
    std::weak_ptr<InteractiveObject> related_;
};

// Key codes: the device keys of a phone and the few desktop keys the game uses.
namespace Keyboard {
// Application::keyDown compares against this code to decide whether a press leaves the
// application.
inline constexpr unsigned BACK = 0x01000016;
inline constexpr unsigned MENU = 0x01000012;
inline constexpr unsigned SEARCH = 0x0100001F;
inline constexpr unsigned ESCAPE = 27;
inline constexpr unsigned BACKSPACE = 8;
inline constexpr unsigned ENTER = 13;
inline constexpr unsigned SPACE = 32;
inline constexpr unsigned LEFT = 37;
inline constexpr unsigned UP = 38;
inline constexpr unsigned RIGHT = 39;
inline constexpr unsigned DOWN = 40;
inline constexpr unsigned F1 = 112;
} // namespace Keyboard

// Always bubbles, so an ancestor of the target can handle keys for everything below it. A charCode
// of 0 is the default when the sender gives none.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    // Cancelable: preventDefault() stops the key's default action (the back key leaves the application).
    KeyboardEvent(std::string type, unsigned keyCode, unsigned charCode = 0)
        : Event(std::move(type), true, true), keyCode_(keyCode), charCode_(charCode) {}
    unsigned keyCode() const { return keyCode_; }
    unsigned charCode() const { return charCode_; }

private:
    unsigned keyCode_;
    unsigned charCode_;
};

// Bubbles by default, unlike the base class, and can't be cancelled.
class TextEvent : public Event {
public:
    static constexpr const char* LINK = "link";
    TextEvent(std::string type, std::string text, bool bubbles = true)
        : Event(std::move(type), bubbles), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Doesn't bubble, so a listener on an ancestor isn't reached in the bubbling phase. An errorID of
// 0 is what a sender gets by leaving the number out.
class ErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";
    static constexpr const char* ERROR = "error";
    ErrorEvent(std::string type, std::string text, int errorID = 0)
        : Event(std::move(type)), text_(std::move(text)), errorID_(errorID) {}
    const std::string& text() const { return text_; }
    int errorID() const { return errorID_; }

private:
    std::string text_;
    int errorID_;
};

// Adds no data: the type alone tells a single tick from the end of the run.
class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    explicit TimerEvent(std::string type) : Event(std::move(type)) {}
};

// Both strings are required and kept as given. The event neither bubbles nor can be cancelled.
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";
    StatusEvent(std::string type, std::string code, std::string level)
        : Event(std::move(type)), code_(std::move(code)), level_(std::move(level)) {}
    const std::string& code() const { return code_; }
    const std::string& level() const { return level_; }

private:
    std::string code_;
    std::string level_;
};

// Doubles hold whole byte counts exactly up to 2^53, well past the range of a 32-bit integer. Code
// that works out a fraction must allow for a total of 0.
class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    ProgressEvent(std::string type, double bytesLoaded, double bytesTotal)
        : Event(std::move(type)), loaded_(bytesLoaded), total_(bytesTotal) {}
    double bytesLoaded() const { return loaded_; }
    double bytesTotal() const { return total_; }

private:
    double loaded_, total_;
};

} // namespace rt
