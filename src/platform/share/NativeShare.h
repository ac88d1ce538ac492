#pragma once
#include <memory>
#include <string>
#include <vector>

/// What is handed to the share sheet.
struct ShareRequest {
    std::string subject;              ///< The title of the message.
    std::string text;                 ///< The message itself.
    std::vector<std::string> files;   ///< Paths of files to attach.
    std::string targetPackage;        ///< An app to share to directly; empty lets the player pick.
};

/// The platform's share sheet: takes a request and shows it to the player. The result (sent,
/// cancelled) is not reported back.
class NativeShare {
public:
    virtual ~NativeShare() = default;
    /// Whether an app with this package identifier is installed.
    virtual bool IsAppInstalled(const std::string& package) const = 0;
    /// Hands the request over; returns at once.
    virtual void Share(const ShareRequest& request) = 0;

    /// The installed share sheet; a recording one (opens nothing) until one is installed.
    static NativeShare& Get();
    /// Installs the share sheet of this run; nullptr puts the recording one back.
    static void Set(std::unique_ptr<NativeShare> sheet);
};
