#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One leaderboard entry of a score reply.
struct Player {
    /// Display name as the server stores it (UTF-8, any characters).
    std::string player_name;
    /// Best score.
    int score = 0;
    /// Avatar number; rows show no avatar.
    int avt = 0;
    /// Rank as the server computed it (tied players share one); 0 when the reply has none, and
    /// the row keeps the number of its place.
    int rank = 0;
    int current_position = 0;
    /// The entry's device id: lets the screen find the player's own entries.
    std::string idplayer;
};

/// The score server's reply to a score submission: this device's standing and the top list.
struct LeaderBoardData {
    /// The best score the server holds for this device.
    int score = 0;
    /// This device's rank, 1 = first.
    int current_position = 0;
    /// Avatar number; not used.
    int avt = 0;
    /// The top of the leaderboard, best first.
    std::vector<Player> pre_player;
    /// Entries around the player; not used.
    std::vector<Player> around_player;
    /// The device id under which the server stores this player.
    std::string idplayer;
    /// The mode (8 to 11) whose board the reply is about, when the server says so; a server that
    /// keeps one board for all modes sends none, and then `score` is not this mode's best.
    std::optional<int> mode;

    /// Replies longer than this are refused unread.
    static constexpr size_t MAX_REPLY_BYTES = size_t{1} << 20;
    /// Entries of a list kept from a reply; the screen shows far fewer.
    static constexpr size_t MAX_ENTRIES = 500;

    /// Reads a reply. nullopt (with a log line saying why) when the text is not JSON, is too
    /// long, lacks `score`, `current_position` or `pre_player`, or a field the game uses has the
    /// wrong type (whole numbers must fit in 32 bits). Fields the game does not use may be absent
    /// or of any type. Never throws.
    static std::optional<LeaderBoardData> Read(std::string_view text);
};
