#pragma once
#include <memory>
#include <string>

#include "runtime/core/Object.h"

namespace rt {
class DisplayObjectContainer;
class Event;
class Loader;
} // namespace rt

namespace corvane {

class Frame1;

// Fetches one picture into a clip: a banner background at its design size, or an icon side ×
// side. A picture that does not arrive or decode leaves the clip empty and is written to the
// debug output; nothing is retried.
class LoadThumb : public rt::Object {
public:
    static constexpr double ICON_SIDE = 192;

    // Keeps itself alive until the picture has arrived or failed.
    void load(const std::string& address, const std::shared_ptr<rt::DisplayObjectContainer>& clip, bool bg = false,
              bool h = false, double size = ICON_SIDE, const std::shared_ptr<Frame1>& frame1 = nullptr);
    bool loading() const;

private:
    void onComplete();
    void onError(rt::Event& e);
    void finish();

    std::shared_ptr<rt::Loader> loader_;
    std::weak_ptr<rt::DisplayObjectContainer> _clip;
    bool _bg = false;
    bool _h = false;
    double _size = ICON_SIDE;
    std::weak_ptr<Frame1> _frame1;
};

} // namespace corvane
