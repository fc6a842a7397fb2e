#include "platform/Connectivity.h"

#include "platform/Curl.h"
#include "platform/WireAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool IsUsableAddress(const sockaddr* addr) {
    if (!addr)
        return false;
    if (addr->sa_family == AF_INET) {
        const auto ip = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
        return (ip & 0xFFFF0000u) != 0xA9FE0000u; // 169.254.0.0/16 reaches no one beyond the link
    }
    if (addr->sa_family == AF_INET6)
        return !IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr);
    return false; // AF_PACKET and the like carry no IP address
}

bool IsUpAndRunning(unsigned flags) {
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

struct IfaddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// The time-outs of a whole read are far too long for a check the user waits on at start-up.
constexpr std::chrono::seconds kTestConnectTimeout{15};
constexpr std::chrono::seconds kTestStall{15};

// The body is not needed: the answer's status line is the proof.
size_t EndAtTheBody(char*, size_t, size_t, void*) {
    return 0;
}

// True when the test page gives any HTTP answer at all, an error status or a redirect included: a server
// that answers is reached through a working network. No answer (no connection, a peer that hangs up or
// stays silent, a failed TLS handshake) is false.
bool TestPageAnswers(const std::string& url) {
    if (url.empty())
        return false;
    CurlEasy curl = NewCurlEasy();
    if (!curl)
        return false;
    CURL* h = curl.get();
    TransferActivity activity;
    activity.stallLimit = kTestStall;
    const std::string wireUrl = WireAddress(url);
    curl_easy_setopt(h, CURLOPT_URL, wireUrl.c_str());
    SetWebTransferOptions(h, kTestConnectTimeout);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "ChenglanToolbox/5.5");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, EndAtTheBody);
    activity.Track(h);
    activity.CutOnStall(h);
    curl_easy_perform(h); // ends early at the body on purpose; the status tells
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status > 0;
}

} // namespace

std::vector<NetworkInterface> ListNetworkInterfaces() {
    std::vector<NetworkInterface> result;
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0)
        return result;
    std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
    for (const ifaddrs* a = raw; a; a = a->ifa_next) {
        if (!a->ifa_name)
            continue;
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const NetworkInterface& n) { return n.name == a->ifa_name; });
        if (it == result.end()) {
            result.push_back({a->ifa_name, a->ifa_flags, false});
            it = result.end() - 1;
        }
        it->flags |= a->ifa_flags;
        it->hasAddress = it->hasAddress || IsUsableAddress(a->ifa_addr);
    }
    return result;
}

bool HasConnectedInterface(const std::vector<NetworkInterface>& interfaces, bool acceptLoopback) {
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const NetworkInterface& n) {
        if ((n.flags & IFF_LOOPBACK) && !acceptLoopback)
            return false;
        return IsUpAndRunning(n.flags) && n.hasAddress;
    });
}

bool HasDialUpInterface(const std::vector<NetworkInterface>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& n) {
        return n.name.rfind("ppp", 0) == 0 && (n.flags & IFF_POINTOPOINT) && IsUpAndRunning(n.flags);
    });
}

bool IsLoopbackUrl(const std::string& url) {
    CurlGlobalInit();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* rawHost = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &rawHost, 0) != CURLUE_OK)
        return false;
    std::string host(rawHost);
    curl_free(rawHost);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "localhost.")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

bool IsInternetConnected(const std::string& testPageUrl) {
    if (!HasConnectedInterface(ListNetworkInterfaces(), IsLoopbackUrl(testPageUrl)))
        return false;
    return TestPageAnswers(testPageUrl);
}

bool IsDialUpOnline() {
    return HasDialUpInterface(ListNetworkInterfaces());
}
