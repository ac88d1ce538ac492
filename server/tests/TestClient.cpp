/*
 * Test-side client helpers that reach a server on the loopback address through real sockets, at
 * three depths. Fetch makes a whole request with libcurl and gathers the answer into a Reply,
 * whose Header method then searches the collected lines. RawConnect opens a bare TCP socket, which
 * ClosedByPeer can watch until the other end lets go. TlsHandshakes puts OpenSSL on such a socket
 * to learn only whether the two sides agree on a protocol and a cipher.
 */
#include "TestClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <strings.h>

#include <chrono>
#include <memory>

namespace {

// libcurl may deliver one body in several pieces, so each is appended. Returning any other number
// than the bytes received would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// curl calls this once per header line. The line end is stripped, and the blank line that closes
// the header block is dropped, but the status line stays in the list.
size_t CollectHeader(char* data, size_t size, size_t count, void* target) {
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) static_cast<std::vector<std::string>*>(target)->push_back(line);
    return size * count;
}

}  // namespace

std::string Reply::Header(const std::string& name) const {
    for (const std::string& line : headers) {
        const size_t colon = line.find(':');
        // The colon must stand right after the name, so "Content" cannot match "Content-Type:
        // text/html". The status line has no colon and never matches; of repeated headers the
        // first wins.
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
            return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    return {};
}

Reply Fetch(const std::string& url, const std::string& caFile, const std::string& method,
            const std::vector<std::string>& extraHeaders, const std::string& resolveHost) {
    Reply reply;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    curl_slist* headers = nullptr;
    for (const std::string& header : extraHeaders) headers = curl_slist_append(headers, header.c_str());
    curl_slist* resolve = nullptr;
    if (!resolveHost.empty()) {
        const size_t portAt = url.find(':', url.find("//") + 2);
        const std::string port = url.substr(portAt + 1, url.find('/', portAt) - portAt - 1);
        resolve = curl_slist_append(resolve, (resolveHost + ":" + port + ":127.0.0.1").c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CollectHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
    reply.curlCode = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    // curl keeps only pointers to these lists, so they must outlive curl_easy_perform.
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    return reply;
}

std::string Escape(const std::string& value) {
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    return text;
}

int RawConnect(int port, const std::string& from) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // The local port is left at 0, so the system picks a free one; binding before connecting is
    // what makes the server see `from` as the client's address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ClosedByPeer(int fd, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        // A timeout or an interrupted poll comes back here, so this deadline ends the wait however
        // often data arrives.
        if (left <= 0) return false;
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // Zero is an orderly close; a receive error such as a reset counts as closed too.
        if (got <= 0) return true;
    }
}

bool TlsHandshakes(int port, const std::string& ciphers, int maxVersion) {
    const int fd = RawConnect(port);
    if (fd < 0) return false;
    // A server that accepts but stays silent makes SSL_connect fail after five seconds instead of
    // hanging the test.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_max_proto_version(context, maxVersion);
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    // Level 0 lets the client offer old protocols and weak ciphers that OpenSSL's own policy would
    // otherwise hold back.
    SSL_CTX_set_security_level(context, 0);
    const bool accepted = SSL_CTX_set_cipher_list(context, ciphers.c_str()) == 1;
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    // A cipher list OpenSSL cannot match to any suite gives false without a handshake being tried.
    const bool shook = accepted && SSL_connect(ssl) == 1;
    SSL_free(ssl);
    SSL_CTX_free(context);
    close(fd);
    return shook;
}
