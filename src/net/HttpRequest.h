#pragma once
// One synchronous HTTP request that returns the response body, with a default agent and default header
// lines, a caller-held cookie text kept up to date, and the response's cookies, redirect target and raw
// header block handed back. Texts are UTF-8 here and code page 936 on the wire.
#include "platform/Text.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Arguments after the address. A member left at its default counts as left out; the in/out members are
// read before the request and overwritten after it, so one object can carry a cookie text from request
// to request.
struct HttpRequestArgs {
    int method = 0;       // 1: POST; any other: GET. Every value but 0 sends a body.
    std::string postText; // the body when postBytes is empty
    // in/out. Given (even empty): sent as the Cookie line, the HTTP library's own cookie store is kept
    // out, and the response's cookies are merged in. Left out: the process's cookie store is used.
    std::optional<std::string> cookies;
    std::string returnedCookies;      // out: the response's cookies, "name=value; name=value"
    std::string extraHeaders;         // in/out: header lines separated by CRLF; on return the text sent
    std::string returnedLocation;     // in/out: the Location value, else (when it is empty) the raw headers
    bool noRedirect = false;          // true: a redirect response is returned, not followed
    Bytes postBytes;                  // in/out: the body; takes the bytes of postText when empty
    std::optional<std::string> proxy; // host:port; given: the request goes through it (empty: none is made)
    std::string rawHeaders;           // out: status and header lines of the final response, CRLF-separated
    // Not one of the routine's arguments: the silence, from the peer's last byte, that cuts the exchange
    // once connected (30 s). Tests lower it.
    std::chrono::milliseconds stall{30000};
    // Not one of the routine's arguments either: a bound on the whole request, redirects included, that cuts
    // a peer trickling bytes just fast enough to stay clear of the stall rule. Left out: none.
    std::optional<std::chrono::milliseconds> timeLimit;
};

inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; Q4ZTW; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";
// The raw header block must fit, with a terminating zero, into this many bytes; otherwise it is reported
// as this many spaces.
inline constexpr size_t kRawHeaderLimit = 5000;

Bytes HttpRequest(std::string_view url, HttpRequestArgs& args);
Bytes HttpRequest(std::string_view url, HttpRequestArgs&& args = {});
