#include "platform/Curl.h"

#include <mutex>

void CurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy NewCurlEasy() {
    CurlGlobalInit();
    return CurlEasy(curl_easy_init());
}

void AppendHeader(CurlSlist& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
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
}

void FollowRedirects(CURL* handle, long maxRedirects) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

namespace {

size_t OnActivityHeader(char*, size_t size, size_t count, void* userdata) {
    static_cast<TransferActivity*>(userdata)->Touch();
    return size * count;
}

int OnActivityConnected(void* userdata, char*, char*, int, int) {
    auto* activity = static_cast<TransferActivity*>(userdata);
    activity->connected = true;
    activity->Touch();
    return CURL_PREREQFUNC_OK;
}

int OnActivityProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const TransferActivity*>(userdata)->Stalled() ? 1 : 0;
}

} // namespace

void TransferActivity::Track(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnActivityHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, OnActivityConnected);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, this);
}

void TransferActivity::CutOnStall(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnActivityProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}
