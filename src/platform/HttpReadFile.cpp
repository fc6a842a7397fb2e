#include "platform/HttpReadFile.h"

#include "platform/Curl.h"

#include <chrono>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    Bytes body;
    std::uint64_t maxBytes = 0;
    std::chrono::milliseconds stallLimit{0};
    // The stall clock runs from the last sign of life of the peer, once a connection stands; the
    // connect phase has its own time-out.
    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
};

size_t AppendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    t->lastActivity = Clock::now();
    if (t->body.size() + n > t->maxBytes)
        return 0; // makes libcurl end the transfer with CURLE_WRITE_ERROR
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char*, size_t size, size_t count, void* userdata) {
    static_cast<Transfer*>(userdata)->lastActivity = Clock::now();
    return size * count;
}

int OnConnected(void* userdata, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(userdata);
    t->connected = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// libcurl's own low-speed check works on a moving average over several seconds, so it cuts a stall
// late and imprecisely; this callback runs at least once a second while the transfer idles.
int CheckStall(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const Transfer*>(userdata);
    return t->connected && Clock::now() - t->lastActivity > t->stallLimit ? 1 : 0;
}

} // namespace

std::optional<Bytes> TryHttpReadFile(const std::string& url, const HttpReadLimits& limits) {
    if (url.empty())
        return std::nullopt;
    CurlEasy curl = NewCurlEasy();
    if (!curl)
        return std::nullopt;
    CURL* h = curl.get();
    Transfer t;
    t.maxBytes = limits.maxBodyBytes;
    t.stallLimit = limits.stall;

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // called from worker threads
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    // Refuses early when the peer announces a length over the cap; the write callback covers the rest.
    if (limits.maxBodyBytes < static_cast<std::uint64_t>(INT64_MAX))
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "ChenglanToolbox/5.5");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckStall);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    if (curl_easy_perform(h) != CURLE_OK)
        return std::nullopt;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Only a 2xx answer carries the resource; a final 3xx (no usable Location) is no body either.
    if (status < 200 || status >= 300)
        return std::nullopt;
    return std::move(t.body);
}

Bytes HttpReadFile(const std::string& url, const HttpReadLimits& limits) {
    return TryHttpReadFile(url, limits).value_or(Bytes());
}

Bytes HttpReadFile(const std::string& url) {
    return HttpReadFile(url, HttpReadLimits{});
}
