#pragma once
// The ways a desktop ends a program from outside: SIGTERM (a logout, `kill`), SIGINT (Ctrl-C) and SIGHUP
// (a closed terminal). The signal handler only writes the signal's number to a pipe; the window thread
// reads it from its event loop and runs the program's own end there, so no Qt call and no exit routine
// ever runs inside a signal handler.
#include <functional>

// From now on each of the three signals runs `onSignal(signal)` on the window thread, also while a
// message box holds the thread in a loop of its own. Call on the window thread once the application
// object exists. A signal that was ignored when the program started (nohup, a background job's Ctrl-C)
// stays ignored. A second call replaces the routine.
void WatchEndSignals(std::function<void(int)> onSignal);

// The signals' handling as it was before WatchEndSignals (for tests).
void StopWatchingEndSignals();
