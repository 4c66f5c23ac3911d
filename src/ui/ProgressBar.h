#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"

namespace game {

// The grooming scenes' bar (linked class "ProgressBar"). Its child "mcMask" is the fill, whose
// horizontal scale springs towards value / total on every tick, visible or not.
class ProgressBar : public rt::MovieClip {
public:
    void constructed() override;

    // Makes the bar showable again.
    void init();
    // Pops the bar in with an elastic grow; once between two init calls.
    void show();
    // Shrinks the bar to zero width (it stays visible).
    void hide();

    int total() const { return m_total; }
    // Also sets the steps done back to 0; the fill is left to spring.
    void setTotal(int total);
    int value() const { return m_currentValue; }
    // No bound applied; 0 empties the fill at once.
    void setValue(int value);
    bool hasDone() const { return m_currentValue >= m_total; }

    std::shared_ptr<rt::DisplayObject> mcMask() const { return m_mcMask; }

private:
    void onEnterFrame();

    std::shared_ptr<rt::DisplayObject> m_mcMask;
    int m_total = 0;
    int m_currentValue = 0;
    double m_accel = 0.8;
    double m_convert = 0.5;
    double m_xs = 0;
    bool m_hasShow = false;
};

} // namespace game
