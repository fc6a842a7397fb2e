// Requests against a real HTTP server on 127.0.0.1: bodies, redirects, the process cookie store,
// failures, proxies, TLS and several threads at once.
#include "RawListener.h"
#include "net/HttpRequest.h"
#include "net/HttpTransport.h"
#include "platform/Curl.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Gives the request's Cookie header, or "(none)" when there is none, so an echo can tell a missing
// header from an empty one.
std::string CookieHeader(const httplib::Request& req) {
    return req.has_header("Cookie") ? req.get_header_value("Cookie") : "(none)";
}

TEST(HttpRequest, LargeBinaryBodyArrivesWhole) {
    // The bytes from (i * 7919) % 251 include zero bytes (i = 0 gives 0) and change from byte to
    // byte (i = 1 gives 138), so any cut at a NUL or any lost chunk changes the result.
    Bytes payload(300000, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>((i * 7919) % 251);
    LocalServer local;
    local.server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    local.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    local.start();
    EXPECT_EQ(HttpRequest(local.url("/big")), payload);
    // An error status still returns its body, and args receives the raw response headers, which
    // begin with the status line.
    HttpRequestArgs args;
    EXPECT_EQ(HttpRequest(local.url("/missing"), args), "not here");
    EXPECT_EQ(args.rawHeaders.substr(0, 22), "HTTP/1.1 404 Not Found");
}

TEST(HttpRequest, RedirectFollowedOrReturned) {
    LocalServer local;
    local.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/new?x=1");
        res.set_content("moved", "text/plain");
    });
    local.server().Get("/new", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("new " + req.get_param_value("x"), "text/plain");
    });
    local.start();

    HttpRequestArgs followed;
    // When the redirect is followed, the query from Location reaches /new and rawHeaders holds the
    // final 200 response. The test expects returnedLocation to carry the same text as rawHeaders.
    EXPECT_EQ(HttpRequest(local.url("/old"), followed), "new 1");
    EXPECT_EQ(followed.rawHeaders.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(followed.returnedLocation, followed.rawHeaders);

    HttpRequestArgs returned;
    // With noRedirect set, the 302 body and headers come back unchanged and returnedLocation holds
    // the Location value exactly as sent, still relative.
    returned.noRedirect = true;
    EXPECT_EQ(HttpRequest(local.url("/old"), returned), "moved");
    EXPECT_EQ(returned.rawHeaders.substr(0, 18), "HTTP/1.1 302 Found");
    EXPECT_EQ(returned.returnedLocation, "/new?x=1");
}

TEST(HttpRequest, RedirectKeepsOrDropsTheBodyByStatus) {
    LocalServer local;
    std::string seen;
    for (int status : {302, 303, 307, 308})
        local.server().Post("/to" + std::to_string(status),
                            [status](const httplib::Request&, httplib::Response& res) {
                                res.status = status;
                                res.set_header("Location", "/landing");
                            });
    local.server().Get("/landing", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content("GET[" + req.body + "]", "text/plain");
    });
    local.server().Post("/landing", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content("POST[" + req.body + "]", "text/plain");
    });
    local.start();
    // 302 and 303 turn the POST into a GET without a body at /landing, while 307 and 308 repeat
    // the POST with its body. The handler's prefix and bracketed body therefore show both the
    // method and the body.
    const std::pair<int, std::string> cases[] = {
        {302, "GET[]"}, {303, "GET[]"}, {307, "POST[k=v]"}, {308, "POST[k=v]"}};
    for (const auto& [status, expected] : cases) {
        HttpRequestArgs args;
        // Each /to route answers only POST, so the first hop has to go out as POST carrying k=v.
        args.method = 1;
        args.postText = "k=v";
        EXPECT_EQ(HttpRequest(local.url("/to" + std::to_string(status)), args), expected) << status;
    }
}

TEST(HttpRequest, ProcessCookieStoreOnlyWhenNoCookieTextIsGiven) {
    // Paths keep these cookies away from every other test in the process.
    LocalServer local;
    local.server().Get("/jar/set", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Set-Cookie", req.get_param_value("c") + "; Path=/jar");
        res.set_content(CookieHeader(req), "text/plain");
    });
    local.server().Get("/jar/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(CookieHeader(req), "text/plain");
    });
    local.start();

    // With no args object the process-wide store is used. /jar/set saw no cookie yet and stored
    // kept=1 under Path=/jar, so the next plain request sends it.
    EXPECT_EQ(HttpRequest(local.url("/jar/set?c=kept%3D1")), "(none)");
    EXPECT_EQ(HttpRequest(local.url("/jar/echo")), "kept=1");

    // A caller's cookie text replaces the store both ways.
    HttpRequestArgs own;
    own.cookies = "mine=2";
    // With cookie text given, the server sees only mine=2. The reply's Set-Cookie is prepended to
    // the caller's text instead of entering the store.
    EXPECT_EQ(HttpRequest(local.url("/jar/set?c=private%3D3"), own), "mine=2");
    EXPECT_EQ(own.cookies, "private=3; mine=2");
    HttpRequestArgs empty;
    // An empty cookie text still counts as given, so no Cookie header is sent although the store
    // holds kept=1.
    empty.cookies = "";
    EXPECT_EQ(HttpRequest(local.url("/jar/echo"), empty), "(none)");
    // The store still gives only kept=1, so private=3 from the earlier request with its own cookie
    // text never reached it.
    EXPECT_EQ(HttpRequest(local.url("/jar/echo")), "kept=1");
}

TEST(HttpRequest, CookieTextFollowsRedirectsOnlyToItsHost) {
    // Through a proxy the host names never need resolving, so every byte still goes to 127.0.0.1.
    const std::string redirectTo = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: ";
    // One canned response per connection: two redirects, the second leaving first.test, then the
    // final body.
    RawListener proxy({redirectTo + "http://first.test/again\r\n\r\n",
                       redirectTo + "http://other.test/land\r\n\r\n",
                       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nland"});
    HttpRequestArgs args;
    args.cookies = "sid=1";
    // The caller's cookie text, a Cookie line in extraHeaders and an Authorization header must all
    // reach first.test's hops and be dropped once the redirect reaches other.test.
    args.extraHeaders = "Authorization: Basic eDp5\r\nCookie: extra=2";
    args.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    // The start address has a capital letter. The proxy sees it lower-cased in the request line,
    // while the Referer on all three hops keeps the address as the caller wrote it.
    EXPECT_EQ(HttpRequest("http://First.test/start", args), "land");
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string expectedLines[] = {"GET http://first.test/start HTTP/1.1",
                                         "GET http://first.test/again HTTP/1.1",
                                         "GET http://other.test/land HTTP/1.1"};
    for (size_t i = 0; i < 3; ++i) {
        const SeenRequest seen = ParseRequest(requests[i]);
        EXPECT_EQ(seen.requestLine, expectedLines[i]);
        const auto has = [&](const std::string& line) {
            return std::find(seen.headerLines.begin(), seen.headerLines.end(), line) !=
                   seen.headerLines.end();
        };
        // The first two requests go to first.test and the third to other.test.
        const bool sameHost = i < 2;
        EXPECT_EQ(has("Cookie: extra=2"), sameHost) << i;
        EXPECT_EQ(has("Cookie: sid=1"), sameHost) << i;
        EXPECT_EQ(has("Authorization: Basic eDp5"), sameHost) << i;
        EXPECT_TRUE(has("Referer: http://First.test/start")) << i;
    }
}

TEST(HttpRequest, RedirectToHttpsIsFollowedOverTls) {
    // The 301 moves to https, so the second connection must ask the proxy for a CONNECT tunnel to
    // secure.test:8443. The 502 only ends that attempt, and only the request line is checked.
    RawListener proxy(
        {"HTTP/1.1 301 Moved\r\nContent-Length: 0\r\nLocation: https://secure.test:8443/p\r\n\r\n",
         "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"});
    HttpRequestArgs args;
    args.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    HttpRequest("http://plain.test/", args);
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ParseRequest(requests[1]).requestLine, "CONNECT secure.test:8443 HTTP/1.1");
}

TEST(HttpRequest, RedirectToOtherSchemesIsNotFollowed) {
    RawListener listener(
        {"HTTP/1.1 302 Found\r\nContent-Length: 5\r\nLocation: file:///etc/passwd\r\n\r\nstays"});
    HttpRequestArgs args;
    EXPECT_EQ(HttpRequest(listener.url("/"), args), "stays");
    EXPECT_EQ(args.returnedLocation, "file:///etc/passwd");
    EXPECT_EQ(listener.requests().size(), 1u);
}

TEST(HttpTransport, RedirectTargetsFollowed) {
    // Moving to another host or up to https is followed. Dropping from https to http is refused
    // whatever the letter case of either scheme, and schemes other than http and https are
    // refused.
    const struct {
        const char* from;
        const char* to;
        bool followed;
    } cases[] = {
        {"http://a.test/", "https://a.test/x", true},    {"http://a.test/", "http://b.test/", true},
        {"https://a.test/", "https://b.test/", true},    {"https://a.test/", "http://a.test/", false},
        {"HTTPS://a.test/", "http://a.test/", false},    {"https://a.test/", "HTTP://a.test/", false},
        {"http://a.test/", "file:///etc/passwd", false}, {"http://a.test/", "ftp://a.test/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FollowsRedirect(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

TEST(HttpRequest, SecureAddressWithCapitalsUsesTlsHostAndPort) {
    // The proxy refuses the tunnel, so the request fails with an empty result and rawHeaders
    // filled with kRawHeaderLimit spaces.
    RawListener proxy({"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"});
    HttpRequestArgs args;
    args.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_EQ(HttpRequest("HTTPS://Files.Example.COM:8443/Down/A.ZIP", args), "");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // Scheme and host are lower-cased for the CONNECT line, the explicit port 8443 is kept and the
    // path never reaches the proxy.
    EXPECT_EQ(ParseRequest(proxy.requests()[0]).requestLine, "CONNECT files.example.com:8443 HTTP/1.1");
    EXPECT_EQ(args.rawHeaders, std::string(kRawHeaderLimit, ' '));
}

TEST(HttpRequest, SecureAddressStartsATlsHandshakeDirectly) {
    // With no responses the listener records the first bytes and answers nothing, since it never
    // replies to a TLS record.
    RawListener listener({});
    const std::string url = "https://127.0.0.1:" + std::to_string(listener.port()) + "/x";
    EXPECT_EQ(HttpRequest(url), "");
    ASSERT_EQ(listener.requests().size(), 1u);
    EXPECT_EQ(listener.requests()[0].substr(0, 1), "\x16"); // a TLS handshake record, not "GET"
}

TEST(HttpRequest, UntrustedCertificateIsRefused) {
    TempDir dir;
    const std::string cert = dir.file("cert.pem");
    const std::string key = dir.file("key.pem");
    // kNoCertificate is printed when no test certificate can be made on this machine.
    ASSERT_TRUE(MakeTestCertificate(cert, key)) << kNoCertificate;
    httplib::SSLServer server(cert.c_str(), key.c_str());
    std::atomic<int> handled{0};
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++handled;
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // Waiting for is_running keeps the request from racing the server's start.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HttpRequestArgs args;
    // The self-made certificate is not trusted, so the handshake fails before any handler runs:
    // empty result, rawHeaders of spaces and handled still zero.
    EXPECT_EQ(HttpRequest("https://127.0.0.1:" + std::to_string(port) + "/", args), "");
    EXPECT_EQ(args.rawHeaders, std::string(kRawHeaderLimit, ' '));
    EXPECT_EQ(handled.load(), 0);
    server.stop();
    thread.join();
}

TEST(HttpRequest, UnreachableServer) {
    // UnusedPort gives a port with no listener, so the connection is refused.
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    HttpRequestArgs args;
    args.cookies = "a=1";
    args.returnedCookies = "old";
    EXPECT_EQ(HttpRequest(url, args), "");
    // A refused connection still writes back. rawHeaders and returnedLocation become
    // kRawHeaderLimit spaces, returnedCookies is cleared and cookies stay. extraHeaders is
    // replaced by the header block built for the request, with the cookie text as the last Cookie
    // line.
    EXPECT_EQ(args.rawHeaders, std::string(kRawHeaderLimit, ' '));
    EXPECT_EQ(args.returnedLocation, std::string(kRawHeaderLimit, ' '));
    EXPECT_EQ(args.returnedCookies, "");
    EXPECT_EQ(args.cookies, "a=1");
    EXPECT_EQ(args.extraHeaders, "Referer: " + url +
                                     "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: "
                                     "application/x-www-form-urlencoded\r\nCookie: a=1");
}

TEST(HttpRequest, AddressThatCannotMakeARequestChangesNothing) {
    for (const std::string url :
         {"http:///nohost", "http://127.0.0.1:70000/", "http://127.0.0.1:4294967377/", ""}) {
        HttpRequestArgs args;
        args.method = 1;
        args.postText = "p";
        args.cookies = "c=1";
        args.returnedCookies = "r";
        args.extraHeaders = "X-A: 1";
        args.returnedLocation = "";
        args.rawHeaders = "h";
        EXPECT_EQ(HttpRequest(url, args), "") << url;
        EXPECT_EQ(args.cookies, "c=1") << url;
        EXPECT_EQ(args.returnedCookies, "r") << url;
        EXPECT_EQ(args.extraHeaders, "X-A: 1") << url;
        EXPECT_EQ(args.returnedLocation, "") << url;
        EXPECT_EQ(args.postBytes, "") << url;
        EXPECT_EQ(args.rawHeaders, "h") << url;
    }
}

TEST(HttpRequest, ProxyGivenWithoutAServerSendsNothing) {
    RawListener listener({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // Assigning an empty or blank proxy differs from leaving it unset. Nothing is sent,
    // extraHeaders stays, and rawHeaders ends up empty.
    for (const std::string proxy : {"", "  "}) {
        HttpRequestArgs args;
        args.proxy = proxy;
        args.extraHeaders = "X-A: 1";
        EXPECT_EQ(HttpRequest(listener.url(), args), "") << "[" << proxy << "]";
        EXPECT_EQ(args.extraHeaders, "X-A: 1") << "[" << proxy << "]";
        EXPECT_EQ(args.rawHeaders, "") << "[" << proxy << "]";
    }
    EXPECT_TRUE(listener.requests().empty());
    EXPECT_EQ(HttpRequest(listener.url()), "ok"); // left out: straight to the server
}

TEST(HttpRequest, EmptyOrZeroPortMeansTheDefaultPort) {
    RawListener proxy({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nvia"});
    // An empty port and port 0 both drop out of the absolute http request line, and an https
    // address with an empty port tunnels to 443.
    for (const std::string url : {"http://far.test:/a", "http://far.test:0/a", "https://far.test:/a"}) {
        HttpRequestArgs args;
        args.proxy = "127.0.0.1:" + std::to_string(proxy.port());
        HttpRequest(url, args);
    }
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(ParseRequest(requests[0]).requestLine, "GET http://far.test/a HTTP/1.1");
    EXPECT_EQ(ParseRequest(requests[1]).requestLine, "GET http://far.test/a HTTP/1.1");
    EXPECT_EQ(ParseRequest(requests[2]).requestLine, "CONNECT far.test:443 HTTP/1.1");
}

TEST(HttpRequest, ProxyCarriesPlainRequests) {
    RawListener proxy({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nvia"});
    HttpRequestArgs args;
    args.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_EQ(HttpRequest("http://far.test:8080/a?b=c", args), "via");
    ASSERT_EQ(proxy.requests().size(), 1u);
    const SeenRequest seen = ParseRequest(proxy.requests()[0]);
    EXPECT_EQ(seen.requestLine, "GET http://far.test:8080/a?b=c HTTP/1.1");
    // The proxy must see exactly these lines in this order: Host keeps the explicit port, the
    // Referer is the request's own address, and no Cookie line appears.
    const std::vector<std::string> lines = {"Host: far.test:8080",
                                            "User-Agent: " + std::string(kDefaultUserAgent),
                                            "Referer: http://far.test:8080/a?b=c",
                                            "Accept: */*",
                                            "Accept-Language: zh-cn",
                                            "Content-Type: application/x-www-form-urlencoded"};
    EXPECT_EQ(seen.headerLines, lines);
}

TEST(HttpRequest, ThreadsDoNotInterfere) {
    LocalServer local;
    // Thread n gets cookie tn=n bound to Path=/t/n, so the shared store must give each thread's
    // echo only that thread's cookie.
    local.server().Get(R"(/t/(\d+)/set)", [](const httplib::Request& req, httplib::Response& res) {
        const std::string n = req.matches[1];
        res.set_header("Set-Cookie", "t" + n + "=" + n + "; Path=/t/" + n);
        res.set_content("set " + n, "text/plain");
    });
    local.server().Get(R"(/t/(\d+)/echo)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(req.matches[1]) + ":" + CookieHeader(req) + ":" +
                            req.get_param_value("i"),
                        "text/plain");
    });
    local.start();

    constexpr int kThreads = 8;
    constexpr int kRounds = 10;
    // One failure string per thread, each written only by its own thread, so no lock is needed; an
    // empty string means every check passed.
    std::vector<std::string> failures(kThreads);
    auto work = [&](int t) {
        const std::string n = std::to_string(t);
        std::string& failure = failures[t];
        if (HttpRequest(local.url("/t/" + n + "/set")) != "set " + n)
            failure += "set;";
        HttpRequestArgs own;
        own.cookies = "own" + n + "=" + n;
        for (int i = 0; i < kRounds; ++i) {
            const std::string q = "?i=" + std::to_string(i);
            // The shared store gives this thread's cookie, the own text gives only its own.
            if (HttpRequest(local.url("/t/" + n + "/echo" + q)) !=
                n + ":t" + n + "=" + n + ":" + std::to_string(i))
                failure += "store" + std::to_string(i) + ";";
            if (HttpRequest(local.url("/t/" + n + "/echo" + q), own) !=
                n + ":own" + n + "=" + n + ":" + std::to_string(i))
                failure += "own" + std::to_string(i) + ";";
        }
        // The echo route sends no Set-Cookie, so the caller's text must come back unchanged after
        // all rounds.
        if (own.cookies != "own" + n + "=" + n)
            failure += "merge;";
    };
    // The window thread works alongside the workers.
    std::vector<std::thread> threads;
    // Threads 1 to 7 start here and thread 0's work runs on the calling thread.
    for (int t = 1; t < kThreads; ++t)
        threads.emplace_back(work, t);
    work(0);
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], "") << "thread " << t;
}

} // namespace
