// What goes over the wire and what comes back, seen as raw bytes on a bare socket.
#include "RawListener.h"
#include "net/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

// Minimal 200 response with a two-byte body, which every request below expects back.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
const std::string kAgentLine = "User-Agent: " + std::string(kDefaultUserAgent);
// Header lines HttpRequest appends after the caller's text, in this order, for each name the
// caller did not already give.
const std::string kDefaults =
    "Accept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// Splits on CR LF and drops empty lines, because an empty line in the header text never reaches
// the wire.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (;;) {
        const auto next = text.find("\r\n", pos);
        const std::string line = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!line.empty())
            lines.push_back(line);
        if (next == std::string::npos)
            return lines;
        pos = next + 2;
    }
}

// headerTextSent is what HttpRequest writes back into extraHeaders: the caller's text plus the
// Referer, defaults and Cookie lines it appended.
struct WireCase {
    const char* name;
    std::string extraHeaders; // "@" stands for the request's address
    std::optional<std::string> cookies;
    std::string headerTextSent;     // extraHeaders after the call
    std::vector<std::string> agent; // the agent line libcurl adds, if any
};

TEST(HttpRequestWire, ExactHeaderText) {
    // Names are matched case-sensitively, so a lower-case accept still gets the Accept default. A
    // User-Agent line in the text replaces libcurl's agent line. An empty cookie text adds no
    // Cookie line.
    const WireCase cases[] = {
        {"no extra headers", "", std::nullopt, "Referer: @\r\n" + kDefaults, {kAgentLine}},
        {"referer without CRLF",
         "Referer: http://ref.example/",
         std::nullopt,
         "Referer: http://ref.example/\r\n" + kDefaults,
         {kAgentLine}},
        // The empty line the extra CRLF makes in the header text never reaches the wire.
        {"referer with CRLF",
         "Referer: http://ref.example/\r\n",
         std::nullopt,
         "Referer: http://ref.example/\r\n\r\n" + kDefaults,
         {kAgentLine}},
        {"lower-case accept",
         "accept: text/html",
         std::nullopt,
         "accept: text/html\r\nReferer: @\r\n" + kDefaults,
         {kAgentLine}},
        {"agent line alone",
         "User-Agent: Probe/2.0",
         std::nullopt,
         "User-Agent: Probe/2.0\r\nReferer: @\r\n" + kDefaults,
         {}},
        // A "User-Agent:" that names no line makes the agent the rest of the header text; its line breaks
        // must not turn into header lines of their own.
        {"agent text over two lines",
         "X-Note: see User-Agent:\r\nX-B: 1",
         std::nullopt,
         "X-Note: see User-Agent:\r\nX-B: 1\r\nReferer: @\r\n" + kDefaults,
         {"User-Agent: see User-Agent:X-B: 1"}},
        {"cookie text given",
         "",
         std::string("a=0; c=3"),
         "Referer: @\r\n" + kDefaults + "\r\nCookie: a=0; c=3",
         {kAgentLine}},
        {"empty cookie text given", "", std::string(), "Referer: @\r\n" + kDefaults, {kAgentLine}},
        {"empty header value kept",
         "X-Empty:",
         std::nullopt,
         "X-Empty:\r\nReferer: @\r\n" + kDefaults,
         {kAgentLine}},
        {"every default named",
         "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t",
         std::nullopt,
         "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t",
         {kAgentLine}},
    };
    for (const auto& c : cases) {
        RawListener listener({kOk});
        const std::string url = listener.url("/Page?q=1");
        HttpRequestArgs args;
        args.extraHeaders = c.extraHeaders;
        args.cookies = c.cookies;
        // HttpRequest returns the response body and rewrites args.extraHeaders in place.
        EXPECT_EQ(HttpRequest(url, args), "ok") << c.name;

        std::string expectedText = c.headerTextSent;
        // Every @ becomes the full request address, since the default Referer is the address
        // itself.
        for (auto at = expectedText.find('@'); at != std::string::npos; at = expectedText.find('@'))
            expectedText.replace(at, 1, url);
        EXPECT_EQ(args.extraHeaders, expectedText) << c.name;

        ASSERT_EQ(listener.requests().size(), 1u) << c.name;
        const SeenRequest seen = ParseRequest(listener.requests()[0]);
        EXPECT_EQ(seen.requestLine, "GET /Page?q=1 HTTP/1.1") << c.name;
        // On the wire, Host comes first, then any agent line libcurl adds, then each non-empty
        // line of the header text in order.
        std::vector<std::string> expected = {"Host: 127.0.0.1:" + std::to_string(listener.port())};
        expected.insert(expected.end(), c.agent.begin(), c.agent.end());
        for (const std::string& line : Lines(expectedText))
            expected.push_back(line);
        EXPECT_EQ(seen.headerLines, expected) << c.name;
        EXPECT_EQ(seen.body, "") << c.name;
    }
}

TEST(HttpRequestWire, BodiesOfPostAndOfGetWithBody) {
    struct BodyCase {
        int method;
        std::string postText;
        Bytes postBytes;
        std::string verb;
        Bytes sent;
    };
    // Method 1 sends POST and 0 sends a GET with no body. The other values tried, 2 and 7, send a
    // GET that still carries the body. Non-empty postBytes wins over postText.
    const BodyCase cases[] = {
        {1, "user=a&pass=b", "", "POST", "user=a&pass=b"},
        {2, "q=1", "", "GET", "q=1"},
        {7, "q=1", "", "GET", "q=1"},
        {1, "ignored", Bytes("\x00\x01\xFF", 3), "POST", Bytes("\x00\x01\xFF", 3)},
        {1, "", "", "POST", ""},
        {1, "名=值", "", "POST", "\xC3\xFB=\xD6\xB5"}, // texts travel in code page 936
        {0, "not sent", "", "GET", ""},
    };
    for (const auto& c : cases) {
        RawListener listener({kOk});
        HttpRequestArgs args;
        args.method = c.method;
        args.postText = c.postText;
        args.postBytes = c.postBytes;
        EXPECT_EQ(HttpRequest(listener.url("/form"), args), "ok");
        const SeenRequest seen = ParseRequest(listener.requests().at(0));
        EXPECT_EQ(seen.requestLine, c.verb + " /form HTTP/1.1") << c.method << c.postText;
        EXPECT_EQ(seen.body, c.sent) << c.method << c.postText;
        // Every non-zero method sends a Content-Length equal to the body size, and that includes 0
        // for an empty POST.
        const bool hasLength =
            std::find(seen.headerLines.begin(), seen.headerLines.end(),
                      "Content-Length: " + std::to_string(c.sent.size())) != seen.headerLines.end();
        EXPECT_EQ(hasLength, c.method != 0) << c.method << c.postText;
        // For non-zero methods, postBytes is overwritten with the bytes actually sent; method 0
        // leaves it as given.
        EXPECT_EQ(args.postBytes, c.method != 0 ? c.sent : c.postBytes) << c.method << c.postText;
        // Content-Type appears exactly once, from the defaults, whatever the method.
        EXPECT_EQ(std::count(seen.headerLines.begin(), seen.headerLines.end(),
                             "Content-Type: application/x-www-form-urlencoded"),
                  1);
    }
}

// A response with no Location header and an empty returnedLocation going in leaves a copy of
// rawHeaders there. A non-empty value passed in is kept instead, as a later test shows.
struct ResponseCase {
    const char* name;
    std::string response;
    std::optional<std::string> cookiesIn;
    std::string rawHeaders;
    std::string returnedCookies;
    std::string returnedLocation; // "=raw" for a copy of rawHeaders
    std::optional<std::string> cookiesOut;
};

TEST(HttpRequestWire, ResponseHeadersCookiesAndLocation) {
    const std::string twoCookies = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n"
                                   "Content-Length: 0\r\n\r\n";
    const std::string mergeResponse = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\n"
                                      "Set-Cookie: b=deleted; expires=Thu, 01 Jan 1970 00:00:01 GMT\r\n"
                                      "Content-Length: 0\r\n\r\n";
    // returnedCookies joins each Set-Cookie's first name=value with ";" and drops attributes. A
    // lower-case set-cookie is not recognised. Bare LF lines come back as CR LF in rawHeaders.
    const ResponseCase cases[] = {
        {"two cookies", twoCookies, std::string("z=9"), twoCookies, "a=1;b=2", "=raw",
         std::string("a=1; b=2; z=9")},
        {"merge", mergeResponse, std::string("a=0; c=3"), mergeResponse, "a=1;b=deleted", "=raw",
         std::string("a=1; c=3")},
        {"merge into empty text", twoCookies, std::string(), twoCookies, "a=1;b=2", "=raw",
         std::string("a=1; b=2")},
        {"content-location counts",
         "HTTP/1.1 200 OK\r\nContent-Location: /real/page.html\r\nContent-Length: 0\r\n\r\n", std::string(),
         "HTTP/1.1 200 OK\r\nContent-Location: /real/page.html\r\nContent-Length: 0\r\n\r\n", "",
         "/real/page.html", std::string()},
        {"bare LF lines come back CRLF", "HTTP/1.1 200 OK\nX-A: 1\nContent-Length: 0\n\n", std::string(),
         "HTTP/1.1 200 OK\r\nX-A: 1\r\nContent-Length: 0\r\n\r\n", "", "=raw", std::string()},
        {"cookie without attributes", "HTTP/1.1 200 OK\r\nSet-Cookie: solo=1\r\nContent-Length: 0\r\n\r\n",
         std::string(), "HTTP/1.1 200 OK\r\nSet-Cookie: solo=1\r\nContent-Length: 0\r\n\r\n", "solo=1",
         "=raw", std::string("solo=1")},
        {"cookie names are case-sensitive",
         "HTTP/1.1 200 OK\r\nset-cookie: lc=1; path=/\r\nContent-Length: 0\r\n\r\n", std::string(),
         "HTTP/1.1 200 OK\r\nset-cookie: lc=1; path=/\r\nContent-Length: 0\r\n\r\n", "", "=raw",
         std::string()},
    };
    for (const auto& c : cases) {
        RawListener listener({c.response});
        HttpRequestArgs args;
        args.cookies = c.cookiesIn;
        // The stale value shows that each of these responses overwrites returnedCookies, and
        // leaves it empty when nothing is set.
        args.returnedCookies = "stale";
        HttpRequest(listener.url("/h"), args);
        EXPECT_EQ(args.rawHeaders, c.rawHeaders) << c.name;
        EXPECT_EQ(args.returnedCookies, c.returnedCookies) << c.name;
        EXPECT_EQ(args.returnedLocation, c.returnedLocation == "=raw" ? args.rawHeaders : c.returnedLocation)
            << c.name;
        EXPECT_EQ(args.cookies, c.cookiesOut) << c.name;
    }
}

// Line breaks in the address are percent-encoded in the request line, and CR LF is removed from
// the cookie text, so neither can start a header line.
TEST(HttpRequestWire, LineBreaksInAddressOrCookieTextAddNoHeader) {
    RawListener listener({kOk});
    HttpRequestArgs args;
    args.cookies = "a=1\r\nX-Injected: 1";
    EXPECT_EQ(HttpRequest(listener.url("/p?x\r\nX-Evil: 1"), args), "ok");
    const SeenRequest seen = ParseRequest(listener.requests().at(0));
    EXPECT_EQ(seen.requestLine, "GET /p?x%0D%0AX-Evil:%201 HTTP/1.1");
    for (const std::string& line : seen.headerLines) {
        EXPECT_FALSE(line.starts_with("X-Evil")) << line;
        EXPECT_FALSE(line.starts_with("X-Injected")) << line;
    }
    EXPECT_NE(std::find(seen.headerLines.begin(), seen.headerLines.end(), "Cookie: a=1X-Injected: 1"),
              seen.headerLines.end());
}

// A body that stops short of its Content-Length still returns the bytes received, with the header
// block intact.
TEST(HttpRequestWire, BodyCutShortKeepsWhatArrived) {
    RawListener listener({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"});
    HttpRequestArgs args;
    EXPECT_EQ(HttpRequest(listener.url(), args), "abc");
    EXPECT_EQ(args.rawHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
}

TEST(HttpRequestWire, LocationPassedInSurvivesAResponseWithoutOne) {
    RawListener listener({kOk});
    HttpRequestArgs args;
    args.returnedLocation = "http://kept/";
    HttpRequest(listener.url(), args);
    EXPECT_EQ(args.returnedLocation, "http://kept/");
    EXPECT_EQ(args.rawHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
}

// A header block of kRawHeaderLimit bytes or more does not fit with its terminating zero. In that
// case rawHeaders and returnedLocation become kRawHeaderLimit spaces, no cookies come back, and
// the sent cookie text stays unmerged.
TEST(HttpRequestWire, HeaderBlockOverTheLimitBecomesSpaces) {
    const std::string head =
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nLocation: /x\r\nContent-Length: 4\r\n";
    const std::string end = "\r\n";
    // One byte short of the limit fits with the terminating zero; one byte more does not.
    for (const size_t blockSize : {kRawHeaderLimit - 1, kRawHeaderLimit}) {
        const std::string filler =
            "X-Fill: " + std::string(blockSize - head.size() - end.size() - 10, 'f') + "\r\n";
        const std::string block = head + filler + end;
        ASSERT_EQ(block.size(), blockSize);
        RawListener listener({block + "body"});
        HttpRequestArgs args;
        args.cookies = "c=3";
        EXPECT_EQ(HttpRequest(listener.url(), args), "body");
        if (blockSize < kRawHeaderLimit) {
            EXPECT_EQ(args.rawHeaders, block);
            EXPECT_EQ(args.returnedLocation, "/x");
            // The returned a=1 merges ahead of the sent c=3.
            EXPECT_EQ(args.cookies, "a=1; c=3");
        } else {
            EXPECT_EQ(args.rawHeaders, std::string(kRawHeaderLimit, ' '));
            EXPECT_EQ(args.returnedLocation, std::string(kRawHeaderLimit, ' '));
            EXPECT_EQ(args.returnedCookies, "");
            EXPECT_EQ(args.cookies, "c=3");
        }
    }
}

// An address with neither scheme nor path is requested as "/". The default Referer is the bare
// address exactly as given.
TEST(HttpRequestWire, AddressWithoutSchemeAndWithoutPath) {
    RawListener listener({kOk});
    const std::string bare = "127.0.0.1:" + std::to_string(listener.port());
    HttpRequestArgs args;
    EXPECT_EQ(HttpRequest(bare, args), "ok");
    EXPECT_EQ(HttpRequest(bare + "/Sub/Dir?A=B"), "ok");
    const auto requests = listener.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ParseRequest(requests[0]).requestLine, "GET / HTTP/1.1");
    EXPECT_EQ(ParseRequest(requests[1]).requestLine, "GET /Sub/Dir?A=B HTTP/1.1");
    EXPECT_EQ(args.extraHeaders.substr(0, 9 + bare.size()), "Referer: " + bare);
}

} // namespace
