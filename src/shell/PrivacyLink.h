#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// "PrivacyLink": the title's link to the privacy page. A press opens the privacy screen over the
// link's parent.
class PrivacyLink : public rt::MovieClip {
public:
    void constructed() override;

private:
    void onMouseDown(rt::Event& event);
};

} // namespace game
