/*
 * Fits an orthographic camera to a range of design aspects. Awake derives the limits once, then
 * UpdateCamera measures the screen, sizes the camera for the orientation and reports the new
 * visible area. Update repeats the fit when the pixel size differs from the last one used.
 */
#include "presentation/CCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

void CCamera::Awake() {
    cam = gameObject().GetComponent<Camera>();
    matchWidth = minWidth == maxWidth;
    if (!landscape) {
        // With the defaults the range runs from 1280 / 720 = 1.78 to 1600 / 720 = 2.22.
        minAspect = minHeight / std::max(minWidth, maxWidth);
        maxAspect = maxHeight / std::min(minWidth, maxWidth);
    } else {
        minAspect = minWidth / std::min(minHeight, maxHeight);
        maxAspect = maxWidth / std::max(minHeight, maxHeight);
    }
    UpdateCamera();
}

void CCamera::Update() {
    if (Screen::width() != screenWidth || Screen::height() != screenHeight) UpdateCamera();
}

void CCamera::UpdateCamera() {
    screenWidth = Screen::width();
    screenHeight = Screen::height();
    aspect = landscape ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight)
                       : static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    if (landscape) {
        SetUpForLandscape();
    } else {
        SetUpForPortrait();
    }
    const float ortho = cam ? cam->orthographicSize : 0.0f;
    // The orthographic size is half the height at 100 pixels a unit: 6.4 gives 1280.
    virtualHeight = ortho * 200;
    virtualWidth = landscape ? virtualHeight * aspect : virtualHeight / aspect;
    if (onScreenSizeChanged) onScreenSizeChanged();
}

void CCamera::SetUpForPortrait() {
    const float a = std::clamp(aspect, minAspect, maxAspect);
    if (matchWidth) {
        width = minWidth / 200;
        height = a * width;
    } else {
        height = minHeight / 200;
        width = height / a;
    }
    // Beyond maxAspect the size follows the real aspect: 2.4 with half-width 3.6 gives 8.64, which
    // keeps the full width visible.
    if (cam) cam->orthographicSize = aspect < maxAspect ? height : aspect * width;
}

void CCamera::SetUpForLandscape() {
    const float a = std::clamp(aspect, minAspect, maxAspect);
    if (matchWidth) {
        width = minWidth / 200;
        height = width / a;
    } else {
        height = minHeight / 200;
        width = a * height;
    }
    // Below minAspect the size grows until the full width fits.
    if (cam) cam->orthographicSize = aspect < minAspect ? width / aspect : height;
}
