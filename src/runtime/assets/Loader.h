#pragma once
#include <memory>
#include <string>

#include "runtime/assets/PictureLimit.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/io/Http.h"
#include "runtime/render/Bitmap.h"

namespace rt {

// Loads a picture (PNG or JPEG) from bytes or from an address and shows it as its only child.
// Events go to the loader itself (contentLoaderInfo() is the same object): "complete" once
// content() is ready, "ioError" (ErrorEvent with a description) when the bytes cannot be fetched
// or decoded, or the picture is beyond the loader's limit. Pictures are decoded on a thread of
// the runtime and delivered on a later tick (the Deliver step), never inside the call; on a
// virtual clock always on the next Deliver step. A loader at work is kept alive by the runtime
// until it has delivered.
class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;

    // For the loads that follow: what is kept of a picture (by default, any the runtime decodes).
    void setLimit(PictureLimit limit) { limit_ = std::move(limit); }
    const PictureLimit& limit() const { return limit_; }

    void loadBytes(const std::string& bytes);
    void load(const URLRequest& request);
    // Stops a load under way (nothing is delivered) and keeps any earlier content.
    void close();
    // Removes the content.
    void unload();

    std::shared_ptr<Bitmap> content() const { return content_; }
    EventDispatcher& contentLoaderInfo() { return *this; }
    bool loading() const { return pending_ != 0; }

private:
    class PictureDeliveries;
    void deliver(unsigned ticket, std::shared_ptr<BitmapData> data, const std::string& error);
    void queue(std::string bytes);
    void queueFailure(const std::string& error);
    void onFetched();
    void onFetchFailed(Event& e);

    std::shared_ptr<Bitmap> content_;
    std::shared_ptr<URLLoader> fetch_;
    PictureLimit limit_;
    unsigned pending_ = 0; // ticket of the load under way, 0 when idle
    unsigned nextTicket_ = 0;
};

} // namespace rt
