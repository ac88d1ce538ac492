#include "screens/PopupKeys.h"

#include "platform/core/Log.h"

namespace PopupKeys {
bool LeaderBoardBack(int idPopup) {
    switch (idPopup) {
        case 3:  // LeaderBoard.Hide
        case 4:  // LeaderBoard.SetActiveNoti(false)
        case 5:  // LeaderBoard.SetActiveRename(false)
            Log::Info("Back key: the leaderboard is not available in this build");
            return true;
        default:
            return false;
    }
}
}  // namespace PopupKeys
