#pragma once
// The runs of one repeatable load (the carousel, the link bar and news): each run's control changes reach
// the window thread in order, and are dropped there once a newer run has begun or the target is gone, so
// the values of two runs never mix and no worker holds a pointer into a closed page.
#include "platform/Threads.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

template <typename Target> struct LoadRuns {
    explicit LoadRuns(Target* t) : target(t) {}
    QPointer<Target> target; // read on the window thread only
    std::atomic<int> latest{0};
};

// Starts a run: from here on the changes of every earlier run are dropped.
template <typename Target> int BeginRun(LoadRuns<Target>& runs) {
    return ++runs.latest;
}

template <typename Target>
void HandOff(const std::shared_ptr<LoadRuns<Target>>& runs, int run, std::function<void(Target&)> change) {
    OnWindowThread([runs, run, change = std::move(change)] {
        if (runs->target && runs->latest.load() == run)
            change(*runs->target);
    });
}
