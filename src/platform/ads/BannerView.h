#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvents.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/Ref.h"

class GameObject;

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };
/// Banner sizes; the smart banner spans the width and takes a height from the screen's size.
enum class AdSize { SmartBanner };

/// A banner view for one ad unit: a strip ("AdBanner") on a canvas drawn over the game. It is
/// hidden until a load fills it; then it shows itself unless hidden meanwhile, and Show/Hide toggle it. A tap raises
/// opening and leaving-the-application.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    /// Drawn over the game's canvases, under the full-screen ads.
    static constexpr int SORTING_ORDER = 29000;

    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvents events;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// The strip is on screen.
    bool IsShown() const;
    bool IsLoaded() const { return loaded; }
    /// Height of the strip in screen pixels (a smart banner: 32, 50 or 90 density-independent
    /// pixels by screen height, on a 360-unit-wide screen).
    float GetHeightInPixels() const;
    /// The strip's object, if it exists (tests).
    GameObject* Strip() const;

private:
    template <class Ad>
    friend void AdsSettings::AnswerLoad(std::weak_ptr<Ad>, bool, std::function<void(Ad&)>);
    void Layout();
    std::string unitId;
    AdPosition position;
    bool loading = false;
    bool loaded = false;
    bool visible = true;  ///< Wanted on screen; a new banner shows itself once loaded.
    Ref<GameObject> root;
};
