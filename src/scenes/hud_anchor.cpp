// Screen-edge anchoring of HUD groups (see hud_anchor.h).
#include "scenes/hud_anchor.h"

#include "host/render.h"
#include "host/ui.h"

namespace scenes {

float ScreenEdgeAnchor::Margin(int screen_w, int screen_h) {
  const host::CanvasFit fit = host::canvas_fit(screen_w, screen_h);
  return fit.scale > 0.0f ? fit.offset.y / fit.scale : 0.0f;
}

void ScreenEdgeAnchor::OnStartup() {
  base_ = entity().local_position();
  Place();
}

// The window may be resized at any time.
void ScreenEdgeAnchor::OnFrame() { Place(); }

void ScreenEdgeAnchor::Place() {
  const float m = Margin(host::screen_width(), host::screen_height());
  const host::Vec2 p{base_.x, edge == Edge::Top ? base_.y - m : base_.y + m};
  if (!(entity().local_position() == p)) entity().set_local_position(p);
}

}  // namespace scenes
