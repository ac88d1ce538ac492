/*
 * Decides whether a pop-up id goes into Data::idPopup or into the open leaderboard's idPopupPre,
 * so that screens beneath the leaderboard can open and close without taking the back key from it.
 */
#include "screens/PopupKeys.h"

#include "board/Data.h"
#include "screens/LeaderBoard.h"

namespace PopupKeys {
namespace {
/// The leaderboard of the loaded scene when it is open and holds the current id.
LeaderBoard* HoldingLeaderBoard() {
    LeaderBoard* board = LeaderBoard::instance;
    return board && IsLeaderBoardId(Data::idPopup) && board->IsOpen() ? board : nullptr;
}
}  // namespace

// Ids 3 to 5 count as handled even when no leaderboard exists.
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

bool IsLeaderBoardId(int idPopup) { return idPopup >= 3 && idPopup <= 5; }

void Open(int id) {
    if (LeaderBoard* board = HoldingLeaderBoard(); board && !IsLeaderBoardId(id)) {
        board->idPopupPre = id;
        return;
    }
    Data::idPopup = id;
}

void Close(int id, int next) {
    if (Data::idPopup == id) {
        Data::idPopup = next;
        return;
    }
    // For example, with the leaderboard on id 3 above screen 10, Close(10, 2) leaves 3 current and
    // makes the leaderboard restore 2.
    if (LeaderBoard* board = HoldingLeaderBoard(); board && board->idPopupPre == id) board->idPopupPre = next;
}
}  // namespace PopupKeys
