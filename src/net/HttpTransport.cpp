#include "net/HttpTransport.h"

#include "Settings.h"
#include "net/NetText.h"
#include "platform/Curl.h"

#include <array>
#include <chrono>
#include <mutex>
#include <string_view>

namespace {

// One lock per kind of shared data; std::mutex has a constant initialiser and a trivial destructor here,
// so a worker still inside libcurl while the program ends finds it intact.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST)
        shareLocks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST)
        shareLocks[data].unlock();
}

// The process-wide cookie store, like the one a system HTTP library keeps for its programs. It is never
// freed, for the same reason as the locks.
CURLSH* CookieShare() {
    static CURLSH* const share = [] {
        CurlGlobalInit();
        CURLSH* created = curl_share_init();
        if (created) {
            curl_share_setopt(created, CURLSHOPT_LOCKFUNC, LockShare);
            curl_share_setopt(created, CURLSHOPT_UNLOCKFUNC, UnlockShare);
            curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        return created;
    }();
    return share;
}

struct Exchange {
    Bytes body;
    Bytes headerBlock;
    bool headersComplete = false;
    TransferActivity activity;
};

// Beyond this the block is useless to the caller anyway; stop it growing.
constexpr size_t kHeaderBlockKeep = 16 * 1024;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    exchange->activity.Touch();
    if (exchange->body.size() + n > static_cast<size_t>(CLT_HTTP_MAX_BODY_BYTES))
        return 0; // ends the transfer; what arrived so far is the body
    exchange->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    exchange->activity.Touch();
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // Every response (an interim 1xx, a proxy's answer) starts a new block; the last one stays.
    if (line.starts_with("HTTP/")) {
        exchange->headerBlock.clear();
        exchange->headersComplete = false;
    } else if (exchange->headersComplete) {
        return n; // trailers after the body are not part of the block
    }
    if (exchange->headerBlock.size() < kHeaderBlockKeep) {
        exchange->headerBlock.append(line);
        exchange->headerBlock.append("\r\n");
    }
    if (line.empty())
        exchange->headersComplete = true;
    return n;
}

bool SameName(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

std::string_view HeaderName(std::string_view line) {
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

// The request's own header lines for libcurl. libcurl's own defaults that the caller did not ask for are
// switched off, so the server sees exactly these lines besides Host, the agent and the body length.
CurlSlist WireHeaders(const std::vector<std::string>& lines, bool withCredentials) {
    CurlSlist list;
    for (const std::string& line : lines) {
        const std::string_view name = HeaderName(line);
        if (name.empty())
            continue;
        const std::string bareName = TrimSpaces(name);
        if (!withCredentials && (SameName(bareName, "Cookie") || SameName(bareName, "Authorization")))
            continue;
        // "Name:" alone would tell libcurl to drop the header; "Name;" sends it with an empty value.
        if (TrimSpaces(std::string_view(line).substr(name.size() + 1)).empty())
            AppendHeader(list, (std::string(name) + ";").c_str());
        else
            AppendHeader(list, line.c_str());
    }
    for (const char* builtIn : {"Accept", "Expect", "Content-Type", "Proxy-Connection"}) {
        bool named = false;
        for (const std::string& line : lines)
            named = named || SameName(TrimSpaces(HeaderName(line)), builtIn);
        if (!named)
            AppendHeader(list, (std::string(builtIn) + ":").c_str());
    }
    return list;
}

// A caller's cookies and credentials go only back to the host they were meant for, and never from an
// https address down to plain http.
bool MayCarryCredentials(const UrlOrigin& first, const UrlOrigin& next) {
    return first.host == next.host && !(first.scheme == "https" && next.scheme == "http");
}

bool IsRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpTransportResponse HttpTransport(const HttpTransportRequest& request) {
    HttpTransportResponse response;
    const std::optional<UrlOrigin> first = OriginOf(request.url);
    std::string url = request.url;
    std::string verb = request.verb;
    bool sendBody = request.sendBody;
    bool withCredentials = true;
    const auto started = std::chrono::steady_clock::now();
    for (int hop = 0;; ++hop) {
        long timeLeftMs = 0; // 0: no bound
        if (request.timeLimit) {
            timeLeftMs =
                static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      *request.timeLimit - (std::chrono::steady_clock::now() - started))
                                      .count());
            if (timeLeftMs <= 0)
                return response;
        }
        CurlEasy easy = NewCurlEasy();
        if (!easy)
            return response;
        CURL* h = easy.get();
        Exchange exchange;
        CurlSlist headers = WireHeaders(request.headerLines, withCredentials);
        const std::string proxy =
            request.proxy && !request.proxy->empty()
                ? (request.proxy->find("://") == std::string::npos ? "http://" : "") + *request.proxy
                : std::string();

        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        SetWebTransferOptions(h, std::chrono::seconds(kHttpConnectTimeoutSeconds));
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L); // followed below, hop by hop
        curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeLeftMs);
        // An empty proxy also keeps proxy settings of the environment out: the request goes direct.
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!request.userAgent.empty())
            curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        if (request.useCookieStore) {
            if (CURLSH* share = CookieShare())
                curl_easy_setopt(h, CURLOPT_SHARE, share);
            curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        }
        if (sendBody) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
            if (verb != "POST")
                curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str());
        } else if (verb != "GET") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str());
        }
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
        exchange.activity.stallLimit = request.stall;
        exchange.activity.Track(h);
        exchange.activity.CutOnStall(h);
        // Replaces the header callback Track set; OnHeader keeps the activity clock itself.
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);

        const CURLcode result = curl_easy_perform(h);
        response.body = std::move(exchange.body);
        response.headerBlock = std::move(exchange.headerBlock);
        response.headersComplete = exchange.headersComplete;
        if (result != CURLE_OK || !request.followRedirects || hop >= kHttpMaxRedirects)
            return response;

        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        // A redirect the rule refuses (https down to http above all) is handed back as it came.
        if (!IsRedirectStatus(status) || !location || !FollowsRedirect(url, location))
            return response;
        const std::optional<UrlOrigin> next = OriginOf(location);
        url = location;
        withCredentials = withCredentials && first && next && MayCarryCredentials(*first, *next);
        if (status != 307 && status != 308) {
            verb = "GET";
            sendBody = false;
        }
    }
}
