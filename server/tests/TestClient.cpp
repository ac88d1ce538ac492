/*
 * Sends one blocking HTTP request through libcurl and gathers the outcome in a Reply. While
 * curl_easy_perform runs, curl passes body and header data to the two callbacks, which append to
 * the Reply that Fetch later returns. A failed transfer is reported in `curlCode` and not thrown.
 */
#include "TestClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <memory>

namespace {

// curl may deliver a body in several pieces, so each is appended. Returning a count other than the
// one received would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line is kept too, while the blank line that ends the
// headers is dropped.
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
        // The colon must sit right after a name of the same length, so asking for "Content"
        // doesn't match "Content-Type". The first match wins.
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
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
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
    // curl keeps pointers to these lists without copying them, so they must last until the
    // transfer is over.
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    return reply;
}

std::string Escape(const std::string& value) {
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    // A failed escape yields an empty string; curl_free accepts the null pointer.
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    return text;
}
