/*
 * Carries one picture from request to placed bitmap. load stores the target, sets the size limit
 * and starts the loader; onComplete and onError both end in finish, which gives up the
 * self-reference taken in load. The clip and the frame are held weakly, so a pending load does not
 * keep a removed banner alive.
 */
#include "corvane/construct/LoadThumb.h"

#include "corvane/construct/Background.h"
#include "corvane/construct/Frame1.h"
#include "corvane/construct/PictureLimits.h"
#include "runtime/assets/Loader.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace corvane {

void LoadThumb::load(const std::string& address, const std::shared_ptr<rt::DisplayObjectContainer>& clip, bool bg,
                     bool h, double size, const std::shared_ptr<Frame1>& frame1) {
    _clip = clip;
    _bg = bg;
    _h = h;
    _size = size;
    _frame1 = frame1;
    loader_ = std::make_shared<rt::Loader>();
    loader_->setLimit(bg ? PictureLimits::background(h) : PictureLimits::icon());
    loader_->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &LoadThumb::onComplete));
    loader_->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener(this, &LoadThumb::onError));
    // Needs an object owned by a shared_ptr. It comes before the request, so that finish has an
    // entry to release however early the result arrives.
    rt::Runtime::current().keepAlive(this, shared_from_this());
    loader_->load(rt::URLRequest(address));
}

bool LoadThumb::loading() const { return loader_ && loader_->loading(); }

void LoadThumb::onComplete() {
    auto picture = loader_->content();
    auto frame1 = _frame1.lock();
    // Runs before the side is read, so a handler may still change it: if the load began at 192 and
    // the handler calls setSide(150), the picture is placed at 150 × 150.
    if (frame1) frame1->pictureArrived();
    auto clip = _clip.lock();
    if (picture && clip) {
        loader_->removeChild(picture);
        picture->setSmoothing(true);
        if (_bg) {
            picture->setWidth(_h ? Background::LONG : Background::SHORT);
            picture->setHeight(_h ? Background::SHORT : Background::LONG);
        } else {
            // The icon's side may have changed since the load began (a version-1 row).
            const double side = frame1 ? frame1->side() : _size;
            if (side > 0) {
                picture->setWidth(side);
                picture->setHeight(side);
            }
        }
        clip->addChild(picture);
    }
    finish();
}

void LoadThumb::onError(rt::Event& e) {
    auto* error = dynamic_cast<rt::ErrorEvent*>(&e);
    rt::trace("Error: " + (error ? error->text() : e.type()));
    finish();
}

void LoadThumb::finish() {
    // This may drop the last reference to the object, so finish has to stay the last step of both
    // handlers.
    if (auto* runtime = rt::Runtime::currentOrNull()) runtime->release(this);
}

} // namespace corvane
