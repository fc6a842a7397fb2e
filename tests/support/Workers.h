#pragma once
// Tests that start workers wait for them before the state the workers read goes away.
#include "platform/Threads.h"

#include <QTest>

// Runs the event loop until every worker has returned and their hand-offs have run; false after `ms`.
inline bool WaitForWorkers(int ms = 20000) {
    const bool done = QTest::qWaitFor([] { return RunningWorkers() == 0; }, ms);
    QCoreApplication::processEvents();
    return done;
}
