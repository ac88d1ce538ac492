#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace Files {
namespace {

std::function<void(const std::string&)> changeListener;

void Changed(const std::string& path) {
    if (changeListener) changeListener(path);
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

/// Makes a rename or removal in the folder durable.
bool SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool WriteAllAndSync(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;  // unbuffered descriptor: fsync alone puts the bytes on disk
}

}  // namespace

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadAll(const std::string& path, std::size_t maxBytes, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Opened without waiting: opening a FIFO for reading would otherwise block until a writer
    // comes, and reading it would block until the writer goes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("cannot be opened: " + std::generic_category().message(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("cannot be read: " + std::generic_category().message(errno));
    if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return fail(tooLarge);
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail("cannot be read: " + std::generic_category().message(errno));
        }
        if (count == 0) break;
        if (content.size() + static_cast<std::size_t>(count) > maxBytes) return fail(tooLarge);
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

bool WriteAtomic(const std::string& path, std::string_view text, std::string* error) {
    // The reason is taken from errno at the failing call, before the clean-up can change it.
    auto fail = [error](int code) {
        if (error) *error = std::generic_category().message(code);
        return false;
    };
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    int code = WriteAllAndSync(fd, text) ? 0 : errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && std::rename(temp.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        std::remove(temp.c_str());
        return fail(code);
    }
    // The new file is complete under its name; a failed folder sync can only mean the rename
    // is not yet durable, and the old complete file would then come back.
    SyncFolder(path);
    Changed(path);
    return true;
}

bool Delete(const std::string& path) {
    if (std::remove(path.c_str()) != 0) return errno == ENOENT;
    SyncFolder(path);
    Changed(path);
    return true;
}

bool Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolder(to);
    Changed(from);
    Changed(to);
    return true;
}

void SetChangeListener(std::function<void(const std::string& path)> listener) { changeListener = std::move(listener); }

}  // namespace Files
