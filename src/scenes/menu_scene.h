// Shared pieces of the two menu builders (main menu and the game scene's menu part).
#pragma once

#include <functional>
#include <string>

#include "host/anim.h"
#include "host/services_local.h"
#include "host/ui.h"
#include "host/world.h"

class Menui;

namespace scenes::menu {

host::ServicesCatalogue ServicesCatalogue();

// A button handler that reaches the menu only while it still exists.
std::function<void()> Llamar(Menui& menu, void (Menui::*fn)());

// A rounded button with a centred caption; the entity is named `name` so scripts can press it.
host::Image& Boton(host::World& w, const std::string& name, host::Entity* parent, host::Vec2 pos,
                   host::Vec2 size, host::Color color, const std::string& caption, float font,
                   host::Color text_color, std::function<void()> on_click);
// A full-canvas cover (dimming panels, the transition); starts not catching input.
host::Image& Cubierta(host::World& w, const std::string& name, host::Entity* parent,
                      host::Color color);
// The transition cover of a scene, on top of everything made before it.
host::Animator& Transicion(host::World& w, host::Entity* canvas);

}  // namespace scenes::menu
