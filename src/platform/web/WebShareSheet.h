#pragma once
#include "platform/share/NativeShare.h"

/// The page's share: where the browser can share files (a phone's share sheet), the screenshot
/// PNG goes there with the text and subject; otherwise the PNG is downloaded, the text copied to
/// the clipboard, and a short note says so. A share the player cancels is not an error.
class WebShareSheet : public NativeShare {
public:
    bool IsAppInstalled(const std::string&) const override { return false; }
    void Share(const ShareRequest& request) override;
};
