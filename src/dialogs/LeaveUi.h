#pragma once
#include <memory>
#include <string>

#include "runtime/core/MovieClip.h"

namespace rt {
class Event;
class Stage;
} // namespace rt

namespace game {

class IDocumentClip;

// "LeaveUi": the modal dialog for leaving and coming back, 800 x 480 in design with its origin
// top-left. "resume_ui" opens when the application loses focus and mutes the music until it is
// tapped; "leave_ui" opens on the back or menu key and asks whether to leave ("leaveui_yes") or
// stay ("leaveui_no"). Shown by being on the stage, with the cross-promotion carousel inside.
class LeaveUi : public rt::MovieClip {
public:
    static constexpr const char* EVENT_RESUME_OPEN = "LEAVEUI_RESUME_OPEN";
    static constexpr const char* EVENT_LEAVE_OPEN = "LEAVEUI_LEAVE_OPEN";
    static constexpr const char* EVENT_RESUME_CLOSE = "LEAVEUI_RESUME_CLOSE";
    static constexpr const char* EVENT_LEAVE_CLOSE = "LEAVEUI_LEAVE_CLOSE";
    static constexpr int DESIGN_WIDTH = 800;
    static constexpr int DESIGN_HEIGHT = 480;

    // The drawn dialog (a bare one when the library has none). With both sizes 0 it is 95% of
    // the stage wide; a missing size follows the other in the design's proportions.
    static std::shared_ptr<LeaveUi> create(const std::shared_ptr<rt::Stage>& stage,
                                           const std::shared_ptr<IDocumentClip>& root, int width = 0,
                                           int height = 0);

    // True while the resume panel waits for its tap.
    bool resumeOn = false;

    int uiWidth() const { return _uiWidth; }
    int uiHeight() const { return _uiHeight; }

private:
    void init(const std::shared_ptr<rt::Stage>& stage, const std::shared_ptr<IDocumentClip>& root, int width,
              int height);
    void onAddedToStage();
    void onRemovedFromStage();
    void onDeactivate();
    void onActivate();
    void onExiting();
    void onKeyDown(rt::Event& event);
    void onResumeTap(rt::Event& event);
    void onYes(rt::Event& event);
    void onNo(rt::Event& event);
    void onPressInside(rt::Event& event);
    void putOnTop();
    void openResume();
    void openLeave();
    void close();
    void announce(const char* type);
    void restoreMutedSound();
    std::shared_ptr<rt::DisplayObject> panel(const char* name) const;

    std::weak_ptr<rt::Stage> _stage;
    int _stageWidth = 0;
    int _stageHeight = 0;
    std::weak_ptr<IDocumentClip> _mc;
    int _uiWidth = DESIGN_WIDTH;
    int _uiHeight = DESIGN_HEIGHT;
    double _widthRatio = 1;
    double _heightRatio = 1;
    // The dialog muted the music on a focus loss and owes it back when it closes.
    bool m_mutedSound = false;
};

} // namespace game
