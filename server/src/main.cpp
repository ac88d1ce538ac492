// polygem-scores: the Polygem leaderboard server. See ServerSettings.h for its settings.
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "Backup.h"
#include "Certificates.h"
#include "Log.h"
#include "ScoreServer.h"
#include "ScoreStore.h"
#include "ServerSettings.h"

namespace {

/// Copies the SQLite database on a timer until told to stop.
class BackupTimer {
public:
    // The first copy is made at once, and the wait counts from the end of each copy: with 3600
    // seconds and a copy that takes 20, copies start 3620 seconds apart. A failed copy is logged
    // and the next one is tried after the same wait.
    BackupTimer(std::string database, std::string folder, int seconds)
        : thread([this, database = std::move(database), folder = std::move(folder), seconds] {
              std::unique_lock lock(mutex);
              while (!stopped) {
                  lock.unlock();
                  try {
                      Log(LogLevel::Info, "backup written to " + EscapeForLog(BackUpSqlite(database, folder, 5)));
                  } catch (const std::exception& error) {
                      Log(LogLevel::Error, "backup failed: " + EscapeForLog(error.what()));
                  }
                  lock.lock();
                  // The predicate is checked before waiting, so a stop requested during a copy
                  // ends the loop without another wait.
                  wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopped; });
              }
          }) {}
    ~BackupTimer() {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        wake.notify_all();
        // A copy under way is finished first, so destruction can take as long as one copy.
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    // Declared last so that the mutex, the condition and the flag exist before the thread that
    // uses them starts.
    std::thread thread;
};

}  // namespace

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP are taken by one waiting thread, so every other thread (the
    // request workers among them) runs undisturbed and shutdown happens in one place.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // This has to come before any thread is started, because new threads inherit the mask. A
    // thread without it could receive SIGTERM and end the process by the default action.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // just fails.
    signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before anything is parsed, so both options work without a key and beside options
    // that are wrong.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << SettingsUsage();
            return 0;
        }
        if (arg == "--version") {
            std::cout << "polygem-scores " POLYGEM_VERSION "\n";
            return 0;
        }
    }
    ServerSettings settings;
    // Problems with the settings or keys exit with 2; certificates, store, binding and serving
    // that fail exit with 1.
    if (const auto error = ParseSettings(args, settings)) {
        Log(LogLevel::Error, *error);
        std::cerr << SettingsUsage();
        return 2;
    }
    if (const auto error = LoadKey(settings)) {
        Log(LogLevel::Error, *error);
        return 2;
    }
    std::error_code ignored;
    // The folder has to exist before EnsureTokenKey, which may create its file there. The mode is
    // set at every start, also on a folder that was there already.
    std::filesystem::create_directories(settings.dataDir, ignored);
    std::filesystem::permissions(settings.dataDir, std::filesystem::perms::owner_all, ignored);
    if (const auto error = EnsureTokenKey(settings)) {
        Log(LogLevel::Error, *error);
        return 2;
    }

    std::string certFile = settings.certFile;
    std::string keyFile = settings.certKeyFile;
    if (certFile.empty()) {
        std::string error;
        const std::optional<CertificateFiles> files = EnsureLocalCertificates(settings.dataDir + "/certs", error);
        if (!files) {
            Log(LogLevel::Error, error);
            return 1;
        }
        if (files->created) Log(LogLevel::Info, "made a local certificate authority and a certificate for 127.0.0.1 and localhost");
        Log(LogLevel::Info, "CA certificate " + files->ca);
        // Both paths are replaced together, so the certificate and its key come from the same
        // pair.
        certFile = files->cert;
        keyFile = files->key;
    }

    std::unique_ptr<ScoreStore> store;
    try {
        store = ScoreStore::Open(settings);
    } catch (const std::exception& error) {
        Log(LogLevel::Error, error.what());
        return 1;
    }
    // Declared after the store it refers to, so it is destroyed before it.
    ScoreServer server(settings, *store);
    std::string error;
    if (!server.Bind(certFile, keyFile, error)) {
        Log(LogLevel::Error, error);
        return 1;
    }
    // Logged only after Bind, when Port() can give the real port even if the setting was 0.
    Log(LogLevel::Info, "listening on https://" + settings.host + ':' + std::to_string(server.Port()) + settings.basePath + " with " +
                            (settings.UsesPostgres() ? std::string("PostgreSQL") : "SQLite " + settings.SqlitePath()));
    std::unique_ptr<BackupTimer> backups;
    if (!settings.backupDir.empty()) {
        // Started after Bind, so a start that fails on a taken port writes no backup.
        backups = std::make_unique<BackupTimer>(settings.SqlitePath(), settings.backupDir, settings.backupSeconds);
    }

    std::thread waiter([&] {
        for (;;) {
            int signal = 0;
            // sigwait needs the signals blocked in this thread too, which it inherits from main.
            // SIGHUP loads the certificate again and goes on waiting; the other two leave the loop
            // and stop the server.
            sigwait(&signals, &signal);
            if (signal != SIGHUP) break;
            std::string reloadError;
            if (server.ReloadCertificate(reloadError)) {
                Log(LogLevel::Info, "certificate and key loaded again from " + certFile + " and " + keyFile);
            } else {
                Log(LogLevel::Error, reloadError + "; the previous certificate stays in use");
            }
        }
        server.Stop();
    });
    const bool served = server.Run();
    // Wake the waiting thread when serving ended on its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // If a signal had already ended the loop, the extra SIGTERM does nothing, as it stays blocked.
    // The join must come before main returns: the thread uses main's locals by reference, and
    // destroying an unjoined std::thread ends the program.
    waiter.join();
    // Ended here so that a running copy finishes before "stopped" is logged.
    backups.reset();
    Log(LogLevel::Info, "stopped");
    return served ? 0 : 1;
}
