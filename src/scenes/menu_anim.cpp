// Menu animation clips. Hidden windows end inactive, so nothing in them can be pressed.
#include "scenes/menu_anim.h"

#include <memory>

namespace scenes::menu {
namespace {

using host::AnimClip;
using host::AnimController;
using host::AnimProperty;
using host::AnimTrack;

// Windows, dimming and the transition ease in and out; idle motions too, so they breathe.
AnimTrack Track(AnimProperty p, std::vector<host::Keyframe> keys) {
  // Active is an on/off value keyed as 0 and 1, so it stays off the eased curve that alpha, scale
  // and rotation get.
  const host::Ease ease = p == AnimProperty::Active ? host::Ease::Linear : host::Ease::InOut;
  return AnimTrack{p, std::move(keys), "", ease};
}

// The length is stored apart from the key times, so the two must be changed together: the hiding
// clips put their Active 0 key exactly at the length.
AnimClip Clip(const char* name, float length, bool loop, std::vector<AnimTrack> tracks) {
  AnimClip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  c.tracks = std::move(tracks);
  return c;
}

// default_state repeats the name of one of the clips in states, so renaming that clip means
// changing both strings.
host::AnimControllerPtr Make(const char* name, std::vector<AnimClip> states,
                             const char* default_state) {
  auto c = std::make_shared<AnimController>();
  c->name = name;
  c->states = std::move(states);
  c->default_state = default_state;
  return c;
}

}  // namespace

// Appearing overshoots: scale goes from 0.8 to 1.04 at 70% of the time, when alpha is already
// full, then settles at 1. Hiding keys Active to 0 only at the end, so the fade has time to show.
// The zero-length closed clip is the default, which keeps a new window inactive until another clip
// plays.
host::AnimControllerPtr WindowController() {
  // Built on the first call and then shared: the settings, delete and message windows all hold
  // this one controller, so changing it changes all three.
  static const auto c = Make(
      "SettingsWindow",
      {Clip("SettingsAnimAppear", kWindowAppear, false,
            {Track(AnimProperty::Active, {{0, 1}}),
             Track(AnimProperty::Alpha, {{0, 0}, {kWindowAppear * 0.7f, 1}}),
             Track(AnimProperty::Scale, {{0, 0.8f}, {kWindowAppear * 0.7f, 1.04f}, {kWindowAppear, 1}})}),
       Clip("SettingsAnimHidden", kWindowHide, false,
            {Track(AnimProperty::Active, {{0, 1}, {kWindowHide, 0}}),
             Track(AnimProperty::Alpha, {{0, 1}, {kWindowHide, 0}}),
             Track(AnimProperty::Scale, {{0, 1}, {kWindowHide, 0.85f}})}),
       Clip("SettingsAnimClosed", 0.0f, false,
            {Track(AnimProperty::Active, {{0, 0}}), Track(AnimProperty::Alpha, {{0, 0}})})},
      "SettingsAnimClosed");
  return c;
}

// Uses the window's two durations, so a dim and a window started together also finish together.
host::AnimControllerPtr DimController() {
  static const auto c = Make(
      "DimPanel",
      {Clip("PanelSettingsAppear", kWindowAppear, false,
            {Track(AnimProperty::Active, {{0, 1}}),
             Track(AnimProperty::Alpha, {{0, 0}, {kWindowAppear, 1}})}),
       Clip("PanelSettingsHidden", kWindowHide, false,
            {Track(AnimProperty::Active, {{0, 1}, {kWindowHide, 0}}),
             Track(AnimProperty::Alpha, {{0, 1}, {kWindowHide, 0}})}),
       Clip("PanelSettingsClosed", 0.0f, false,
            {Track(AnimProperty::Active, {{0, 0}}), Track(AnimProperty::Alpha, {{0, 0}})})},
      "PanelSettingsClosed");
  return c;
}

// The default is the reveal, so a new scene starts covered and clears in half a second. Appearing
// reaches full alpha at 85% and holds it for the rest.
host::AnimControllerPtr TransitionController() {
  static const auto c = Make(
      "Transition",
      {Clip("TransitionAppear", kTransition, false,
            {Track(AnimProperty::Active, {{0, 1}}),
             Track(AnimProperty::Alpha, {{0, 0}, {kTransition * 0.85f, 1}})}),
       Clip("TransitionReveal", 0.5f, false,
            {Track(AnimProperty::Active, {{0, 1}, {0.5f, 0}}),
             Track(AnimProperty::Alpha, {{0, 1}, {0.5f, 0}})})},
      "TransitionReveal");
  return c;
}

// First and last keys match, so the loop has no jump.
host::AnimControllerPtr PlayIdleController() {
  static const auto c =
      Make("PlayIdle",
           {Clip("PlayIdle", 1.2f, true,
                 {Track(AnimProperty::Scale, {{0, 1}, {0.6f, 1.07f}, {1.2f, 1}})})},
           "PlayIdle");
  return c;
}

// The swing back from 3 to -3 gets twice the time of each outer leg, as it covers twice the angle.
host::AnimControllerPtr LeaderIdleController() {
  static const auto c =
      Make("LeaderIdle",
           {Clip("LeaderIdle", 2.0f, true,
                 {Track(AnimProperty::Rotation, {{0, 0}, {0.5f, 3}, {1.5f, -3}, {2.0f, 0}})})},
           "LeaderIdle");
  return c;
}

// Both tracks turn at 0.8, so the largest size meets the furthest tilt.
host::AnimControllerPtr LogrosIdleController() {
  static const auto c =
      Make("LogrosIdle",
           {Clip("LogrosIdle", 1.6f, true,
                 {Track(AnimProperty::Scale, {{0, 1}, {0.8f, 1.05f}, {1.6f, 1}}),
                  Track(AnimProperty::Rotation, {{0, -2}, {0.8f, 2}, {1.6f, -2}})})},
           "LogrosIdle");
  return c;
}

}  // namespace scenes::menu
