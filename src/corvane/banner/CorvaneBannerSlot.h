#pragma once
#include <map>
#include <memory>
#include <string>

#include "runtime/core/MovieClip.h"

namespace corvane {

// What a slot asks the facade to show, in its own coordinates.
struct SlotLayout {
    std::string type;
    double width = 0, height = 0;
    double cont_x = 0, cont_y = 0, cont_width = 0, cont_height = 0, thumb_size = 0;
};

// A placeholder that a designer scales in any drawn screen: its child button `corvane_btn`
// marks the banner's area. On the stage it takes its displayed size back to scale 1, hides the
// marker and shows the banner there; leaving the stage removes the banner.
class CorvaneBannerSlot : public rt::MovieClip {
public:
    // Design measures: b the whole banner, c the content rectangle, t the icon side.
    static constexpr double v_b_w = 300, v_b_h = 780, v_c_x = 18, v_c_y = 28, v_c_w = 264, v_c_h = 742, v_t_s = 242;
    static constexpr double h_b_w = 780, h_b_h = 300, h_c_x = 20, h_c_y = 20, h_c_w = 742, h_c_h = 264, h_t_s = 242;

    // Lets drawn screens build their slots as this class (`class: CorvaneBannerSlot`).
    static void registerClass();

    // The banner for a slot displayed width × height.
    static SlotLayout layoutFor(double width, double height);

    // The facade's hide; any failure is ignored.
    static void hide();
    // The slot registered under the parent's instance name, or null.
    static std::shared_ptr<CorvaneBannerSlot> getInstance(const std::shared_ptr<rt::DisplayObjectContainer>& parent);

    // Sizes itself and shows the banner again.
    void show();
    void setVisible(bool visible);

    void constructed() override;

private:
    void onAddedToStage();
    void onRemovedFromStage();
    static std::map<std::string, std::weak_ptr<CorvaneBannerSlot>>& instances();
};

} // namespace corvane
