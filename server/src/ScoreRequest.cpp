/*
 * Turns the decoded query of a game request into a checked ScoreRequest, or into a status and
 * reason to answer. ParseScoreRequest collects the values, checks the signature over their raw
 * text, and then parses the score and checks device id and name. In that order, a request with its
 * values present but badly signed gets 403 whatever they hold. Utf8Length does the text checks and
 * returns -1 for text it refuses.
 */
#include "ScoreRequest.h"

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

int Utf8Length(const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return -1;
        }
        // Refuses a character cut off at the end of the text before its following bytes are read.
        if (i + extra >= text.size()) return -1;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            // Each following byte adds 6 bits: for C3 A9 the lead gives 3, then 3 << 6 | 0x29 =
            // 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs `extra` following bytes. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        static constexpr uint32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return -1;
        i += extra + 1;
        ++count;
    }
    return count;
}

std::optional<ScoreRequest> ParseScoreRequest(ScoreRequest::Kind kind, const std::multimap<std::string, std::string>& query,
                                              const std::vector<std::string>& keys, const RequestLimits& limits,
                                              RequestError& error) {
    const bool addScore = kind == ScoreRequest::Kind::AddScore;
    const std::optional<std::string> deviceId = Single(query, "device_id");
    const std::optional<std::string> name = Single(query, "player_name");
    const std::optional<std::string> hash = Single(query, "hash");
    // A rename has no score: the empty text passes the missing-value check and adds nothing to the
    // signed text.
    const std::optional<std::string> scoreText = addScore ? Single(query, "score") : std::string();
    if (!deviceId || !name || !hash || !scoreText) return Fail(error, 400, "a value is missing or repeated");

    const std::string signedText = *deviceId + *scoreText + *name;
    bool signedWithAKey = false;
    // One matching key is enough; with an empty `keys` the request is refused.
    for (const std::string& key : keys) signedWithAKey = signedWithAKey || Signature::Matches(signedText, key, *hash);
    if (!signedWithAKey) return Fail(error, 403, "bad signature");

    ScoreRequest request;
    request.kind = kind;
    if (addScore) {
        const std::optional<int64_t> score = ParseScore(*scoreText);
        if (!score) return Fail(error, 400, "the score is not a whole number from 0 to 2147483647");
        request.score = *score;
    }
    // Utf8Length gives 0 for an empty text, so emptiness needs its own test.
    if (deviceId->empty() || deviceId->size() > limits.deviceIdMaxBytes || Utf8Length(*deviceId) < 0) {
        return Fail(error, 400, "bad device id");
    }
    const int nameLength = Utf8Length(*name);
    if (nameLength < 1 || nameLength > limits.nameMaxLength) {
        return Fail(error, 400, "the name must be 1 to " + std::to_string(limits.nameMaxLength) +
                                    " characters of UTF-8 text without control characters");
    }
    request.deviceId = *deviceId;
    request.playerName = *name;
    return request;
}
