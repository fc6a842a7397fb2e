/*
 * Drives Download against a LocalServer whose handlers serve a whole body, a redirect, chunked and
 * empty bodies, a 404, a redirect to a file URL, a body cut short, and one that stalls behind a
 * Gate. Each task reports through an EventLog, which records every event under a mutex as the
 * manager's thread delivers it. Tests wait for the end event, then compare the whole event list,
 * the file content and any names left in the folder. TearDown opens the gate so a handler still
 * blocked in /slow can return before the server stops.
 */
#include "platform/Download.h"
#include "platform/Text.h"

#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One delivered event, holding the routine's five arguments in order; defaulted equality lets
// whole event lists be compared at once.
struct Event {
    int type;
    int task;
    std::int64_t value;
    int fourth;
    int fifth;
    bool operator==(const Event&) const = default;
};

// Prints every field, so a failed list comparison shows which event differs.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.type << " task " << e.task << " value " << e.value << " " << e.fourth << " "
              << e.fifth << "}";
}

// Collects the events of a task as the manager's thread delivers them.
class EventLog {
  public:
    // The routine captures this log by pointer, so the log must outlive every task that may still
    // call it; it always returns 0.
    DownloadEventRoutine routine() {
        return [this](int type, int task, std::int64_t value, int fourth, int fifth) {
            std::lock_guard lock(mutex_);
            events_.push_back({type, task, value, fourth, fifth});
            cv_.notify_all();
            return 0;
        };
    }
    // The events once an end event came; a guard against a hang, not a measure of speed.
    std::vector<Event> waitForEnd() {
        std::unique_lock lock(mutex_);
        // Type 4 is the end event. The predicate is checked on each notify, and after a timeout
        // the events gathered so far are returned for the expectations to judge.
        cv_.wait_for(lock, 20s, [this] {
            return std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.type == 4; });
        });
        return events_;
    }
    // A copy taken under the lock, used to check that no event arrives after a stop.
    std::vector<Event> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Event> events_;
};

// Byte i is (i*13) mod 256, so bytes 0, 1 and 2 are 0, 13 and 26, and a shifted or dropped block
// shows up as a mismatch.
Bytes BinaryBody(size_t size) {
    Bytes body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 13) % 256);
    return body;
}

// A missing file yields an empty result, since nothing can be read from the unopened stream.
Bytes FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void PutFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Names in `folder` other than `keep`: a temporary file left behind shows here, whatever it is called.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& keep) {
    std::vector<std::string> names;
    // Names are compared by file name only, so keep may be given as a full path.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != std::filesystem::path(keep).filename())
            names.push_back(entry.path().filename().string());
    return names;
}

// Polls every 5 ms for up to 20 s, then returns the predicate's last result, so a condition met
// right at the deadline still counts.
template <class Pred> bool WaitUntil(Pred pred) {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        if (pred())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return pred();
}

constexpr size_t BodySize = 300000;

class DownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = local.server();
        s.Get("/file", [](const auto&, auto& res) {
            res.set_content(BinaryBody(BodySize), "application/octet-stream");
        });
        s.Get("/redirect", [](const auto&, auto& res) { res.set_redirect("/file", 302); });
        s.Get("/empty", [](const auto&, auto& res) { res.set_content("", "application/octet-stream"); });
        s.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        // Sends the client to a file URL; the case below expects the task to end with status 302
        // and no file.
        s.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname", 302); });
        s.Get("/chunked", [](const auto&, auto& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    // Built once and shared by every call; chunks of at most 4096 bytes go out
                    // until the offset reaches the end, then done() closes the stream.
                    static const Bytes body = BinaryBody(BodySize);
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
                });
        });
        // Announces the whole length, sends half and hangs up.
        s.Get("/truncated", [](const auto&, auto& res) {
            res.set_content_provider(BodySize, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Every call after the first returns false, dropping the
                                         // connection after half of the announced length.
                                         if (offset > 0)
                                             return false;
                                         const Bytes half = BinaryBody(BodySize / 2);
                                         return sink.write(half.data(), half.size());
                                     });
        });
        // The first part, then nothing until the gate opens, then the rest.
        s.Get("/slow", [this](const auto&, auto& res) {
            res.set_content_provider(BodySize, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         const Bytes body = BinaryBody(BodySize);
                                         // The first call sends 1000 bytes, which the tests wait
                                         // for through GetDoneLength; the next call blocks on the
                                         // gate, and slowSentAll is set only once the rest has
                                         // gone out.
                                         if (offset == 0)
                                             return sink.write(body.data(), 1000);
                                         gate.wait();
                                         if (!sink.write(body.data() + offset, body.size() - offset))
                                             return false;
                                         slowSentAll = true;
                                         return true;
                                     });
        });
        local.start();
    }
    void TearDown() override { gate.open(); }

    TaskParam param(const std::string& url, EventLog& log) {
        TaskParam p;
        p.Url = url;
        p.LocalFile = target;
        p.EventRoutine = log.routine();
        return p;
    }

    TempDir dir;
    // The target name holds non-ASCII characters, so every test here also runs paths beyond ASCII.
    const std::string target = dir.file("澄岚工具箱.bak");
    Gate gate; // outlives the server, whose handlers wait on it
    std::atomic<bool> slowSentAll{false};
    LocalServer local;
};

TEST_F(DownloadTest, CompleteDownloadReportsTotalThenEnd) {
    for (const char* path : {"/file", "/redirect", "/chunked"}) {
        SCOPED_TRACE(path);
        Download download;
        EventLog log;
        const int task = download.AddTask(param(local.url(path), log));
        // Event 3 carries the announced total and event 4 marks the end: value is the length done,
        // fourth is 1 for a complete download, and fifth is the HTTP status, which is 200 even
        // after the redirect.
        const std::vector<Event> expected = {{3, task, BodySize, 0, 0}, {4, task, BodySize, 1, 200}};
        EXPECT_EQ(log.waitForEnd(), expected);
        EXPECT_EQ(download.GetDoneLength(), static_cast<std::int64_t>(BodySize));
        EXPECT_TRUE(FileContent(target) == BinaryBody(BodySize));
        EXPECT_EQ(Leftovers(dir.path(), target), std::vector<std::string>{});
        // Removed so that the next path starts with no file under the target name.
        std::filesystem::remove(target);
    }
}

TEST_F(DownloadTest, EmptyBodyGivesAnEmptyFile) {
    Download download;
    EventLog log;
    const int task = download.AddTask(param(local.url("/empty"), log));
    // A zero-length body still announces a total of 0 and leaves an empty file.
    EXPECT_EQ(log.waitForEnd(), (std::vector<Event>{{3, task, 0, 0, 0}, {4, task, 0, 1, 200}}));
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(FileContent(target), "");
}

// A task that does not complete still ends with event 4, marked incomplete, and leaves no file behind
// that could pass for the download; an earlier file of that name is kept.
TEST_F(DownloadTest, FailedTaskEndsIncompleteAndKeepsEarlierFile) {
    struct Case {
        std::string url;
        // 300 lets /slow be cut while the gate holds it; every other case keeps 20000.
        int receiveTimeout;
        int status;
        // True only for the cases that got a 200 with a length, where a total event comes before
        // the end event.
        bool totalAnnounced;
    } cases[] = {
        {local.url("/missing"), 20000, 404, false},
        {local.url("/to-file"), 20000, 302, false},
        {local.url("/truncated"), 20000, 200, true},
        {local.url("/slow"), 300, 200, true}, // cut for stalling: the gate holds far longer
        {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/file", 20000, 0, false},
        {"file:///etc/hostname", 20000, 0, false},
        {"", 20000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case starts with a file already under the target name, and that file must survive
        // the failure unchanged.
        PutFile(target, "earlier build");
        Download download;
        EventLog log;
        TaskParam p = param(c.url, log);
        p.ReceiveTimeout = c.receiveTimeout;
        const int task = download.AddTask(p);
        const auto events = log.waitForEnd();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.size(), c.totalAnnounced ? 2u : 1u);
        if (c.totalAnnounced) {
            EXPECT_EQ(events.front(), (Event{3, task, BodySize, 0, 0}));
        }
        const Event& end = events.back();
        EXPECT_EQ(end.type, 4);
        EXPECT_EQ(end.fourth, 0);
        EXPECT_EQ(end.fifth, c.status);
        // The length done stays below the full size; for /truncated, at most half of the body
        // arrived.
        EXPECT_LT(end.value, static_cast<std::int64_t>(BodySize));
        download.DestroyTask();
        EXPECT_EQ(FileContent(target), "earlier build");
        EXPECT_EQ(Leftovers(dir.path(), target), std::vector<std::string>{});
    }
    // No case, /slow included, got its whole body sent.
    EXPECT_FALSE(slowSentAll);
}

TEST_F(DownloadTest, MissingTargetFolderEndsIncomplete) {
    Download download;
    EventLog log;
    TaskParam p = param(local.url("/file"), log);
    p.LocalFile = dir.file("no-such-folder/澄岚工具箱.bak");
    const int task = download.AddTask(p);
    // The folder does not exist, so the task ends before any total event, with nothing done and
    // status 0.
    EXPECT_EQ(log.waitForEnd(), (std::vector<Event>{{4, task, 0, 0, 0}}));
    EXPECT_FALSE(Exists(p.LocalFile));
}

// Were the stop not prompt, DestroyTask would return only after the server had sent everything, or
// would let a thread go that still holds its ".part".
TEST_F(DownloadTest, DestroyTaskStopsARunningTaskAtOnce) {
    Download download;
    EventLog log;
    download.AddTask(param(local.url("/slow"), log));
    // Waits for the first 1000 bytes of /slow, so the stop hits a task in mid-transfer.
    ASSERT_TRUE(WaitUntil([&] { return download.GetDoneLength() == 1000; }));
    download.DestroyTask();
    EXPECT_FALSE(slowSentAll);
    EXPECT_EQ(Leftovers(dir.path(), target), std::vector<std::string>{});
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(download.GetDoneLength(), 0);
    // No event after the stop: its owner may be releasing what the routine uses.
    EXPECT_EQ(log.events(), (std::vector<Event>{{3, 1, BodySize, 0, 0}}));
    // A second DestroyTask, with no task left, is checked as well.
    download.DestroyTask();
}

TEST_F(DownloadTest, AddTaskReplacesTheRunningTask) {
    Download download;
    EventLog first, second;
    download.AddTask(param(local.url("/slow"), first));
    ASSERT_TRUE(WaitUntil([&] { return download.GetDoneLength() == 1000; }));
    // AddTask, while /slow is stalled, stops that task and starts the new one; ids count up from
    // 1, so this one is 2.
    const int task = download.AddTask(param(local.url("/file"), second));
    EXPECT_EQ(task, 2);
    EXPECT_EQ(second.waitForEnd(), (std::vector<Event>{{3, 2, BodySize, 0, 0}, {4, 2, BodySize, 1, 200}}));
    // The first task delivered only its total event and no end event.
    EXPECT_EQ(first.events().size(), 1u);
    EXPECT_FALSE(slowSentAll);
    EXPECT_TRUE(FileContent(target) == BinaryBody(BodySize));
}

TEST_F(DownloadTest, EventRoutineMayDestroyItsOwnTask) {
    Download download;
    std::atomic<int> calls{0};
    TaskParam p;
    p.Url = local.url("/slow");
    p.LocalFile = target;
    // The routine calls DestroyTask from the manager's own thread on the first event; the checks
    // below show that this neither hangs nor lets a second event through.
    p.EventRoutine = [&](int, int, std::int64_t, int, int) {
        ++calls;
        download.DestroyTask();
        return 0;
    };
    download.AddTask(p);
    // Waits for both the single call and the removal of the partial file, since cleanup can finish
    // after the routine returns.
    ASSERT_TRUE(WaitUntil([&] { return calls == 1 && Leftovers(dir.path(), target).empty(); }));
    EXPECT_EQ(download.GetDoneLength(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(slowSentAll);
}

// Links planted at the names a task might write to first (one to a file outside, one dangling) are
// neither followed nor put in place of the download: the body lands in a file of the task's own.
TEST_F(DownloadTest, LinksBesideTheTargetAreNotFollowed) {
    TempDir outside;
    PutFile(outside.file("victim"), "victim");
    // The .part link points at an existing file outside the folder; the .tmp link points at a name
    // that does not exist.
    std::filesystem::create_symlink(outside.file("victim"), target + ".part");
    std::filesystem::create_symlink(outside.file("made-through-link"), target + ".tmp");
    Download download;
    EventLog log;
    const int task = download.AddTask(param(local.url("/file"), log));
    EXPECT_EQ(log.waitForEnd(), (std::vector<Event>{{3, task, BodySize, 0, 0}, {4, task, BodySize, 1, 200}}));
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_TRUE(FileContent(target) == BinaryBody(BodySize));
    EXPECT_EQ(FileContent(outside.file("victim")), "victim");
    EXPECT_FALSE(Exists(outside.file("made-through-link")));
    EXPECT_TRUE(std::filesystem::is_symlink(target + ".part")); // not ours: left as it was
}

TEST(DownloadWithoutTask, DestroyTaskDoesNothing) {
    Download download;
    EXPECT_EQ(download.GetDoneLength(), 0);
    download.DestroyTask();
    download.DestroyTask();
    EXPECT_EQ(download.GetDoneLength(), 0);
}

// Pins the default of every TaskParam field; the tests above start from these and set only the
// fields they need.
TEST(DownloadWithoutTask, DefaultsOfTheTaskRecord) {
    const TaskParam p;
    EXPECT_EQ(p.Direction, 1);
    EXPECT_EQ(p.Connections, 1);
    EXPECT_EQ(p.ConnectTimeout, 20000);
    EXPECT_EQ(p.SendTimeout, 20000);
    EXPECT_EQ(p.ReceiveTimeout, 20000);
    EXPECT_EQ(p.StopWait, 1000);
    EXPECT_EQ(p.BlockSize, 20480);
    EXPECT_TRUE(p.Url.empty() && p.LocalFile.empty() && !p.EventRoutine);
}

} // namespace
