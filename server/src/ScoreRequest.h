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
    /// Longest device id in bytes.
    size_t deviceIdMaxBytes = 128;
};

/// Checks the decoded query of a request of `kind` and its signature with one of `keys`. Each
/// value must appear exactly once; the signature is over the values as they were sent, before any
/// parsing.
/// Returns the request, or the error to answer (400 malformed, 403 bad signature).
std::optional<ScoreRequest> ParseScoreRequest(ScoreRequest::Kind kind, const std::multimap<std::string, std::string>& query,
                                              const std::vector<std::string>& keys, const RequestLimits& limits,
                                              RequestError& error);

/// Code points in a UTF-8 text, or -1 when it is not valid UTF-8 (overlong forms, surrogates and
/// values past U+10FFFF are invalid) or holds a control character (C0, DEL, C1).
int Utf8Length(const std::string& text);
