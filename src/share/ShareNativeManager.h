#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"

/// Sharing, rating and the policy page: one object that survives scene changes. A share takes a
/// screenshot of the screen as drawn and hands it, with an invitation and the store link, to
/// the platform's share sheet; rate and policy open the store page.
class ShareNativeManager : public Component {
public:
    /// The live instance.
    static ShareNativeManager* Instance;
    /// A share is in progress: from the request until the share sheet has been handed it.
    bool _isProcessingShareNative = false;

    /// What the share sheet was last handed (the state dump, tests).
    struct SharedRequest {
        std::string subject, text, attachment;
        bool fileExisted = false;
    };
    std::optional<SharedRequest> lastRequest;

    /// Makes the persistent instance once; later calls return it.
    static ShareNativeManager* Create();
    void Awake() override;
    ~ShareNativeManager() override;

    /// A share with the default texts and a screenshot; the argument changes nothing.
    void ShareNative(bool isShareScreen);
    /// The same with empty texts.
    void ShareNative();
    /// The same, straight to the app with this package when it is installed.
    void ShareNative(const std::string& idAppShare);
    /// The full form: an empty `msg` or `title` takes the default; `filePath` is replaced by the
    /// screenshot's. Ignored while a share is in progress.
    void ShareNative(const std::string& filePath, const std::string& msg, const std::string& title,
                     const std::string& idAppShare, bool isShareScreen);
    /// Captures the drawn screen into the cache folder's screenshot file at the end of the frame
    /// and, a frame later, hands `onCompleted` its path (empty when the capture failed).
    void IECaptureScreen(std::function<void(const std::string& filePath)> onCompleted);
    /// The share routine: waits for the end of the frame, captures, then hands the request over.
    void IEShareScreenshot(const std::string& filePath, const std::string& msg, const std::string& title,
                           const std::string& idAppShare, bool isShareScreen);
    /// Opens the game's store page.
    void OpenRateGame();
    /// Opens the policy page: the store page as well.
    void PolicyGame();

    /// The store page: the build's store address followed by the package identifier.
    static std::string StoreLink();
    /// The product name of the build.
    static std::string ProductName();
    /// "Join with me and play " + product name + " at here " + store link.
    static std::string DefaultMessage();
    /// File name of the screenshot in the cache folder, replaced by each share.
    static constexpr const char* CAPTURE_FILE = "CaptureScreen.png";

private:
    /// Builds the request from the screenshot's path and hands it over; the share is done.
    void HandOver(const std::string& filePath, std::string msg, std::string title, const std::string& idAppShare);
};
