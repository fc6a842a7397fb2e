/*
 * Runs a one-thread TCP server on a free loopback port that records each connection's request
 * bytes verbatim and answers with canned responses in connection order, plus a splitter for those
 * raw requests. The constructor binds and starts the accepting thread. run polls for connections
 * and serves each one to completion before accepting the next. serve reads until Complete says a
 * request is whole, stores it under the mutex and sends the matching response. requests() copies
 * the list under the same mutex, and the destructor stops and joins the thread before closing the
 * socket.
 */
#pragma once
// A bare TCP listener on 127.0.0.1 for tests that must see the request bytes exactly as sent (header
// order and letter case) or answer with response bytes no HTTP server library would produce.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawListener {
  public:
    // Answers the n-th connection with responses[n], the last response once they run out.
    explicit RawListener(std::vector<std::string> responses) : responses_(std::move(responses)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The zeroed address leaves port 0, so the kernel picks a free port; getsockname then
        // reads the chosen one back into port_.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~RawListener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    // A TLS record counts as whole once its five-byte header is in. Otherwise the blank line must
    // be present and the body must be as long as Content-Length, found without regard to case.
    // Example: a blank line at offset 40 with Content-Length: 3 needs 47 bytes.
    static bool Complete(const std::string& in) {
        if (!in.empty() && in[0] == '\x16')
            return in.size() >= 5; // a TLS record: its first piece is enough
        const auto end = in.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        std::string head = in.substr(0, end);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The 17 characters skipped are the line break plus "content-length:"; stoul then skips
        // any spaces before the digits.
        const auto at = head.find("\r\ncontent-length:");
        const size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
        return in.size() >= end + 4 + length;
    }

    void serve(int client) {
        std::string in;
        char buffer[4096];
        while (!Complete(in)) {
            pollfd p{client, POLLIN, 0};
            // Five seconds without data ends the read, so a client that stalls or never finishes
            // is recorded with whatever it sent.
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, static_cast<size_t>(n));
        }
        size_t index;
        {
            std::lock_guard lock(mutex_);
            // The index is the connection's arrival number and picks the response to send.
            index = requests_.size();
            requests_.push_back(in);
        }
        // Nothing is sent to a TLS client or to one that sent nothing, and with no responses the
        // connection is simply closed.
        if (!in.empty() && in[0] != '\x16' && !responses_.empty()) {
            const std::string& out = responses_[std::min(index, responses_.size() - 1)];
            for (size_t sent = 0; sent < out.size();) {
                // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE in the
                // test process.
                const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }

    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short poll lets the loop notice stop_ within about 20 ms, so the destructor's
            // join does not hang.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0)
                serve(client);
        }
    }

    std::vector<std::string> responses_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// The request line, the header lines in order, and the body of one raw request.
struct SeenRequest {
    std::string requestLine;
    std::vector<std::string> headerLines;
    std::string body;
};

// Without a blank line the whole text is taken as the head and body stays empty. The first line
// goes to requestLine and each later line is appended to headerLines.
inline SeenRequest ParseRequest(const std::string& raw) {
    SeenRequest seen;
    const auto end = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, end);
    if (end != std::string::npos)
        seen.body = raw.substr(end + 4);
    size_t pos = 0;
    for (bool first = true;; first = false) {
        const auto next = head.find("\r\n", pos);
        const std::string line = head.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        (first ? seen.requestLine : seen.headerLines.emplace_back()) = line;
        if (next == std::string::npos)
            break;
        pos = next + 2;
    }
    return seen;
}
