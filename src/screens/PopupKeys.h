#pragma once

/// What the back key does to the leaderboard's pop-ups, the same in every scene.
namespace PopupKeys {
/// Pop-up ids 3, 4 and 5: closes the leaderboard screen, its no-connection notice or its rename
/// dialog. Returns whether the id was one of them.
bool LeaderBoardBack(int idPopup);
}  // namespace PopupKeys
