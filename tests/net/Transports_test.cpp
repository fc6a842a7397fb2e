// The three ways the program fetches over HTTP (the whole-file reader, the download manager and the request
// routine) keep the same rules: a secure transfer is never led down to plain http, a peer that falls
// silent is cut on the transfer's own silence time, and non-ASCII in an address goes out as GBK.
#include "RawListener.h"
#include "net/HttpRequest.h"
#include "platform/Download.h"
#include "platform/Files.h"
#include "platform/HttpReadFile.h"
#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// One fetch by one transport: the body, or nullopt when the transport reports failure.
struct Transport {
    const char* name;
    std::function<std::optional<Bytes>(const std::string& url, std::chrono::milliseconds stall)> fetch;
};

std::optional<Bytes> ByDownload(const std::string& url, std::chrono::milliseconds stall) {
    TempDir dir;
    std::mutex mutex;
    std::condition_variable cv;
    int complete = -1;
    TaskParam p;
    p.Url = url;
    p.LocalFile = dir.file("download");
    p.ReceiveTimeout = static_cast<int>(stall.count());
    p.EventRoutine = [&](int type, int, std::int64_t, int fourth, int) {
        if (type == DownloadEventTaskEnded) {
            std::lock_guard lock(mutex);
            complete = fourth;
            cv.notify_all();
        }
        return 0;
    };
    Download download;
    download.AddTask(p);
    std::unique_lock lock(mutex);
    cv.wait_for(lock, 20s, [&] { return complete >= 0; }); // a guard against a hang, not a measure
    if (complete != 1)
        return std::nullopt;
    return ReadFileBytes(p.LocalFile);
}

const Transport kTransports[] = {
    {"whole-file reader",
     [](const std::string& url, std::chrono::milliseconds stall) {
         HttpReadLimits limits;
         limits.stall = stall;
         return TryHttpReadFile(url, limits);
     }},
    {"download manager", ByDownload},
    {"request routine",
     [](const std::string& url, std::chrono::milliseconds stall) -> std::optional<Bytes> {
         HttpRequestArgs args;
         args.stall = stall;
         Bytes body = HttpRequest(url, args);
         // The routine hands back whatever arrived: a fetched body is a 200 answer with all its bytes.
         const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
         if (!args.rawHeaders.starts_with("HTTP/1.1 200 ") ||
             args.rawHeaders.find(length) == std::string::npos)
             return std::nullopt;
         return body;
     }},
};

} // namespace

// Headers and a first part of the body, then silence far longer than the silence time under test. Each
// transport must end by itself and report failure; had it waited, the rest would have come.
TEST(Transports, SilentPeerIsCutOnTheTransfersSilenceTime) {
    Gate gate;
    std::atomic<bool> sentAll{false};
    LocalServer local;
    local.server().Get("/silent", [&](const auto&, auto& res) {
        res.set_content_provider(2000, "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0)
                                         return sink.write(std::string(1000, 'a').data(), 1000);
                                     gate.wait();
                                     sentAll = true;
                                     return sink.write(std::string(1000, 'b').data(), 1000);
                                 });
    });
    local.start();
    for (const Transport& t : kTransports) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.fetch(local.url("/silent"), 300ms), std::nullopt); // ended, and no body passed for whole
        EXPECT_FALSE(sentAll);
    }
    gate.open();
}

// Names cut from GBK pages go out as the pages' servers expect them: GBK, percent-encoded.
TEST(Transports, NonAsciiInAnAddressGoesOutAsGbk) {
    RawListener listener({"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"});
    for (const Transport& t : kTransports) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.fetch(listener.url("/资源 包.zip?名=值&b=%41"), 20s), Bytes("body"));
        ASSERT_FALSE(listener.requests().empty());
        EXPECT_EQ(ParseRequest(listener.requests().back()).requestLine,
                  "GET /%D7%CA%D4%B4%20%B0%FC.zip?%C3%FB=%D6%B5&b=%41 HTTP/1.1");
    }
}

namespace {

// A TLS server on 127.0.0.1 with a certificate made for the test and trusted through SSL_CERT_FILE, as a
// site of one's own would be.
class TrustedTlsServer {
  public:
    TrustedTlsServer() {
        if (!MakeTestCertificate(dir_.file("cert.pem"), dir_.file("key.pem")))
            return;
        server_ =
            std::make_unique<httplib::SSLServer>(dir_.file("cert.pem").c_str(), dir_.file("key.pem").c_str());
        setenv("SSL_CERT_FILE", dir_.file("cert.pem").c_str(), 1);
    }
    ~TrustedTlsServer() {
        unsetenv("SSL_CERT_FILE");
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    bool usable() const { return server_ != nullptr; }
    httplib::Server& server() { return *server_; }
    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(1ms);
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    TempDir dir_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace

// A redirect from https down to plain http ends every transfer: no request reaches the plain server.
// Redirects that keep the transfer secure, and plain ones up to https, are still followed.
TEST(Transports, SecureTransferIsNeverLedDownToPlainHttp) {
    TrustedTlsServer tls;
    ASSERT_TRUE(tls.usable()) << kNoCertificate;
    std::atomic<int> plainHits{0};
    LocalServer plain; // gone before what its handlers use
    plain.server().Get("/file", [&](const auto&, auto& res) {
        ++plainHits;
        res.set_content("plain body", "text/plain");
    });
    plain.server().Get("/up", [&](const auto&, auto& res) { res.set_redirect(tls.url("/file"), 302); });
    plain.server().Get("/up-then-down",
                       [&](const auto&, auto& res) { res.set_redirect(tls.url("/down"), 302); });
    plain.start();
    tls.server().Get("/file", [](const auto&, auto& res) { res.set_content("secure body", "text/plain"); });
    tls.server().Get("/across", [](const auto&, auto& res) { res.set_redirect("/file", 301); });
    tls.server().Get("/down", [&](const auto&, auto& res) { res.set_redirect(plain.url("/file"), 302); });
    tls.start();
    for (const Transport& t : kTransports) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.fetch(tls.url("/file"), 20s), Bytes("secure body")); // the certificate is trusted
        EXPECT_EQ(t.fetch(tls.url("/across"), 20s), Bytes("secure body"));
        EXPECT_EQ(t.fetch(plain.url("/up"), 20s), Bytes("secure body"));
        EXPECT_EQ(t.fetch(tls.url("/down"), 20s), std::nullopt);
        EXPECT_EQ(t.fetch(plain.url("/up-then-down"), 20s), std::nullopt);
        EXPECT_EQ(plainHits.load(), 0);
    }
}
