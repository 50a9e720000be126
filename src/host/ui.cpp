// Widget geometry on the canvas, the draw/hit order, buttons, sliders and pointer routing.
#include "host/ui.h"

#include <algorithm>
#include <cmath>

#include "host/app.h"
#include "host/input.h"
#include "host/world.h"

namespace host {

// ---- geometry ----

CanvasFit canvas_fit(int screen_w, int screen_h) {
  CanvasFit fit;
  if (screen_w <= 0 || screen_h <= 0) return fit;
  fit.scale = std::min(screen_w / kCanvasWidth, screen_h / kCanvasHeight);
  fit.offset = {(screen_w - kCanvasWidth * fit.scale) * 0.5f,
                (screen_h - kCanvasHeight * fit.scale) * 0.5f};
  return fit;
}

Vec2 Widget::canvas_position() const { return entity().position(); }

Rect Widget::canvas_rect() const {
  Vec2 c = entity().position();
  Vec2 s = entity().world_scale();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec2 Widget::screen_position() const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return fit.offset + canvas_position() * fit.scale;
}

bool Widget::shown() const { return enabled() && entity().active() && !entity().destroying(); }

float Widget::effective_alpha() const {
  float a = alpha;
  for (Entity* p = entity().parent(); p; p = p->parent())
    if (Widget* w = p->get<Widget>()) a *= w->alpha;
  return a;
}

namespace {

Widget* first_widget(const Entity* e) {
  for (auto& c : e->components())
    if (c->is_widget()) return static_cast<Widget*>(c.get());
  return nullptr;
}

int layer_of(const Entity* e) {
  Widget* w = first_widget(e);
  return w ? w->layer : 0;
}

void visit(Entity* e, std::vector<Widget*>& out) {
  if (!e->active_self() || e->destroying()) return;
  for (auto& c : e->components())
    if (c->is_widget() && c->enabled()) out.push_back(static_cast<Widget*>(c.get()));
  const auto& kids = e->children();
  bool layered =
      std::any_of(kids.begin(), kids.end(), [](const Entity* c) { return layer_of(c) != 0; });
  if (!layered) {
    for (Entity* c : kids) visit(c, out);
    return;
  }
  std::vector<Entity*> sorted(kids.begin(), kids.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Entity* a, const Entity* b) { return layer_of(a) < layer_of(b); });
  for (Entity* c : sorted) visit(c, out);
}

}  // namespace

std::vector<Widget*> widgets_in_draw_order(World& world) {
  // Only roots with a widget somewhere below draw anything: the others (the shaft and its
  // blocks, most of the world) are not walked.
  std::vector<Entity*> roots;
  for (Component* c : world.widgets()) {
    Entity* r = &c->entity();
    while (r->parent()) r = r->parent();
    if (roots.empty() || roots.back() != r) roots.push_back(r);
  }
  std::sort(roots.begin(), roots.end(),
            [](const Entity* a, const Entity* b) { return a->serial() < b->serial(); });
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Entity* a, const Entity* b) { return layer_of(a) < layer_of(b); });
  std::vector<Widget*> out;
  for (Entity* r : roots) visit(r, out);
  return out;
}

// ---- button ----

Image* Button::image() const { return entity().get<Image>(); }

bool Button::accepts_press() const {
  Image* img = image();
  return interactable && enabled() && img && img->shown();
}

void Button::click() {
  // Listeners may add or remove listeners, or destroy the button: run a copy.
  auto listeners = on_click;
  for (auto& fn : listeners)
    if (fn) fn();
}

Color Button::tint() const {
  if (!enabled()) return Color::white();
  if (!interactable) return disabled_tint;
  return pressed_ ? pressed_tint : normal_tint;
}

// ---- slider ----

void Slider::set_value(float v) {
  v = clamp01(v);
  if (v == value_) return;
  value_ = v;
  auto listeners = on_value_changed;
  for (auto& fn : listeners)
    if (fn) fn(value_);
}

// ---- pointer routing ----

Vec2 Ui::canvas_to_screen(Vec2 canvas) const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return fit.offset + canvas * fit.scale;
}

Vec2 Ui::screen_to_canvas(Vec2 screen) const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return (screen - fit.offset) / fit.scale;
}

float Ui::canvas_scale() const { return canvas_fit(screen_width(), screen_height()).scale; }

namespace {
bool takes_presses(const Widget* w) {
  return w->catches_input || w->entity().get<Button>() != nullptr;
}
}  // namespace

Entity* Ui::hit_test(World& world, Vec2 canvas_point) const {
  auto widgets = widgets_in_draw_order(world);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    if (takes_presses(w) && w->canvas_rect().contains(canvas_point)) return &w->entity();
  }
  return nullptr;
}

Entity* Ui::find_shown(World& world, const std::string& name) const {
  for (Entity* e : world.named(name)) {
    if (!e->active() || e->destroying()) continue;
    for (auto& c : e->components())
      if (c->is_widget() && static_cast<Widget*>(c.get())->shown()) return e;
  }
  return nullptr;
}

void Ui::process_input(World& world) { process_input(world, App::current().input()); }

bool Ui::press_back(World& world) {
  auto widgets = widgets_in_draw_order(world);
  bool shaded = false;
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    Entity& e = w->entity();
    Button* b = e.get<Button>();
    if (b && b->back && b->accepts_press() && w == b->image()) {
      Rect r = b->image()->canvas_rect();
      if (press_target(hit_test(world, {r.x + r.w * 0.5f, r.y + r.h * 0.5f})) == &e) {
        if (on_button_click) on_button_click(*b);
        b->click();
        return true;
      }
    }
    if (w->catches_input) {
      Rect r = w->canvas_rect();
      shaded = shaded || (r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= kCanvasWidth - 0.5f &&
                          r.y + r.h >= kCanvasHeight - 0.5f);
    }
  }
  return shaded;
}

// What a press on `hit` acts on: the nearest button at or above it (an icon or caption image
// on a button passes the press up, as a finger on the icon means the button), else `hit`.
Entity* Ui::press_target(Entity* hit) {
  for (Entity* e = hit; e; e = e->parent())
    if (e->get<Button>()) return e;
  return hit;
}

namespace {
void drag_slider(Slider& s, Vec2 canvas_point) {
  Rect r = s.canvas_rect();
  // The handle travels between the ends inset by half its width (its diameter is the height).
  float inset = std::min(r.h * 0.5f, r.w * 0.25f);
  float span = r.w - 2 * inset;
  if (span <= 0) return;
  s.set_value((canvas_point.x - r.x - inset) / span);
}
}  // namespace

void Ui::process_input(World& world, const Input& input) {
  Vec2 point = screen_to_canvas(input.pointer_position());
  if (!input.pointer_held() && !input.pointer_released() && !input.pointer_pressed())
    press_on_ui_ = false;

  if (input.pointer_pressed()) {
    Entity* hit = press_target(hit_test(world, point));
    press_on_ui_ = hit != nullptr;
    selected_ = EntityRef(hit);
    if (Button* old = pressed_ ? pressed_->get<Button>() : nullptr) old->pressed_ = false;
    pressed_ = EntityRef();
    dragging_slider_ = EntityRef();
    if (hit) {
      if (Button* b = hit->get<Button>(); b && b->accepts_press()) {
        b->pressed_ = true;
        pressed_ = EntityRef(hit);
      }
      if (Slider* s = hit->get<Slider>(); s && s->shown()) {
        dragging_slider_ = EntityRef(hit);
        drag_slider(*s, point);
      }
    }
  } else if (input.pointer_held()) {
    if (Entity* e = dragging_slider_.get())
      if (Slider* s = e->get<Slider>(); s && s->shown()) drag_slider(*s, point);
  }

  if (input.pointer_released()) {
    if (Entity* e = pressed_.get()) {
      Button* b = e->get<Button>();
      if (b) b->pressed_ = false;
      // Like a finger: the click counts only if it lifts over the button it went down on.
      if (b && b->accepts_press() && press_target(hit_test(world, point)) == e) {
        if (on_button_click) on_button_click(*b);
        b->click();
      }
    }
    pressed_ = EntityRef();
    dragging_slider_ = EntityRef();
  }
  pointer_over_ui_ = press_on_ui_;
}

}  // namespace host
