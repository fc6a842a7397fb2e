/*
 * Checks the connectivity helpers against fixed tables and one live local server.
 * HasConnectedInterface and HasDialUpInterface judge lists of NetworkInterface records, each a
 * name, flag bits and whether it holds an address. IsLoopbackUrl classifies the host of a URL,
 * ListNetworkInterfaces reads the real host and IsInternetConnected fetches a test page. The table
 * tests feed each case in turn and stream its label into any failure message; only the last two
 * tests touch the system's interfaces or open sockets.
 */
#include "platform/Connectivity.h"

#include "net/RawListener.h"
#include "support/LocalServer.h"

#include <gtest/gtest.h>

#include <net/if.h>

namespace {

// Both bits are needed for an interface to count as live: the cases below drop one or the other
// and expect false.
constexpr unsigned Running = IFF_UP | IFF_RUNNING;

TEST(Connectivity, InterfaceCheckNeedsAnAddressedInterfaceThatIsUp) {
    // A NetworkInterface is built as name, flag bits, then whether it holds an address; both
    // records here are up, running and addressed.
    const NetworkInterface lo{"lo", Running | IFF_LOOPBACK, true};
    const NetworkInterface eth{"eth0", Running | IFF_BROADCAST, true};
    struct Case {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        // When true, a loopback interface alone satisfies the check; the "loopback alone" case
        // shows that loopback is ignored otherwise.
        bool acceptLoopback;
        bool expected;
    } cases[] = {
        {"nothing listed", {}, true, false},
        {"loopback alone", {lo}, false, false},
        {"loopback alone, page on loopback", {lo}, true, true},
        {"ethernet", {lo, eth}, false, true},
        {"ethernet without address", {lo, {"eth0", Running, false}}, false, false},
        {"ethernet up, no carrier", {lo, {"eth0", IFF_UP, true}}, false, false},
        {"ethernet down", {{"eth0", IFF_RUNNING, true}}, false, false},
        {"loopback down, page on loopback", {{"lo", IFF_LOOPBACK | IFF_RUNNING, true}}, true, false},
        {"dial-up", {lo, {"ppp0", Running | IFF_POINTOPOINT, true}}, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasConnectedInterface(c.interfaces, c.acceptLoopback), c.expected) << c.what;
}

// A link counts as dial-up only with a ppp name, the point-to-point bit and both up and running.
// The ppp1 case shows that extra flags and a missing address do not matter, and tun0 shows the
// point-to-point bit alone is not enough.
TEST(Connectivity, DialUpIsAPointToPointPppLinkUpAndRunning) {
    struct Case {
        NetworkInterface interface;
        bool expected;
    } cases[] = {
        {{"ppp0", Running | IFF_POINTOPOINT, true}, true},
        {{"ppp1", Running | IFF_POINTOPOINT | IFF_NOARP, false}, true},
        {{"ppp0", IFF_UP | IFF_POINTOPOINT, true}, false},
        {{"ppp0", IFF_RUNNING | IFF_POINTOPOINT, true}, false},
        {{"ppp0", Running, true}, false},
        {{"tun0", Running | IFF_POINTOPOINT, true}, false},
        {{"eth0", Running, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasDialUpInterface({c.interface}), c.expected)
            << c.interface.name << " " << c.interface.flags;
    // An empty list holds no dial-up link.
    EXPECT_FALSE(HasDialUpInterface({}));
}

TEST(Connectivity, LoopbackHostsAreRecognised) {
    struct Case {
        const char* url;
        bool expected;
    } cases[] = {
        {"http://127.0.0.1:18650/connect.txt", true},
        {"http://127.8.9.10/", true},
        {"https://LOCALHOST/x", true},
        {"http://[::1]:8080/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://128.0.0.1/", false},
        {"http://192.0.2.1/", false},
        {"http://[2001:db8::1]/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"", false},
        {"not an address", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLoopbackUrl(c.url), c.expected) << c.url;
}

TEST(Connectivity, ListsTheLoopbackInterface) {
    // Reads the host's real interfaces, so the test needs a loopback interface with an address;
    // with acceptLoopback true that one alone makes the check pass.
    const auto interfaces = ListNetworkInterfaces();
    const auto lo = std::find_if(interfaces.begin(), interfaces.end(),
                                 [](const NetworkInterface& n) { return n.flags & IFF_LOOPBACK; });
    ASSERT_NE(lo, interfaces.end());
    EXPECT_TRUE(lo->hasAddress);
    EXPECT_TRUE(HasConnectedInterface(interfaces, true));
}

// Any HTTP answer from the test page, an error page included, shows a working network; only a page that
// gives no answer at all means offline.
TEST(Connectivity, TestPageThatAnswersMeansConnected) {
    LocalServer local;
    local.server().Get("/connect.txt", [](const auto&, auto& res) { res.set_content("ok", "text/plain"); });
    local.server().Get("/blank.txt", [](const auto&, auto& res) { res.set_content("", "text/plain"); });
    local.server().Get("/broken.txt", [](const auto&, auto& res) { res.status = 500; });
    local.server().Get("/busy.txt", [](const auto&, auto& res) { res.status = 503; });
    local.server().Get("/moved.txt", [](const auto&, auto& res) {
        // The redirect target is on a port from UnusedPort; the case still expects true, so the
        // 302 answer itself counts as connected.
        res.set_redirect("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/gone", 302);
    });
    local.start();
    RawListener silentCloser({}); // takes the request and hangs up without a word
    struct Case {
        std::string url;
        bool expected;
    } cases[] = {
        {local.url("/connect.txt"), true},
        {local.url("/blank.txt"), true},
        {local.url("/missing.txt"), true},
        {local.url("/broken.txt"), true},
        {local.url("/busy.txt"), true},
        {local.url("/moved.txt"), true},
        {silentCloser.url("/connect.txt"), false},
        {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/connect.txt", false},
        {"", false},
    };
    // missing.txt has no handler, so the server answers 404, which still counts as connected; only
    // the silent closer, the unused port and the empty URL give false.
    for (const auto& c : cases)
        EXPECT_EQ(IsInternetConnected(c.url), c.expected) << c.url;
}

} // namespace
