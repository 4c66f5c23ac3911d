#pragma once
#include <memory>
#include <vector>

#include "runtime/core/MovieClip.h"

namespace game {

class HouseFly;
using HouseFlyList = std::vector<std::shared_ptr<HouseFly>>;

// The swatter (linked class "Beat"): child "gr" is its head; a swing from frame 1 with the
// strike on the frame labelled "hit". Every fly struck leaves the shared list, is disposed and
// is announced with one "change" event.
class Beat : public rt::MovieClip {
public:
    void constructed() override;

    // The scene's own list, shared: strikes remove flies from it.
    void setHouseFly(std::shared_ptr<HouseFlyList> list) { m_flyList = std::move(list); }
    // One swat; a swat during a swat starts the swing again.
    void startSkill();

private:
    void runHit();
    void endHandler();

    std::shared_ptr<HouseFlyList> m_flyList;
};

} // namespace game
