#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Overlay.h"

/// Frame-rate overlay: a small draggable window showing the measured frames per second,
/// coloured by the rate. Survives scene changes.
class HUDFPS : public OverlayDrawer {
public:
    /// Window rectangle in screen pixels; updated when the window is dragged.
    Rect startRect{10, 10, 75, 50};
    /// Colour the window by the rate; false: white.
    bool updateColor = true;
    /// The window can be dragged.
    bool allowDrag = true;
    /// Seconds between measurements.
    float frequency = 0.5f;
    /// Decimals shown, clamped to 0..10.
    int nbDecimal = 1;
    /// Sum of instantaneous rates since the last measurement.
    float accum = 0;
    /// Frames since the last measurement.
    int frames = 0;
    /// Colour of the last measurement.
    Color color = Color::White();
    /// The last rate as text.
    std::string sFPS;
    /// Label style, made on first draw.
    Overlay::LabelStyle style;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    /// One measurement: rate, text and colour; then the counters start again.
    void FPS();
    /// The window's content.
    void DoMyWindow(int windowID);

private:
    bool styleMade = false;
};
