#pragma once
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

// A real HTTP server on 127.0.0.1 with an ephemeral port, running on its own thread for one test.
// Register handlers on server() before calling start().
class LocalServer {
  public:
    LocalServer();
    ~LocalServer();
    httplib::Server& server() { return *server_; }
    void start();
    // Stops answering and waits for the answers under way; the destructor does the same.
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "/") const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int UnusedPort();

// A body of `bytes` copies of `byte`, one every 100 ms: never quiet long enough to count as a stall.
void TrickleBody(httplib::Response& res, const char* type, size_t bytes, char byte);
