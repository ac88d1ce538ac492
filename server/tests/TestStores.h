#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Certificates.h"
#include "ScoreServer.h"
#include "ScoreStore.h"
#include "ServerSettings.h"

/// Where a test keeps its store: a fresh SQLite file in a temporary folder, or a fresh schema in
/// the PostgreSQL server the test run started (its connection string is in a file the start
/// script writes). Everything is removed when the object goes.
class TestStore {
public:
    enum class Kind { Sqlite, Postgres };
    explicit TestStore(Kind kind);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    /// Settings naming this store, with a data folder of its own.
    const ServerSettings& Settings() const { return settings; }
    /// A new store over this database (a second call reopens the same data).
    std::unique_ptr<ScoreStore> Open() const;
    /// Runs SQL directly on the database (to damage it in tests).
    void Execute(const std::string& sql) const;
    /// A temporary folder removed with the object.
    const std::string& Folder() const { return folder; }

    static std::string Name(Kind kind) { return kind == Kind::Sqlite ? "Sqlite" : "Postgres"; }
    static std::vector<Kind> All() { return {Kind::Sqlite, Kind::Postgres}; }

private:
    Kind kind;
    std::string folder;
    std::string schema;
    std::string adminConninfo;
    ServerSettings settings;
};

/// A ScoreServer over a store, answering on a thread of its own until Stop or destruction.
class ServedScores {
public:
    ~ServedScores() { Stop(); }
    /// Binds with the certificate pair and runs; false, with `error`, when it cannot bind.
    bool Serve(const ServerSettings& settings, ScoreStore& store, const CertificateFiles& certs, std::string& error) {
        server = std::make_unique<ScoreServer>(settings, store);
        if (!server->Bind(certs.cert, certs.key, error)) {
            server.reset();
            return false;
        }
        thread = std::thread([this] { server->Run(); });
        return true;
    }
    /// Stops the server and waits for its thread; nothing when none runs.
    void Stop() {
        if (!server) return;
        server->Stop();
        thread.join();
        server.reset();
    }
    ScoreServer* operator->() const { return server.get(); }

private:
    std::unique_ptr<ScoreServer> server;
    std::thread thread;
};
