/*
 * Makes sure a mask's object has a rectangle to clip to.
 */
#include "engine/ui/mask.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Mask::Awake() { EnsureRectTransform(gameObject()); }

}  // namespace engine
