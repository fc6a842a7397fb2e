/*
 * Checks that Download::GetFileError tells local file failures apart from network ones. A task
 * that succeeds, or that cannot reach its server, leaves the error at 0; one held back by a
 * file-size cap gives EFBIG, and one aimed at a folder that takes no new file gives a permission
 * or missing-path error. FileErrorOf runs each task through AddTask and blocks until its end
 * event, so every read of GetFileError follows a finished task.
 */
#include "platform/Download.h"

#include "support/FileSizeCap.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// Runs one task to its end and gives the task's file error.
int FileErrorOf(Download& download, const std::string& url, const std::string& localFile) {
    std::mutex mutex;
    std::condition_variable cv;
    bool ended = false;
    TaskParam param;
    param.Url = url;
    param.LocalFile = localFile;
    // The routine runs on the manager's thread, so the flag is set under the mutex; the predicate
    // wait below also covers an end event that came before the wait began.
    param.EventRoutine = [&](int type, int, std::int64_t, int, int) {
        if (type == DownloadEventTaskEnded) {
            std::lock_guard lock(mutex);
            ended = true;
            cv.notify_all();
        }
        return 0;
    };
    download.AddTask(param);
    std::unique_lock lock(mutex);
    // The 20-second limit only guards against a hang; after a timeout the error is read all the
    // same.
    cv.wait_for(lock, std::chrono::seconds(20), [&] { return ended; });
    return download.GetFileError();
}

TEST(DownloadFileError, TellsAFileThatCannotGrowAndAnUnwritableFolderFromTheNetwork) {
    LocalServer local;
    local.server().Get("/file", [](const auto&, auto& res) {
        res.set_content(std::string(300000, 'x'), "application/octet-stream");
    });
    local.start();
    TempDir dir;
    Download download;
    EXPECT_EQ(download.GetFileError(), 0); // no task

    EXPECT_EQ(FileErrorOf(download, local.url("/file"), dir.file("ok.bin")), 0);
    // An unreachable server is a network failure, not a file one, so the file error stays 0.
    EXPECT_EQ(FileErrorOf(download, "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/file",
                          dir.file("offline.bin")),
              0);

    // The file may not grow as large as the body: the write fails and no partial file stays.
    {
        // The cap lives only inside this block, so the tasks that follow write without it.
        FileSizeCap cap(100000);
        EXPECT_EQ(FileErrorOf(download, local.url("/file"), dir.file("full.bin")), EFBIG);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("full.bin")) << entry.path();

    // /sys takes no new file, even from root.
    const std::string folder = ::geteuid() == 0 ? std::string("/sys/") : std::string("/proc/1/");
    const int error = FileErrorOf(download, local.url("/file"), folder + "x.bin");
    EXPECT_TRUE(error == EACCES || error == EROFS || error == ENOENT || error == EPERM) << error;

    // DestroyTask clears the last error: with no task left, GetFileError is back to 0.
    download.DestroyTask();
    EXPECT_EQ(download.GetFileError(), 0);
}

} // namespace
