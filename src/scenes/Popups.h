#pragma once

class GameObject;

/// The pop-ups every scene or the play scene carries, on their own canvas over the scene.
namespace Popups {
/// Drawn over the end-of-game screens, under the black cover of scene changes.
constexpr int SORTING_ORDER = 60;
/// A canvas for the pop-ups.
GameObject* MakeCanvas();
/// The settings pop-up. Over a game (`inPlay`) it offers Resume, Home and Reset as well.
void BuildSetting(GameObject* canvas, bool inPlay);
/// The tip pop-up of the timed and bomb modes, titled for the mode being played.
void BuildTip(GameObject* canvas);
}  // namespace Popups
