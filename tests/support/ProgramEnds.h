#pragma once
// Ends of the program in a test: the process end becomes an exception on the window thread, so the test
// sees the exit code and the code that asked for the end does not resume.
#include "platform/ui/ProgramEnd.h"

#include <functional>

struct ProgramEnded {
    int code;
};

// Runs `body` with ends caught; the code it ended the program with, or -1 when it returned normally.
inline int ExitCodeOf(const std::function<void()>& body) {
    ResetExitRoutineForTests();
    SetProcessEnder([](int code) { throw ProgramEnded{code}; });
    int code = -1;
    try {
        body();
    } catch (const ProgramEnded& e) {
        code = e.code;
    }
    SetProcessEnder({});
    return code;
}
