#pragma once
// One HTTP/1.1 exchange on libcurl, redirects included, for the request routine. Each call uses a new
// connection and caches nothing.
#include "platform/Text.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Limits of one exchange: the connection (name look-up and TLS included) must stand within the connect
// time; after that the exchange is given up only when the peer sends nothing at all for the stall time,
// counted from its last byte, so a slow but flowing transfer is never cut.
inline constexpr long kHttpConnectTimeoutSeconds = 60;
inline constexpr long kHttpStallSeconds = 30;
inline constexpr int kHttpMaxRedirects = 10;

struct HttpTransportRequest {
    std::string url;          // absolute "http://host:port/path" or "https://..."
    std::string verb = "GET"; // "GET" or "POST"
    bool sendBody = false;    // a body (possibly empty) goes with the request
    Bytes body;
    std::string userAgent;                // used unless a header line names the agent
    std::vector<std::string> headerLines; // wire bytes, in order, without CRLF
    bool useCookieStore = false;          // the process-wide cookie store adds and keeps cookies
    bool followRedirects = true;
    std::optional<std::string> proxy; // host:port of an HTTP proxy
    // Once connected, an exchange whose peer sends nothing for this long (from its last byte) is cut.
    std::chrono::milliseconds stall{kHttpStallSeconds * 1000};
    // The whole exchange, every hop of it, is cut after this long; what arrived by then is the answer.
    std::optional<std::chrono::milliseconds> timeLimit;
};

struct HttpTransportResponse {
    Bytes body;
    // Status line and header lines of the final response, each ending in CRLF, then the empty line.
    Bytes headerBlock;
    bool headersComplete = false; // the whole header block of the final response arrived
};

HttpTransportResponse HttpTransport(const HttpTransportRequest& request);
