#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Whole-file access for the game's own files. Paths are plain file-system paths.
namespace Files {

/// Whether a file (not a folder) is at the path.
bool Exists(const std::string& path);
/// The whole content as bytes; nullopt when the file cannot be opened or read.
std::optional<std::string> ReadAll(const std::string& path);
/// Replaces the file with the text so that a crash at any moment leaves the old or the new
/// complete file: writes "<path>.tmp" in the same folder, syncs it, renames it over the target
/// and syncs the folder. On failure the temporary file is removed, the target is untouched and
/// the result is false; `error`, when given, then receives the system's reason ("No space left
/// on device", …).
bool WriteAtomic(const std::string& path, std::string_view text, std::string* error = nullptr);
/// Removes the file and syncs its folder; true when it is gone (also when it was never there).
bool Delete(const std::string& path);
/// Renames the file, replacing any file at the destination, and syncs the folder; true on success.
bool Rename(const std::string& from, const std::string& to);
/// Runs after every write, deletion or rename that succeeded, once for each path whose content
/// changed: the written or deleted file, a renamed file's old and then its new path (the browser
/// then copies those paths to its persistent storage). An empty function removes it.
void SetChangeListener(std::function<void(const std::string& path)> listener);

}  // namespace Files
