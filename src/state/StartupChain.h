#pragma once
// The start-up chain of workers: network check, info page, pack, unpacking, first fill. Each step is a
// routine of its own subsystem; the composition root wires the hand-overs here, so subsystems that start
// each other's workers need not know each other.
#include "platform/Connectivity.h"
#include "state/Globals.h"

#include <atomic>
#include <functional>
#include <string>

struct StartupChain {
    explicit StartupChain(Globals& g) : globals(g) {}

    Globals& globals;
    // The info-page address as stored: deciphered on every fetch, never kept in plain form.
    std::string infoAddressCipher;
    std::string infoAddressKey;
    std::string connectivityTestUrl; // page the network check reads
    // The two connectivity tests; tests replace them to play a machine's network state.
    std::function<bool(const std::string&)> isInternetConnected = [](const std::string& url) {
        return IsInternetConnected(url);
    };
    std::function<bool()> isDialUpOnline = [] { return IsDialUpOnline(); };

    // Shows the announcement caption (the hand-off to the window thread is the callee's).
    std::function<void(const std::string&)> setAnnouncement;
    // Workers the chain starts; an empty one is a step whose subsystem is not wired.
    std::function<void()> startCarousel;
    std::function<void()> startLinkBarAndNews;
    std::function<void()> startUnpack;
    std::function<void()> startFillAllLists;
    std::function<void()> startRefetch;
    // Steps at the end of the first fill: the home page's slide ring starts (a control change, handed to
    // the window thread by the callee), then, after the wait, the version prompt runs on the fill's worker.
    std::function<void()> armCarouselRing;
    std::function<void()> promptForUpdate;

    // Pause before the next fetch after a pack that did not unpack: starts small, doubles, is capped,
    // so a broken site is not hammered; there is no limit on the number of fetches.
    int firstRefetchDelayMs = 1000;
    int maxRefetchDelayMs = 60000;
    std::atomic<int> nextRefetchDelayMs{0};
    std::atomic<int> fetchRuns{0};
    // Only one chain runs per program: a second start is ignored.
    std::atomic<bool> started{false};
};
