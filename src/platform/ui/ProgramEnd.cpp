#include "platform/ui/ProgramEnd.h"

#include "platform/Download.h"
#include "platform/Threads.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

std::mutex stateMutex;
std::function<void()> exitRoutine;
std::function<void(int)> processEnder;
std::atomic<bool> exitRoutineRan{false};

// Returns only when a test's ender returned; the real end never does.
void EndOnWindowThread(int code) {
    if (!exitRoutineRan.exchange(true)) {
        std::function<void()> routine;
        {
            std::lock_guard lock(stateMutex);
            routine = exitRoutine;
        }
        if (routine)
            routine();
    }
    DestroyAllDownloadTasks();
    std::function<void(int)> ender;
    {
        std::lock_guard lock(stateMutex);
        ender = processEnder;
    }
    if (ender) {
        ender(code);
        return;
    }
    std::fflush(nullptr);
    // Workers may still run; ending without static destructors keeps them from touching freed state.
    std::_Exit(code);
}

} // namespace

void RegisterExitRoutine(std::function<void()> routine) {
    std::lock_guard lock(stateMutex);
    exitRoutine = std::move(routine);
}

void SetProcessEnder(std::function<void(int)> ender) {
    std::lock_guard lock(stateMutex);
    processEnder = std::move(ender);
}

void ResetExitRoutineForTests() {
    exitRoutineRan = false;
}

void ExitProgram(int code) {
    if (IsWindowThread()) {
        EndOnWindowThread(code);
        std::_Exit(code); // a test's ender that returns on the window thread must still not resume the caller
    }
    OnWindowThread([code] { EndOnWindowThread(code); });
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
