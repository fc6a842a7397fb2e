#pragma once
// The end of the program. Every end runs the registered exit routine exactly once, on the window thread,
// stops the downloads still running (their part files removed), then ends the process with the code. An end
// asked for on a worker is carried out by the window thread and the worker never resumes.
#include <functional>

void RegisterExitRoutine(std::function<void()> routine);
[[noreturn]] void ExitProgram(int code);

// Tests replace the final process end. On the window thread the replacement must not return (it may
// throw to unwind the test); for an end asked on a worker it may return, and the worker stays parked.
void SetProcessEnder(std::function<void(int)> ender);
// Tests that built a fresh program state allow the exit routine to run again.
void ResetExitRoutineForTests();
