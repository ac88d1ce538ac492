#pragma once

/// The data folder in the browser's persistent storage. The page mounts the folder on
/// IndexedDB and fills it before the game starts; from Start on, every change to a file is
/// copied back to IndexedDB at once, so a closed tab loses nothing that was written.
namespace WebStorage {

/// Copies every later file change to persistent storage.
void Start();
/// Stops copying (the folder itself stays mounted).
void Stop();
/// Starts a copy of the folder to persistent storage now; copies never overlap, a change made
/// during one is copied right after it.
void Sync();

}  // namespace WebStorage
