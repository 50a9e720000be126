// Keeps a group of HUD widgets against the top or bottom edge of the screen. The canvas keeps
// 9:16 and is centred, so on a taller phone the strips would otherwise float inside the screen.
#pragma once

#include "host/entity.h"
#include "host/math.h"

namespace scenes {

class ScreenEdgeAnchor : public host::Component {
 public:
  enum class Edge { Top, Bottom };
  Edge edge = Edge::Top;

  void OnStartup() override;
  void OnFrame() override;

  // Canvas pixels between the canvas's edge and the screen's (0 when the screen is not taller).
  static float Margin(int screen_w, int screen_h);

 private:
  void Place();
  host::Vec2 base_;  // where the builder put the group
};

}  // namespace scenes
