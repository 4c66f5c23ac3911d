#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"
#include "shell/NextButtonStep.h"
#include "shell/SceneChildren.h"
#include "sound/MouseHideHelp.h"
#include "ui/CursorManager.h"

namespace game {

// A grooming scene with a press cycle: while the pointer is held down anywhere, onEnterFrame
// runs once per tick. Children used: "pet" (shows frame petNo), "btnNext", "progressBar".
// Subclasses override play / onMouseDown / onMouseUp / dispose and call the base first.
class BaseGameStep : public NextButtonStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    // Whether the scene's tool sets CursorManager's isDrag: only then does the tool come back
    // when the pointer leaves the shown next button.
    enum class ToolDrag { Marked, Unmarked };

    // Takes the tool child `name` in place of the system pointer: it learns of every press and
    // release, and hides while the pointer is over the shown next button.
    template <class Tool>
    std::shared_ptr<Tool> takeTool(const std::string& name, ToolDrag drag = ToolDrag::Marked) {
        auto tool = detail::requiredChild<Tool>(m_main, name);
        detail::hangOnPointer(tool);
        if (drag == ToolDrag::Marked) CursorManager::current()->setIsDrag(true);
        std::vector<std::shared_ptr<rt::DisplayObject>> hidden;
        if (tool) {
            m_pressTool = [tool](bool down) { tool->setIsMouseDown(down); };
            hidden.push_back(tool);
        }
        hideOverNextButton(std::move(hidden));
        return tool;
    }
    // While the pointer is over the shown next button, the system pointer shows and `tools` hide.
    void hideOverNextButton(std::vector<std::shared_ptr<rt::DisplayObject>> tools);

    virtual void onMouseDown(rt::Event& event);
    // The per-tick work while pressed; empty here.
    virtual void onEnterFrame(rt::Event& event);
    virtual void onMouseUp(rt::Event& event);

    bool m_hasComplete = false;

private:
    void onNextGameClick();

    std::shared_ptr<MouseHideHelp> m_mouseHelp = std::make_shared<MouseHideHelp>();

    std::function<void(bool down)> m_pressTool;
};

} // namespace game
