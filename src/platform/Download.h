#pragma once
// The download manager: one task at a time, run on the manager's own thread.
#include "platform/TaskParam.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

struct DownloadTask;

// DestroyTask of every Download that exists, all stopped at once and waited for side by side: the program's
// end skips destructors, and a task left running would leave its part file behind.
void DestroyAllDownloadTasks();

// A task GETs TaskParam::Url into a new file of its own beside LocalFile (as much of LocalFile's name as
// fits, ".part." and a unique tail; created exclusively, never through a link) and, once the whole body is
// in, renames that over LocalFile. A task that does not complete removes its part file and leaves LocalFile
// as it was.
class Download {
  public:
    Download();
    ~Download(); // DestroyTask
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Ends a task still held, then starts this one. Returns the task number (1, 2, ...) that the
    // event routine receives as its `task`.
    int AddTask(const TaskParam& param);
    // Bytes written by the task held, also after it ended; 0 when none is held.
    std::int64_t GetDoneLength() const;
    // errno of the first file operation of the task held that failed (opening the folder, a final name
    // the folder cannot take, creating, writing or closing its part file, or the final rename); 0 when
    // none failed or no task is held. Tells a full disk or a folder that cannot be written from a network
    // failure.
    int GetFileError() const;
    // Stops and frees the task when there is one: no event is given after the stop, its part file is
    // removed and the thread joined, or let go after StopWait. Does nothing when no task is held. From the
    // event routine itself it only asks the task to stop.
    void DestroyTask();

  private:
    friend void DestroyAllDownloadTasks();
    struct Stopping;
    void DestroyTaskLocked();
    Stopping stopTaskLocked(); // takes the task out and asks it to stop

    std::mutex controlMutex_;      // AddTask and DestroyTask
    mutable std::mutex taskMutex_; // task_ itself, held only for a pointer copy
    std::shared_ptr<DownloadTask> task_;
    std::thread thread_;
    int taskCount_ = 0;
};
