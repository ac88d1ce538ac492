#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Graphic;

/// A short note at the bottom of the screen over everything else, such as where a shared
/// screenshot was kept. It fades in, stays a few seconds of real time, fades out and removes its
/// own object; a new one replaces the one showing. It takes no presses.
class ShareToast : public Component {
public:
    /// Drawn over the game and the advertisements.
    static constexpr int SORTING_ORDER = 31000;
    /// Seconds fully shown, between a 0.2 s fade-in and a 0.5 s fade-out.
    static constexpr float HOLD_SECONDS = 4.0f;

    /// Shows a bold first line and smaller lines under it.
    static ShareToast* Show(const std::string& title, const std::vector<std::string>& lines);
    /// The toast on screen, or nullptr.
    static ShareToast* Current();

    void Update() override;
    ~ShareToast() override;
    /// The lines shown, title first (tests, the state dump).
    const std::vector<std::string>& Lines() const { return shown; }

private:
    std::vector<std::string> shown;
    std::vector<Graphic*> graphics;
    float age = 0;
};
