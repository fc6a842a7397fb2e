#pragma once
// A home page on its own, with its own global state, a please-wait counter in place of the balloon, the
// addresses the browser would open recorded, and a local site that serves the remote pages and pictures.
#include "app/HomeCarousel.h"
#include "app/HomeLinkBar.h"
#include "app/HomePage.h"
#include "kit/PictureEx.h"
#include "kit/Timer.h"
#include "platform/Text.h"
#include "platform/ui/Shell.h"
#include "state/Globals.h"
#include "support/LocalServer.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// PNG bytes of a plain picture in one colour.
inline Bytes Png(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

class HomePageTest : public ::testing::Test {
  private:
    // Declared first, so that they outlive the server thread that uses them.
    std::mutex mutex_;
    std::map<std::string, Bytes> files_;
    std::vector<std::string> requests_;
    std::vector<std::string> opened_;

  protected:
    // Runs in the server thread before a request is answered (to hold a request back); set it before
    // the load that it concerns begins.
    std::function<void(const std::string&)> before_;
    void SetUp() override {
        SetUrlOpener([this](const std::string& url) {
            std::lock_guard lock(mutex_);
            opened_.push_back(url);
            return true;
        });
        server_.server().Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(req.path);
                if (auto it = files_.find(req.path); it != files_.end()) {
                    body = it->second;
                    found = true;
                }
            }
            if (before_)
                before_(req.path);
            if (!found) {
                res.status = 404;
                return;
            }
            res.set_content(body, "application/octet-stream");
        });
        server_.start();
        page_ = std::make_unique<HomePage>(*globals_, server_.url("/news.txt"), [this] { ++tips_; });
        page_->resize(681, 401);
        page_->HomePageOnCreated();
        page_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
    }
    void TearDown() override {
        SetUrlOpener({});
        page_.reset();
    }

    void serve(const std::string& path, const Bytes& body) {
        std::lock_guard lock(mutex_);
        files_[path] = body;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    std::string url(const std::string& path) const { return server_.url(path); }

    HomeCarousel& carousel() { return page_->carousel(); }
    // The one running carousel timer, 0 when none or more than one runs.
    int runningTimer() const {
        int running = 0;
        for (int k = 1; k <= 5; ++k)
            if (page_->carouselTimer(k)->period() > 0)
                running = running == 0 ? k : -1;
        return running < 0 ? 0 : running;
    }
    void tick(int k) { emit page_->carouselTimer(k)->Tick(); }
    void unlock() { globals_->InitialisedFlag = 1; }
    // Dot k shows the active picture and every other dot the inactive one.
    ::testing::AssertionResult dotsMark(int k) const {
        for (int dot = 1; dot <= 5; ++dot) {
            const Bytes expected = dot == k ? SlideDotActive() : SlideDotInactive();
            if (page_->carouselDot(dot)->picture() != expected)
                return ::testing::AssertionFailure() << "dot " << dot << " does not mark slide " << k;
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<Globals> globals_ = InitGlobals();
    LocalServer server_;
    std::unique_ptr<HomePage> page_;
    std::atomic<int> tips_{0};
};
