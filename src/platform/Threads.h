#pragma once
// Detached workers and the hand-off of control changes to the window thread. Workers never touch a widget
// themselves: each change is queued to the window thread, in the order the worker asks for it.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <type_traits>

// Starts `routine` on a new detached thread; nothing joins it.
void StartThread(std::function<void()> routine);
// Workers started by StartThread that have not returned yet (a worker the program ends under never does).
int RunningWorkers();

// True on the thread that runs the message loop (or when there is no application object).
bool IsWindowThread();

// Runs `fn` on the window thread: at once when called there, queued (in call order) from a worker.
// With a `context`, a queued call is dropped when the context object is gone by then.
void OnWindowThread(std::function<void()> fn);
void OnWindowThread(QObject* context, std::function<void()> fn);

// Runs `fn` on the window thread and waits for its result (a row count, a message-box answer, ...).
template <typename Fn> auto OnWindowThreadAndWait(Fn&& fn) -> std::invoke_result_t<Fn> {
    using Result = std::invoke_result_t<Fn>;
    if (IsWindowThread())
        return fn();
    std::packaged_task<Result()> task(std::forward<Fn>(fn));
    auto result = task.get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&task] { task(); }, Qt::QueuedConnection);
    return result.get();
}

// A text that one thread replaces while others read it: whole value in, whole copy out.
class SharedText {
  public:
    SharedText() = default;
    explicit SharedText(std::string value) : value_(std::move(value)) {}
    void set(std::string value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    std::string get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return value_.empty();
    }
    void clear() { set({}); }

  private:
    mutable std::mutex mutex_;
    std::string value_;
};
