#include "presentation/HUDFPS.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

void HUDFPS::Awake() { SceneManager::DontDestroyOnLoad(&gameObject()); }

void HUDFPS::Start() {
    // The routine measures at once, then every `frequency` seconds.
    FPS();
    InvokeRepeating([this] { FPS(); }, frequency, frequency);
}

void HUDFPS::Update() {
    // timeScale / deltaTime is the real rate; with time stopped use the real frame time directly.
    if (Time::deltaTime() > 0) {
        accum += Time::timeScale() / Time::deltaTime();
    } else if (Time::unscaledDeltaTime() > 0) {
        accum += 1.0f / Time::unscaledDeltaTime();
    }
    ++frames;
}

void HUDFPS::FPS() {
    // No frame counted yet (the first measurement runs before any frame): report 0, not 0/0.
    const float fps = frames > 0 ? accum / static_cast<float>(frames) : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(nbDecimal, 0, 10), static_cast<double>(fps));
    sFPS = text;
    color = fps >= 30 ? Color::Green() : fps > 10 ? Color::Red() : Color::Yellow();
    accum = 0;
    frames = 0;
}

void HUDFPS::OnGUI() {
    if (!styleMade) {
        style.textColor = Color::White();
        style.alignment = TextAnchor::MiddleCenter;
        styleMade = true;
    }
    Overlay::SetColor(updateColor ? color : Color::White());
    startRect = Overlay::Window(0, startRect, [this](int id) { DoMyWindow(id); }, "");
}

void HUDFPS::DoMyWindow(int) {
    Overlay::Label({0, 0, startRect.width, startRect.height}, sFPS + " FPS", style);
    if (allowDrag) Overlay::DragWindow();
}
