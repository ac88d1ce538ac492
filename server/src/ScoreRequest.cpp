#include "ScoreRequest.h"

#include "ScoreRules.h"
#include "Signature.h"

namespace {

/// The single value of `name`, or nullopt when it is missing or repeated.
std::optional<std::string> Single(const std::multimap<std::string, std::string>& query, const std::string& name) {
    if (query.count(name) != 1) return std::nullopt;
    return query.find(name)->second;
}

/// A score is decimal digits (the game's 32-bit best score, never negative).
std::optional<int64_t> ParseScore(const std::string& text) {
    // Ten digits hold 2147483647, and even 9999999999 fits in int64_t, so the sum below cannot
    // overflow before the range check.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX) return std::nullopt;
    return value;
}

std::optional<ScoreRequest> Fail(RequestError& error, int status, std::string reason) {
    error = {status, std::move(reason)};
    return std::nullopt;
}

}  // namespace

int Utf8Length(const std::string& text) { return ScoreRules::NameCodePoints(text); }

std::optional<ScoreRequest> ParseScoreRequest(ScoreRequest::Kind kind, const std::multimap<std::string, std::string>& query,
                                              const std::vector<std::string>& keys, const RequestLimits& limits,
                                              RequestError& error) {
    const bool addScore = kind == ScoreRequest::Kind::AddScore;
    const std::optional<std::string> deviceId = Single(query, "device_id");
    const std::optional<std::string> name = Single(query, "player_name");
    const std::optional<std::string> hash = Single(query, "hash");
    const std::optional<std::string> scoreText = addScore ? Single(query, "score") : std::string();
    if (!deviceId || !name || !hash || !scoreText) return Fail(error, 400, "a value is missing or repeated");

    const std::string signedText = *deviceId + *scoreText + *name;
    bool signedWithAKey = false;
    for (const std::string& key : keys) signedWithAKey = signedWithAKey || Signature::Matches(signedText, key, *hash);
    if (!signedWithAKey) return Fail(error, 403, "bad signature");

    ScoreRequest request;
    request.kind = kind;
    if (addScore) {
        const std::optional<int64_t> score = ParseScore(*scoreText);
        if (!score) return Fail(error, 400, "the score is not a whole number from 0 to 2147483647");
        request.score = *score;
    }
    // Only the form the game makes: no one can pick a short id whose signature also fits a longer
    // id with a shorter score, and no one can sign for the tokens other players are listed under.
    if (!ScoreRules::IsValidDeviceId(*deviceId)) return Fail(error, 400, "bad device id");
    if (!ScoreRules::IsValidPlayerName(*name, limits.nameMaxLength)) {
        return Fail(error, 400, "the name must be 1 to " + std::to_string(limits.nameMaxLength) +
                                    " characters of UTF-8 text without control or invisible format characters");
    }
    if (query.count("mode") > 0) {
        const std::optional<std::string> mode = Single(query, "mode");
        static const char* const MODES[] = {"8", "9", "10", "11"};
        for (int i = 0; mode && i < 4; ++i) {
            if (*mode == MODES[i]) request.mode = 8 + i;
        }
        if (request.mode == 0) return Fail(error, 400, "the mode must be 8, 9, 10 or 11");
    }
    request.deviceId = *deviceId;
    request.playerName = *name;
    return request;
}
