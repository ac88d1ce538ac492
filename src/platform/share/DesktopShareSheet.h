#pragma once
#include <functional>
#include <string>

#include "platform/share/NativeShare.h"

/// The share sheet of the desktop game, which has no share sheet of its own: the text goes to
/// the clipboard, the first attached file is kept as a dated screenshot in a folder the player
/// can find, and a short note on screen says where. No app counts as installed.
class DesktopShareSheet : public NativeShare {
public:
    using CopyText = std::function<bool(const std::string& text)>;
    /// `folder`: where screenshots are kept; `copyText`: how text reaches the clipboard.
    DesktopShareSheet(std::string folder, CopyText copyText);
    /// The data folder's Screenshots/ and the system clipboard.
    DesktopShareSheet();

    bool IsAppInstalled(const std::string&) const override { return false; }
    void Share(const ShareRequest& request) override;
    /// Where the last attachment was kept; empty when none was.
    const std::string& LastKept() const { return lastKept; }

private:
    /// Copies the attachment to a new dated file in the folder; the path, or empty (logged).
    std::string Keep(const std::string& attachment) const;

    std::string folder;
    CopyText copyText;
    std::string lastKept;
};
