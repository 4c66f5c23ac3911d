/*
 * Builds a banner background in either orientation. make and plain both start from frame, which
 * puts an invisible rectangle under the picture clip. make hands that clip to a loader, which
 * fills it later, while plain draws a panel into it at once and also stands in for an unusable
 * file name.
 */
#include "corvane/construct/Background.h"

#include "corvane/Answers.h"
#include "corvane/Path.h"
#include "corvane/construct/LoadThumb.h"
#include "corvane/construct/PictureName.h"
#include "runtime/core/Log.h"

namespace corvane {

std::shared_ptr<Background> Background::frame(bool horizontal) {
    auto bg = std::make_shared<Background>();
    bg->horizontal_ = horizontal;
    auto rect = std::make_shared<rt::Shape>();
    rect->graphics().beginFill(0x000000, 0);
    rect->graphics().drawRect(0, 0, horizontal ? LONG : SHORT, horizontal ? SHORT : LONG);
    rect->graphics().endFill();
    bg->addChild(rect);
    bg->picture = std::make_shared<rt::Sprite>();
    bg->addChild(bg->picture);
    return bg;
}

std::shared_ptr<Background> Background::make(bool horizontal, const AuthAnswer& answer) {
    const std::string& file = horizontal ? answer.image_h : answer.image_v;
    auto path = picturePath(file);
    if (!path) {
        // An empty name falls back to the panel silently; a name that was given but refused is
        // logged as well.
        if (!file.empty()) rt::trace("Error: banner background has no usable file name");
        return plain(horizontal);
    }
    auto bg = frame(horizontal);
    bg->loader_ = std::make_shared<LoadThumb>();
    bg->loader_->load(Path::icon(*path), bg->picture, true, horizontal);
    return bg;
}

std::shared_ptr<Background> Background::plain(bool horizontal) {
    auto bg = frame(horizontal);
    const double w = horizontal ? LONG : SHORT, h = horizontal ? SHORT : LONG;
    auto panel = std::make_shared<rt::Shape>();
    auto& g = panel->graphics();
    g.beginFill(0x000000, 0.12);
    g.drawRoundRect(6, 10, w - 12, h - 12, 48);
    g.endFill();
    // Set after the shadow is filled, so that only the upper panel is outlined. When horizontal,
    // the shadow spans y 10 to 298 and the panel 6 to 294.
    g.lineStyle(6, 0x4a2f3a);
    g.beginFill(0xfff2c8);
    g.drawRoundRect(6, 6, w - 12, h - 12, 48);
    g.endFill();
    bg->picture->addChild(panel);
    return bg;
}

} // namespace corvane
