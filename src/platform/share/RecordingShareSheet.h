#pragma once
#include <vector>

#include "platform/share/NativeShare.h"

/// The share sheet of a run without a window: it logs and keeps every request and opens
/// nothing. No app counts as installed.
class RecordingShareSheet : public NativeShare {
public:
    bool IsAppInstalled(const std::string&) const override { return false; }
    void Share(const ShareRequest& request) override;
    /// Every request so far, oldest first.
    const std::vector<ShareRequest>& Requests() const { return requests; }

private:
    std::vector<ShareRequest> requests;
};
