#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "shell/IGameStep.h"
#include "ui/EventMap.h"

namespace game {

// The pet choice (scene 1): eleven buttons "p1".."p11"; the drawn hand "hands" follows the
// pointer; a tap makes that puppy the pet of the whole run.
class GameStep1 : public IGameStep {
public:
    static constexpr int kPuppies = 11;

    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

private:
    void onSelectDog(rt::Event& event);

    EventMap m_eventMap;
    std::shared_ptr<rt::Sprite> m_hands;
};

} // namespace game
