#pragma once
#include <string>

#include "platform/core/Component.h"

struct HttpResponse;
class LeaderBoard;

/// The score server client: one persistent object that sends the two signed GET requests — a
/// score submission whose reply fills the leaderboard and may raise the local best score, and a
/// name update. Replies are handled on the main thread; a request started in one scene finishes
/// in the next. Every call starts a new request; several may be in flight at once.
class DataServer : public Component {
public:
    /// The live instance.
    static DataServer* instance;
    /// Text of the last successful score reply.
    std::string text;
    /// Base address of the score server, an HTTPS URL ending in "/" (build setting server.baseUrl).
    static std::string SERVER;
    /// Shared signing key (build setting server.key): hashed last, never sent nor logged.
    static std::string key;

    /// Makes the persistent client once; later calls return the live one.
    static DataServer* Create();
    void Awake() override;
    ~DataServer() override;

    /// Submits the best score of the current mode. With idAction 2 the leaderboard opens first in
    /// its loading state and the reply fills it; otherwise only the best-score repair happens.
    void Request(int idAction);
    /// Sends the name update when the player renamed themselves since the last one; always
    /// clears Data.hasChangednamePlayer. The reply and any failure are ignored.
    void RequestUpdateName();
    /// MD5 of the UTF-8 bytes of the text as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(const std::string& strToEncrypt);
    /// Handles a score reply: the best-score repair, then (idAction 2) the leaderboard's rows.
    void RequestSuccess(const std::string& text, int idAction);

    /// Address of a score submission for these values, signed with `key`. `mode` (8 to 11, the
    /// mode whose best it is) follows the signature, outside the signed text: a server that keeps
    /// one board only still verifies the request and ignores it. 0 sends no mode.
    static std::string AddColUrl(const std::string& deviceId, int score, const std::string& playerName, int mode = 0);
    /// Address of a name update for these values, signed with `key`; `mode` as in AddColUrl.
    static std::string UpdateNameUrl(const std::string& deviceId, const std::string& playerName, int mode = 0);
    /// Whether the base address is one the signed requests may go to: an "https://" address.
    static bool IsSecureAddress(const std::string& base);
    /// The address with the value of its `hash` parameter hidden, for the log.
    static std::string Masked(const std::string& url);
    /// Requests sent and not yet answered.
    int InFlight() const { return inFlight; }
    /// The address of the last score submission, its signature hidden.
    const std::string& LastAddress() const { return lastAddress; }

    /// Re-reads the address, key and certificate authority file from the build settings.
    static void LoadSettings();

private:
    /// What a score submission remembers until its reply: the screen it opened (if any) and the
    /// visit of that screen, and the best-score key of the mode it submitted.
    struct Visit;
    void Finish(const Visit& visit, const HttpResponse& response, const std::string& url);
    void Success(const Visit& visit, const std::string& reply);
    static void Failure(const Visit& visit);
    int inFlight = 0;
    std::string lastAddress;
};
