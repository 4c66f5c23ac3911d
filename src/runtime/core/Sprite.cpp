/*
 * Paints shapes and sprites from their own graphics and passes a sprite's drag to the current
 * runtime's pointer, doing nothing when the thread has no runtime.
 */
#include "runtime/core/Sprite.h"

#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"

namespace rt {

void Shape::paintContent(cairo_t* cr, double) const { graphics_.paint(cr); }
void Sprite::paintContent(cairo_t* cr, double) const { graphics_.paint(cr); }

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    if (Runtime* runtime = Runtime::currentOrNull()) {
        // The pointer takes a shared_ptr, so a sprite not owned by one starts no drag.
        auto self = std::dynamic_pointer_cast<Sprite>(weak_from_this().lock());
        if (self) runtime->pointer().startDrag(self, lockCenter, bounds);
    }
}

void Sprite::stopDrag() {
    if (Runtime* runtime = Runtime::currentOrNull()) runtime->pointer().stopDrag(this);
}

} // namespace rt
