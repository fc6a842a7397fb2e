// Reads a 10 MB body from a local server with the whole-file reader: the cost of the reader's
// buffering and copying on top of loopback transfer.
#include "platform/HttpReadFile.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

constexpr size_t BodySize = 10 * 1024 * 1024;

class BenchServer {
  public:
    BenchServer() : body_(BodySize, '\0') {
        for (size_t i = 0; i < body_.size(); ++i)
            body_[i] = static_cast<char>(i * 31);
        server_.Get("/body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BenchServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

  private:
    Bytes body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

void BM_HttpReadFile10MB(benchmark::State& state) {
    BenchServer server;
    const std::string url = server.url();
    for (auto _ : state) {
        Bytes body = HttpReadFile(url);
        if (body.size() != BodySize) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BodySize));
}
BENCHMARK(BM_HttpReadFile10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
