/*
 * Keeps a process-wide count of detached workers and hands calls to the thread that owns the
 * application object, running them at once there and queuing them from any other thread.
 */
#include "platform/Threads.h"

#include <atomic>
#include <thread>

namespace {
std::atomic<int> runningWorkers{0};
}

void StartThread(std::function<void()> routine) {
    // Counted before the thread starts, so RunningWorkers already includes this worker when
    // StartThread returns.
    ++runningWorkers;
    std::thread([routine = std::move(routine)] {
        routine();
        --runningWorkers;
    }).detach();
}

int RunningWorkers() {
    return runningWorkers.load();
}

bool IsWindowThread() {
    auto* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void OnWindowThread(std::function<void()> fn) {
    if (IsWindowThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void OnWindowThread(QObject* context, std::function<void()> fn) {
    if (IsWindowThread()) {
        // On the window thread a null context skips `fn` rather than running it.
        if (context)
            fn();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
