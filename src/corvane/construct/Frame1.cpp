/*
 * Makes a banner icon that can be tapped before its picture is there, and handles the tap. make
 * lays an invisible square under a clip and starts a loader, which calls pictureArrived, then
 * reads side() and fills the clip. A new side set during the load therefore still reaches the
 * picture.
 */
#include "corvane/construct/Frame1.h"

#include <charconv>

#include "corvane/Corvane.h"
#include "corvane/Path.h"
#include "corvane/Requests.h"
#include "corvane/construct/LoadThumb.h"
#include "corvane/construct/PictureName.h"
#include "runtime/core/Log.h"
#include "runtime/io/Navigate.h"
#include "runtime/render/Bitmap.h"

namespace corvane {

namespace {
// Reads the leading number only: "12ab" gives 12, while empty, non-numeric or overflowing text
// gives 0, because from_chars then leaves value untouched.
int toInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
} // namespace

std::shared_ptr<Frame1> Frame1::make(std::string game_id, const std::string& icon, std::string udid,
                                     std::string campaign_id, std::string market, int master_id, double size) {
    auto frame = std::make_shared<Frame1>();
    frame->_game_id = std::move(game_id);
    frame->_campaign_id = std::move(campaign_id);
    frame->_market = std::move(market);
    frame->_udid = std::move(udid);
    frame->_master_id = master_id;
    frame->_size = size;
    frame->area_ = std::make_shared<rt::Shape>();
    frame->addChild(frame->area_);
    frame->drawArea();
    frame->thumb = std::make_shared<rt::Sprite>();
    frame->thumb->setButtonMode(true);
    frame->thumb->setUseHandCursor(true);
    frame->addChild(frame->thumb);
    if (auto path = picturePath(icon)) {
        frame->loader_ = std::make_shared<LoadThumb>();
        frame->loader_->load(Path::icon(*path), frame->thumb, false, false, size, frame);
    } else {
        // The parameter game_id has been moved from by now, so the text comes from the member.
        rt::trace("Error: icon of game " + frame->_game_id + " has no usable file name");
    }
    frame->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(frame.get(), &Frame1::onMouseUp));
    return frame;
}

void Frame1::setSide(double side) {
    _size = side;
    drawArea();
    // With a side of 0 or less the square disappears, but a picture already placed keeps its last
    // size.
    for (const auto& child : thumb->children())
        if (auto picture = std::dynamic_pointer_cast<rt::Bitmap>(child); picture && side > 0) {
            picture->setWidth(side);
            picture->setHeight(side);
        }
}

// Still false inside onPictureArrived, since the loader adds the picture to the clip after that
// call.
bool Frame1::pictureLoaded() const { return thumb->numChildren() > 0; }

void Frame1::pictureArrived() {
    if (onPictureArrived) onPictureArrived(*this);
}

void Frame1::drawArea() {
    auto& g = area_->graphics();
    g.clear();
    if (_size <= 0) return;
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, _size, _size);
    g.endFill();
}

void Frame1::onMouseUp() {
    // The values are captured as copies and this is not, so the action does not depend on the icon
    // still existing when it runs.
    rt::throughLeaveGate([game = _game_id, udid = _udid, campaign = toInt(_campaign_id), master = _master_id, market = _market] {
        rt::Event clicked(Corvane::BANNER_CLICKED);
        Corvane::DISPACHER().dispatchEvent(clicked);
        Corvane::sendReport(Requests::bannerClick(game, udid, campaign, master));
        rt::navigateToURL(market);
    });
}

} // namespace corvane
