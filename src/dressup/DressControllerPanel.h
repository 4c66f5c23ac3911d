#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/IDispose.h"
#include "dressup/DressDrag.h"
#include "runtime/core/MovieClip.h"
#include "ui/ElasticBtnHelps.h"
#include "ui/EventMap.h"

namespace game {

class ParamEvent;

// The dress-up panel (linked class "DressControllerPanel"), placed beside the pet clip "pet".
// Frame n is the page of category n; its item buttons are named "p<category>_<item>", items 2
// to 25. Pressing a button drags its item (one drag at a time); an item dropped on the pet is
// passed on as a ParamEvent (data = item, dataType = category). The worn item's button is
// taken off its page.
class DressControllerPanel : public rt::MovieClip, public IDispose {
public:
    static constexpr int kFirstItem = 2;
    static constexpr int kLastItem = 25;

    void constructed() override;

    void show();
    void hide();
    void showDressIndex(int page);
    void refreshPanel();
    void dispose() override;

    // "p1_10" is one; "pet", "x1_2" and names of seven characters or more are not.
    static bool isItemButton(const std::string& name);

    // The category of the page shown ("" before the first page).
    const std::string& partName() const { return m_partName; }
    std::shared_ptr<DressItemHelp> dressHelp() const { return m_dressHelp; }

private:
    void onSelectPart(rt::Event& event);
    void onDressParam(ParamEvent& event);
    void onDressChange();
    void dropDrag();
    void disposeHelps();

    bool m_isShow = false;
    EventMap m_eventMap;
    std::vector<std::shared_ptr<ElasticBtnHelps>> m_helpList;
    std::shared_ptr<DressItemHelp> m_dressHelp;
    std::string m_partName;
};

} // namespace game
