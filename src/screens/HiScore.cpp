#include "screens/HiScore.h"

#include <string>
#include <utility>

#include "platform/render/UI.h"

void HiScore::setName(const std::string& playerName) {
    if (txtName) txtName->text = playerName;
}

void HiScore::setScore(int score) {
    if (txtScore) txtScore->text = std::to_string(score);
}

void HiScore::setStt(int stt) {
    if (!txtStt) return;
    // Built in one string: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning a short literal.
    std::string rank = std::to_string(stt);
    rank.insert(rank.begin(), '#');
    txtStt->text = std::move(rank);
}

void HiScore::setAvt(int) {}

void HiScore::setIdPlayer(const std::string& val) { idplayer = val; }
