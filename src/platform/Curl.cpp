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
