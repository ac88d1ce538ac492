/*
 * Draws a sample banner strip along the top or bottom edge and shows or hides it. The constructor
 * builds the strip hidden; a filled load then shows it unless Hide was called meanwhile. Being
 * wanted and being loaded are tracked apart, so Show and Hide may come before, during or after a
 * load. LoadAd needs the banner to be owned by a shared_ptr, since the tap handler and the load
 * answer hold it weakly.
 */
#include "platform/ads/BannerView.h"

#include <cmath>
#include <utility>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Screen.h"
#include "platform/render/UI.h"

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition where)
    : unitId(std::move(adUnitId)), position(where) {
    (void)size;
    GameObject* canvas = AdUI::MakeCanvas("AdBannerCanvas", SORTING_ORDER);
    const bool bottom = position == AdPosition::Bottom;
    // Both anchors lie on the screen edge, so the strip has no height until Layout sets one.
    GameObject* strip = AdUI::MakePanel("AdBanner", canvas, {0, bottom ? 0.0f : 1.0f}, {1, bottom ? 0.0f : 1.0f},
                                        {0.98f, 0.97f, 0.94f, 1});
    // The pivot sits on the same edge, so the height grows into the screen and not off it.
    strip->GetComponent<RectTransform>()->pivot = {0.5f, bottom ? 0.0f : 1.0f};
    GameObject* accent = AdUI::MakePanel("AdBannerAccent", strip, {0, 0}, {0.22f, 1}, {0.2f, 0.62f, 0.36f, 1});
    AdUI::MakeLabel("AdBannerIcon", accent, "Ad", 26, Color::White());
    GameObject* copy = AdUI::MakePanel("AdBannerCopy", strip, {0.25f, 0}, {0.78f, 1}, Color::Clear());
    AdUI::MakeLabel("AdBannerText", copy, AdUI::SAMPLE, 26, {0.15f, 0.15f, 0.2f, 1});
    GameObject* cta = AdUI::MakePanel("AdBannerInstall", strip, {0.8f, 0.2f}, {0.97f, 0.8f}, {0.1f, 0.45f, 0.9f, 1});
    AdUI::MakeLabel("AdBannerInstallText", cta, "INSTALL", 22, Color::White());
    strip->GetComponent<Image>()->raycastTarget = true;
    strip->AddComponent<Button>();
    canvas->SetActive(false);
    root = Ref<GameObject>(canvas);
}

// The canvas lives in the persistent scene and would otherwise outlast the banner.
BannerView::~BannerView() { Destroy(root); }

GameObject* BannerView::Strip() const { return root ? root->Find("AdBanner") : nullptr; }

void BannerView::LoadAd(const AdRequest& request) {
    (void)request;
    // Only a load in progress blocks another. A filled banner may load again, and if that load
    // fails it stays loaded and shown.
    if (loading) return;
    if (GameObject* strip = Strip()) {
        // The tap handler needs the shared owner, which exists only once construction is over.
        auto* button = strip->GetComponent<Button>();
        // Each load adds the handler anew; without clearing, a tap after two loads would raise its
        // events twice.
        button->onClick.clear();
        button->AddListener([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            Log::Info("ads: the player left the application for the advertiser (not opened in the stand-in)");
            Raise(self->events.onAdOpening);
            Raise(self->events.onAdLeavingApplication);
        });
    }
    loading = true;
    // Runs after `loaded` is set, which Show requires, and before the loaded event, whose handler
    // thus finds the strip laid out.
    AdsSettings::AnswerLoad<BannerView>(weak_from_this(), unitId.empty(), [](BannerView& banner) {
        if (banner.visible) banner.Show();
    });
}

float BannerView::GetHeightInPixels() const {
    const float width = static_cast<float>(Screen::width() > 0 ? Screen::width() : 720);
    const float height = static_cast<float>(Screen::height() > 0 ? Screen::height() : 1280);
    // Treats the screen as 360 units wide: 720x1280 gives density 2 and 640 units of height, so 50
    // units or 100 pixels; 1080x2400 gives 90 units or 270 pixels.
    const float density = width / 360.0f;
    const float dpHeight = height / density;
    const float dp = dpHeight <= 400 ? 32.0f : dpHeight <= 720 ? 50.0f : 90.0f;
    return std::round(dp * density);
}

void BannerView::Layout() {
    GameObject* strip = Strip();
    auto* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    if (!strip || !canvas) return;
    // Turns pixels into canvas units: 100 pixels at scale 2 are 50 units. A scale of 0 counts as 1
    // to avoid dividing by it.
    const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    strip->GetComponent<RectTransform>()->sizeDelta = {0, GetHeightInPixels() / scale};
}

void BannerView::Show() {
    // Remembered even when nothing is loaded yet, so the load answer can show the strip later.
    visible = true;
    if (!loaded || !root) return;
    Layout();
    root->SetActive(true);
}

void BannerView::Hide() {
    visible = false;
    if (root) root->SetActive(false);
}

bool BannerView::IsShown() const { return visible && loaded && root && root->activeSelf(); }
