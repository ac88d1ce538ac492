/*
 * Builds failed responses, hands finished ones to their callbacks and percent-encodes text for
 * addresses.
 */
#include "platform/net/HttpCommon.h"

#include <exception>

#include "platform/core/Log.h"

namespace Http {

namespace Common {

HttpResponse Failure(int code, std::string error) {
    // The defaults leave ok false and status 0, as for a request that got no HTTP reply.
    HttpResponse response;
    response.curlCode = code;
    response.error = std::move(error);
    return response;
}

void Deliver(Finished& finished) {
    const HttpResponse& response = finished.response;
    if (!response.ok)
        Log::Warning("Http: GET " + finished.where + " failed: " + response.error + " (code " +
                     std::to_string(response.curlCode) + ")");
    if (!finished.done) return;
    // Pump calls this in a loop, so an exception let through would break off delivery of the
    // replies behind it.
    try {
        finished.done(response);
    } catch (const std::exception& e) {
        Log::Error("Http: completion of GET " + finished.where + " threw: " + e.what());
    } catch (...) {
        Log::Error("Http: completion of GET " + finished.where + " threw a non-standard exception");
    }
}

}  // namespace Common

std::string Escape(std::string_view text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 128 up give indexes 0 to 15 instead of negative ones: 0xE9
        // splits into 14 and 9 and becomes "%E9".
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out;
}

}  // namespace Http
