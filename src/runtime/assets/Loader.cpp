#include "runtime/assets/Loader.h"

#include <map>
#include <optional>

#include "runtime/core/Error.h"
#include "runtime/core/Event.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Worker.h"

namespace rt {

// Decodes on a thread of its own, so that a frame never waits for pixels; what is done goes to
// its loader at the next Deliver step. On a virtual clock that step waits for every picture
// queued before it, so that a run plays the same way each time.
class Loader::PictureDeliveries {
public:
    static PictureDeliveries& current() {
        Runtime& runtime = Runtime::current();
        const bool waits = runtime.options().virtualClock;
        return runtime.steppedSingleton<PictureDeliveries>(
            TickPhase::Deliver, "rt.assets.pictures", [waits](PictureDeliveries& d) { d.deliverAll(waits); },
            [](PictureDeliveries& d) { d.stop(); });
    }
    ~PictureDeliveries() { stop(); }

    // Decodes `bytes` within `limit`, or delivers `error` when one is given.
    void push(std::shared_ptr<Loader> loader, unsigned ticket, std::string bytes, PictureLimit limit, std::string error = {}) {
        const unsigned long serial = ++queued_;
        waiting_.emplace(serial, Waiting{std::move(loader), ticket});
        decoder_.push({serial, std::move(bytes), std::move(limit), std::move(error), nullptr});
    }

private:
    struct Job {
        unsigned long serial = 0;
        std::string bytes;
        PictureLimit limit;
        std::string error;
        std::shared_ptr<BitmapData> data;
    };
    struct Waiting {
        std::shared_ptr<Loader> loader;
        unsigned ticket;
    };

    static std::optional<Job> decode(Job& job) {
        if (job.error.empty()) {
            try {
                job.data = decodePicture(job.bytes, job.limit);
            } catch (const std::exception& e) {
                job.error = e.what();
            }
        }
        job.bytes = {};
        return std::move(job);
    }

    void deliverAll(bool waitForQueued) {
        if (waiting_.empty()) return;
        // Loads started by a listener below are delivered on a later tick.
        if (waitForQueued) decoder_.waitUntilIdle();
        for (auto& job : decoder_.take()) {
            auto it = waiting_.find(job.serial);
            Waiting waiting = std::move(it->second);
            waiting_.erase(it);
            waiting.loader->deliver(waiting.ticket, std::move(job.data), job.error);
        }
    }

    void stop() {
        decoder_.stop();
        waiting_.clear();
    }

    // The frames' thread only.
    std::map<unsigned long, Waiting> waiting_;
    unsigned long queued_ = 0;
    Worker<Job, Job> decoder_{decode};
};

Loader::Loader() = default;
Loader::~Loader() = default;

void Loader::queue(std::string bytes) {
    PictureDeliveries::current().push(selfAs<Loader>(), pending_, std::move(bytes), limit_);
}

void Loader::queueFailure(const std::string& error) {
    PictureDeliveries::current().push(selfAs<Loader>(), pending_, {}, {}, error);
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
    if (status != 0 && (status < 200 || status >= 300)) {
        queueFailure("picture request answered HTTP " + std::to_string(status));
    } else {
        queue(fetched->data());
    }
    Runtime::current().release(this);
}

void Loader::onFetchFailed(Event& e) {
    std::string text = "picture request failed";
    if (auto* err = dynamic_cast<ErrorEvent*>(&e)) text += ": " + err->text();
    queueFailure(text);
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
