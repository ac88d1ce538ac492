#include "screens/HiScore.h"

#include "platform/render/UI.h"

void HiScore::setName(const std::string& playerName) {
    if (txtName) txtName->text = playerName;
}

void HiScore::setScore(int score) {
    if (txtScore) txtScore->text = std::to_string(score);
}

void HiScore::setStt(int stt) {
    if (txtStt) txtStt->text = "#" + std::to_string(stt);
}

void HiScore::setAvt(int) {}

void HiScore::setIdPlayer(const std::string& val) { idplayer = val; }
