/*
 * Passes a share request to the page's script and turns its numeric answer into a log line and,
 * unless the browser's share sheet took it, a toast. A missing or unreadable screenshot does not
 * stop the share: subject and text still go.
 */
#include "platform/web/WebShareSheet.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/share/ShareToast.h"

void WebShareSheet::Share(const ShareRequest& request) {
    std::optional<std::string> png;
    if (!request.files.empty()) {
        // Further files in the request are ignored.
        png = Files::ReadAll(request.files.front());
        if (!png) Log::Warning("Share: the screenshot " + request.files.front() + " could not be read");
    }
    // Empty bytes mean no picture: the page gets length 0, and the toast omits the downloads line.
    const std::string bytes = png.value_or("");
    // The page answers how it shared: 1 its share sheet, 2 a download and the clipboard, 0 nothing.
    const int how = EM_ASM_INT({
        var share = Module.polygemShare;
        if (!share) return 0;
        return share.share(HEAPU8.slice($0, $0 + $1), UTF8ToString($2), UTF8ToString($3));
    }, bytes.data(), static_cast<int>(bytes.size()), request.subject.c_str(), request.text.c_str());
    if (how == 1) {
        Log::Info("Share: handed to the browser's share sheet");
        return;
    }
    if (how == 2) {
        Log::Info("Share: screenshot downloaded; the invitation is on the clipboard");
        std::vector<std::string> lines;
        if (!bytes.empty()) lines.push_back("The screenshot is in your downloads");
        lines.push_back("The invitation is on the clipboard");
        ShareToast::Show(bytes.empty() ? "Share" : "Screenshot saved", lines);
        return;
    }
    // Reached for 0, also the answer when Module.polygemShare is absent, and for any value but 1
    // or 2.
    Log::Warning("Share: this page cannot share");
    ShareToast::Show("Share", {"Nothing could be shared from here"});
}
