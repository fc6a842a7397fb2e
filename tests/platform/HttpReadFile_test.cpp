/*
 * Tests that an HTTP read gives back a whole body or nothing, against a local server whose routes
 * are registered in SetUp before it starts. Each route shapes one case: a binary body, an empty
 * one, error and not-modified statuses, redirects and redirect chains, bodies sized around a byte
 * cap with and without Content-Length, and transfers that stall or trickle. The tests expect
 * TryHttpReadFile to return the body or nullopt, and HttpReadFile to return the same body or empty
 * bytes. A gate holds the stalling route until TearDown opens it.
 */
#include "platform/HttpReadFile.h"

#include "support/Gate.h"
#include "support/LocalServer.h"

#include <gtest/gtest.h>

#include <thread>

#include <chrono>

namespace {

// Cycles through every byte value, so a read that stops at a zero byte or treats the body as text
// compares unequal; for example, i=37 gives 259 % 256 = 3.
Bytes BinaryBody(size_t size) {
    Bytes body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 7) % 256); // zero bytes included
    return body;
}

class HttpReadFileTest : public ::testing::Test {
  protected:
    // Every route is added before local.start() at the end of this method.
    void SetUp() override {
        auto& s = local.server();
        s.Get("/bin",
              [](const auto&, auto& res) { res.set_content(BinaryBody(70000), "application/octet-stream"); });
        s.Get("/empty", [](const auto&, auto& res) { res.set_content("", "text/plain"); });
        s.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/broken", [](const auto&, auto& res) {
            res.status = 500;
            res.set_content("failure", "text/plain");
        });
        s.Get("/redirect", [](const auto&, auto& res) { res.set_redirect("/bin", 302); });
        s.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname", 302); });
        s.Get("/not-modified", [](const auto&, auto& res) { res.status = 304; });
        // /chain/N answers with N more redirects before the body.
        s.Get(R"(/chain/(\d+))", [](const auto& req, auto& res) {
            // matches[1] holds the captured digits, so /chain/10 answers with ten redirects in a
            // row before the body. The table expects /chain/10 to succeed and /chain/11 to fail
            // under default limits.
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("end of chain", "text/plain");
            else
                res.set_redirect("/chain/" + std::to_string(left - 1), 301);
        });
        s.Get(R"(/sized/(\d+))", [](const auto& req, auto& res) {
            res.set_content(Bytes(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // No Content-Length: only counting the bytes can enforce the cap.
        s.Get(R"(/chunked/(\d+))", [](const auto& req, auto& res) {
            const size_t total = std::stoul(req.matches[1]);
            // The provider is handed the count of bytes sent so far and writes up to 300 at a
            // time. For 1000 that is 300, 300, 300 and 100, then done() at offset 1000.
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const Bytes piece(std::min<size_t>(300, total - offset), 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        // Headers and part of the body, then nothing until the gate opens, then the rest.
        s.Get("/stall", [this](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The first call writes 11 bytes; any later call blocks on the gate before writing
                // the rest.
                if (offset == 0)
                    return sink.write("first half ", 11);
                stallGate.wait();
                if (!sink.write("second half", 11))
                    return false;
                sink.done();
                return true;
            });
        });
        // One byte every 100 ms: never a stall, but far too slow to be a page worth waiting for.
        s.Get("/trickle", [](const auto&, auto& res) { TrickleBody(res, "text/plain", 30, 'z'); });
        local.start();
    }
    // Opening the gate lets a /stall handler that is still waiting write its second half and
    // finish.
    void TearDown() override { stallGate.open(); }

    Gate stallGate; // outlives the server, whose handlers wait on it
    LocalServer local;
};

TEST_F(HttpReadFileTest, ReadsWholeBodyOrNothing) {
    HttpReadLimits small;
    small.maxBodyBytes = 1000;
    // An empty expected value means the read must fail. The cases cover a 70000-byte body, an
    // empty body, error, 304 and file-scheme redirects, a non-HTTP scheme, an empty URL and a port
    // nothing listens on.
    struct Case {
        std::string url;
        HttpReadLimits limits;
        std::optional<Bytes> expected;
    } cases[] = {
        {local.url("/bin"), {}, BinaryBody(70000)},
        {local.url("/empty"), {}, Bytes()},
        {local.url("/redirect"), {}, BinaryBody(70000)},
        {local.url("/chain/10"), {}, "end of chain"},
        {local.url("/chain/11"), {}, std::nullopt},
        {local.url("/missing"), {}, std::nullopt},
        {local.url("/broken"), {}, std::nullopt},
        {local.url("/not-modified"), {}, std::nullopt},
        {local.url("/to-file"), {}, std::nullopt},
        {local.url("/sized/1000"), small, Bytes(1000, 'x')},
        {local.url("/sized/1001"), small, std::nullopt},
        {local.url("/chunked/1000"), small, Bytes(1000, 'y')},
        {local.url("/chunked/5000"), small, std::nullopt},
        {"file:///etc/hostname", {}, std::nullopt},
        {"ftp://127.0.0.1:" + std::to_string(local.port()) + "/bin", {}, std::nullopt},
        {"", {}, std::nullopt},
        {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = TryHttpReadFile(c.url, c.limits);
        // Presence is compared first so that an unexpected failure or success is reported on its
        // own line.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.url;
        if (got && c.expected) {
            // Compared with == inside EXPECT_TRUE so a mismatch prints only the size instead of a
            // 70000-byte dump.
            EXPECT_TRUE(*got == *c.expected) << c.url << " gave " << got->size() << " bytes";
        }
        // Failures are expected to read as empty bytes, the same as the /empty body.
        EXPECT_EQ(HttpReadFile(c.url, c.limits), c.expected.value_or(Bytes())) << c.url;
    }
}

TEST_F(HttpReadFileTest, DefaultLimitsReadBinaryBody) {
    EXPECT_TRUE(HttpReadFile(local.url("/bin")) == BinaryBody(70000));
}

// Were the stall not cut, the server would finish after its gate's own wait and the read would succeed.
TEST_F(HttpReadFileTest, StalledTransferIsCutAndGivesNothing) {
    HttpReadLimits limits;
    // Shorter than the time a stalled handler waits on its gate.
    limits.stall = std::chrono::milliseconds(300);
    EXPECT_EQ(TryHttpReadFile(local.url("/stall"), limits), std::nullopt);
}

// Were the trickle not cut, all 30 bytes would arrive after three seconds and the read would succeed.
TEST_F(HttpReadFileTest, TricklingTransferIsCutAndGivesNothing) {
    HttpReadLimits limits;
    // The trickle sends about 10 bytes per second, well under the 64 asked for over each
    // one-second window.
    limits.slowBytesPerSecond = 64;
    limits.slowWindow = std::chrono::seconds(1);
    EXPECT_EQ(TryHttpReadFile(local.url("/trickle"), limits), std::nullopt);
}

} // namespace
