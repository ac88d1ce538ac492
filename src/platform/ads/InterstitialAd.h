#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvents.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/Ref.h"

class AdScreen;

/// A full-screen ad for one ad unit, loaded once and shown once (make a new one per load).
/// The load answers after AdsSettings::LoadDelay with loaded or failed-to-load; Show opens the
/// page (opening), a tap on the creative raises leaving-the-application, the close control closed.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvents events;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded; }
    /// Opens the page when loaded and not yet shown; otherwise nothing.
    void Show();
    /// The open page, if any (tests, the dump).
    AdScreen* Screen() const { return screen.Get(); }
    const std::string& adUnitId() const { return unitId; }

private:
    template <class Ad>
    friend void AdsSettings::AnswerLoad(std::weak_ptr<Ad>, bool, std::function<void(Ad&)>);
    std::string unitId;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
    Ref<AdScreen> screen;
};
