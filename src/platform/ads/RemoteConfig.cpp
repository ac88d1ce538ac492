/*
 * Reads boolean settings from a JSON file on worker threads and answers lookups from them. Values
 * move in two steps: a fetch stores them aside, and ActivateFetched makes them the ones GetBool
 * sees. One mutex guards the maps, the flags and the worker list, and it is never held while a
 * continuation runs, so continuations may call back into this object.
 */
#include "platform/ads/RemoteConfig.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

const char* ToString(RemoteConfig::DependencyStatus status) {
    return status == RemoteConfig::DependencyStatus::Available ? "Available" : "UnavailableOther";
}

RemoteConfig::RemoteConfig(std::string file) : path(std::move(file)) {}

RemoteConfig::~RemoteConfig() { Stop(); }

void RemoteConfig::Stop() {
    {
        std::lock_guard lock(mutex);
        // Each fetch reads this flag once, at its start: one already past that point finishes
        // normally, and later ones answer Canceled.
        stopping = true;
    }
    WaitForPending();
}

void RemoteConfig::Spawn(std::function<void()> work) {
#if POLYGEM_NO_THREADS
    // A build without threads (the browser's) does the work at once, on the caller's thread.
    work();
#else
    // Locked because a continuation may start further work from a worker thread.
    std::lock_guard lock(mutex);
    workers.emplace_back(std::move(work));
#endif
}

void RemoteConfig::WaitForPending() {
    for (;;) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex);
            // Takes the list out under the lock but joins without it, since a worker may need the
            // mutex to finish. The loop then picks up workers that the joined ones started.
            batch.swap(workers);
        }
        if (batch.empty()) return;
        for (std::thread& worker : batch) worker.join();
    }
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    Spawn([done = std::move(done)] { done(DependencyStatus::Available); });
}

void RemoteConfig::SetDefaults(const std::map<std::string, bool>& values) {
    std::lock_guard lock(mutex);
    defaults = values;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) {
    (void)cacheExpirationSeconds;
    // The worker uses this object directly, which is why the destructor waits for it.
    Spawn([this, done = std::move(done)] {
        bool canceled = false;
        {
            std::lock_guard lock(mutex);
            canceled = stopping;
        }
        if (canceled) {
            done(FetchOutcome::Canceled);
            return;
        }
        std::error_code ec;
        // With the error code the check does not throw; a path that cannot be examined counts as
        // absent.
        if (!std::filesystem::exists(path, ec)) {
            // The usual case on a machine without a configuration: only chatter.
            Log::Info("remote config: no configuration at " + path);
            done(FetchOutcome::Faulted);
            return;
        }
        // A FIFO or a huge file under the name is refused before it is read: the read runs on a
        // worker the game waits for at exit.
        std::string why;
        const std::optional<std::string> text = Files::ReadAll(path, Json::Limits{}.maxBytes, &why);
        if (!text) {
            Log::Warning("remote config: " + path + " " + (why.empty() ? "cannot be read" : why) + "; ignored");
            done(FetchOutcome::Faulted);
            return;
        }
        // Wording for text that parses but holds something else, such as an array.
        why = "not a JSON object";
        const std::optional<Json::Value> json = Json::Parse(*text, &why);
        if (!json || !json->is_object()) {
            Log::Warning("remote config: " + path + " is " + why + "; ignored");
            done(FetchOutcome::Faulted);
            return;
        }
        std::map<std::string, bool> values;
        for (const auto& [key, value] : json->items()) {
            // One bad entry does not fail the fetch: {"a": true, "b": 1} completes with only "a".
            if (value.is_boolean()) values[key] = value.get<bool>();
            else Log::Warning("remote config: \"" + key + "\" is not true or false; ignored");
        }
        {
            std::lock_guard lock(mutex);
            // Stored before `done` runs, so the continuation can activate the values right away.
            fetched = std::move(values);
            hasFetched = true;
        }
        done(FetchOutcome::Completed);
    });
}

bool RemoteConfig::ActivateFetched() {
    std::lock_guard lock(mutex);
    if (!hasFetched) return false;
    // Replaces the whole set: a key missing from the new file falls back to its default.
    active = fetched;
    hasFetched = false;
    return true;
}

bool RemoteConfig::GetBool(const std::string& key) const {
    std::lock_guard lock(mutex);
    // Presence decides, not the value: an active false wins over a default of true.
    if (auto it = active.find(key); it != active.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return false;
}
