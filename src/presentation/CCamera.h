#pragma once
#include <functional>

#include "platform/core/Component.h"

class Camera;

/// Keeps the designed play area visible on any screen shape by setting the orthographic size of
/// the camera on the same object; refits whenever the screen's pixel size changes.
class CCamera : public Component {
public:
    /// Laid out for landscape; false means portrait.
    bool landscape = false;
    /// Smallest and largest design resolution that must stay visible, design pixels.
    float minWidth = 720, minHeight = 1280, maxWidth = 720, maxHeight = 1600;
    /// Visible area in design pixels after the last fit.
    float virtualWidth = 0, virtualHeight = 0;
    /// Screen size in pixels at the last fit.
    int screenWidth = 0, screenHeight = 0;
    /// Screen aspect at the last fit: height / width in portrait, width / height in landscape.
    float aspect = 0;
    /// The camera on the same object.
    Camera* cam = nullptr;
    /// minWidth equals maxWidth: the width is the fixed dimension.
    bool matchWidth = false;
    /// Half-width and half-height of the designed area at the last fit, world units.
    float width = 0, height = 0;
    /// The aspect range the design supports.
    float minAspect = 0, maxAspect = 0;
    /// Invoked after every fit; may be empty.
    std::function<void()> onScreenSizeChanged;

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    /// Fits again to the current screen.
    void UpdateCamera();
    void SetUpForPortrait();
    void SetUpForLandscape();
    void Update() override;

protected:
    /// Takes the camera, derives the aspect range and fits.
    void Awake() override;
};
