#include "platform/ui/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};
std::array<struct sigaction, 3> previousActions{};
std::function<void(int)> routine;
QSocketNotifier* notifier = nullptr;

// Async-signal-safe: one write, errno kept for the interrupted code.
void OnEndSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds an end the window thread has yet to take: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

void TakeSignals() {
    unsigned char numbers[64];
    for (;;) {
        const ssize_t got = ::read(signalPipe[0], numbers, sizeof numbers);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            if (routine)
                routine(numbers[i]);
    }
}

} // namespace

void WatchEndSignals(std::function<void(int)> onSignal) {
    routine = std::move(onSignal);
    if (notifier)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default way: the program still ends, only less tidily
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { TakeSignals(); });
    for (size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], nullptr, &previousActions[i]);
        // A signal the starter chose to ignore stays ignored (nohup, a background job's Ctrl-C).
        if (previousActions[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kEndSignals[i], &action, nullptr);
    }
}

void StopWatchingEndSignals() {
    if (!notifier)
        return;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &previousActions[i], nullptr);
    delete notifier;
    notifier = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    routine = {};
}
