// Animation controllers with named states. A state is a clip: property tracks with keyframes
// and a length; the controller plays one state on its entity, in game or unscaled time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"
#include "host/render.h"

namespace host {

enum class AnimProperty {
  PositionX, PositionY,  // local position
  Scale,                 // uniform local scale
  ScaleX, ScaleY,
  Rotation,              // local rotation, degrees
  Alpha,                 // Widget::alpha, else Sprite/Image/Label colour alpha
  FrameIndex,            // picks AnimClip::frames[i] for the Image or Sprite texture
  Active,                // >= 0.5 active
};

struct Keyframe {
  float time;
  float value;
};

struct AnimTrack {
  AnimProperty property;
  std::vector<Keyframe> keys;  // sorted by time; linear between keys, held past the ends
  std::string child;           // empty: the animator's entity; else a direct child by name
};

struct AnimClip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<TexturePtr> frames;  // for FrameIndex tracks
};

struct AnimController {
  std::string name;
  std::vector<AnimClip> states;
  std::string default_state;  // played on start-up when set
  const AnimClip* find(const std::string& state) const;
};
using AnimControllerPtr = std::shared_ptr<const AnimController>;

class Animator : public Component {
 public:
  float speed = 1.0f;
  bool unscaled_time = false;  // runs at time scale 0 too

  void set_controller(AnimControllerPtr c);  // swaps, playing its default state
  const AnimControllerPtr& controller() const { return controller_; }
  void play(const std::string& state);        // restarts the state from its beginning
  const std::string& current_state() const { return state_; }
  float current_length() const;               // 0 when nothing plays
  float state_time() const { return time_; }
  bool finished() const;                      // a non-looping state past its length

  void OnStartup() override;
  void OnFrame() override;
  void apply();  // writes the current pose to the entity (also called by play)

 private:
  AnimControllerPtr controller_;
  std::string state_;
  float time_ = 0.0f;
};

}  // namespace host
