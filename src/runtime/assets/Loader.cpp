/*
 * Loads a picture from bytes or a URL request, shows it as a child and reports COMPLETE or
 * IO_ERROR. Both ways put their outcome in a queue that the runtime empties in its Deliver step,
 * so loadBytes never calls listeners itself. Each load takes a new ticket, and deliver drops an
 * outcome whose ticket is no longer pending.
 */
#include "runtime/assets/Loader.h"

#include <deque>

#include "runtime/core/Error.h"
#include "runtime/core/Event.h"
#include "runtime/core/Runtime.h"

namespace rt {

// Decoded pictures waiting for the next Deliver step of the runtime.
class Loader::PictureDeliveries {
public:
    // Owns the loader, which therefore lives until its outcome is delivered.
    struct Item {
        std::shared_ptr<Loader> loader;
        unsigned ticket;
        std::shared_ptr<BitmapData> data;
        std::string error;
    };

    static PictureDeliveries& of(Runtime& runtime) {
        auto queue = runtime.singleton<PictureDeliveries>();
        if (!queue->hooked_) {
            queue->hooked_ = true;
            PictureDeliveries* raw = queue.get();
            runtime.setTickHook(TickPhase::Deliver, "rt.assets.pictures", [raw] { raw->deliverAll(); });
        }
        return *queue;
    }

    void push(Item item) { items_.push_back(std::move(item)); }

private:
    void deliverAll() {
        // Loads started by a listener are delivered on the tick after.
        std::deque<Item> now;
        now.swap(items_);
        for (auto& item : now) item.loader->deliver(item.ticket, std::move(item.data), item.error);
    }

    std::deque<Item> items_;
    bool hooked_ = false;
};

Loader::Loader() = default;
Loader::~Loader() = default;

// A decoding error is queued as text with null data, so it reaches listeners as an event and not
// as an exception.
void Loader::queue(const std::string& bytes) {
    std::shared_ptr<BitmapData> data;
    std::string error;
    try {
        data = BitmapData::decode(bytes);
    } catch (const Error& e) {
        error = e.what();
    }
    PictureDeliveries::of(Runtime::current()).push({selfAs<Loader>(), pending_, std::move(data), std::move(error)});
}

void Loader::loadBytes(const std::string& bytes) {
    close();
    // If ticket 1 is still queued when this load takes 2, deliver finds 1 unequal to pending_ and
    // drops it.
    pending_ = ++nextTicket_;
    queue(bytes);
}

void Loader::load(const URLRequest& request) {
    close();
    pending_ = ++nextTicket_;
    fetch_ = std::make_shared<URLLoader>();
    fetch_->dataFormat = URLLoader::DataFormat::Binary;
    fetch_->addEventListener(Event::COMPLETE, Listener(this, &Loader::onFetched));
    fetch_->addEventListener(ErrorEvent::IO_ERROR, Listener(this, &Loader::onFetchFailed));
    // Handled like an I/O error, so listeners get IO_ERROR for this too.
    fetch_->addEventListener(ErrorEvent::SECURITY_ERROR, Listener(this, &Loader::onFetchFailed));
    // Alive while the request is in flight, even if its creator lets go.
    Runtime::current().keepAlive(this, shared_from_this());
    fetch_->load(request);
}

void Loader::onFetched() {
    if (!fetch_) return;
    auto fetched = fetch_;
    int status = fetched->status();
    // A status of 0 passes like 200 to 299; anything else is queued as a failure.
    if (status != 0 && (status < 200 || status >= 300)) {
        PictureDeliveries::of(Runtime::current())
            .push({selfAs<Loader>(), pending_, nullptr, "picture request answered HTTP " + std::to_string(status)});
    } else {
        queue(fetched->data());
    }
    // Comes after the push, whose item now keeps the loader alive.
    Runtime::current().release(this);
}

void Loader::onFetchFailed(Event& e) {
    std::string text = "picture request failed";
    if (auto* err = dynamic_cast<ErrorEvent*>(&e)) text += ": " + err->text();
    PictureDeliveries::of(Runtime::current()).push({selfAs<Loader>(), pending_, nullptr, text});
    Runtime::current().release(this);
}

void Loader::close() {
    if (fetch_) {
        fetch_->close();
        fetch_.reset();
        if (auto* rt = Runtime::currentOrNull()) rt->release(this);
    }
    pending_ = 0; // a delivery already queued for the old ticket is dropped
}

void Loader::unload() {
    close();
    if (content_) {
        // Checked because the picture may have been moved to another parent, where it stays.
        if (content_->parent().get() == this) removeChild(content_);
        content_.reset();
    }
}

void Loader::deliver(unsigned ticket, std::shared_ptr<BitmapData> data, const std::string& error) {
    if (ticket == 0 || ticket != pending_) return;
    // Cleared before any event goes out, so a listener can start the next load and keep its new
    // ticket.
    pending_ = 0;
    fetch_.reset();
    // A failed load returns here and leaves the earlier picture showing.
    if (!data) {
        ErrorEvent event(ErrorEvent::IO_ERROR, error.empty() ? "picture cannot be decoded" : error);
        dispatchEvent(event);
        return;
    }
    if (content_ && content_->parent().get() == this) removeChild(content_);
    content_ = std::make_shared<Bitmap>(std::move(data));
    addChild(content_);
    Event event(Event::COMPLETE);
    dispatchEvent(event);
}

} // namespace rt
