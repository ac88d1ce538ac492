#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Whole-file access for the game's own files. Paths are plain file-system paths.
namespace Files {

/// Largest file ReadAll takes unless the caller says otherwise (the JSON limit of the game's files).
inline constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{16} << 20;

/// Whether a regular file (not a folder, FIFO, socket or device) is at the path.
bool Exists(const std::string& path);
/// The whole content as bytes; nullopt when the path is not a regular file (a FIFO would block
/// the reader forever), is larger than `maxBytes` (checked before reading, and again while
/// reading, so a file that grows is refused as well), or cannot be opened or read. `why`, when
/// given, then receives a short reason for the log , worded to follow the path ("is not a
/// regular file", "is larger than 16777216 bytes", "cannot be opened: Permission denied", …). The path is opened without waiting, so a FIFO never blocks.
std::optional<std::string> ReadAll(const std::string& path, std::size_t maxBytes = DEFAULT_MAX_BYTES,
                                   std::string* why = nullptr);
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
