// Small builders for the HUD's widgets, so the layout code reads as a layout.
#pragma once

#include <functional>
#include <string>

#include "host/ui.h"
#include "host/world.h"
#include "scenes/style.h"

namespace scenes::hud {

inline host::Entity& Node(host::World& w, const std::string& name, host::Entity* parent,
                          host::Vec2 pos) {
  host::Entity& e = w.create(name, parent);
  e.set_local_position(pos);
  return e;
}

inline host::Image& Panel(host::World& w, const std::string& name, host::Entity* parent,
                          host::Vec2 pos, host::Vec2 size, host::Color color, float radius = 0,
                          float border = 0, host::Color border_color = style::kInk) {
  host::Entity& e = Node(w, name, parent, pos);
  auto& img = e.add<host::Image>();
  img.size = size;
  img.color = color;
  img.corner_radius = radius;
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
  host::Entity& e = Node(w, name, parent, pos);
  auto& l = e.add<host::Label>();
  l.size = size;
  l.text = text;
  l.font_size = font;
  l.color = color;
  l.align = align;
  return l;
}

inline host::Button& MakeButton(host::Image& img, std::function<void()> on_click) {
  auto& b = img.entity().add<host::Button>();
  b.add_listener(std::move(on_click));
  return b;
}

}  // namespace scenes::hud
