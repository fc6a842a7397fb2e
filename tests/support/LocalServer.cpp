/*
 * Runs an httplib server on a loopback port on its own thread, plus helpers for a free port and a
 * slow body. start() binds before listening, so port() and url() hold the real port once it
 * returns; stop() and the destructor stop the server and join the thread.
 */
#include "LocalServer.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()) {}

LocalServer::~LocalServer() {
    stop();
}

void LocalServer::stop() {
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void LocalServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // start() returns only once the listener is running.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

void TrickleBody(httplib::Response& res, const char* type, size_t bytes, char byte) {
    res.set_chunked_content_provider(type, [bytes, byte](size_t offset, httplib::DataSink& sink) {
        // offset counts bytes already sent: with bytes 3, three one-byte writes, then done().
        if (offset >= bytes) {
            sink.done();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return sink.write(&byte, 1);
    });
}
