#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// The remote configuration service. Its "server" is the JSON object in `file` (in the data
/// folder): boolean values by key. The dependency check and the fetch are asynchronous and run
/// their continuations on a worker thread (in a build without threads, at once on the caller's);
/// values are guarded, so any thread may read them.
class RemoteConfig {
public:
    enum class DependencyStatus { Available, UnavailableOther };
    enum class FetchOutcome { Completed, Canceled, Faulted };

    /// `file` is read on the worker thread at each fetch.
    explicit RemoteConfig(std::string file);
    /// Waits for the workers; a continuation that has not run yet is canceled.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    /// Checks on a worker thread that the service can run, then calls `done` there.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    /// Values answered for keys the service does not have.
    void SetDefaults(const std::map<std::string, bool>& defaults);
    /// Reads the file on a worker thread (the cache expiry is accepted and ignored: every fetch
    /// reads) and calls `done` there. A missing or malformed file is a faulted fetch.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done);
    /// Makes the last successful fetch's values current; false when there was nothing new.
    bool ActivateFetched();
    /// The current value, else the default, else false.
    bool GetBool(const std::string& key) const;
    /// Blocks until every worker started so far (and those they started) has finished. Not
    /// from a worker.
    void WaitForPending();
    /// Cancels continuations that have not run and waits for every worker; the owner calls it
    /// while the continuations' targets are still whole.
    void Stop();

private:
    void Spawn(std::function<void()> work);
    std::string path;
    mutable std::mutex mutex;
    std::map<std::string, bool> defaults, fetched, active;
    bool hasFetched = false;
    bool stopping = false;
    std::vector<std::thread> workers;
};

const char* ToString(RemoteConfig::DependencyStatus status);
