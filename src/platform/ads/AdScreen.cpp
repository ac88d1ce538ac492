/*
 * Builds the full-screen sample page out of canvas, panel, label and button helpers, and runs its
 * countdown. Open assembles the objects and returns the component, on which the caller then sets
 * the handlers. Update counts a video down and raises the reward, while the back key and the close
 * control both end in Close.
 */
#include "platform/ads/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ads/AdEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/BuildSettings.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"

namespace AdUI {

// Loading a scene does not remove this root, so whoever asked for it must destroy it.
GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    SceneManager::DontDestroyOnLoad(root);
    return root;
}

GameObject* MakePanel(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    // With no extra size the panel covers exactly the area between its anchors.
    rt->sizeDelta = {0, 0};
    auto* image = o->AddComponent<Image>();
    image->color = color;
    // Decoration such as "AdGlow" thus lets a press through to the button under it.
    image->raycastTarget = false;
    return o;
}

Text* MakeLabel(const std::string& name, GameObject* parent, const std::string& text, float fontSize, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->shrinkToFit = true;  // a long line stays inside its panel ("Reward earned - close the video")
    return label;
}

void MakeButton(GameObject* object, std::function<void()> onClick) {
    // Undoes MakePanel's setting, without which the button would get no presses.
    if (auto* image = object->GetComponent<Image>()) image->raycastTarget = true;
    object->AddComponent<Button>()->AddListener(std::move(onClick));
}

std::string SampleTitle(const std::string& line) {
    return std::string(SAMPLE) + "\n" + (line.empty() ? BuildSettings::GetString("productName", "Polygem") : line);
}

}  // namespace AdUI

AdScreen* AdScreen::Open(const std::string& title, float videoSeconds, float rewardSeconds) {
    GameObject* root = AdUI::MakeCanvas("AdScreen", SORTING_ORDER);
    // The page itself takes every press, so nothing of the game behind it can be touched.
    GameObject* page = AdUI::MakePanel("AdPage", root, {0, 0}, {1, 1}, {0.07f, 0.08f, 0.12f, 0.97f});
    page->GetComponent<Image>()->raycastTarget = true;

    AdScreen* screen = root->AddComponent<AdScreen>();
    screen->title = title;
    // The handlers test this reference first, so one that outlives the page does nothing.
    Ref<AdScreen> self(screen);
    // The back key closes the page as its close control does; the game under it never sees it.
    root->GetComponent<Canvas>()->onBackKey = [self] {
        if (self) self->Close();
    };

    GameObject* body = AdUI::MakePanel("AdBody", page, {0.1f, 0.3f}, {0.9f, 0.8f}, {0.36f, 0.2f, 0.62f, 1});
    AdUI::MakePanel("AdGlow", body, {0, 0.55f}, {1, 1}, {1, 1, 1, 0.08f});
    AdUI::MakeLabel("AdTitle", body, title, 44, Color::White());
    AdUI::MakeButton(body, [self] {
        if (self) Raise(self->onClicked);
    });
    GameObject* tag = AdUI::MakePanel("AdTag", page, {0.04f, 0.94f}, {0.16f, 0.98f}, {1, 0.8f, 0.2f, 1});
    AdUI::MakeLabel("AdTagText", tag, "Ad", 28, Color::Black());

    GameObject* close = AdUI::MakePanel("AdClose", page, {0.84f, 0.93f}, {0.96f, 0.99f}, {1, 1, 1, 0.85f});
    AdUI::MakeLabel("AdCloseText", close, "X", 40, {0.1f, 0.1f, 0.1f, 1});
    AdUI::MakeButton(close, [self] {
        if (self) self->Close();
    });

    if (videoSeconds > 0) {
        screen->isVideo = true;
        screen->secondsLeft = videoSeconds;
        // Counted from the video's end: 15 s with the reward at 6.5 s gives 8.5. No reward time,
        // or one past the length, gives 0, so the reward comes at the very end.
        screen->rewardLeft = videoSeconds - std::min(rewardSeconds > 0 ? rewardSeconds : videoSeconds, videoSeconds);
        GameObject* strip = AdUI::MakePanel("AdCountdownStrip", page, {0.1f, 0.18f}, {0.9f, 0.25f}, {0, 0, 0, 0.4f});
        screen->countdown = AdUI::MakeLabel("AdCountdown", strip, "", 36, {1, 0.85f, 0.3f, 1});
        // Writes the first countdown text at once instead of leaving the strip empty until the
        // next frame.
        screen->Update();
    }
    return screen;
}

void AdScreen::Update() {
    if (!isVideo || closed) return;
    // Unscaled time keeps the video going at real speed when the game slows or stops its own
    // clock.
    if (secondsLeft > 0) secondsLeft = std::max(0.0f, secondsLeft - Time::unscaledDeltaTime());
    const float toReward = secondsLeft - rewardLeft;
    if (toReward <= 0 && !rewarded) {
        // Set before the handler runs, so the reward is raised once however many frames follow.
        rewarded = true;
        Raise(onRewarded);
    }
    if (countdown) {
        // Rounded up, so 6.5 s reads "7 s" and the text never shows 0 before the reward is due.
        countdown->text = toReward > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(toReward))) + " s"
                                       : "Reward earned - close the video";
    }
}

std::string AdScreen::CountdownText() const { return countdown ? countdown->text : std::string(); }

void AdScreen::Close() {
    if (closed) return;
    // Makes a second close do nothing and stops Update, so a video closed early raises no reward.
    closed = true;
    Destroy(&gameObject());
    Raise(onClosed);
}
