/*
 * Checks the file-host helpers. The file id is cut from an entry address between its first dash
 * and the next dot, then placed into a download page address and a Referer line on a given host,
 * escaping what could end a header line or alter the address. FileHostLinksInPage keeps only the
 * first qualifying anchor. ResolveFileHostLinks joins these steps: a local server records each
 * download-page request it gets, a raw listener captures the exact bytes sent, and a port with no
 * listener shows the failure case.
 */
#include "online/FileHostLink.h"
#include "platform/Text.h"

#include "net/RawListener.h"
#include "support/LocalServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

TEST(FileHostFileId, TextBetweenTheFirstDashAndTheNextDot) {
    // The dash is sought across the whole address, host included. A missing dash, or no dot after
    // it, gives an empty id, and so does "-." with nothing in between.
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:18650/file-20101.html", "20101"},
        {"http://pan.example.com/file-77.html", "77"},
        // The first "-" anywhere counts, one in the host name too.
        {"http://my-host.example.com/file-5.html", "host"},
        {"http://a.example/x-12.y-34.html", "12"},
        {"http://a.example/file-123", ""},     // no "." after the "-"
        {"http://a.example/file123.html", ""}, // no "-"
        {"", ""},
        {"-.", ""},
        {"http://a.example/file-ABC.html", "ABC"},
    };
    for (const auto& [url, id] : cases)
        EXPECT_EQ(FileHostFileId(url), id) << url;
}

TEST(FileHostAddresses, DownloadPageFilePageAndRefererLine) {
    // Hosts are inserted as given, port included, behind a plain http scheme.
    EXPECT_EQ(FileHostDownloadPage("pan.example.com", "20101"), "http://pan.example.com/down-20101.html");
    EXPECT_EQ(FileHostFilePage("127.0.0.1:18650", "20101"), "http://127.0.0.1:18650/file-20101.html");
    EXPECT_EQ(FileHostRefererLine("pan.example.com", "9"), "Referer: http://pan.example.com/file-9.html\r\n");
    EXPECT_EQ(FileHostDownloadPage("h", ""), "http://h/down-.html");
    // What could end a header line or change the address is escaped; the line keeps its one CRLF.
    EXPECT_EQ(FileHostRefererLine("h", "1\r\nX-Evil: 1\r\n"),
              "Referer: http://h/file-1%0D%0AX-Evil:%201%0D%0A.html\r\n");
    // ?, #, the quote and angle brackets are escaped, so the id stays inside the path.
    EXPECT_EQ(FileHostDownloadPage("h", "1?q#f\"<>"), "http://h/down-1%3Fq%23f%22%3C%3E.html");
    // A character outside ASCII is percent-encoded from its UTF-8 bytes.
    EXPECT_EQ(FileHostDownloadPage("h", "文"), "http://h/down-%E6%96%87.html");
    // The scheme and a trailing slash are dropped; the port stays.
    EXPECT_EQ(FileHostNameOf("http://127.0.0.1:18650"), "127.0.0.1:18650");
    EXPECT_EQ(FileHostNameOf("http://pan.example.com/"), "pan.example.com");
}

// An anchor counts only when it has an absolute http address and an onclick on the same line.
// Capitals are accepted, and the address keeps its case. An address with nothing after the scheme
// is still returned.
TEST(FileHostLinksInPage, FirstMatchingAnchorOnly) {
    const struct {
        const char* name;
        std::string page;
        std::vector<std::string> links;
    } cases[] = {
        {"one anchor",
         R"re(<p><a href="http://dl.example/f/1.zip" onclick="return go(1);">下载</a></p>)re",
         {"http://dl.example/f/1.zip"}},
        {"two anchors",
         "<a href=\"http://dl.example/a.zip\" onclick=\"x\">1</a>\r\n"
         "<a href=\"http://mirror.example/a.zip\" onclick=\"x\">2</a>",
         {"http://dl.example/a.zip"}},
        {"two anchors on one line",
         R"re(<a href="http://a/1" onclick=1><a href="http://b/2" onclick=2>)re",
         {"http://a/1"}},
        {"capitals", R"re(<A HREF="http://DL.EXAMPLE/B.ZIP" ONCLICK="go()">)re", {"http://DL.EXAMPLE/B.ZIP"}},
        {"onclick on the next line", "<a href=\"http://dl.example/c.zip\"\nonclick=\"go()\">", {}},
        {"relative anchor", R"re(<a href="/files/1.zip" onclick="go()">)re", {}},
        {"empty capture", R"re(<a href="http://" onclick="go()">)re", {"http://"}},
        {"no anchor", "<html>nothing here</html>", {}},
        {"empty page", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileHostLinksInPage(c.page), c.links) << c.name;
}

// A file host on 127.0.0.1 that records each request of a download page.
class FileHostServer : public ::testing::Test {
  protected:
    // What the handler saw of one request. Header names are kept so a test can check which headers
    // were sent.
    struct Seen {
        std::string method, path, referer, cookie, userAgent;
        std::vector<std::string> headerNames;
    };
    void SetUp() override {
        // The capture accepts any characters, so an empty id still matches and reaches the
        // handler.
        local.server().Get(R"(/down-([\s\S]*)\.html)", [this](const httplib::Request& req,
                                                              httplib::Response& res) {
            Seen seen{req.method,
                      req.path,
                      req.get_header_value("Referer"),
                      req.get_header_value("Cookie"),
                      req.get_header_value("User-Agent"),
                      {}};
            for (const auto& [name, value] : req.headers)
                seen.headerNames.push_back(name);
            {
                // The handler runs on the server's thread, so requests is guarded by mutex and
                // read through seen(), which returns a copy.
                std::lock_guard lock(mutex);
                requests.push_back(seen);
            }
            const std::string id = req.matches[1];
            // Id 404 answers with a 404 status but still carries an anchor, so a test can show
            // that the page is searched whatever the status.
            if (id == "404") {
                res.status = 404;
                res.set_content(R"re(<a href="http://error.example/page" onclick="x">)re", "text/html");
                return;
            }
            // GBK around the anchors, as a real host serves its pages.
            res.set_content(ToGbk("<p>文件下载 " + id + "</p>\r\n<a href=\"http://dl.example/" + id +
                                  ".zip\" onclick=\"go()\">电信下载</a>\r\n<a href=\"http://mirror.example/" +
                                  id + ".zip\" onclick=\"go()\">网通下载</a>"),
                            "text/html; charset=gbk");
        });
        local.start();
        // The port is known only after start. Tests pass this host to ResolveFileHostLinks in
        // place of the entry address's host.
        host = "127.0.0.1:" + std::to_string(local.port());
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex);
        return requests;
    }

    std::mutex mutex;
    std::vector<Seen> requests;
    LocalServer local;
    std::string host;
};

TEST_F(FileHostServer, RequestsTheDownloadPageWithTheFilePageAsReferer) {
    // The entry address names another host: only its file id matters.
    EXPECT_EQ(ResolveFileHostLinks("http://elsewhere.example/file-20101.html", host),
              std::vector<std::string>{"http://dl.example/20101.zip"});
    // Exactly one request: the download page is fetched once, with no cookie and a fixed browser
    // user agent.
    const auto requests = seen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/down-20101.html");
    // The Referer names the file page on the host under test, not on elsewhere.example.
    EXPECT_EQ(requests[0].referer, "http://" + host + "/file-20101.html");
    EXPECT_EQ(requests[0].cookie, "");
    EXPECT_EQ(requests[0].userAgent,
              "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; Q4ZTW; .NET CLR 2.0.50727; "
              ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)");
}

TEST_F(FileHostServer, AnErrorPageIsSearchedAllTheSame) {
    EXPECT_EQ(ResolveFileHostLinks("http://x/file-404.html", host),
              std::vector<std::string>{"http://error.example/page"});
}

TEST_F(FileHostServer, AnAddressWithoutIdAsksForTheBarePage) {
    // The page still holds two anchors, and only the first is returned.
    EXPECT_EQ(ResolveFileHostLinks("http://x/file.html", host),
              std::vector<std::string>{"http://dl.example/.zip"});
    const auto requests = seen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/down-.html");
    EXPECT_EQ(requests[0].referer, "http://" + host + "/file-.html");
}

// The request bytes as sent: the id's line breaks travel escaped inside the address and the Referer, so
// the header block holds the routine's lines and nothing else.
TEST(ResolveFileHostLinks, ALineBreakInTheAddressAddsNoHeader) {
    // The listener answers with an empty body and records the raw request, so the header block can
    // be read as it was sent.
    RawListener raw({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
    const std::string host = "127.0.0.1:" + std::to_string(raw.port());
    EXPECT_TRUE(
        ResolveFileHostLinks("http://x/file-7\r\nX-Injected: yes\r\nCookie: a=b\n.html", host).empty());
    const auto requests = raw.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Carriage return, line feed and space are percent-encoded, while ":" and "=" are left as they
    // are.
    const std::string escapedId = "7%0D%0AX-Injected:%20yes%0D%0ACookie:%20a=b%0A";
    std::vector<std::string> lines;
    // Only the header block, up to the blank line, is split into lines.
    const std::string head = requests[0].substr(0, requests[0].find("\r\n\r\n"));
    for (const auto& line : SplitText(head, "\r\n"))
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET /down-" + escapedId + ".html HTTP/1.1");
    int referers = 0;
    for (const auto& line : lines) {
        // rfind at position 0 tests whether a line begins with the name; no line may begin with an
        // injected header name.
        EXPECT_NE(line.rfind("X-Injected", 0), 0u) << line;
        EXPECT_NE(line.rfind("Cookie", 0), 0u) << line;
        if (line.rfind("Referer:", 0) == 0) {
            EXPECT_EQ(line, "Referer: http://" + host + "/file-" + escapedId + ".html");
            ++referers;
        }
    }
    // Exactly one Referer line, the one the routine writes itself.
    EXPECT_EQ(referers, 1);
}

TEST(ResolveFileHostLinks, AFailedRequestGivesNothing) {
    // Nothing listens on that port, so the request fails and the result is empty rather than an
    // error.
    EXPECT_TRUE(
        ResolveFileHostLinks("http://x/file-1.html", "127.0.0.1:" + std::to_string(UnusedPort())).empty());
}

} // namespace
