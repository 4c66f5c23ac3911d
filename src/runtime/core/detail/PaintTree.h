#pragma once
#ifndef PUPPY_INSIDE_RT_CORE
#error "runtime/core/detail/ is internal to rt_core"
#endif

typedef struct _cairo cairo_t;

namespace rt {

class DisplayObject;

} // namespace rt

namespace rt::detail {

// Paints `object` and its subtree into `cr`, whose current transform is the object's parent
// space: applies each object's matrix, alpha (as a group), visibility and masks. Masks themselves
// are not drawn. `deviceScale` is the total scale from the parent space to device pixels.
void paintTree(cairo_t* cr, const DisplayObject& object, double deviceScale);

} // namespace rt::detail
