#include "screens/HiScore.h"

#include <string>
#include <utility>

#include "platform/render/UI.h"

namespace {
/// Code points of a name shown in a row before it is cut with "…".
constexpr size_t DISPLAY_CODE_POINTS = 24;
}  // namespace

void HiScore::setName(const std::string& playerName) {
    if (txtName) txtName->text = DisplayName(playerName);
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

std::string HiScore::DisplayName(const std::string& name) {
    std::string out;
    size_t points = 0;
    for (size_t i = 0; i < name.size(); ++points) {
        if (points == DISPLAY_CODE_POINTS) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        bool whole = len > 0 && i + len <= name.size();
        for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!whole || lead < 0x20 || lead == 0x7F) {
            // Control characters (line breaks, tabs, NUL) and broken sequences draw as one blank each.
            out += ' ';
            ++i;
            continue;
        }
        out.append(name, i, len);
        i += len;
    }
    return out;
}
