/*
 * Builds the server's settings in layers: the values already in the struct, then environment
 * variables, then command line arguments, each overwriting the one before. One option table drives
 * both passes and the help text, so an option is added in a single place. ParseSettings has to run
 * first, because it fills in the file paths that LoadKey and EnsureTokenKey read. These three
 * return nullopt on success and otherwise a message that tells what is wrong. The keys themselves
 * have no option, only their files do; their values come from a variable or a file.
 */
#include "ServerSettings.h"

#include "Signature.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

/// One setting: its option, its environment variable and how a text sets it.
struct Option {
    const char* flag;
    const char* environment;
    const char* help;
    // False refuses the text, and ParseSettings then stops with a "bad value" message.
    std::function<bool(ServerSettings&, const std::string&)> apply;
};

// Takes digits only, so a sign, a space or a unit is refused. The bounds are inclusive, and
// `target` keeps its old value on every refusal.
bool SetInt(int& target, const std::string& text, int low, int high) {
    // Nine digits give 999999999 at most, which fits a 32-bit int, so stoi below cannot throw.
    // Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const int value = std::stoi(text);
    if (value < low || value > high) return false;
    target = value;
    return true;
}

// The constant true lets a call end an `apply`. Empty text is accepted here; an option that needs
// a value tests for that before calling.
bool SetText(std::string& target, const std::string& text) {
    target = text;
    return true;
}

/// "scores" → "/scores/", "" → "/".
bool SetBasePath(std::string& target, std::string text) {
    // This goes first so that back() below has a character to look at: "" becomes "/" here and
    // then needs no closing slash.
    if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
    if (text.back() != '/') text.push_back('/');
    // Tested on the completed path, so "a//b" is refused as "/a//b/", and `target` is set only
    // after the test.
    if (text.find("//") != std::string::npos || text.find('?') != std::string::npos) return false;
    target = text;
    return true;
}

// Built on the first call and kept until the program ends, so the pointer ParseSettings takes to
// an entry stays valid.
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
        {"--max-connections", "POLYGEM_SCORES_MAX_CONNECTIONS", "open connections in all (default 1024)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.maxConnections, v, 1, 1000000); }},
        {"--max-per-address", "POLYGEM_SCORES_MAX_PER_ADDRESS", "open connections from one address (default 32)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.maxPerAddress, v, 1, 1000000); }},
        {"--rate-device", "POLYGEM_SCORES_RATE_DEVICE", "score submissions a minute per device, 0 for no limit (default 30)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.deviceRatePerMinute, v, 0, 1000000); }},
        {"--rate-address", "POLYGEM_SCORES_RATE_ADDRESS", "score submissions a minute per address, 0 for no limit (default 600)",
         [](ServerSettings& s, const std::string& v) {
             if (!SetInt(s.addressRatePerMinute, v, 0, 100000000)) return false;
             // The burst follows the rate: 600 a minute gives 120, while 30 would give 6 and is
             // lifted to 10. It is recomputed only when this option is applied.
             s.addressRateBurst = std::max(10, s.addressRatePerMinute / 5);
             return true;
         }},
        {"--access-log", "POLYGEM_SCORES_ACCESS_LOG", "on or off: a line per request (default on)",
         [](ServerSettings& s, const std::string& v) {
             if (v != "on" && v != "off") return false;
             s.accessLog = v == "on";
             return true;
         }},
        {"--trusted-proxy", "POLYGEM_SCORES_TRUSTED_PROXY",
         "comma-separated addresses of reverse proxies whose X-Real-IP header names the client",
         [](ServerSettings& s, const std::string& v) {
             // A later list replaces an earlier one, so the command line does not add to the
             // environment's proxies.
             s.trustedProxies.clear();
             size_t start = 0;
             // Each round takes the piece up to the next comma, or to the end of the text. "a,,b"
             // gives "a" and "b", as empty pieces are skipped. After the last piece `start` is one
             // past the size, which ends the loop; empty text therefore leaves an empty list.
             while (start <= v.size()) {
                 const size_t end = std::min(v.find(',', start), v.size());
                 if (end > start) s.trustedProxies.push_back(v.substr(start, end - start));
                 start = end + 1;
             }
             return true;
         }},
        {"--backup-dir", "POLYGEM_SCORES_BACKUP_DIR", "folder of timed consistent copies of the SQLite database",
         [](ServerSettings& s, const std::string& v) { return SetText(s.backupDir, v); }},
        {"--backup-every", "POLYGEM_SCORES_BACKUP_EVERY", "seconds between two copies (default 3600)",
         [](ServerSettings& s, const std::string& v) { return SetInt(s.backupSeconds, v, 1, 100000000); }},
        {"--token-key-file", "POLYGEM_SCORES_TOKEN_KEY_FILE",
         "file of the key that makes the tokens listing other players (default DATA/token-key, made once)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.tokenKeyFile, v); }},
        {"--web-key-file", "POLYGEM_SCORES_WEB_KEY_FILE",
         "file holding the browser key, accepted only from the CORS origin (default DATA/web-key, if there)",
         [](ServerSettings& s, const std::string& v) { return SetText(s.webKeyFile, v); }},
    };
    return options;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Polygem/scores";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/Polygem/scores";
    return "polygem-scores-data";
}

}  // namespace

// An empty result means the database is not SQLite, and UsesPostgres relies on that. With no
// database named the path depends on `dataDir`, so ask for it only after ParseSettings has filled
// that in.
std::string ServerSettings::SqlitePath() const {
    if (database.empty()) return dataDir + "/scores.sqlite3";
    // The prefix has seven characters: "sqlite:/tmp/a.db" gives "/tmp/a.db".
    if (database.rfind("sqlite:", 0) == 0) return database.substr(7);
    return {};
}

bool ServerSettings::UsesPostgres() const { return SqlitePath().empty(); }

// On an error the settings applied before it stay in `settings`, so the struct is not usable then.
std::optional<std::string> ParseSettings(const std::vector<std::string>& args, ServerSettings& settings) {
    for (const Option& option : Options()) {
        const char* value = std::getenv(option.environment);
        // A variable that is set but empty is applied too: it clears a text such as the CORS
        // origin, but is a bad value for a number. A bad variable stops the start even when an
        // argument would have overridden it.
        if (value && !option.apply(settings, value)) return std::string("bad value of ") + option.environment;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits, so "--database=host=db port=5432" keeps "host=db
        // port=5432" whole. The value is copied out before the flag is cut, as the cut drops it.
        if (const size_t equals = flag.find('='); equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
            hasValue = true;
        }
        const Option* match = nullptr;
        for (const Option& option : Options()) {
            if (flag == option.flag) match = &option;
        }
        // Help and version are not in the table, so they end here as unknown unless the caller has
        // taken them out before.
        if (!match) return "unknown option " + flag;
        if (!hasValue) {
            if (i + 1 >= args.size()) return "missing value of " + flag;
            // The step past the value keeps the loop from reading it as an option of its own.
            value = args[++i];
        }
        if (!match->apply(settings, value)) return "bad value of " + flag;
    }
    // Defaults wait until both passes are over, since the three key paths build on the final data
    // folder: with "/srv/scores" the signing key is sought in "/srv/scores/key".
    if (settings.dataDir.empty()) settings.dataDir = DefaultDataDir();
    if (settings.keyFile.empty()) settings.keyFile = settings.dataDir + "/key";
    if (settings.webKeyFile.empty()) settings.webKeyFile = settings.dataDir + "/web-key";
    if (settings.tokenKeyFile.empty()) settings.tokenKeyFile = settings.dataDir + "/token-key";
    // Checks across options also come last, because options may be given in any order.
    if (!settings.backupDir.empty() && settings.UsesPostgres()) return "--backup-dir is for SQLite (PostgreSQL: pg_dump)";
    // The two tests differ only when exactly one file is named; both or neither pass.
    if (settings.certFile.empty() != settings.certKeyFile.empty()) return "--cert and --cert-key go together";
    return std::nullopt;
}

namespace {

/// The key from the environment variable, else from the first line of the file. Nullopt with
/// `error` set when the file cannot be read or its line is empty.
std::optional<std::string> ReadKey(const char* environment, const std::string& file, std::string& error) {
    if (const char* key = std::getenv(environment); key && *key) return std::string(key);
    std::ifstream in(file);
    std::string line;
    // A missing file and one without a single byte both fail here; a blank first line is caught
    // further down.
    if (!in || !std::getline(in, line)) {
        error = "no signing key: set " + std::string(environment) + " or write it to " + file;
        return std::nullopt;
    }
    // getline removes only the newline. A carriage return left by a Windows editor would become
    // part of the key. It goes before the empty test, so that a line holding nothing else counts
    // as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        error = "the key file " + file + " is empty";
        return std::nullopt;
    }
    return line;
}

}  // namespace

// Needs the paths from ParseSettings. The signing key is read first because the browser key is
// compared with it.
std::optional<std::string> LoadKey(ServerSettings& settings) {
    std::string error;
    const std::optional<std::string> key = ReadKey("POLYGEM_SCORES_KEY", settings.keyFile, error);
    if (!key) return error;
    settings.key = *key;
    // The browser key is optional, and of use only to a page that may read the replies: without
    // a CORS origin, or without its variable and its file, there is none.
    const char* webKeyVariable = std::getenv("POLYGEM_SCORES_WEB_KEY");
    if (settings.corsOrigin.empty() ||
        ((!webKeyVariable || !*webKeyVariable) && !std::filesystem::exists(settings.webKeyFile)))
        return std::nullopt;
    // A variable or a file is there by now, so a key that cannot be read is an error and no longer
    // counts as "none".
    const std::optional<std::string> webKey = ReadKey("POLYGEM_SCORES_WEB_KEY", settings.webKeyFile, error);
    if (!webKey) return error;
    if (*webKey == settings.key) return "the browser key must differ from the signing key (a page's scripts are public)";
    settings.webKey = *webKey;
    return std::nullopt;
}

// A key in the variable wins and no file is touched. Otherwise the file is made when absent and
// then read back, so the first start and later ones get the key the same way. The folder must
// exist already, as open() makes none.
std::optional<std::string> EnsureTokenKey(ServerSettings& settings) {
    if (const char* key = std::getenv("POLYGEM_SCORES_TOKEN_KEY"); key && *key) {
        settings.tokenKey = key;
        return std::nullopt;
    }
    if (!std::filesystem::exists(settings.tokenKeyFile)) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string("no randomness for the token key");
        std::string text = Signature::Hex(bytes, sizeof bytes);
        // The key is written under another name and renamed into place, so the real name never
        // holds half a key. A leftover from an interrupted start is truncated by the next one.
        const std::string temporary = settings.tokenKeyFile + ".tmp";
        // Mode 0600 lets only the owner read the key, and the rename keeps that mode.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return "cannot write the token key " + settings.tokenKeyFile;
        text.push_back('\n');
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        // After a short write the rename is skipped, so the next start finds no key file and makes
        // a new key.
        if (!written || std::rename(temporary.c_str(), settings.tokenKeyFile.c_str()) != 0) {
            return "cannot write the token key " + settings.tokenKeyFile;
        }
    }
    std::string error;
    const std::optional<std::string> key = ReadKey("POLYGEM_SCORES_TOKEN_KEY", settings.tokenKeyFile, error);
    if (!key) return error;
    settings.tokenKey = *key;
    return std::nullopt;
}

std::string SettingsUsage() {
    std::string text = "Usage: polygem-scores [OPTION VALUE]...\n"
                       "Serves the Polygem leaderboard over HTTPS. Each option can also come from its\n"
                       "environment variable. The signing key comes from POLYGEM_SCORES_KEY or the key file,\n"
                       "the optional browser key from POLYGEM_SCORES_WEB_KEY or its file.\n\n";
    for (const Option& option : Options()) {
        text += "  " + std::string(option.flag) + " (" + option.environment + ")\n      " + option.help + "\n";
    }
    // These are written by hand because the option table does not hold them.
    text += "  -h, --help\n      print this help and exit\n  --version\n      print the version and exit\n";
    return text;
}
