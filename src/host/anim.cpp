// Animation controllers: state playback and writing keyframed properties to entities.
#include "host/anim.h"

#include <algorithm>
#include <cmath>

#include "host/app.h"
#include "host/comfort.h"
#include "host/ui.h"

namespace host {

// Plays one named clip at a time on an entity. Each frame the animator advances its clock, finds
// the current clip, wraps the time if the clip loops, samples every track at that time and writes
// the values to the entity or a named child. Starting a state takes the same path at time 0, so
// its first pose shows without waiting for a frame. An empty state name means that nothing plays,
// and the frame update then does no work.
const AnimClip* AnimController::find(const std::string& state) const {
  for (const AnimClip& c : states)
    if (c.name == state) return &c;
  return nullptr;
}

namespace {

float sample(const std::vector<Keyframe>& keys, float t, Ease ease) {
  if (keys.empty()) return 0.0f;
  // These two returns hold the end values and also ensure that the search below finds a key on
  // both sides of `t`.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key strictly after `t`. With keys at 0 and 2 seconds, t = 0.5 gives u = 0.25.
  // Where two keys share a time, the later one wins at that instant, which makes a clean jump.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float u = span > 0 ? (t - lo->time) / span : 1.0f;
  if (ease == Ease::InOut) u = ease_in_out(u);
  if (ease == Ease::Out) u = ease_out(u);
  return lerp(lo->value, hi->value, u);
}

void write(Entity& e, AnimProperty prop, float v, const AnimClip& clip) {
  // Sizes and turns are show: under reduced motion they swing less about size 1 and angle 0.
  if (prop == AnimProperty::Scale || prop == AnimProperty::ScaleX || prop == AnimProperty::ScaleY)
    v = gentle(v, 1.0f);
  else if (prop == AnimProperty::Rotation)
    v = gentle(v, 0.0f);
  switch (prop) {
    case AnimProperty::PositionX: {
      Vec2 p = e.local_position();
      // Setters are called only on a real change, here and in the cases below, because a held pose
      // is written again every frame.
      if (p.x != v) e.set_local_position({v, p.y});
      break;
    }
    case AnimProperty::PositionY: {
      Vec2 p = e.local_position();
      if (p.y != v) e.set_local_position({p.x, v});
      break;
    }
    case AnimProperty::Scale:
      if (e.local_scale() != Vec2{v, v}) e.set_local_scale(v);
      break;
    case AnimProperty::ScaleX: {
      Vec2 s = e.local_scale();
      if (s.x != v) e.set_local_scale(Vec2{v, s.y});
      break;
    }
    case AnimProperty::ScaleY: {
      Vec2 s = e.local_scale();
      if (s.y != v) e.set_local_scale(Vec2{s.x, v});
      break;
    }
    case AnimProperty::Rotation:
      if (e.local_rotation() != v) e.set_local_rotation(v);
      break;
    case AnimProperty::Alpha: {
      // Every widget on the entity gets the alpha; the sprite is touched only when there is no
      // widget.
      bool widget = false;
      for (const auto& c : e.components())
        if (c->is_widget()) {
          static_cast<Widget*>(c.get())->alpha = v;
          widget = true;
        }
      if (!widget)
        if (Sprite* s = e.get<Sprite>()) s->color.a = v;
      break;
    }
    case AnimProperty::FrameIndex: {
      if (clip.frames.empty()) break;
      // Rounds down, then clamps: with four frames, 2.7 picks frame 2, 5 picks frame 3 and -0.2
      // picks frame 0.
      int i = std::clamp(int(std::floor(v)), 0, int(clip.frames.size()) - 1);
      if (Image* img = e.get<Image>())
        img->texture = clip.frames[size_t(i)];
      else if (Sprite* s = e.get<Sprite>())
        s->texture = clip.frames[size_t(i)];
      break;
    }
    case AnimProperty::Active:
      if (e.active_self() != (v >= 0.5f)) e.set_active(v >= 0.5f);
      break;
  }
}

}  // namespace

void Animator::set_controller(AnimControllerPtr c) {
  controller_ = std::move(c);
  // Cleared first, so without a default state the old state name does not carry over to the new
  // controller.
  state_.clear();
  time_ = 0;
  if (controller_ && !controller_->default_state.empty()) play(controller_->default_state);
}

void Animator::play(const std::string& state) {
  if (!controller_ || !controller_->find(state)) {
    state_.clear();
    time_ = 0;
    return;
  }
  // Naming the state already playing restarts it from 0.
  state_ = state;
  time_ = 0;
  apply();
}

float Animator::current_length() const {
  const AnimClip* c = clip();
  return c ? c->length : 0.0f;
}

bool Animator::finished() const {
  const AnimClip* c = clip();
  return c && !c->loop && time_ >= c->length;
}

void Animator::OnStartup() {
  // A state started before start-up keeps its progress; only an animator with nothing playing
  // takes the default.
  if (state_.empty() && controller_ && !controller_->default_state.empty())
    play(controller_->default_state);
}

void Animator::OnFrame() {
  if (state_.empty() || !App::exists()) return;
  const Time& t = App::current().time();
  float dt = unscaled_time ? t.unscaled_frame_time() : t.frame_time();
  time_ += dt * speed;
  // A negative speed plays backwards and stops at the first keys; it does not wrap to the end.
  if (time_ < 0) time_ = 0;
  apply();
}

// Every frame of every animator asks: look where the state was found last time first.
const AnimClip* Animator::clip() const {
  if (!controller_ || state_.empty()) return nullptr;
  const auto& states = controller_->states;
  // The cached index is checked against both the size and the name, so after a change of state or
  // controller it falls back to a search.
  if (clip_index_ < states.size() && states[clip_index_].name == state_)
    return &states[clip_index_];
  const AnimClip* c = controller_->find(state_);
  if (c) clip_index_ = size_t(c - states.data());
  return c;
}

void Animator::apply() {
  const AnimClip* clip = this->clip();
  if (!clip) return;
  float t = time_;
  // Only the local copy wraps: with a length of 2, a clock of 5 samples at 1. A zero length is
  // skipped because fmod by zero gives NaN.
  if (clip->loop && clip->length > 0) t = std::fmod(t, clip->length);
  for (const AnimTrack& track : clip->tracks) {
    Entity* target = &entity();
    if (!track.child.empty()) {
      target = entity().find_child(track.child);
      // A missing child skips only its own track. The lookup is repeated on every apply, so a
      // child added later is picked up.
      if (!target) continue;
    }
    write(*target, track.property, sample(track.keys, t, track.ease), *clip);
  }
}

}  // namespace host
