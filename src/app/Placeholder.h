#pragma once
#include <memory>

namespace rt {
class DisplayObject;
}

namespace app {

// A stand-in scene (a backdrop and the title) shown while the library has no "GameMain".
std::shared_ptr<rt::DisplayObject> makePlaceholderScene(int stageWidth, int stageHeight);

} // namespace app
