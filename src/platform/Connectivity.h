#pragma once
// The connectivity tests of the start-up network check.
#include "Settings.h"

#include <string>
#include <vector>

// One network interface as the system reports it; an interface with several addresses is one entry.
struct NetworkInterface {
    std::string name;
    unsigned flags = 0; // IFF_* of <net/if.h>
    // Holds an IPv4 or IPv6 address other than a link-local one.
    bool hasAddress = false;
};

// The interfaces of this machine (getifaddrs); empty when the system cannot list them.
std::vector<NetworkInterface> ListNetworkInterfaces();

// True when an interface that is up and running has an address. Loopback counts only when
// `acceptLoopback` is set: a test page on this machine needs no other interface.
bool HasConnectedInterface(const std::vector<NetworkInterface>& interfaces, bool acceptLoopback);

// True when a point-to-point dial-up interface (ppp*) is up and running.
bool HasDialUpInterface(const std::vector<NetworkInterface>& interfaces);

// True when the host of an http(s) address is localhost or a loopback address (127.0.0.0/8, ::1).
bool IsLoopbackUrl(const std::string& url);

// True when the system reports a connection and the test page gives any HTTP answer: an error page or a
// redirect shows a working network as well as the page itself; only no answer at all means offline.
// A test page on a loopback host (the local demo site) makes the loopback interface enough.
bool IsInternetConnected(const std::string& testPageUrl = CLT_CONNECTIVITY_TEST_URL);

// True when a dial-up (ppp) connection is in the connected state.
bool IsDialUpOnline();
