#pragma once
// What the benchmarks share: temporary folders, external peer commands, a loopback server that makes its
// body on the fly, peak-memory readings and sizes a person can add on the command line.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

inline std::string MakeTempFolder(const char* name) {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

inline bool HaveCommand(const std::string& name) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(dir) + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a command without a shell, its output thrown away; true when it exits with 0.
inline bool RunCommand(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Peak resident memory since the last reset, in bytes (Linux: VmHWM, reset through clear_refs).
// The peer of the HTTP benchmarks: `curl -o` writing the body at `url` to a file, `size` bytes a time.
inline void CurlToFile(benchmark::State& state, const char* benchName, const std::string& url, size_t size) {
    if (!HaveCommand("curl")) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const std::string folder = MakeTempFolder(benchName);
    const std::string file = folder + "body";
    for (auto _ : state) {
        if (!RunCommand({"curl", "-s", "-f", "-o", file, url})) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    std::remove(file.c_str());
    rmdir(folder.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// Registers each benchmark at each size (project and peers side by side per size) and runs them.
struct Peer {
    const char* name;
    void (*fn)(benchmark::State&);
};
inline void RegisterAtSizes(const std::vector<int64_t>& sizes, std::initializer_list<Peer> peers,
                            benchmark::TimeUnit unit = benchmark::kMillisecond) {
    for (int64_t size : sizes)
        for (const Peer& peer : peers)
            benchmark::RegisterBenchmark(peer.name, peer.fn)->Arg(size)->Unit(unit)->UseRealTime();
}
inline void RunAtSizes(const std::vector<int64_t>& sizes, std::initializer_list<Peer> peers,
                       benchmark::TimeUnit unit = benchmark::kMillisecond) {
    RegisterAtSizes(sizes, peers, unit);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline int64_t PeakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}
inline int64_t CurrentMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}

// A loopback server whose "/body/N" answers with N bytes of a fixed pattern and a Content-Length, made
// piece by piece so that a 1 GiB body costs the server no memory.
class BodyServer {
  public:
    BodyServer() : piece_(1 << 20, '\0') {
        for (size_t i = 0; i < piece_.size(); ++i)
            piece_[i] = static_cast<char>(i * 31);
        server_.Get(R"(/body/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoull(req.matches[1]);
            res.set_content_provider(total, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         const size_t at = offset % piece_.size();
                                         const size_t n = std::min(length, piece_.size() - at);
                                         return sink.write(piece_.data() + at, n);
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BodyServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(size_t size) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/body/" + std::to_string(size);
    }

  private:
    std::string piece_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Sizes given as "--sizes=200M,1G" (K, M and G are powers of 1024), else the defaults.
inline std::vector<int64_t> SizesFrom(int argc, char** argv, std::vector<int64_t> defaults) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--sizes=", 0) != 0)
            continue;
        std::vector<int64_t> sizes;
        size_t pos = 8;
        while (pos < arg.size()) {
            size_t used = 0;
            int64_t value = std::stoll(arg.substr(pos), &used);
            pos += used;
            if (pos < arg.size() && arg[pos] != ',') {
                const char unit = static_cast<char>(arg[pos++] | 0x20);
                value <<= unit == 'k' ? 10 : unit == 'm' ? 20 : unit == 'g' ? 30 : 0;
            }
            sizes.push_back(value);
            if (pos < arg.size() && arg[pos] == ',')
                ++pos;
        }
        return sizes;
    }
    return defaults;
}

// benchmark::Initialize leaves the arguments it does not know; drop ours before it complains.
inline void DropOwnArguments(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--sizes=", 0) != 0)
            argv[kept++] = argv[i];
    argc = kept;
}

} // namespace bench
