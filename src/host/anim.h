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
  PositionX,
  PositionY,  // local position
  Scale,      // uniform local scale
  ScaleX,
  ScaleY,
  Rotation,    // local rotation, degrees
  Alpha,       // every Widget's alpha on the entity, else the Sprite colour alpha
  FrameIndex,  // picks AnimClip::frames[floor(v)] for the Image, else Sprite, texture
  Active,      // >= 0.5 active
};

struct Keyframe {
  float time;
  float value;
};

// How a track moves between two keys: evenly, slow at both ends, or fast then settling.
enum class Ease { Linear, InOut, Out };

struct AnimTrack {
  AnimProperty property;
  std::vector<Keyframe> keys;  // sorted by time; eased between keys, held past the ends
  std::string child;           // empty: the animator's entity; else a direct child by name
  Ease ease = Ease::Linear;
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

// Only properties that have tracks are written; they are written every frame the state plays,
// also once it has finished (held at the last keys), as long as the animator is active. Under
// reduced motion (comfort.h) scale and rotation tracks keep a share of their swing about
// scale 1 and angle 0; positions, alpha, frames and activity play as keyed.
class Animator : public Component {
 public:
  float speed = 1.0f;
  bool unscaled_time = false;  // runs at time scale 0 too

  void set_controller(AnimControllerPtr c);  // swaps, playing its default state
  const AnimControllerPtr& controller() const { return controller_; }
  // Restarts the state from its beginning and poses its first keys at once; the state is
  // current from this call on. An unknown state stops playback.
  void play(const std::string& state);
  const std::string& current_state() const { return state_; }
  float current_length() const;  // the clip's length in seconds; 0 when nothing plays
  float state_time() const { return time_; }
  bool finished() const;  // a non-looping state past its length

  void OnStartup() override;
  void OnFrame() override;
  void apply();  // writes the current pose to the entity (also called by play)

 private:
  const AnimClip* clip() const;  // the current state's clip, nullptr when none plays

  AnimControllerPtr controller_;
  std::string state_;
  float time_ = 0.0f;
  mutable size_t clip_index_ = 0;  // where the state was last found among the controller's
};

}  // namespace host
