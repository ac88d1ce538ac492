/*
 * Appends a copy of each request before logging it, so requests stay available after the caller's
 * own are gone.
 */
#include "platform/share/RecordingShareSheet.h"

#include "platform/core/Log.h"

void RecordingShareSheet::Share(const ShareRequest& request) {
    requests.push_back(request);
    Log::Info("Share sheet (nothing opened in this run): subject \"" + request.subject + "\", text \"" + request.text +
              "\", attachment " + (request.files.empty() ? std::string("none") : request.files.front()));
}
