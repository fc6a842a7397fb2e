#pragma once
// libcurl handles owned by unique_ptr, and the one-time global initialisation that must run on the
// window thread before any worker uses libcurl.
#include <curl/curl.h>

#include <memory>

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
