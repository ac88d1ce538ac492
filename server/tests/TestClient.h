#pragma once
#include <string>
#include <vector>

/// A GET through libcurl, as the game sends it: peer and host verified against `caFile`.
struct Reply {
    /// curl's result (0 = a reply came; 60 = the certificate was refused).
    int curlCode = 0;
    long status = 0;
    std::string body;
    /// Response headers, one "Name: value" each.
    std::vector<std::string> headers;

    /// The value of a header (names compared without case), or empty.
    std::string Header(const std::string& name) const;
};

/// `method` other than GET sends that method with no body. `extraHeaders` are "Name: value".
/// `resolveHost` maps a host name to 127.0.0.1 (for host-name checks).
Reply Fetch(const std::string& url, const std::string& caFile, const std::string& method = "GET",
            const std::vector<std::string>& extraHeaders = {}, const std::string& resolveHost = {});

/// A value percent-encoded as a query component, the way curl_easy_escape does it.
std::string Escape(const std::string& value);

/// A plain TCP connection to 127.0.0.1:`port` from the loopback address `from` (so tests can
/// stand for several clients). -1 on failure. The caller closes it.
int RawConnect(int port, const std::string& from = "127.0.0.1");
/// Waits up to `milliseconds` for the peer to close `fd` (reading and dropping what it sends);
/// true when it did.
bool ClosedByPeer(int fd, int milliseconds);
/// Whether a TLS handshake with 127.0.0.1:`port` succeeds when the client offers only
/// `ciphers` (OpenSSL names, TLS 1.2 suites) and at most `maxVersion` (e.g. TLS1_2_VERSION).
bool TlsHandshakes(int port, const std::string& ciphers, int maxVersion);
