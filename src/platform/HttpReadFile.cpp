#include "platform/HttpReadFile.h"

#include "platform/Curl.h"
#include "platform/LargePages.h"
#include "platform/WireAddress.h"

#include <cstdint>

namespace {

// libcurl's receive buffer: large pieces mean few callbacks on a fast transfer; the memory is per read.
constexpr long kReceiveBufferBytes = 256 * 1024;

struct Transfer {
    CURL* easy = nullptr;
    Bytes body;
    bool sized = false;
    std::uint64_t maxBytes = 0;
    TransferActivity activity;
};

size_t AppendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    t->activity.Touch();
    if (!t->sized) {
        // The body's buffer is made once at its announced length (within the cap), so a large body is
        // neither copied as the buffer grows nor held twice at a doubling.
        t->sized = true;
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) <= t->maxBytes) {
            t->body.reserve(static_cast<size_t>(length));
            AskForLargePages(t->body.data(), t->body.capacity());
        }
    }
    if (t->body.size() + n > t->maxBytes)
        return 0; // makes libcurl end the transfer with CURLE_WRITE_ERROR
    t->body.append(data, n);
    return n;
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
    t.easy = h;
    t.maxBytes = limits.maxBodyBytes;
    t.activity.stallLimit = limits.stall;

    const std::string wireUrl = WireAddress(url);
    curl_easy_setopt(h, CURLOPT_URL, wireUrl.c_str());
    SetWebTransferOptions(h, limits.connectTimeout);
    FollowRedirects(h, limits.maxRedirects);
    // Refuses early when the peer announces a length over the cap; the write callback covers the rest.
    if (limits.maxBodyBytes < static_cast<std::uint64_t>(INT64_MAX))
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "ChenglanToolbox/5.5");
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.slowBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.slowWindow.count()));
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    t.activity.Track(h);
    t.activity.CutOnStall(h);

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
