#pragma once
#include <string>
#include <vector>

/// App-level facilities: quitting and opening a web page in the system's browser.
namespace Application {
/// Asks the frame loop to end after the current frame; with a leaver installed, leaves that way.
void Quit();
/// Whether the app can end itself, so that an Exit button means something: not in a web page,
/// which a player leaves by going back or closing it.
bool CanQuit();
/// How a platform without quitting leaves (the web page goes back in the browser's history; the
/// game keeps running meanwhile). Installed by the backend; nullptr: Quit ends the frame loop.
using Leaver = void (*)();
void SetLeaver(Leaver leaver);
bool QuitRequested();
/// Opens an http(s) address in the browser (headless: only recorded). Other schemes and
/// addresses with control characters are refused with a log line.
void OpenURL(const std::string& url);
/// Addresses opened so far (tests, headless runs).
const std::vector<std::string>& OpenedUrls();
/// How addresses are opened; installed by the window backend. Without one they are only recorded.
using UrlOpener = void (*)(const std::string& url);
void SetUrlOpener(UrlOpener opener);
/// Whether the developer-only keys (X: the game-over screen, P: the tip, T: the board written
/// as a tutorial level) are live. Off unless the run was started for development.
bool DeveloperKeys();
void SetDeveloperKeys(bool on);
/// Clears the quit flag, the record and the developer keys (tests, a new run).
void Reset();
}  // namespace Application
