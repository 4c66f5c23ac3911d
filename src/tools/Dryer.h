#pragma once
#include <memory>

#include "tools/PointerTool.h"
#include "ui/SwingTilt.h"

namespace game {

// The hair dryer (linked class "Dryer", child "circle", its invisible blowing zone). Its looping
// hum "dryer" rises by 0.2 a tick while pressed and falls by 0.2 a tick after release.
class Dryer : public PointerTool {
public:
    static constexpr const char* musicName = "dryer";

    void constructed() override;
    // Stops ticking and the hum.
    void dispose() override;

    double volNum() const { return m_volNum; }

    std::shared_ptr<rt::DisplayObject> circle() const { return m_circle; }

private:
    void onEnterFrame() override;
    void follow() override;

    std::shared_ptr<rt::DisplayObject> m_circle;
    SwingTilt m_swing{0.1, 0.4};
    double m_volNum = 0;
    bool m_disposed = false;
};

} // namespace game
