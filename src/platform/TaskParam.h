#pragma once
// The task-parameter record of the download manager (Download).
#include <cstdint>
#include <functional>
#include <string>

// Event types given to TaskParam::EventRoutine.
constexpr int DownloadEventTotalLength = 3;
constexpr int DownloadEventTaskEnded = 4;

// (type, task, value, fourth, fifth); the result is not read. Runs on the download manager's thread.
// type 3: value is the total length in bytes, given once per task: as soon as the answer announces it,
//         else just before event 4 of a complete download.
// type 4: the task has ended; value is the bytes received, fourth is 1 when the whole file stands at
//         LocalFile and 0 when the task did not complete, fifth is the final HTTP status (0 when none came).
using DownloadEventRoutine =
    std::function<int(int type, int task, std::int64_t value, int fourth, int fifth)>;

struct TaskParam {
    int Direction = 1; // only downloading is done, whatever the value
    std::string Url;   // http or https
    std::string LocalFile;
    int Connections = 1;        // one connection is used, whatever the value
    int ConnectTimeout = 20000; // ms to make the connection
    int SendTimeout = 20000;    // ms; a GET has no body to send, so nothing is bounded by it
    int ReceiveTimeout = 20000; // ms without a byte from the peer once connected
    int StopWait = 1000;        // ms DestroyTask waits for the task's thread before letting it go
    int BlockSize = 20480;      // receive buffer, bytes; 256 KiB at least (to CURL_MAX_READ_SIZE at most)
    DownloadEventRoutine EventRoutine;
};
