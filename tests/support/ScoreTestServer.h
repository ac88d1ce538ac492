#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// A small score server on 127.0.0.1 for the client's tests, speaking the two signed requests
/// over HTTPS (python3 and openssl make it; tests skip when they are missing). It checks every
/// signature with the key it was given over the decoded values, keeps the higher score per
/// device and mode (the `mode` parameter after the signature), answers the leaderboard record of
/// that mode with the mode in it, and logs every request. Three ports serve the same
/// handler with different certificates: one signed by the test CA for 127.0.0.1, one signed by
/// the test CA for another host name, and one self-signed for 127.0.0.1.
///
/// A test steers the replies by writing files into folder(): "reply.json" (a canned body sent
/// instead of the record), "status.txt" (its HTTP status), "delay.txt" (seconds to wait before
/// answering) and "players.json" (other players on the board: a list of records with
/// "idplayer", "player_name" and "score").
class ScoreTestServer {
public:
    /// The signing key both sides use (32 hexadecimal digits).
    static constexpr const char* KEY = "00112233445566778899aabbccddeeff";

    ScoreTestServer();
    ~ScoreTestServer();
    ScoreTestServer(const ScoreTestServer&) = delete;
    ScoreTestServer& operator=(const ScoreTestServer&) = delete;

    /// Empty when the server runs; otherwise why not (the test should skip).
    const std::string& skipReason() const { return reason; }
    /// Base address (ending in "/") of the port with the certificate `kind`: "good", "otherHost"
    /// or "selfSigned".
    std::string BaseUrl(const std::string& kind = "good") const;
    /// The test CA's PEM file.
    std::string CaFile() const { return folder + "/ca.pem"; }
    const std::string& Folder() const { return folder; }

    /// Writes a steering file into the folder (see the class comment); an empty text removes it.
    void Write(const std::string& name, const std::string& text) const;
    /// The requests received so far, oldest first: objects with "path", "query" (as sent),
    /// "params" (decoded) and "signed" (the signature checked out).
    std::vector<nlohmann::json> Requests() const;
    /// Forgets the logged requests.
    void ClearRequests() const;

private:
    std::string folder;
    std::string reason;
    int pid = 0;
    int ports[3] = {0, 0, 0};
};
