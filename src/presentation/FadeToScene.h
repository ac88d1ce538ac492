#pragma once
#include <string>

class Image;

/// Leaves for another scene through black: activates the full-screen `cover`, fades it to opaque
/// over `seconds` and loads `scene` when the fade ends. Without a cover the scene loads at once.
void FadeToScene(Image* cover, const std::string& scene, float seconds = 0.5f);
