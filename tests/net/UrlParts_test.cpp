/*
 * Checks how UrlHost, UrlPort and UrlPath split addresses with and without a scheme, port or path.
 * The scheme is matched without regard to case and picks the default port, 80 or 443. The host is
 * lowercased, while the path keeps its case and gets "/" when absent. UrlHost's options keep the
 * port, reduce the host to its domain, or keep a given number of labels.
 */
#include "net/UrlParts.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    std::string url;
    std::string host;
    int port;
    std::string path;
};

TEST(UrlParts, HostPortAndPath) {
    // Port digits are read as a plain number: 99999 stays, 0081 becomes 81 and an empty port gives
    // 0. An empty address still gets port 80 and path "/".
    const UrlCase cases[] = {
        {"http://www.example.com/a/b.html?x=1", "www.example.com", 80, "/a/b.html?x=1"},
        {"HTTPS://Files.Example.COM:8443/Down/A.ZIP", "files.example.com", 8443, "/Down/A.ZIP"},
        {"https://example.com", "example.com", 443, "/"},
        {"httpS://example.com/x", "example.com", 443, "/x"},
        {"example.com/a", "example.com", 80, "/a"},
        {"example.com", "example.com", 80, "/"},
        {"127.0.0.1:8080", "127.0.0.1", 8080, "/"},
        {"http://h/x", "h", 80, "/x"},
        {"https://tp:81/P", "tp", 81, "/P"},
        {"http://a.com:99999/", "a.com", 99999, "/"},
        {"http://a.com:0081/", "a.com", 81, "/"},
        {"http://a.com:/", "a.com", 0, "/"},
        {"", "", 80, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
        EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
        EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
    }
}

TEST(UrlParts, HostOptions) {
    // The second argument reduces the host to its last two labels and the third keeps the port. A
    // one-label host such as localhost is left as it is.
    EXPECT_EQ(UrlHost("http://WWW.Example.com:8080/x", false, true), "www.example.com:8080");
    EXPECT_EQ(UrlHost("http://www.example.com/x", true), "example.com");
    EXPECT_EQ(UrlHost("http://a.b.example.com:8080/x", true, true), "example.com:8080");
    EXPECT_EQ(UrlHost("http://localhost/x", true), "localhost");
    // The scheme marker is sought from the start, whatever stands before it.
    EXPECT_EQ(UrlHost("see http://Site.cn/"), "site.cn");
}

struct LabelCase {
    std::string url;
    bool reduceToDomain;
    int labelCount;
    std::string expected;
};

TEST(UrlParts, LabelCountForm) {
    // With reduction on, labelCount 1 keeps example.com and 0 keeps com. With it off, 0 keeps two
    // labels and 1 keeps three. Asking for more labels than the host has returns the whole host.
    const LabelCase cases[] = {
        {"http://a.b.example.com/x", true, 1, "example.com"},
        {"http://a.b.example.com/x", true, 0, "com"},
        {"http://a.b.example.com/x", true, 5, "a.b.example.com"},
        {"http://a.b.example.com/x", false, 0, "example.com"},
        {"http://a.b.example.com/x", false, 1, "b.example.com"},
        {"http://b.example.com/x", false, 1, "b.example.com"},
        {"https://a.b.example.com./x", true, 1, "example.com."},
        {"http://a.b.example.com.:8080/x", true, 1, "com."},
        {"a.b.c.example.com:81", false, 0, "example.com"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlHost(c.url, c.reduceToDomain, false, c.labelCount), c.expected)
            << c.url << " " << c.reduceToDomain << " " << c.labelCount;
    // The label count and the kept port combine: the port follows the shortened host.
    EXPECT_EQ(UrlHost("http://a.b.example.com:8080/x", true, true, 1), "example.com:8080");
}

} // namespace
