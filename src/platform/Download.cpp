#include "platform/Download.h"

#include "platform/Files.h"

#include "platform/Curl.h"
#include "platform/WireAddress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr long MaxRedirects = 10;
constexpr int kMinReceiveBuffer = 256 * 1024;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

int OrDefault(int value, int fallback) {
    return value > 0 ? value : fallback;
}

} // namespace

// Shared by the Download and the task's thread; the thread holds it too, so a task that is let go
// after StopWait never points at freed state.
struct DownloadTask {
    TaskParam param;
    int id = 0;
    CurlMulti multi; // curl_multi_wakeup cuts the thread's wait short when a stop is asked
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> done{0};
    std::atomic<int> fileError{0};

    void noteFileError(int error) {
        int none = 0;
        fileError.compare_exchange_strong(none, error != 0 ? error : EIO);
    }

    std::mutex endMutex;
    std::condition_variable endCv;
    bool ended = false;

    void notify(int type, std::int64_t value, int fourth, int fifth) {
        if (!stop && param.EventRoutine)
            param.EventRoutine(type, id, value, fourth, fifth);
    }

    // The part file lies in the folder held open here, so it is found even after the folder moved. Whoever
    // takes its name (the task to put it in place, or the owner of a task let go) alone deals with it.
    std::mutex partMutex;
    int folderFd = -1;
    std::string partName;

    std::string takePartName() {
        std::lock_guard lock(partMutex);
        return std::exchange(partName, {});
    }
    void removePartFile() {
        if (const std::string name = takePartName(); !name.empty())
            unlinkat(folderFd, name.c_str(), 0);
    }
    ~DownloadTask() {
        if (folderFd >= 0)
            close(folderFd);
    }
};

namespace {

// A new file in the folder of LocalFile under a name nobody else has: created exclusively and never through
// a link, so nothing planted in the folder beforehand receives the body or is put in place of the download.
// Its name keeps as much of the final name as the folder's name limit leaves beside the unique tail, so a
// final name of any length that the folder takes has a part file too. -1 with errno set when none can be
// made, or when the final name itself cannot be made there: that is told before anything is fetched.
int CreatePartFile(DownloadTask& task) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::string folder, name;
    if (!SplitParentAndName(task.param.LocalFile, folder, name)) {
        errno = EISDIR;
        return -1;
    }
    const int folderFd = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return -1;
    {
        std::lock_guard lock(task.partMutex);
        task.folderFd = folderFd;
    }
    const long limit = fpathconf(folderFd, _PC_NAME_MAX);
    const size_t nameMax = limit > 0 && limit < NAME_MAX ? static_cast<size_t>(limit) : NAME_MAX;
    if (name.size() > nameMax) {
        errno = ENAMETOOLONG;
        return -1;
    }
    struct stat st {};
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT)
        return -1;
    constexpr size_t kTailLength = sizeof ".part.0123456789ab" - 1;
    size_t kept = nameMax > kTailLength ? nameMax - kTailLength : 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[32];
        std::snprintf(tail, sizeof tail, ".part.%08x%04x", salt ^ static_cast<unsigned>(getpid()),
                      counter++ & 0xFFFF);
        const std::string partName = CutToBytes(name, kept) + tail;
        const int fd =
            openat(folderFd, partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::lock_guard lock(task.partMutex);
            task.partName = partName;
            return fd;
        }
        if (errno == ENAMETOOLONG && kept > 0)
            kept = 0; // a file system that takes fewer bytes than it says
        else if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// The whole file goes to the name that was chosen, or nowhere: a folder moved away meanwhile is told as
// missing. rename replaces a link at the final name, never writes through it.
bool PutInPlace(DownloadTask& task) {
    const std::string partName = task.takePartName();
    if (partName.empty())
        return false; // removed by an owner that let the task go
    if (renameat(task.folderFd, partName.c_str(), AT_FDCWD, task.param.LocalFile.c_str()) == 0)
        return true;
    task.noteFileError(errno);
    unlinkat(task.folderFd, partName.c_str(), 0);
    return false;
}

struct Transfer {
    DownloadTask* task = nullptr;
    CURL* easy = nullptr;
    int fd = -1;
    bool statusChecked = false;
    bool totalReported = false;
    TransferActivity activity;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    t->activity.Touch();
    if (t->task->stop)
        return 0;
    if (!t->statusChecked) {
        t->statusChecked = true;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status >= 300)
            return 0; // an error page is not the file
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0) {
            t->totalReported = true;
            t->task->notify(DownloadEventTotalLength, length, 0, 0);
        }
    }
    if (!WriteAll(t->fd, data, n)) {
        t->task->noteFileError(errno);
        return 0;
    }
    t->task->done += static_cast<std::int64_t>(n);
    return n;
}

struct Outcome {
    bool complete = false;
    bool totalReported = false;
    long status = 0;
};

// Runs the GET into the open file `fd`; complete only when the whole 2xx body is in the file.
Outcome Fetch(DownloadTask& task, int fd) {
    Outcome outcome;
    const TaskParam& p = task.param;
    CurlEasy curl = NewCurlEasy();
    if (!curl || !task.multi)
        return outcome;
    CURL* h = curl.get();
    Transfer t;
    t.task = &task;
    t.easy = h;
    t.fd = fd;
    // Checked in the loop below: the poll wakes at least every 200 ms.
    t.activity.stallLimit = std::chrono::milliseconds(OrDefault(p.ReceiveTimeout, 20000));

    const std::string wireUrl = WireAddress(p.Url);
    curl_easy_setopt(h, CURLOPT_URL, wireUrl.c_str());
    SetWebTransferOptions(h, std::chrono::milliseconds(OrDefault(p.ConnectTimeout, 20000)));
    FollowRedirects(h, MaxRedirects);
    // Small pieces cost a callback and a write each; below 256 KiB the block size only slows a transfer.
    curl_easy_setopt(
        h, CURLOPT_BUFFERSIZE,
        static_cast<long>(std::clamp(OrDefault(p.BlockSize, 20480), kMinReceiveBuffer, CURL_MAX_READ_SIZE)));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "ChenglanToolbox/5.5");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    t.activity.Track(h);

    CURLM* multi = task.multi.get();
    if (curl_multi_add_handle(multi, h) != CURLM_OK)
        return outcome;
    bool cut = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            cut = true;
            break;
        }
        if (running == 0)
            break;
        if (task.stop || t.activity.Stalled()) {
            cut = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
            result = msg->data.result;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &outcome.status);
    curl_multi_remove_handle(multi, h);

    outcome.totalReported = t.totalReported;
    outcome.complete =
        !cut && !task.stop && result == CURLE_OK && outcome.status >= 200 && outcome.status < 300;
    return outcome;
}

void RunTask(std::shared_ptr<DownloadTask> task) {
    Outcome outcome;
    if (!task->param.Url.empty() && !task->param.LocalFile.empty()) {
        const int fd = CreatePartFile(*task);
        if (fd < 0) {
            task->noteFileError(errno);
        } else {
            outcome = Fetch(*task, fd);
            const bool closed = close(fd) == 0; // a failed close can mean a short file
            if (!closed)
                task->noteFileError(errno);
            outcome.complete = outcome.complete && closed && PutInPlace(*task);
            task->removePartFile();
        }
    }

    if (outcome.complete && !outcome.totalReported)
        task->notify(DownloadEventTotalLength, task->done, 0, 0);
    task->notify(DownloadEventTaskEnded, task->done, outcome.complete ? 1 : 0,
                 static_cast<int>(outcome.status));

    std::lock_guard lock(task->endMutex);
    task->ended = true;
    task->endCv.notify_all();
}

} // namespace

namespace {

// Never freed: a Download may still be destroyed after static destructors have run.
std::mutex liveMutex;
std::set<Download*>& LiveDownloads() {
    static auto* const live = new std::set<Download*>;
    return *live;
}

} // namespace

struct Download::Stopping {
    std::shared_ptr<DownloadTask> task;
    std::thread thread;
    std::chrono::steady_clock::time_point deadline;

    // Waits for the thread until the deadline, then joins it or lets it go. A thread let go may be stuck
    // for long (a write to a network file system that hangs): its part file is removed here, so none
    // outlives the stop.
    void finish() {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach(); // called from the event routine: the thread ends once the routine returns
            return;
        }
        std::unique_lock lock(task->endMutex);
        const bool ended = task->endCv.wait_until(lock, deadline, [&] { return task->ended; });
        lock.unlock();
        if (ended) {
            thread.join();
            return;
        }
        thread.detach();
        task->removePartFile();
    }
};

void DestroyAllDownloadTasks() {
    // Every task is asked to stop before any is waited for, so the waits run side by side.
    std::vector<Download::Stopping> stopping;
    {
        std::lock_guard lock(liveMutex);
        for (Download* download : LiveDownloads()) {
            std::lock_guard control(download->controlMutex_);
            if (Download::Stopping s = download->stopTaskLocked(); s.task)
                stopping.push_back(std::move(s));
        }
    }
    for (Download::Stopping& s : stopping)
        s.finish();
}

Download::Download() {
    std::lock_guard lock(liveMutex);
    LiveDownloads().insert(this);
}

Download::~Download() {
    {
        std::lock_guard lock(liveMutex);
        LiveDownloads().erase(this);
    }
    DestroyTask();
}

int Download::AddTask(const TaskParam& param) {
    std::lock_guard control(controlMutex_);
    DestroyTaskLocked();
    CurlGlobalInit();
    auto task = std::make_shared<DownloadTask>();
    task->param = param;
    task->id = ++taskCount_;
    task->multi.reset(curl_multi_init());
    {
        std::lock_guard lock(taskMutex_);
        task_ = task;
    }
    thread_ = std::thread(RunTask, task);
    return task->id;
}

std::int64_t Download::GetDoneLength() const {
    std::lock_guard lock(taskMutex_);
    return task_ ? task_->done.load() : 0;
}

int Download::GetFileError() const {
    std::lock_guard lock(taskMutex_);
    return task_ ? task_->fileError.load() : 0;
}

void Download::DestroyTask() {
    std::lock_guard control(controlMutex_);
    DestroyTaskLocked();
}

void Download::DestroyTaskLocked() {
    if (Stopping s = stopTaskLocked(); s.task)
        s.finish();
}

Download::Stopping Download::stopTaskLocked() {
    Stopping s;
    {
        std::lock_guard lock(taskMutex_);
        s.task.swap(task_);
    }
    s.thread = std::move(thread_);
    if (!s.task)
        return s;
    s.task->stop = true;
    if (s.task->multi)
        curl_multi_wakeup(s.task->multi.get());
    // Only an event routine or a write that blocks keeps the thread from stopping at once; it is then let
    // go rather than hanging the caller.
    s.deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(OrDefault(s.task->param.StopWait, 1000));
    return s;
}
