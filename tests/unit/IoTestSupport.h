#pragma once
// Helpers of the io and preference store tests: a fresh data folder and a scoped environment
// variable.
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/SettingsStore.h"
#include "store/PlayerPrefs.h"

/// A fresh folder under the system temporary folder, made the persistent-data folder while it
/// lives; both stores are reset on the way in and out so no test sees another's state.
class IoTempFolder {
public:
    IoTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "polygem-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        Paths::SetPersistentDataPath(path);
        ResetStores();
    }
    ~IoTempFolder() {
        ResetStores();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    IoTempFolder(const IoTempFolder&) = delete;
    IoTempFolder& operator=(const IoTempFolder&) = delete;

    /// Path of a file in the folder.
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, std::string_view text) const { Files::WriteAtomic(File(name), text); }
    std::optional<std::string> Read(const std::string& name) const { return Files::ReadAll(File(name)); }
    bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
    /// Every file in the folder with its bytes ("<folder>/" for folders), to compare before and after.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            files[entry.path().string()] = entry.is_directory() ? "<folder>/" : Files::ReadAll(entry.path()).value_or("");
        }
        return files;
    }

    static void ResetStores() {
        Utilities::PlayerPrefs::ResetForTests();
        SettingsStore::ResetForTests();
    }

    std::string path;
};

/// Sets an environment variable while it lives, then restores the earlier value.
class IoScopedEnv {
public:
    IoScopedEnv(std::string name_, const std::string& value) : name(std::move(name_)) {
        if (const char* old = ::getenv(name.c_str())) previous = old;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~IoScopedEnv() {
        if (previous) ::setenv(name.c_str(), previous->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    IoScopedEnv(const IoScopedEnv&) = delete;
    IoScopedEnv& operator=(const IoScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};
