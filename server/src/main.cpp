// polygem-scores: the Polygem leaderboard server. See ServerSettings.h for its settings.
#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "Certificates.h"
#include "ScoreServer.h"
#include "ScoreStore.h"
#include "ServerSettings.h"

int main(int argc, char** argv) {
    // SIGINT and SIGTERM are taken by one waiting thread, so every other thread (the request
    // workers among them) runs undisturbed and shutdown happens in one place.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> args(argv + 1, argv + argc);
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
    if (const auto error = ParseSettings(args, settings)) {
        std::cerr << "polygem-scores: " << *error << "\n" << SettingsUsage();
        return 2;
    }
    if (const auto error = LoadKey(settings)) {
        std::cerr << "polygem-scores: " << *error << std::endl;
        return 2;
    }
    std::error_code ignored;
    std::filesystem::create_directories(settings.dataDir, ignored);
    std::filesystem::permissions(settings.dataDir, std::filesystem::perms::owner_all, ignored);

    std::string certFile = settings.certFile;
    std::string keyFile = settings.certKeyFile;
    if (certFile.empty()) {
        std::string error;
        const std::optional<CertificateFiles> files = EnsureLocalCertificates(settings.dataDir + "/certs", error);
        if (!files) {
            std::cerr << "polygem-scores: " << error << std::endl;
            return 1;
        }
        if (files->created) std::cout << "polygem-scores: made a local certificate authority and a certificate for 127.0.0.1 and localhost\n";
        std::cout << "polygem-scores: CA certificate " << files->ca << std::endl;
        certFile = files->cert;
        keyFile = files->key;
    }

    std::unique_ptr<ScoreStore> store;
    try {
        store = ScoreStore::Open(settings);
    } catch (const std::exception& error) {
        std::cerr << "polygem-scores: " << error.what() << std::endl;
        return 1;
    }
    ScoreServer server(settings, *store);
    std::string error;
    if (!server.Bind(certFile, keyFile, error)) {
        std::cerr << "polygem-scores: " << error << std::endl;
        return 1;
    }
    std::cout << "polygem-scores: listening on https://" << settings.host << ':' << server.Port() << settings.basePath
              << " with " << (settings.UsesPostgres() ? std::string("PostgreSQL") : "SQLite " + settings.SqlitePath())
              << std::endl;

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Run();
    // Wake the waiting thread when serving ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::cout << "polygem-scores: stopped" << std::endl;
    return served ? 0 : 1;
}
