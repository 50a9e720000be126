// Small builders for the HUD's widgets, so the layout code reads as a layout.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/ui.h"
#include "host/ui_build.h"
#include "host/ui_feedback.h"
#include "host/world.h"
#include "scenes/style.h"

namespace scenes::hud {

using host::build::Clickable;
using host::build::Node;

inline host::Image& Panel(host::World& w, const std::string& name, host::Entity* parent,
                          host::Vec2 pos, host::Vec2 size, host::Color color, float radius = 0,
                          float border = 0, host::Color border_color = style::kInk) {
  host::Image& img = host::build::Panel(w, name, parent, pos, size, color, radius);
  img.border = border;
  img.border_color = border_color;
  return img;
}

inline host::Image& Picture(host::World& w, const std::string& name, host::Entity* parent,
                            host::Vec2 pos, host::Vec2 size, host::TexturePtr tex) {
  host::Image& img = Panel(w, name, parent, pos, size, host::Color::white());
  img.texture = std::move(tex);
  img.catches_input = false;
  return img;
}

inline host::Label& Text(host::World& w, const std::string& name, host::Entity* parent,
                         host::Vec2 pos, host::Vec2 size, const std::string& text, float font,
                         host::Color color = style::kText, host::Align align = host::Align::Center) {
  return host::build::Text(w, name, parent, pos, size, text, font, color, align);
}

// A purchase is a press that spent minerals: the button pulses when the wallet went down and
// shakes with a red flash when nothing was bought (too poor, or nothing left to buy).
inline std::function<void()> Purchase(host::Entity& button, std::function<void()> buy) {
  return [ref = host::EntityRef(&button), buy = std::move(buy)] {
    std::array<int32_t, keys::kMineralCount> before{};
    for (int i = 0; i < keys::kMineralCount; ++i) before[size_t(i)] = wallet::Count(keys::kWallet[size_t(i)]);
    buy();
    bool spent = false;
    for (int i = 0; i < keys::kMineralCount; ++i)
      spent = spent || wallet::Count(keys::kWallet[size_t(i)]) < before[size_t(i)];
    if (host::Entity* b = ref.get()) {
      if (spent)
        host::WidgetFeedback::Pulse(*b, style::kFlashDone);
      else
        host::WidgetFeedback::Shake(*b, style::kFlashRefused);
    }
  };
}

}  // namespace scenes::hud
