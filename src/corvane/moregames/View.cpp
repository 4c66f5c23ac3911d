/*
 * Shows a long list of games with a fixed pool of row clips that scroll inside _cont and are
 * reused at the other end. create builds the clips once, redraw gives them the list, and show puts
 * the panel on a stage. Mouse listeners and arrows set flags and speeds; upd turns these into
 * movement once a frame through moveStep, which calls shiftTop2Bot or shiftBot2Top when rows are
 * due for reuse. _glbTop is the game index of the first pooled row, and the rows' inx values count
 * up from it.
 */
#include "corvane/moregames/View.h"

#include <cmath>

#include "corvane/localization/LocCORVANE.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Bitmap.h"
#include "runtime/text/TextField.h"

namespace corvane {

namespace {

const char* const KEY = "corvane.view";
constexpr int TOP_Y = 3 * View::BTN_H; // _cont.y with the first row at the top

// A null parent, a parent that is no container and a child of another type all give null, so
// lookups can be nested without checks between them.
template <class T = rt::DisplayObject>
std::shared_ptr<T> child(const rt::DisplayObject* parent, const std::string& name) {
    auto container = dynamic_cast<const rt::DisplayObjectContainer*>(parent);
    if (!container) return nullptr;
    return std::dynamic_pointer_cast<T>(container->getChildByName(name));
}

std::shared_ptr<rt::TextField> textOf(const rt::DisplayObject* parent, const std::string& name) {
    return child<rt::TextField>(parent, name);
}

} // namespace

std::shared_ptr<View> View::create(const GameSource& dataBase, ClickFunction click, DismissFunction dismissed) {
    auto view = std::make_shared<View>(dataBase, std::move(click), std::move(dismissed));
    view->construct();
    return view;
}

View::View(const GameSource& dataBase, ClickFunction click, DismissFunction dismissed)
    : _dataBase(dataBase), _sendClickFun(std::move(click)), _dismissed(std::move(dismissed)) {}

// The stage can outlive the panel, and its listeners point at this object, so they must come off
// here.
View::~View() {
    if (auto stage = _stage.lock()) {
        stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &View::onStageDown));
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &View::onStageUp));
    }
    if (_mc)
        if (auto parent = _mc->parent()) parent->removeChild(_mc);
}

void View::construct() {
    _mc = rt::Library::createAs<rt::MovieClip>(SKIN);
    if (!_mc) throw rt::Error("McMoreGamesAppSkin is not a clip");
    _holder = std::make_shared<rt::Sprite>();
    _holder->setY(-2 * BTN_H - 12);
    // Index 1 puts the rows above the skin's lowest child and under the others.
    _mc->addChildAt(_holder, 1);
    _cont = std::make_shared<rt::Sprite>();
    _cont->setY(TOP_Y);
    _holder->addChild(_cont);
    // _shiftY tells when rows are due for reuse: moveStep acts once it passes 2 * BTN_H either
    // way. Starting at 4 * BTN_H makes the first step run shiftBot2Top, which settles it at 2 *
    // BTN_H with the first row at the top.
    _shiftY = 4 * BTN_H;

    auto loc = LocCORVANE::current();
    auto self = selfAs<View>();
    for (int i = 0; i < POOLED_ROWS; ++i) {
        Row row;
        row.clip = rt::Library::createAs<rt::MovieClip>(ROW);
        if (!row.clip) throw rt::Error("McMoreGamesAppBtn is not a clip");
        row.clip->setY(BTN_H * i);
        row.inx = i;
        // Taken from the skin's layout before redrawBtn moves the title.
        if (auto title = textOf(row.clip.get(), "txtTitle")) _titleCentreY = title->y() + title->boxHeight() / 2;
        _cont->addChild(row.clip);
        if (auto install = child<rt::MovieClip>(row.clip.get(), "btnInstall")) {
            install->setMouseChildren(false);
            loc->locText(textOf(install.get(), "txt"), LocCORVANE::IDS_TR_INSTALL, 1, true, LocCORVANE::CASE_UP);
        }
        if (auto badge = child(row.clip.get(), "featured"))
            loc->locText(textOf(badge.get(), "txt"), LocCORVANE::IDS_TR_NEW, 1, true, LocCORVANE::CASE_UP);
        // The clip identifies the row in the listeners, because Row entries are copied and change
        // places and inx as the pool is reused.
        const rt::DisplayObject* raw = row.clip.get();
        row.clip->addEventListener(rt::MouseEvent::MOUSE_DOWN,
                                   rt::Listener::function(self, KEY, [this, raw](rt::Event&) { onRowDown(raw); }));
        row.clip->addEventListener(rt::MouseEvent::MOUSE_UP,
                                   rt::Listener::function(self, KEY, [this, raw](rt::Event& e) { onRowUp(raw, e); }));
        _arrBtn.push_back(row);
        redrawBtn(_arrBtn.back());
    }

    auto head = child(_mc.get(), "mcHead");
    loc->locText(textOf(head.get(), "txt"), LocCORVANE::IDS_TR_MORE_GAMES, 1, true, LocCORVANE::CASE_UP);
    auto arrow = [&](const char* name, double speed) {
        if (auto button = child(_mc.get(), name))
            button->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function(self, KEY, [this, speed](rt::Event& e) {
                // The speed holds until onStageUp clears it. The press is kept from the stage, or
                // onStageDown would start a drag that overrides the arrow.
                _scrollSpeedEnterFrame = speed;
                e.stopPropagation();
            }));
    };
    arrow("btnUp", -BTN_SCROLL_SPD);
    arrow("btnDown", BTN_SCROLL_SPD);
    if (auto close = child(head.get(), "btnClose"))
        close->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &View::onClose));

    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &View::upd));
    setVisible(false);
}

void View::redraw(const std::vector<std::string>& list) {
    _arrGames = list;
    for (size_t i = _arrBtn.size(); i-- > 0;) redrawBtn(_arrBtn[i]);
}

void View::redrawBtn(Row& row) {
    auto title = textOf(row.clip.get(), "txtTitle");
    if (row.inx < count()) {
        row.clip->setVisible(true);
        auto game = _dataBase.getGameInfo(row.inx);
        // Without a record the row is hidden and gl cleared, so onRowUp has nothing to open.
        if (!game) {
            row.clip->setVisible(false);
            row.gl = nullptr;
            return;
        }
        row.gl = game;
        if (title) {
            if (auto lang = LocCORVANE::current()->langNow()) title->setLang(lang->textLanguage());
            // The text must be in place before textHeight is measured for the centring below.
            title->setText(game->title);
            // One line or two, the title sits in the middle of its row.
            title->setY(_titleCentreY - title->textHeight() / 2 - rt::TextField::GUTTER);
        }
        if (auto badge = child(row.clip.get(), "featured")) badge->setVisible(game->featured != 0);
        redrawIcon(row);
    } else {
        row.clip->setVisible(false);
        row.gl = nullptr;
        if (title) title->setText("");
    }
}

void View::redrawIcon(Row& row) {
    auto ico = child<rt::DisplayObjectContainer>(row.clip.get(), "ico");
    auto loading = child(row.clip.get(), "loadingCircle");
    if (!ico) return;
    auto skeleton = ico->getChildByName("skeleton");
    if (loading) loading->setVisible(true);
    if (skeleton) skeleton->setVisible(true);
    // A reused row may still hold the last game's picture at index 1; it goes first, so a game
    // without an icon shows the placeholder and the loading circle.
    if (ico->numChildren() > 1 && std::dynamic_pointer_cast<rt::Bitmap>(ico->getChildAt(1))) ico->removeChildAt(1);
    if (!row.gl || !row.gl->icon_loaded || !row.gl->icon_bmp) return;

    auto picture = row.gl->icon_bmp;
    picture->setSmoothing(true);
    ico->addChild(picture); // takes it out of any other row
    if (skeleton) {
        // The picture is fitted to the skeleton's box, measured in ico's own coordinates. Its
        // scale is reset because the same bitmap may come from another row with the size it had
        // there.
        rt::Rectangle area = skeleton->getBounds(ico.get());
        picture->setScaleX(1);
        picture->setScaleY(1);
        picture->setX(area.x);
        picture->setY(area.y);
        picture->setWidth(area.width);
        picture->setHeight(area.height);
        skeleton->setVisible(false);
    }
    if (loading) loading->setVisible(false);
}

View::Row* View::rowOf(const rt::DisplayObject* clip) {
    for (auto& row : _arrBtn)
        if (row.clip.get() == clip) return &row;
    return nullptr;
}

void View::onRowDown(const rt::DisplayObject* clip) { _objHit = clip; }

// A tap counts when press and release hit the same clip and no drag began between them. The row
// gets the release before the stage does, so _scrolling still tells of the drag; onStageUp clears
// it afterwards.
void View::onRowUp(const rt::DisplayObject* clip, rt::Event& event) {
    Row* row = rowOf(clip);
    if (!row || clip != _objHit || _scrolling || !row->gl) return;
    // A reference of its own keeps the record alive if the callback leads to a redraw that
    // replaces row.gl.
    auto game = row->gl;
    _scrollSpeedEnterFrame = 0;
    _press = false;
    _scrolling = false;
    // The stage does not get this release, so the state onStageUp would reset has been reset
    // above.
    event.stopImmediatePropagation();
    if (_sendClickFun) _sendClickFun(*game);
}

void View::onStageDown() {
    // A second press during a drag leaves the drag's last position and peak speed alone.
    if (_press) return;
    _press = true;
    if (auto stage = _stage.lock()) _mYLast = static_cast<int>(stage->mouseY());
    _speedYMax = 0;
}

void View::onStageUp() {
    _scrollSpeedEnterFrame = 0;
    _press = false;
    _scrolling = false;
}

void View::onClose() {
    // Asked while the clip is still on the stage, so closing a panel already hidden announces
    // nothing.
    if (visible() && _dismissed) _dismissed();
    setVisible(false);
}

void View::show(const std::shared_ptr<rt::Stage>& stage) {
    // The stage listeners stay on while the panel is hidden; taking them off first keeps a second
    // show from leaving them on an old stage.
    if (auto old = _stage.lock()) {
        old->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &View::onStageDown));
        old->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &View::onStageUp));
    }
    _stage = stage;
    if (!stage) return;
    stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &View::onStageDown));
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &View::onStageUp));
    // Both _stage and this flag must be set before setVisible(true), which sizes the clip by the
    // stage; later calls to hide depend on the flag.
    _everShown = true;
    setVisible(true);
}

// Being on a stage is what counts as visible, not the clip's own flag.
bool View::visible() const { return _mc && _mc->stage() != nullptr; }

void View::setVisible(bool show) {
    // Before the first show there is nothing to take down; the call at the end of construct
    // returns here.
    if (!show && !_everShown) return;
    _mc->setVisible(show);
    _mc->setX(show ? 0 : 5000);
    if (show) {
        LocCORVANE::current()->loadCookiesOrUseOSlangOrSetDefault();
        if (auto stage = _stage.lock()) {
            // Each axis is scaled by itself, so the design fills the stage even when the
            // proportions differ.
            _mc->setScaleX(stage->stageWidth() / DESIGN_WIDTH);
            _mc->setScaleY(stage->stageHeight() / DESIGN_HEIGHT);
            stage->addChild(_mc); // topmost
        }
    } else if (auto parent = _mc->parent()) {
        parent->removeChild(_mc);
    }
    _speedY = 0;
    _press = false;
}

double View::scrollY() const { return _cont->y(); }

std::vector<int> View::rowIndices() const {
    std::vector<int> out;
    for (const auto& row : _arrBtn) out.push_back(row.inx);
    return out;
}

void View::upd() {
    auto stage = _mc->stage();
    if (!stage) return;
    // Runs before the speed is worked out, because a held arrow writes _speedY here; without a
    // drag the 0.9 below then applies to it too.
    updBtnUpDown();
    updLoadingCircleAnimation();

    int y = static_cast<int>(stage->mouseY());
    if (_press) {
        // Positive means the pointer went up and the rows follow: from 300 to 288 gives 12.
        _speedY = _mYLast - y;
        _mYLast = y;
        if (std::abs(_speedY) > std::abs(_speedYMax)) _speedYMax = _speedY;
    } else {
        _speedY *= 0.9;
    }
    // The peak is halved each frame: after one frame of 40 a release in the next starts at 20, and
    // with one still frame between them at 10.
    if (!_press && _pressLast) _speedY = _speedYMax; // the fling keeps the fastest recent drag
    _pressLast = _press;
    _speedYMax *= 0.5;

    double a = std::abs(_speedY);
    // Movement of more than 3 in one frame makes the press a drag, and the release then opens no
    // game.
    if (_press && a > 3) _scrolling = true;
    if (a < 1) return;
    int dir = static_cast<int>(_speedY / a);
    // Split so that no step exceeds one row, since moveStep reuses rows at most once per direction
    // in a call. A speed of -2.5 rows becomes two steps of -BTN_H and one of half a row.
    int whole = static_cast<int>(a / BTN_H);
    int part = static_cast<int>(dir * (a - BTN_H * whole));
    for (int i = 0; i < whole; ++i) moveStep(BTN_H * dir);
    moveStep(part);
}

void View::updBtnUpDown() {
    if (_scrollSpeedEnterFrame != 0) _speedY = _scrollSpeedEnterFrame;
    auto up = child(_mc.get(), "btnUp");
    auto down = child(_mc.get(), "btnDown");
    // The down arrow goes out 1.2 rows before -BTN_H * (count() - POOLED_ROWS + 2): with four
    // games more than pooled rows that is -6 + 1.2 = -4.8 rows.
    int bottom = static_cast<int>(-BTN_H * (count() - POOLED_ROWS + 2) + 1.2 * BTN_H);
    bool arrows = count() > VISIBLE_BUTTONS_ON_SCREEN;
    if (up) up->setVisible(arrows && _cont->y() < TOP_Y);
    if (down) down->setVisible(arrows && _cont->y() > bottom);
}

void View::updLoadingCircleAnimation() {
    // Runs from 1 to LOADING_CIRCLE_FRAMES - 1; one counter for the rows keeps their circles in
    // step.
    if (++_loadingCircleFrm >= LOADING_CIRCLE_FRAMES) _loadingCircleFrm = 1;
    for (auto& row : _arrBtn) {
        auto circle = child<rt::MovieClip>(row.clip.get(), "loadingCircle");
        if (circle && circle->visible()) circle->gotoAndStop(_loadingCircleFrm);
    }
}

void View::moveStep(int d) {
    // A positive d moves the rows up; _shiftY must change by the same amount, or rows would be
    // reused at the wrong place.
    _cont->setY(_cont->y() - d);
    _shiftY -= d;
    if (count() <= POOLED_ROWS) {
        // With few games the pool is not reused, so the end of the list is held here. One game
        // fewer than fits gives k = 1: _shiftY stops at one row plus the border and _cont at two
        // rows plus the border.
        int k = VISIBLE_BUTTONS_ON_SCREEN - count();
        if (_shiftY < BTN_H * k + BTN_BORDER_OFFSET) {
            _shiftY = BTN_H * k + BTN_BORDER_OFFSET;
            _cont->setY(BTN_H * (k + 1) + BTN_BORDER_OFFSET);
        }
    }
    // The two rows taken from the top are given back to _shiftY, so the next pair is due after two
    // more rows of travel.
    if (_shiftY < -2 * BTN_H) {
        shiftTop2Bot();
        _shiftY += 2 * BTN_H;
    }
    if (_shiftY > 2 * BTN_H) {
        shiftBot2Top();
        _shiftY -= 2 * BTN_H;
    }
}

void View::shiftTop2Bot() {
    if (POOLED_ROWS + _glbTop >= count()) {
        int m = count() - POOLED_ROWS;
        // moveStep adds 2 * BTN_H right after, which leaves _shiftY on the threshold, so a further
        // step down the list comes back here and meets the limit.
        _shiftY = -4 * BTN_H;
        int limit = -BTN_H * (m + 2) + BTN_BORDER_OFFSET;
        if (_cont->y() < limit) _cont->setY(limit);
        return;
    }
    // The clips jump by the height of the pool while _cont stays, so the other rows do not move.
    // With three games more than pooled rows, _glbTop goes 0, 2, 4 and the last row gets index
    // count(), which redrawBtn hides.
    for (int i = 0; i < 2; ++i) {
        ++_glbTop;
        Row row = _arrBtn.front();
        _arrBtn.erase(_arrBtn.begin());
        row.clip->setY(row.clip->y() + BTN_H * POOLED_ROWS);
        row.inx = _glbTop + POOLED_ROWS - 1;
        _arrBtn.push_back(row);
        redrawBtn(_arrBtn.back());
    }
}

void View::shiftBot2Top() {
    if (_glbTop <= 0) {
        _cont->setY(TOP_Y);
        // moveStep takes 2 * BTN_H off right after, leaving _shiftY on the threshold, so pulling
        // further past the top snaps back again.
        _shiftY = 4 * BTN_H;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        --_glbTop;
        Row row = _arrBtn.back();
        _arrBtn.pop_back();
        row.clip->setY(row.clip->y() - BTN_H * POOLED_ROWS);
        // The clip now stands before the old first row, so it takes the lowered _glbTop: from 2,
        // the two passes give 1 and then 0.
        row.inx = _glbTop;
        _arrBtn.insert(_arrBtn.begin(), row);
        redrawBtn(_arrBtn.front());
    }
}

} // namespace corvane
