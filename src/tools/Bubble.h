#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// A foam blob (linked class "Bubble"): the sponge lays it on the foam layer, the shower washes it
// off. Child "content" shows foam shape n on frame n.
class Bubble : public rt::MovieClip {
public:
    static constexpr int WASH_TIME = 10; // washing ticks that remove a blob

    void constructed() override;

    int showNum() const { return m_showNum; }
    void setShowNum(int n);
    // Takes the blob out of its parent, if it has one.
    void remove();

    int washTime = 0;

private:
    int m_showNum = 1;
};

} // namespace game
