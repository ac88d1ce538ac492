#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// One decoded and checked request of the game: a score submission (addcol) or a name update.
struct ScoreRequest {
    enum class Kind { AddScore, UpdateName };
    Kind kind = Kind::AddScore;
    std::string deviceId;
    /// The best score as sent (addcol only).
    int64_t score = 0;
    std::string playerName;
    /// The board: a game mode (8 to 11) when the request names one, else 0, the board of the
    /// requests that name none. Sent after the signature and not part of the signed text.
    int mode = 0;
};

/// Why a request was refused, with the HTTP status it answers.
struct RequestError {
    int status = 400;
    std::string reason;
};

/// Limits a request must keep.
struct RequestLimits {
    /// Longest player name in code points.
    int nameMaxLength = 32;
};

/// Checks the decoded query of a request of `kind` and its signature with one of `keys`. Each
/// value must appear exactly once; the signature is over the values as they were sent, before any
/// parsing. The device id must have the game's form (32 lowercase hexadecimal digits) and the name
/// the shared name rule; an optional `mode` must be 8, 9, 10 or 11.
/// Returns the request, or the error to answer (400 malformed, 403 bad signature).
std::optional<ScoreRequest> ParseScoreRequest(ScoreRequest::Kind kind, const std::multimap<std::string, std::string>& query,
                                              const std::vector<std::string>& keys, const RequestLimits& limits,
                                              RequestError& error);

/// Code points in a UTF-8 text, or -1 when it is not valid UTF-8 (overlong forms, surrogates and
/// values past U+10FFFF are invalid) or holds a code point no name may hold (controls, invisible
/// format characters; see ScoreRules).
int Utf8Length(const std::string& text);
