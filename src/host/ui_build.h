// Builders for widget entities, so that layout code reads as a layout: each makes an entity at
// a local position under `parent` with one widget on it.
#pragma once

#include <functional>
#include <string>

#include "host/ui.h"
#include "host/world.h"

namespace host::build {

inline Entity& Node(World& w, const std::string& name, Entity* parent, Vec2 pos) {
  Entity& e = w.create(name, parent);
  e.set_local_position(pos);
  return e;
}

inline Image& Panel(World& w, const std::string& name, Entity* parent, Vec2 pos, Vec2 size,
                    Color color, float radius = 0.0f) {
  auto& img = Node(w, name, parent, pos).add<Image>();
  img.size = size;
  img.color = color;
  img.corner_radius = radius;
  return img;
}

inline Label& Text(World& w, const std::string& name, Entity* parent, Vec2 pos, Vec2 size,
                   const std::string& text, float font, Color color = Color::white(),
                   Align align = Align::Center) {
  auto& l = Node(w, name, parent, pos).add<Label>();
  l.size = size;
  l.text = text;
  l.font_size = font;
  l.color = color;
  l.align = align;
  return l;
}

inline Button& Clickable(Image& img, std::function<void()> on_click) {
  auto& b = img.entity().add<Button>();
  b.add_listener(std::move(on_click));
  return b;
}

}  // namespace host::build
