#pragma once
#include <memory>

#include "common/IDispose.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Object.h"

namespace game {

// Grows a button by 10 % with an elastic bounce while the pointer is over it. Keep it alive
// (a member of its owner) for as long as it must react.
class ElasticBtnHelps : public rt::Object, public IDispose {
public:
    void setData(const std::shared_ptr<rt::DisplayObject>& button);
    void dispose() override;

private:
    void onOver();
    void onOut();

    std::shared_ptr<rt::DisplayObject> m_btn;
    double m_initScaleX = 1;
    double m_initScaleY = 1;
};

} // namespace game
