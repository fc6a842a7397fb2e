#pragma once
// For tests that put a FIFO where a reader expects a file: a reader that blocks opening it is let go
// once the deadline has passed (and when the watchdog ends), so such a test fails instead of hanging.
// The freed reader sees an empty file, as a reader that never waited would, so the test asks fired().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class FifoWatchdog {
  public:
    FifoWatchdog(std::string path, std::chrono::milliseconds deadline) : path_(std::move(path)) {
        thread_ = std::thread([this, deadline] {
            std::unique_lock lock(mutex_);
            if (cv_.wait_for(lock, deadline, [this] { return ended_; }))
                return;
            fired_ = true;
            while (!ended_) {
                release();
                cv_.wait_for(lock, std::chrono::milliseconds(100));
            }
        });
    }
    ~FifoWatchdog() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        cv_.notify_all();
        thread_.join();
        release();
    }

    // Whether the deadline passed while the test still ran: a reader waited on the FIFO until it was freed.
    bool fired() const { return fired_; }

  private:
    // A writer that opens and closes at once wakes a reader waiting in open(); without one it fails.
    void release() const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ended_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};
