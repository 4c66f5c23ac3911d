#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/moregames/GameInfo.h"
#include "runtime/core/EventDispatcher.h"

namespace rt {
class DisplayObject;
class MouseEvent;
class MovieClip;
class Sprite;
class Stage;
class TextField;
} // namespace rt

namespace corvane {

// Where the view finds its records.
class GameSource {
public:
    virtual ~GameSource() = default;
    virtual std::shared_ptr<GameInfo> getGameInfo(int index) const = 0;
};

// The full-screen "more games" panel: the skin McMoreGamesAppSkin with a list of rows scrolled
// by drag, fling and arrows. Eleven pooled McMoreGamesAppBtn rows serve any number of games:
// rows that leave one end are moved to the other and show another game.
class View : public rt::EventDispatcher {
public:
    static constexpr const char* SKIN = "McMoreGamesAppSkin";
    static constexpr const char* ROW = "McMoreGamesAppBtn";
    static constexpr int BTN_H = 128;
    static constexpr int BTN_BORDER_OFFSET = 75;
    static constexpr int BTN_SCROLL_SPD = 36;
    static constexpr int VISIBLE_BUTTONS_ON_SCREEN = 8;
    static constexpr int POOLED_ROWS = 11; // _btnH
    static constexpr int LOADING_CIRCLE_FRAMES = 20;
    static constexpr double DESIGN_WIDTH = 1280;
    static constexpr double DESIGN_HEIGHT = 960;

    using ClickFunction = std::function<void(const GameInfo&)>;
    // Called when the close button hides a visible panel.
    using DismissFunction = std::function<void()>;

    static std::shared_ptr<View> create(const GameSource& dataBase, ClickFunction click, DismissFunction dismissed);
    View(const GameSource& dataBase, ClickFunction click, DismissFunction dismissed);
    ~View() override;

    void redraw(const std::vector<std::string>& list);
    void show(const std::shared_ptr<rt::Stage>& stage);
    bool visible() const;
    void setVisible(bool visible);

    // What tests and snapshots look at.
    const std::shared_ptr<rt::MovieClip>& skin() const { return _mc; }
    double scrollY() const;
    int glbTop() const { return _glbTop; }
    // The rows top to bottom: the list index each shows.
    std::vector<int> rowIndices() const;
    std::shared_ptr<rt::MovieClip> rowClip(size_t position) const { return _arrBtn.at(position).clip; }
    void upd();

private:
    struct Row {
        std::shared_ptr<rt::MovieClip> clip;
        int inx = 0;
        std::shared_ptr<GameInfo> gl;
    };

    void construct();
    int count() const { return static_cast<int>(_arrGames.size()); }
    void redrawBtn(Row& row);
    void redrawIcon(Row& row);
    Row* rowOf(const rt::DisplayObject* clip);
    void onRowDown(const rt::DisplayObject* clip);
    void onRowUp(const rt::DisplayObject* clip, rt::Event& event);
    void onStageDown();
    void onStageUp();
    void onClose();
    void updBtnUpDown();
    void updLoadingCircleAnimation();
    void moveStep(int d);
    void shiftTop2Bot();
    void shiftBot2Top();

    const GameSource& _dataBase;
    ClickFunction _sendClickFun;
    DismissFunction _dismissed;
    std::shared_ptr<rt::MovieClip> _mc;
    std::weak_ptr<rt::Stage> _stage;
    bool _everShown = false;
    std::vector<std::string> _arrGames;
    std::vector<Row> _arrBtn;
    std::shared_ptr<rt::Sprite> _holder;
    std::shared_ptr<rt::Sprite> _cont;
    int _shiftY = 4 * BTN_H;
    int _glbTop = 0;
    bool _press = false, _pressLast = false, _scrolling = false;
    int _mYLast = 0;
    double _speedY = 0, _speedYMax = 0;
    double _scrollSpeedEnterFrame = 0;
    const rt::DisplayObject* _objHit = nullptr;
    int _loadingCircleFrm = 1;
    double _titleCentreY = BTN_H / 2.0;
};

} // namespace corvane
