#pragma once
// libcurl handles owned by unique_ptr, the one-time global initialisation that must run on the
// window thread before any worker uses libcurl, and the settings every web transfer shares.
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Safe to call more than once; only the first call initialises.
void CurlGlobalInit();
// A new easy handle; CurlGlobalInit() is run first if nobody has run it yet.
CurlEasy NewCurlEasy();
// Appends a line to a header list, keeping ownership in the smart pointer.
void AppendHeader(CurlSlist& list, const char* line);

// http and https only, certificates verified, no signals (workers call libcurl), and a bound on the
// connect phase, which libcurl otherwise leaves open for minutes. SSL_CERT_FILE, when set, names the
// certificate bundle trusted instead of the system's, as for other programs built on OpenSSL.
void SetWebTransferOptions(CURL* handle, std::chrono::milliseconds connectTimeout);
// libcurl follows at most `maxRedirects` redirects itself, and only to http and https.
void FollowRedirects(CURL* handle, long maxRedirects);

// Scheme and host of an absolute address, both in lower case; nullopt when it cannot be parsed.
struct UrlOrigin {
    std::string scheme;
    std::string host;
};
std::optional<UrlOrigin> OriginOf(const std::string& url);

// The one redirect rule of every transfer: a redirect from `from` to the absolute address `to` is followed
// only to http and https, and a secure transfer is never led down to plain http.
bool FollowsRedirect(const std::string& from, const std::string& to);

// The peer's last sign of life, for cutting a transfer that stalls. The stall clock runs only once a
// connection stands; the connect phase has its own time-out. It also sees the address of every request of
// the transfer before the request goes out, and ends the transfer there when a redirect libcurl follows
// breaks the redirect rule.
struct TransferActivity {
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds stallLimit{0};
    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
    CURL* handle = nullptr;
    std::string lastRequestUrl;

    // For the write callback: body data counts as life too.
    void Touch() { lastActivity = Clock::now(); }
    bool Stalled() const { return connected && Clock::now() - lastActivity > stallLimit; }

    // Keeps the clock from the header and pre-request callbacks and checks each request's address; takes
    // the handle's header and pre-request callbacks.
    void Track(CURL* handle);
    // Ends the transfer from the progress callback once Stalled(). libcurl's own low-speed check works
    // on a moving average over several seconds, so it cuts a stall late and imprecisely; the progress
    // callback runs at least once a second while the transfer idles.
    void CutOnStall(CURL* handle);
};
