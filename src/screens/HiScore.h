#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;

/// One row of the leaderboard list: rank, player name and score.
class HiScore : public Component {
public:
    /// Rank text; a row may have none.
    Text* txtStt = nullptr;
    Text* txtName = nullptr;
    Text* txtScore = nullptr;
    /// The entry's player identifier as the score server gives it.
    std::string idplayer;

    /// Writes the name text (see DisplayName).
    void setName(const std::string& playerName);
    void setScore(int score);
    /// Writes "#" and the rank, when the row has a rank text.
    void setStt(int stt);
    /// Rows show no avatar.
    void setAvt(int idAvt);
    void setIdPlayer(const std::string& val);

    /// A name as a row draws it, as plain text: control characters (line breaks, tabs, NUL) and
    /// stray bytes become blanks, and a name longer than 24 characters is cut with "…".
    static std::string DisplayName(const std::string& name);
};
