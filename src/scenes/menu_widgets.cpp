// Button, cover and transition builders shared by the main menu and the game scene.
#include "host/anim.h"
#include "menus/menui.h"
#include "scenes/hud_widgets.h"
#include "scenes/menu_anim.h"
#include "scenes/menu_scene.h"
#include "scenes/style.h"

namespace scenes::menu {

// Builds menu widgets by layering settings on the shared hud::Panel. Buttons add a click handler
// and a caption, covers span the canvas, and the transition is a cover with an animator. Handlers
// made by Llamar hold a host::Ref instead of a raw reference.
std::function<void()> Llamar(Menui& menu, void (Menui::*fn)()) {
  return [ref = host::Ref<Menui>(&menu), fn] {
    // A press after the menu is gone finds null and does nothing.
    if (Menui* m = ref.get()) (m->*fn)();
  };
}

host::Image& Boton(host::World& w, const std::string& name, host::Entity* parent, host::Vec2 pos,
                   host::Vec2 size, host::Color color, const std::string& caption, float font,
                   host::Color text_color, std::function<void()> on_click) {
  // Corner radius follows height: a button 100 high gets 30.
  host::Image& img = hud::Panel(w, name, parent, pos, size, color, size.y * 0.3f, 6, style::kInk);
  hud::Clickable(img, std::move(on_click));
  if (!caption.empty()) {
    host::Label& l = hud::Text(w, name + "Text", &img.entity(), {0, 0}, size, caption, font,
                               text_color);
    // Only red is tested, so a pure green caption counts as dark.
    l.outline = text_color.r > 0.5f;  // light captions get a rim, dark ones stay crisp
  }
  return img;
}

host::Image& Cubierta(host::World& w, const std::string& name, host::Entity* parent,
                      host::Color color) {
  host::Image& img = hud::Panel(w, name, parent, {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                style::kCoverSize, color);
  img.catches_input = false;
  return img;
}

host::Animator& Transicion(host::World& w, host::Entity* canvas) {
  host::Image& cover = Cubierta(w, "Transition", canvas, style::kInk);
  cover.layer = 100;  // above every other widget of the canvas
  auto& anim = cover.entity().add<host::Animator>();
  // Runs in real time, so the cover still moves while game time is held.
  anim.unscaled_time = true;
  anim.set_controller(TransitionController());
  return anim;
}

}  // namespace scenes::menu
