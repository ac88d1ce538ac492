#pragma once

/// The pop-up ids of screens that stack, and what the back key does to the leaderboard's pop-ups,
/// the same in every scene.
///
/// The leaderboard is drawn over every other pop-up. While it holds the id (3, 4 or 5), a screen
/// that opens meanwhile (the new-best screen, due 2.5 s after the game-over screen) opens under
/// it: its id becomes the one the leaderboard restores when it closes, so the back key still
/// closes what is on top and then what is under it. A screen that closes gives the id back only
/// when the id is still its own.
namespace PopupKeys {
/// Pop-up ids 3, 4 and 5: closes the leaderboard screen, its no-connection notice or its rename
/// dialog. Returns whether the id was one of them.
bool LeaderBoardBack(int idPopup);
/// Whether `idPopup` is one of the leaderboard's own ids (3, 4, 5).
bool IsLeaderBoardId(int idPopup);
/// A screen with pop-up id `id` opens: the id becomes current, or, when the open leaderboard
/// holds the id, it goes under the leaderboard.
void Open(int id);
/// The screen with pop-up id `id` closes and `next` is the id under it: the current id becomes
/// `next` only when it is still `id`; when `id` is under the open leaderboard, the leaderboard
/// restores `next` instead. Otherwise nothing changes: a screen opened over it holds the id.
void Close(int id, int next);
}  // namespace PopupKeys
