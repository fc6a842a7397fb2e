/*
 * Wraps libcurl setup shared by every transfer: one-time global init, owned easy handles and
 * header lists, common web options, and the redirect rule. TransferActivity ties these together
 * through callbacks. Track records the handle and the address of each request, so each redirect
 * libcurl follows is checked against FollowsRedirect. CutOnStall aborts the transfer from the
 * progress callback once the peer has been silent too long.
 */
#include "platform/Curl.h"

#include <cstdlib>
#include <mutex>

void CurlGlobalInit() {
    static std::once_flag once;
    // call_once makes concurrent first callers wait until curl_global_init has returned, so no
    // caller uses libcurl half-initialised.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy NewCurlEasy() {
    CurlGlobalInit();
    return CurlEasy(curl_easy_init());
}

void AppendHeader(CurlSlist& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    // On a non-empty list, curl_slist_append returns the same head. reset on an equal pointer
    // would still free the old list, so release comes first. A null result means the append failed
    // and the list is left as it was.
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

void SetWebTransferOptions(CURL* handle, std::chrono::milliseconds connectTimeout) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    // An SSL_CERT_FILE that is set but empty is ignored.
    if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle && *bundle)
        curl_easy_setopt(handle, CURLOPT_CAINFO, bundle);
}

std::optional<UrlOrigin> OriginOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return std::nullopt;
    std::optional<UrlOrigin> origin;
    char* scheme = nullptr;
    char* host = nullptr;
    // All three parse steps must succeed, or the result is nullopt.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        origin = UrlOrigin{scheme, host};
        // Only ASCII letters are lowered.
        for (std::string* part : {&origin->scheme, &origin->host})
            for (char& c : *part)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return origin;
}

bool FollowsRedirect(const std::string& from, const std::string& to) {
    const std::optional<UrlOrigin> current = OriginOf(from);
    const std::optional<UrlOrigin> next = OriginOf(to);
    if (!current || !next || (next->scheme != "http" && next->scheme != "https"))
        return false;
    // https to http is refused; http to https and same-scheme hops are allowed.
    return !(current->scheme == "https" && next->scheme == "http");
}

void FollowRedirects(CURL* handle, long maxRedirects) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

namespace {

size_t OnActivityHeader(char*, size_t size, size_t count, void* userdata) {
    static_cast<TransferActivity*>(userdata)->Touch();
    // Returning anything but size * count would abort the transfer.
    return size * count;
}

// Runs before each request of the transfer goes out, redirected ones included.
int OnActivityConnected(void* userdata, char*, char*, int, int) {
    auto* activity = static_cast<TransferActivity*>(userdata);
    activity->connected = true;
    activity->Touch();
    char* url = nullptr;
    if (curl_easy_getinfo(activity->handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return CURL_PREREQFUNC_ABORT;
    const bool allowed = activity->lastRequestUrl.empty() || FollowsRedirect(activity->lastRequestUrl, url);
    activity->lastRequestUrl = url;
    return allowed ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

int OnActivityProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const TransferActivity*>(userdata)->Stalled() ? 1 : 0;
}

} // namespace

void TransferActivity::Track(CURL* handle) {
    // The pre-request callback reads the effective address through this handle, so this object
    // must outlive the transfer.
    this->handle = handle;
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnActivityHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, OnActivityConnected);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, this);
}

void TransferActivity::CutOnStall(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnActivityProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    // Without this, libcurl never calls the progress callback, and stalls are never cut.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}
