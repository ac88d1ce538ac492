#include "ServerSettings.h"

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

/// One setting: its option, its environment variable and how a text sets it.
struct Option {
    const char* flag;
    const char* environment;
    const char* help;
    std::function<bool(ServerSettings&, const std::string&)> apply;
};

bool SetInt(int& target, const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const int value = std::stoi(text);
    if (value < low || value > high) return false;
    target = value;
    return true;
}

bool SetText(std::string& target, const std::string& text) {
    target = text;
    return true;
}

/// "scores" → "/scores/", "" → "/".
bool SetBasePath(std::string& target, std::string text) {
    if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
    if (text.back() != '/') text.push_back('/');
    if (text.find("//") != std::string::npos || text.find('?') != std::string::npos) return false;
    target = text;
    return true;
}

const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--data-dir", "POLYGEM_SCORES_DATA_DIR", "folder of the database, certificates and key",
         [](ServerSettings& s, const std::string& v) { return !v.empty() && SetText(s.dataDir, v); }},
        {"--host", "POLYGEM_SCORES_HOST", "address to listen on (default 127.0.0.1)",
         [](ServerSettings& s, const std::string& v) { return !v.empty() && SetText(s.host, v); }},
        {"--port", "POLYGEM_SCORES_PORT", "TCP port, 0 for any free one (default 47615)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.port, v, 0, 65535); }},
        {"--base-path", "POLYGEM_SCORES_BASE_PATH", "path prefix of addcol and updatename (default /)",
         [](ServerSettings& s, const std::string& v) { return SetBasePath(s.basePath, v); }},
        {"--database", "POLYGEM_SCORES_DATABASE",
         "sqlite:FILE, or a PostgreSQL connection string (default: SQLite in the data folder)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.database, v); }},
        {"--top", "POLYGEM_SCORES_TOP", "entries in the top list of a reply (default 50)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.topCount, v, 0, 1000); }},
        {"--name-max", "POLYGEM_SCORES_NAME_MAX", "longest player name in characters (default 32)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.nameMaxLength, v, 1, 256); }},
        {"--threads", "POLYGEM_SCORES_THREADS", "worker threads and PostgreSQL connections (default 16)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.threads, v, 1, 256); }},
        {"--cors-origin", "POLYGEM_SCORES_CORS_ORIGIN", "origin allowed from browsers, * for any",
         [](ServerSettings& s, const std::string& v) { return SetText(s.corsOrigin, v); }},
        {"--cert", "POLYGEM_SCORES_CERT", "certificate chain file (PEM)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.certFile, v); }},
        {"--cert-key", "POLYGEM_SCORES_CERT_KEY", "private key file of the certificate (PEM)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.certKeyFile, v); }},
        {"--key-file", "POLYGEM_SCORES_KEY_FILE", "file holding the signing key (default DATA/key)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.keyFile, v); }},
    };
    return options;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Polygem/scores";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/Polygem/scores";
    return "polygem-scores-data";
}

}  // namespace

std::string ServerSettings::SqlitePath() const {
    if (database.empty()) return dataDir + "/scores.sqlite3";
    if (database.rfind("sqlite:", 0) == 0) return database.substr(7);
    return {};
}

bool ServerSettings::UsesPostgres() const { return SqlitePath().empty(); }

std::optional<std::string> ParseSettings(const std::vector<std::string>& args, ServerSettings& settings) {
    for (const Option& option : Options()) {
        const char* value = std::getenv(option.environment);
        if (value && !option.apply(settings, value)) return std::string("bad value of ") + option.environment;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool hasValue = false;
        if (const size_t equals = flag.find('='); equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
            hasValue = true;
        }
        const Option* match = nullptr;
        for (const Option& option : Options()) {
            if (flag == option.flag) match = &option;
        }
        if (!match) return "unknown option " + flag;
        if (!hasValue) {
            if (i + 1 >= args.size()) return "missing value of " + flag;
            value = args[++i];
        }
        if (!match->apply(settings, value)) return "bad value of " + flag;
    }
    if (settings.dataDir.empty()) settings.dataDir = DefaultDataDir();
    if (settings.keyFile.empty()) settings.keyFile = settings.dataDir + "/key";
    if (settings.certFile.empty() != settings.certKeyFile.empty()) return "--cert and --cert-key go together";
    return std::nullopt;
}

std::optional<std::string> LoadKey(ServerSettings& settings) {
    if (const char* key = std::getenv("POLYGEM_SCORES_KEY"); key && *key) {
        settings.key = key;
        return std::nullopt;
    }
    std::ifstream file(settings.keyFile);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return "no signing key: set POLYGEM_SCORES_KEY or write it to " + settings.keyFile;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return "the key file " + settings.keyFile + " is empty";
    settings.key = line;
    return std::nullopt;
}

std::string SettingsUsage() {
    std::string text = "usage: polygem-scores [OPTION VALUE]...\n"
                       "Serves the Polygem leaderboard over HTTPS. Each option can also come from its\n"
                       "environment variable. The signing key comes from POLYGEM_SCORES_KEY or the key file.\n\n";
    for (const Option& option : Options()) {
        text += "  " + std::string(option.flag) + " (" + option.environment + ")\n      " + option.help + "\n";
    }
    return text;
}
