#pragma once
#include <functional>
#include <string>

#include "platform/net/Http.h"

/// The parts of a GET that do not depend on the transport: shared by the desktop's transfer
/// workers and the browser's Fetch.
namespace Http::Common {

/// A finished GET waiting for Pump.
struct Finished {
    std::string where;  ///< Loggable address: scheme, host, port and path only.
    std::function<void(const HttpResponse&)> done;
    HttpResponse response;
};

/// A failed response with the transfer's result code and a short reason.
HttpResponse Failure(int code, std::string error);
/// Logs a failure, then runs the completion; an exception it throws is logged, never passed on.
void Deliver(Finished& finished);

}  // namespace Http::Common
