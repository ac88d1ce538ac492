/*
 * Saves the first attached file under a dated name, puts the text on the clipboard and reports
 * both results in a toast. The two steps are independent: either may fail and the other still
 * counts, and the toast's wording is chosen from what succeeded. The kept path is remembered until
 * the next share, which overwrites it even when nothing is kept.
 */
#include "platform/share/DesktopShareSheet.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Clipboard.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/share/ShareToast.h"

namespace {

/// "Polygem-2026-12-24-134510" from the local date and time.
std::string DatedName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 17 characters and a terminator, so 32 bytes are ample.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return BuildSettings::GetString("productName", "Polygem") + "-" + stamp;
}

/// A path short enough for the note: the home folder as "~", broken after a "/" into lines of
/// at most `width` characters.
std::vector<std::string> PathLines(std::string path, size_t width) {
    if (const char* home = std::getenv("HOME"); home && *home && path.rfind(home, 0) == 0 && path.size() > std::strlen(home))
        path = "~" + path.substr(std::strlen(home));
    std::vector<std::string> lines;
    // Each pass cuts after the last slash found up to index `width`. With width 10,
    // "~/a/bcdefghijk" becomes "~/a/" and "bcdefghijk".
    while (path.size() > width) {
        size_t cut = path.rfind('/', width);
        // With no slash to use, or only the leading one, a full `width` characters are taken, so a
        // long name still gets split.
        if (cut == std::string::npos || cut == 0) cut = width - 1;
        lines.push_back(path.substr(0, cut + 1));
        path = path.substr(cut + 1);
    }
    lines.push_back(path);
    return lines;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(std::string f, CopyText copy) : folder(std::move(f)), copyText(std::move(copy)) {}

DesktopShareSheet::DesktopShareSheet()
    : DesktopShareSheet(Paths::PersistentDataPath() + "/Screenshots", [](const std::string& t) { return Clipboard::SetText(t); }) {}

std::string DesktopShareSheet::Keep(const std::string& attachment) const {
    const std::optional<std::string> bytes = Files::ReadAll(attachment);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is not an error to create_directories; only an unreadable attachment or a
    // folder that cannot be made ends here.
    if (!bytes || ec) {
        Log::Warning("Share: the screenshot could not be kept in " + folder);
        return "";
    }
    // Two shares within a second get their own files.
    const std::string base = folder + "/" + DatedName();
    // The stamp is taken once, so the names tried are base.png, base-2.png, base-3.png and so on.
    std::string path = base + ".png";
    for (int n = 2; Files::Exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
    if (!Files::WriteAtomic(path, *bytes)) {
        Log::Warning("Share: the screenshot could not be written to " + path);
        return "";
    }
    return path;
}

void DesktopShareSheet::Share(const ShareRequest& request) {
    lastKept = request.files.empty() ? "" : Keep(request.files.front());
    // An empty CopyText would throw if called, so it is tested first and counts as not copied.
    const bool copied = copyText && copyText(request.text);
    Log::Info("Share: " + (lastKept.empty() ? std::string("no screenshot kept") : "screenshot kept at " + lastKept) +
              (copied ? "; the invitation is on the clipboard" : ""));
    std::vector<std::string> lines;
    if (!lastKept.empty()) lines = PathLines(lastKept, 44);
    if (copied) lines.push_back("The invitation is on the clipboard");
    if (lines.empty()) lines.push_back("Nothing could be shared from here");
    ShareToast::Show(lastKept.empty() ? "Share" : "Screenshot saved", lines);
}
