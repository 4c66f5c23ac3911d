#pragma once
#include <array>
#include <memory>
#include <vector>

#include "dressup/DressControllerPanel.h"
#include "dressup/DressDrag.h"
#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"
#include "ui/ElasticBtnHelps.h"
#include "ui/EventMap.h"

namespace game {

class ParamEvent;

// The dress-up (scene 14): three category buttons "btn1".."btn3" open the panel
// "petDressController" on their page, items are dragged onto the pet or off it again, and
// "btnShow" moves on to the finale. Every visit starts with nothing worn.
class GameStep14 : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

private:
    void onShowClick();
    void onSelectClick1();
    void onSelectClick2();
    void onSelectClick3();
    void selectPage(int page);
    void onSelectPartHandler(ParamEvent& event);
    void onDressHandler(rt::Event& event);
    void onChangeHandler(rt::Event& event);
    void disposeHelps();

    std::shared_ptr<rt::MovieClip> m_main;
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::DisplayObject> m_btnShow;
    std::shared_ptr<rt::DisplayObject> m_btn1;
    std::shared_ptr<rt::DisplayObject> m_btn2;
    std::shared_ptr<rt::DisplayObject> m_btn3;
    std::vector<std::shared_ptr<rt::DisplayObject>> m_btnList;
    std::shared_ptr<rt::MovieClip> m_dress1;
    std::shared_ptr<rt::MovieClip> m_dress2;
    std::shared_ptr<rt::MovieClip> m_dress3;
    std::shared_ptr<DressControllerPanel> m_petDressController;
    std::vector<std::shared_ptr<ElasticBtnHelps>> m_helpList;
    std::vector<std::shared_ptr<DressIngItemHelp>> m_dressingList; // drags of worn items under way
    EventMap m_eventMap;
};

} // namespace game
