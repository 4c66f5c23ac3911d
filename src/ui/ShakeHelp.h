#pragma once
#include <memory>

#include "common/IDispose.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Object.h"
#include "ui/SwingTilt.h"

namespace game {

// Gives one clip the swing tilt: it leans into its horizontal movement.
class ShakeHelp : public rt::Object, public IDispose {
public:
    static std::shared_ptr<ShakeHelp> current();
    static std::shared_ptr<ShakeHelp> getInstance() { return current(); }

    // Releases the clip swung so far (it keeps its rotation) and swings this one.
    void setShakeData(const std::shared_ptr<rt::DisplayObject>& clip);
    void stop();
    void dispose() override;

private:
    void onEnterFrame();

    std::shared_ptr<rt::DisplayObject> m_mc;
    SwingTilt m_swing{0.8, 0.4};
};

} // namespace game
