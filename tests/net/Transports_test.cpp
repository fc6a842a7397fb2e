// The three ways the program fetches over HTTP (the whole-file reader, the download manager and the request
// routine) keep the same rules: a peer that falls silent is cut on the transfer's own silence time.
#include "RawListener.h"
#include "net/HttpRequest.h"
#include "platform/Download.h"
#include "platform/Files.h"
#include "platform/HttpReadFile.h"
#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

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
