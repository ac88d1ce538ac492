/*
 * Turns the text of a score reply into a checked record, or into nothing plus one logged reason.
 * The text is parsed under a size limit, then a Reader checks the fields one after another; its
 * methods return true to carry on, so the chained calls stop at the first fault. A list reads its
 * entries through the same methods, so one bad entry refuses the whole reply.
 */
#include "online/LeaderBoardData.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/io/Json.h"

namespace {

/// Why a reply was refused; empty while it reads well.
struct Reader {
    std::string fault;

    // Returns false so that a check can record its reason and give up in one statement. The first
    // reason is kept, being the one nearest the cause.
    bool Fail(std::string why) {
        if (fault.empty()) fault = std::move(why);
        return false;
    }

    /// A whole number that fits in 32 bits under `name`; absent is an error only when `required`.
    bool Int(const Json::Value& object, const char* name, int& out, bool required) {
        const auto found = object.find(name);
        if (found == object.end()) return !required || Fail(std::string("no \"") + name + "\"");
        const Json::Value& v = *found;
        // Unsigned values are tested first because they also count as integers:
        // 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range
        // check below.
        if (v.is_number_unsigned()) {
            const auto n = v.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return Fail(std::string("\"") + name + "\" is out of range");
            out = static_cast<int>(n);
            return true;
        }
        // Negative numbers arrive here. A number written as 5.0 is a floating-point value and is
        // refused below.
        if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return Fail(std::string("\"") + name + "\" is out of range");
            out = static_cast<int>(n);
            return true;
        }
        return Fail(std::string("\"") + name + "\" is not a whole number");
    }

    bool String(const Json::Value& object, const char* name, std::string& out, bool required) {
        const auto found = object.find(name);
        // Absent and null differ: an optional field may be missing and leaves `out` untouched, but
        // a null is found and refused as not a string.
        if (found == object.end()) return !required || Fail(std::string("no \"") + name + "\"");
        if (!found->is_string()) return Fail(std::string("\"") + name + "\" is not a string");
        out = found->get<std::string>();
        return true;
    }

    bool Entry(const Json::Value& v, Player& p) {
        if (!v.is_object()) return Fail("an entry is not an object");
        return String(v, "player_name", p.player_name, true) && Int(v, "score", p.score, true) &&
               String(v, "idplayer", p.idplayer, false) && Int(v, "rank", p.rank, false);
    }

    /// A list of entries under `name`; at most MAX_ENTRIES are kept.
    bool List(const Json::Value& object, const char* name, std::vector<Player>& out, bool required) {
        const auto found = object.find(name);
        if (found == object.end()) return !required || Fail(std::string("no \"") + name + "\"");
        if (!found->is_array()) return Fail(std::string("\"") + name + "\" is not a list");
        for (const Json::Value& v : *found) {
            // Checked before the entry is read, so whatever follows the 500th entry is neither
            // kept nor able to refuse the reply.
            if (out.size() == LeaderBoardData::MAX_ENTRIES) break;
            Player p;
            if (!Entry(v, p)) return false;
            out.push_back(std::move(p));
        }
        return true;
    }
};

}  // namespace

std::optional<LeaderBoardData> LeaderBoardData::Read(std::string_view text) {
    Reader r;
    LeaderBoardData data;
    bool ok = false;
    Json::Limits limits;
    limits.maxBytes = MAX_REPLY_BYTES;
    std::string why;
    if (const std::optional<Json::Value> json = Json::Parse(text, &why, limits); !json) {
        r.Fail(why.empty() ? "not JSON" : why);
    } else if (!json->is_object()) {
        r.Fail("not a JSON object");
    } else {
        // Only the fields the game uses are checked; around_player is not shown, so it is not read.
        ok = r.Int(*json, "score", data.score, true) && r.Int(*json, "current_position", data.current_position, true) &&
             r.List(*json, "pre_player", data.pre_player, true) && r.String(*json, "idplayer", data.idplayer, false);
        // A mode that is not a whole number says nothing about the board: taken as absent.
        int mode = 0;
        // A separate Reader lets a bad mode fail without touching `ok`: 9 is stored, while "9" in
        // quotes leaves data.mode empty, and DataServer then does not adopt the score as that
        // mode's best.
        Reader lenient;
        if (ok && json->contains("mode") && lenient.Int(*json, "mode", mode, true)) data.mode = mode;
    }
    if (!ok) {
        Log::Warning("DataServer: the score reply is not a leaderboard record (" + r.fault + ")");
        return std::nullopt;
    }
    return data;
}
