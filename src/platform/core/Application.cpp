/*
 * Keeps the process-wide quit flag, developer switch and record of opened addresses, plus two
 * hooks a backend may install. Quit and OpenURL go through their hook when it is set; otherwise
 * one raises the flag and the other logs.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"

namespace Application {
namespace {
bool quit = false;
std::vector<std::string> opened;
UrlOpener opener = nullptr;
bool developerKeys = false;
Leaver leaver = nullptr;

bool SafeUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass instead of comparing as negative; spaces are
    // refused too.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}
}  // namespace

void Quit() {
    if (leaver) leaver();
    else quit = true;
}
bool CanQuit() { return leaver == nullptr; }
void SetLeaver(Leaver l) { leaver = l; }
bool QuitRequested() { return quit; }

void OpenURL(const std::string& url) {
    if (!SafeUrl(url)) {
        Log::Warning("OpenURL refused an address that is not a plain http(s) address");
        return;
    }
    opened.push_back(url);
    if (opener) opener(url);
    else Log::Info("OpenURL (no browser in this run): " + url);
}

const std::vector<std::string>& OpenedUrls() { return opened; }
void SetUrlOpener(UrlOpener o) { opener = o; }

bool DeveloperKeys() { return developerKeys; }
void SetDeveloperKeys(bool on) { developerKeys = on; }

// The installed leaver and opener stay in place.
void Reset() {
    quit = false;
    developerKeys = false;
    opened.clear();
}
}  // namespace Application
