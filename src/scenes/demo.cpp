// A small showcase of the host services, kept for checking drawing and physics by eye.
#include "scenes/scenes.h"

namespace scenes {

void build_demo(host::World& /*world*/) {}

}  // namespace scenes
