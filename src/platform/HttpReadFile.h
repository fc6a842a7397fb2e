#pragma once
// The whole-file HTTP reader: one GET, the whole body or nothing.
#include "Settings.h"
#include "platform/Text.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// libcurl waits for ever by default, so every read carries explicit limits.
struct HttpReadLimits {
    std::uint64_t maxBodyBytes = CLT_HTTP_MAX_BODY_BYTES;
    std::chrono::milliseconds connectTimeout{60000};
    // A read whose peer sends nothing for this long once connected is cut.
    std::chrono::milliseconds stall{30000};
    // A peer that trickles (a byte now and then, never a stall) is cut when it averages below this many
    // bytes a second over `slowWindow`; no total time-out cuts a read that is really flowing.
    long slowBytesPerSecond = 64;
    std::chrono::seconds slowWindow{60};
    long maxRedirects = 10;
};

// GET of an http or https address, redirects followed (to http and https only, never from https down to
// http), certificates verified; non-ASCII in the address goes out as GBK (WireAddress).
// The body, or empty Bytes when the address is empty or not http(s), the peer cannot be reached, the
// answer is not 2xx (4xx and 5xx above all), the transfer stalls or breaks off, or the body exceeds the cap.
Bytes HttpReadFile(const std::string& url);
Bytes HttpReadFile(const std::string& url, const HttpReadLimits& limits);

// As HttpReadFile, but tells a failed read (nullopt) from an empty body.
std::optional<Bytes> TryHttpReadFile(const std::string& url, const HttpReadLimits& limits = {});
