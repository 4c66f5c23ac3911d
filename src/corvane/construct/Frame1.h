#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Sprite.h"

namespace corvane {

class LoadThumb;

// One clickable banner icon. A release on it dispatches "bannerClicked", reports the click and
// opens the game's store link. It keeps a square of its side, so that it has its size (and can
// be placed and tapped) before its picture has arrived.
class Frame1 : public rt::Sprite {
public:
    // Starts loading the picture `icon` from the image base.
    static std::shared_ptr<Frame1> make(std::string game_id, const std::string& icon, std::string udid,
                                        std::string campaign_id, std::string market, int master_id, double size);

    const std::string& game_id() const { return _game_id; }
    const std::string& campaign_id() const { return _campaign_id; }
    const std::string& market() const { return _market; }
    double side() const { return _size; }
    // Resizes the square and a picture that has already arrived.
    void setSide(double side);
    bool pictureLoaded() const;

    // The clip that receives the picture; it acts as a button.
    std::shared_ptr<rt::Sprite> thumb;

    // Called when the picture has arrived, before it is placed (the banner's iconLoadedUpdBanner).
    std::function<void(Frame1&)> onPictureArrived;
    void pictureArrived();

private:
    void onMouseUp();
    void drawArea();

    std::string _game_id;
    std::string _campaign_id;
    std::string _market;
    std::string _udid;
    int _master_id = 0;
    double _size = 0;
    std::shared_ptr<rt::Shape> area_;
    std::shared_ptr<LoadThumb> loader_;
};

} // namespace corvane
