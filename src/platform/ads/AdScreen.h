#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

class GameObject;
class Text;

/// The full-screen advertisement the stand-in networks draw over the game: a dark page with a
/// placeholder creative ("AdBody", tappable), a close control ("AdClose") and, for a rewarded
/// video, a countdown ("AdCountdown") of real seconds to the moment its reward is sent. Lives in
/// the persistent scene and removes its own object when closed.
class AdScreen : public Component {
public:
    /// Drawn over every game canvas.
    static constexpr int SORTING_ORDER = 30000;

    /// Builds the page. `videoSeconds` > 0 makes it a video of that length whose reward comes
    /// `rewardSeconds` in (at most the length); the countdown shows the time to the reward.
    static AdScreen* Open(const std::string& title, float videoSeconds = 0, float rewardSeconds = 0);

    std::function<void()> onClosed;    ///< The close control was pressed.
    std::function<void()> onRewarded;  ///< The video reached its reward moment (once).
    std::function<void()> onClicked;   ///< The creative was tapped.

    void Update() override;
    /// Seconds of video left; 0 for a still page or a finished video.
    float SecondsLeft() const { return secondsLeft; }
    /// Closes the page as the close control does.
    void Close();
    /// The creative's text.
    const std::string& Title() const { return title; }
    /// What the video's countdown says; empty for a still page.
    std::string CountdownText() const;

private:
    float secondsLeft = 0;
    /// Seconds of video left when the reward is sent.
    float rewardLeft = 0;
    bool rewarded = false;
    bool isVideo = false;
    bool closed = false;
    std::string title;
    Text* countdown = nullptr;
};

/// Passes a full-screen page's tap and close on to its ad as the ad's leaving-the-application and
/// closed events; nothing once the ad is gone.
template <class Ad>
void ForwardPageEvents(AdScreen& page, const std::weak_ptr<Ad>& ad) {
    page.onClicked = [ad] {
        auto self = ad.lock();
        if (!self) return;
        Log::Info("ads: the player left the application for the advertiser (not opened in the stand-in)");
        Raise(self->events.onAdLeavingApplication);
    };
    page.onClosed = [ad] {
        if (auto self = ad.lock()) Raise(self->events.onAdClosed);
    };
}

/// Small UI builders shared by the stand-in ad views.
namespace AdUI {
/// A root object with a canvas drawn at `sortingOrder`, moved to the persistent scene.
GameObject* MakeCanvas(const std::string& name, int sortingOrder);
/// A child stretched between two anchors, filled with `color` (raycast off unless a button is added).
GameObject* MakePanel(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Color color);
/// A text filling its parent.
Text* MakeLabel(const std::string& name, GameObject* parent, const std::string& text, float fontSize, Color color);
/// Makes `object` pressable, running `onClick`.
void MakeButton(GameObject* object, std::function<void()> onClick);
/// What every stand-in shows, so that it never passes for a real product's advertisement.
inline constexpr const char* SAMPLE = "Sample advertisement";
/// The creative's text of a full-screen stand-in: SAMPLE over `line`, or over the build's
/// product name ("productName") when `line` is empty.
std::string SampleTitle(const std::string& line = "");
}  // namespace AdUI
