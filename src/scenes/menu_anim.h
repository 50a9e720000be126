// Animation controllers of the menu windows, the dimming panels, the scene transition cover
// and the main menu's three idle button animations.
#pragma once

#include "host/anim.h"

namespace scenes::menu {

// "SettingsAnimAppear" / "SettingsAnimHidden" (default "SettingsAnimClosed": hidden at once).
host::AnimControllerPtr WindowController();
// "PanelSettingsAppear" / "PanelSettingsHidden" (default "PanelSettingsClosed").
host::AnimControllerPtr DimController();
// "TransitionAppear" covers the screen; the default "TransitionReveal" uncovers a new scene.
host::AnimControllerPtr TransitionController();
// Looping idle motions of the play, ranking and achievements buttons.
host::AnimControllerPtr PlayIdleController();
host::AnimControllerPtr LeaderIdleController();
host::AnimControllerPtr LogrosIdleController();

constexpr float kWindowAppear = 0.3f;
constexpr float kWindowHide = 0.25f;
constexpr float kTransition = 0.6f;

}  // namespace scenes::menu
