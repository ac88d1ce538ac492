#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Everything polygem-scores is told at start. Each value comes from its command-line option,
/// else from its environment variable, else the default written here. The signing key is never
/// a command-line option (it would show in `ps`): it comes from POLYGEM_SCORES_KEY or a file.
struct ServerSettings {
    /// Folder of the SQLite file, the generated certificates and the key file. Made with mode 0700.
    std::string dataDir;
    /// Address to listen on. Loopback unless the operator opens it up.
    std::string host = "127.0.0.1";
    /// TCP port; 0 picks a free one (printed at start).
    int port = 47615;
    /// Path prefix of the two endpoints, starting and ending with "/".
    std::string basePath = "/";
    /// Empty: SQLite in dataDir/scores.sqlite3. "sqlite:PATH": that SQLite file. Anything else:
    /// a PostgreSQL connection string (URI or key=value); passwords belong in ~/.pgpass or PGPASSWORD.
    std::string database;
    /// Entries of the top list in each addcol reply.
    int topCount = 50;
    /// Longest accepted player name, in Unicode code points.
    int nameMaxLength = 32;
    /// Worker threads answering requests (and PostgreSQL connections held). Connections hold
    /// no thread while they wait: only a complete request takes one, for the time it is answered.
    int threads = 16;
    /// Milliseconds a connection may take to send a whole request (the TLS handshake, the wait
    /// between two requests of a keep-alive connection and the sending itself) before it is closed.
    int requestTimeoutMs = 5000;
    /// Open connections in all, and from one address.
    int maxConnections = 1024;
    int maxPerAddress = 32;
    /// Score submissions a minute, per device and per address (0: no limit), and how many of them
    /// may come at once.
    int deviceRatePerMinute = 30;
    int deviceRateBurst = 10;
    int addressRatePerMinute = 600;
    int addressRateBurst = 120;
    /// Addresses of reverse proxies whose X-Real-IP header names the client (for the limits and
    /// the log); their own connections are not capped per address.
    std::vector<std::string> trustedProxies;
    /// One line per answered request (method, path and query without the signature, status, time).
    bool accessLog = true;
    /// Folder of the timed SQLite copies (empty: none) and the seconds between two.
    std::string backupDir;
    int backupSeconds = 3600;
    /// File holding the key of the tokens that stand for other players' device ids in replies;
    /// default dataDir/token-key, made on first start.
    std::string tokenKeyFile;
    /// That key. Filled by EnsureTokenKey, never printed.
    std::string tokenKey;
    /// Origin allowed to call from a browser (e.g. "https://game.example"), "*" for any; empty: none.
    std::string corsOrigin;
    /// Certificate chain and private key (PEM). Both empty: generated in dataDir on first start.
    std::string certFile;
    std::string certKeyFile;
    /// File holding the signing key on its first line; default dataDir/key.
    std::string keyFile;
    /// The shared signing key. Filled by LoadKey, never printed.
    std::string key;
    /// File holding the browser key on its first line; default dataDir/web-key (optional).
    std::string webKeyFile;
    /// The browser key: the signing key given to the web version. A page's scripts are public, so
    /// this key is public too; it is a second, separate key (so the game's own key stays
    /// private and this one can be changed alone), and it is accepted only on requests whose
    /// Origin is corsOrigin (so other sites cannot send scores through their visitors' browsers).
    /// Empty: no browser key (always so without corsOrigin). Filled by LoadKey, never printed.
    std::string webKey;

    /// The SQLite file when the store is SQLite, else empty.
    std::string SqlitePath() const;
    /// True when `database` names a PostgreSQL server.
    bool UsesPostgres() const;
};

/// Reads the options (argv without the program name) over the environment over the defaults.
/// Returns an error text for an unknown option or a bad value; prints nothing.
std::optional<std::string> ParseSettings(const std::vector<std::string>& args, ServerSettings& settings);

/// Fills settings.key from POLYGEM_SCORES_KEY, else from the key file (first line, line break
/// removed), and, when a CORS origin is set, settings.webKey likewise from POLYGEM_SCORES_WEB_KEY
/// or its file when either is there. Returns an error text when there is no key, or when the
/// browser key equals the key; the text never contains a key.
std::optional<std::string> LoadKey(ServerSettings& settings);

/// Fills settings.tokenKey from POLYGEM_SCORES_TOKEN_KEY, else from its file, which is made
/// (owner-only, random) when missing. Servers that share a database must share this key, so their
/// replies name each player alike. Returns an error text when the file cannot be read or made.
std::optional<std::string> EnsureTokenKey(ServerSettings& settings);

/// The usage text of --help.
std::string SettingsUsage();
