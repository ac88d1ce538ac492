/*
 * Maps a leaderboard pop-up id to its closing call; the id counts as handled even without a
 * LeaderBoard, so the caller's own fallback stays out.
 */
#include "screens/PopupKeys.h"

#include "screens/LeaderBoard.h"

namespace PopupKeys {
bool LeaderBoardBack(int idPopup) {
    LeaderBoard* board = LeaderBoard::instance;
    switch (idPopup) {
        case 3:
            if (board) board->Hide();
            return true;
        case 4:
            if (board) board->SetActiveNoti(false);
            return true;
        case 5:
            if (board) board->SetActiveRename(false);
            return true;
        default:
            return false;
    }
}
}  // namespace PopupKeys
