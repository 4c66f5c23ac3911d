#pragma once
#include <memory>
#include <optional>
#include <string>

#include "common/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

// Linked class "Slider": a horizontal slider with children "track" (its width is the range) and
// "thumb". Announces SliderEvent "change", "thumbDrag" and "thumbRelease".
class Slider : public rt::MovieClip, public IDispose {
public:
    void constructed() override;

    double minimum() const { return m_minimum; }
    void setMinimum(double v);
    double maximum() const { return m_maximum; }
    void setMaximum(double v);
    double value() const { return m_value; }
    // From code: snapped and limited, the thumb moves, nothing is announced.
    void setValue(double v);
    double snapInterval() const { return m_snapInterval; }
    void setSnapInterval(double v) { m_snapInterval = v; }

    // Detaches the input handling for good.
    void dispose() override;

private:
    void install();
    void onAddedToStage();
    void onRemovedFromStage();
    void onThumbDown();
    void onTrackClick();
    void onStageMove();
    void onStageUp();
    void stopFollowing();
    double valueAtPointer() const;
    void applyValue(double v, const std::optional<std::string>& clickTarget,
                    const std::optional<std::string>& inputType);
    void placeThumb();
    void announce(const char* type, const std::string& clickTarget, const std::string& inputType);

    std::shared_ptr<rt::DisplayObject> m_track;
    std::shared_ptr<rt::DisplayObject> m_thumb;
    std::weak_ptr<rt::DisplayObject> m_stageListened;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_value = 50;
    double m_snapInterval = 1;
    bool m_liveDragging = true;
    bool m_installed = false;
    bool m_retired = false; // left the stage or disposed: never installed again
    bool m_dragging = false;
};

} // namespace game
