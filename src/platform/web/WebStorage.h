#pragma once
#include <string>

/// The data folder in the browser's persistent storage. The page mounts the folder on
/// IndexedDB and fills it before the game starts; from Start on, every file the game changes is
/// written to IndexedDB at once, in a transaction started before the change's call returns, so a
/// save made while the page closes is handed to the browser before the page is gone.
namespace WebStorage {

/// Writes every later file change to persistent storage.
void Start();
/// Stops writing (the folder itself stays mounted).
void Stop();
/// Writes the path's current state (its content, or its absence) to persistent storage now.
void Store(const std::string& path);

}  // namespace WebStorage
